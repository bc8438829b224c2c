// What the address hash is made of: a pool of nodes, three tables of chains, and the functions that key them.
// The global lock guards all of it.
#pragma once

#include <array>
#include <cstdint>

#include "socket/core/globals.h"
#include "socket/core/log.h"

// One pair of a link's local and remote addresses. It sits in all three tables at once. Only the first node of a group
// carries the link to the next group of that level.
struct ZantHashNode {
  uint32_t ulZantSocketId = zant::kNone;
  zant::Protocol ulProtoType = zant::Protocol::None;
  ZantIpAddr stSrcIp{zant::kNone};
  ZantIpAddr stDstIp{zant::kNone};
  uint16_t usSrcPort = zant::kNoPort;
  uint16_t usDstPort = zant::kNoPort;
  // The exact table: the next pair of ports, the next member.
  uint32_t ulPortKeyNextIdx = zant::kNone;
  uint32_t ulIpKeyNextIdx = zant::kNone;
  // Without the source port: the next member, the next remote port, the next pair of addresses.
  uint32_t ulPortSameKey = zant::kNone;
  uint32_t ulPortDiffKey = zant::kNone;
  uint32_t ulIpDiffKey = zant::kNone;
  // Without the source end point: the next member, the next remote port, the next remote address.
  uint32_t ulDestPortSameKey = zant::kNone;
  uint32_t ulDestPortDiffKey = zant::kNone;
  uint32_t ulDestIpDiffKey = zant::kNone;
  uint32_t ulNextIdleIdx = zant::kNone;
  uint32_t ulVrfID = zant::kNone;
};

// Nodes are taken at the front and returned at the back.
struct ZantHashIdleNode {
  uint32_t ulIdleNodeNum = 0;
  uint32_t ulIdleFirstIdx = zant::kNone;
  uint32_t ulIdleLastIdx = zant::kNone;
};

namespace zant {

inline constexpr uint32_t kHashRowNum = 100;
inline constexpr uint32_t kHashColumnNum = 1000;

// Each entry is the first node of its chains, or all-ones.
using HashEntries = std::array<std::array<uint32_t, kHashColumnNum>, kHashRowNum>;

// The nodes of the link that is being added or removed, by local and remote address.
using HashNodeArray = std::array<std::array<uint32_t, kMaxIpAddrNum>, kMaxIpAddrNum>;

inline uint32_t HashPoolSize() { return MaxSocketNum(); }

// Called under the global lock before any change to the hash, so that answers kept from earlier lookups go stale.
void NoteHashChange();

// Fails, and logs that for the caller, unless the hash has been created.
uint32_t CheckHashExists(const LogSite& site);

}  // namespace zant

extern ZantHashIdleNode* gpZantHashIdleNode;
extern ZantHashNode* gpZantHashNodePool;
extern zant::HashNodeArray* gpsHashNodeArray;
extern zant::HashEntries* gppsZantHashNodeEntry;
extern zant::HashEntries* gppsZantHashNoSrcPortNodeEntry;
extern zant::HashEntries* gppsZantHashNoSrcEndPointNodeEntry;

// The row.
uint32_t ZantDbHashFnv32SrcDestPort(uint16_t usSrcPort, uint16_t usDstPort, uint32_t ulVrfId);
// The column, or all-ones for an unknown protocol or address type.
uint32_t ZantDbHashFnv32ProtoTypeSrcDestIP(zant::Protocol ulProtoType, const ZantIpAddr& stSrcIp,
                                           const ZantIpAddr& stDstIp);

bool ZantDbHashIpCompareNotEqual(const ZantIpAddr& stSrcIp, const ZantIpAddr& stDstIp, const ZantHashNode& stNode);
bool ZantDestIpCompareNotEqual(const ZantIpAddr& stDstIp, const ZantHashNode& stNode);

uint32_t ZantDbHashGetIdleNode(uint32_t& ulIdleHashNodeIdx);
uint32_t ZantDbHashPutBackNodePool(uint32_t ulHashIdx);
// Returns the nodes in the first `ulColnum1` by `ulColnum2` slots.
void ZantDbHashPutBackAllAddedHashIdx(uint32_t ulColnum1, uint32_t ulColnum2, const zant::HashNodeArray& nodes);
