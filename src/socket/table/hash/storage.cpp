/*
 * Owns the memory of the address hash and manages its nodes: a pool, a list of idle nodes threaded
 * through it, a scratch array and three tables of first-node indices. ZantDbHashCreateTbl
 * allocates the areas, and ZantDbHashInit must follow to build the idle list and empty the tables
 * before nodes are taken. Idle nodes are taken from the front of the list and put back at its end,
 * by functions that take no lock themselves, so their callers must hold it. The hash functions
 * turn ports and VRF into a row, and addresses and protocol into a column.
 */
#include "socket/table/hash/storage.h"

#include <atomic>
#include <span>
#include <utility>

#include "platform/util/number.h"
#include "socket/core/lock.h"
#include "socket/core/memory.h"
#include "socket/info/statistics.h"
#include "socket/table/address_hash.h"
#include "socket/table/end_point.h"

using namespace zant;

ZantHashIdleNode* gpZantHashIdleNode;
ZantHashNode* gpZantHashNodePool;
HashNodeArray* gpsHashNodeArray;
HashEntries* gppsZantHashNodeEntry;
HashEntries* gppsZantHashNoSrcPortNodeEntry;
HashEntries* gppsZantHashNoSrcEndPointNodeEntry;

namespace {

constexpr char kLogSource[] = "ZantHash";

// Atomic because ZantDbHashVersion reads it without taking the lock.
std::atomic<uint64_t> gHashVersion{0};

// 32-bit FNV-1 over numbers, each least significant byte first.
class Fnv1 {
 public:
  template <typename Unsigned>
  Fnv1& Add(Unsigned value) {
    // Multiplies before the exclusive or, one round per byte: the 16-bit value 0x1234 adds 0x34,
    // then 0x12. The width of the argument counts, so passing a port as 32 bits would change its
    // hash.
    for (size_t i = 0; i < sizeof value; ++i) hash_ = (hash_ * kPrime) ^ static_cast<uint8_t>(value >> (8 * i));
    return *this;
  }

  Fnv1& Add(const ZantIpAddr& address) {
    const std::span<const uint32_t> words = address.ulIpV6Addr;
    // An IPv4 address adds its first word alone, so whatever the other three contain cannot change
    // the hash.
    for (const uint32_t word : address.ulAddrType == kAddrTypeIpV4 ? words.first(1) : words) Add(word);
    return *this;
  }

  uint32_t Value() const { return hash_; }
  // Mixes the upper half into the lower: 0x12345678 gives 0x1234 ^ 0x5678 = 0x444C.
  uint32_t Folded() const { return (hash_ >> 16) ^ (hash_ & 0xFFFF); }

 private:
  static constexpr uint32_t kOffsetBasis = 0x811C9DC5;
  static constexpr uint32_t kPrime = 0x01000193;

  uint32_t hash_ = kOffsetBasis;
};

// Creation gives all the areas or none.
bool HashExists() { return gppsZantHashNoSrcEndPointNodeEntry != nullptr; }

template <typename T>
bool AllocateArea(T*& area, size_t count, size_t& bytes) {
  area = Allocate<T>(count);
  bytes += sizeof(T) * count;
  return area != nullptr;
}

template <typename T>
void ReleaseArea(T*& area, const char* name) {
  if (area == nullptr) ZANT_ERROR(Error::NullPointer, " %s == NULL.", name);
  Release(area);
}

void ZantDbHashInitHashNode(uint32_t ulHashNodeIdx) { gpZantHashNodePool[ulHashNodeIdx] = {}; }

uint32_t CheckMayTake() {
  const ZantHashIdleNode& idle = *gpZantHashIdleNode;
  if (idle.ulIdleNodeNum == 0) return ZANT_FAIL(Error::HashPoolEmpty, " HashIdleNodePool is empty!");
  if (idle.ulIdleFirstIdx < HashPoolSize()) return kSuccess;
  return ZANT_FAIL(Error::HashIndexOverflow, " ulIdleHashNodeIdx(%u) >= ZANT_HASH_NODE_POOL_NUM(%u). ",
                   idle.ulIdleFirstIdx, HashPoolSize());
}

uint32_t CheckMayPutBack(uint32_t index) {
  const ZantHashIdleNode& idle = *gpZantHashIdleNode;
  if (index >= HashPoolSize()) {
    return ZANT_FAIL(Error::BadInput, "SU_INPUT_ERROR: ulHashIdx %u is bigger than ZANT_HASH_NODE_POOL_NUM(%u).", index,
                     HashPoolSize());
  }
  // A node with a successor is already on the idle list. The last one has none and passes this
  // test, so it is caught by the comparison at the end: in the list 4, 7, 2 the nodes 4 and 7 fail
  // here and 2 fails there.
  if (gpZantHashNodePool[index].ulNextIdleIdx != kNone) {
    return ZANT_FAIL(Error::HashIdleList, "ulHashIdx %u is in the HashNodePool!", index);
  }
  if (idle.ulIdleNodeNum == 0 && idle.ulIdleLastIdx != kNone) {
    return ZANT_FAIL(Error::HashIdleList,
                     "Maybe there are nodes in idle hash pool,ulIdleNodeNum is ZERO,but ulIdleLastIdx:%u NOT INVALID!",
                     idle.ulIdleLastIdx);
  }
  if (idle.ulIdleNodeNum != 0 && idle.ulIdleLastIdx >= HashPoolSize()) {
    return ZANT_FAIL(Error::HashIdleList,
                     "Maybe there are nodes in idle hash pool,ulIdleNodeNum is not ZERO,but ulIdleLastIdx is INVALID!");
  }
  if (index != idle.ulIdleLastIdx) return kSuccess;
  return ZANT_FAIL(Error::HashIdleList, "ulHashNodeIdx %u is the same as ulIdleLaseIdx!!", index);
}

}  // namespace

// Called before the tables are touched, so a new number tells that a change has begun, not that it
// is complete.
void zant::NoteHashChange() { gHashVersion.fetch_add(1, std::memory_order_release); }

uint64_t ZantDbHashVersion() { return gHashVersion.load(std::memory_order_acquire); }

uint32_t zant::CheckHashExists(const LogSite& site) {
  if (HashExists()) return kSuccess;
  return ZANT_FAIL_AT(site, Error::MissingPointer,
                      " Some global variants == null. gppsZantHashNodeEntry(%p), gppsZantHashNoSrcPortNodeEntry(%p), "
                      "gppsZantHashNoSrcEndPointNodeEntry(%p), gpZantHashNodePool(%p), gpZantHashIdleNode(%p), "
                      "gpsHashNodeArray(%p). ",
                      gppsZantHashNodeEntry, gppsZantHashNoSrcPortNodeEntry, gppsZantHashNoSrcEndPointNodeEntry,
                      gpZantHashNodePool, gpZantHashIdleNode, gpsHashNodeArray);
}

uint32_t ZantDbHashCreateTbl() {
  ZANT_TRACE(Db, "In ZantDbHashCreateTbl");
  NoteHashChange();
  size_t bytes = 0;
  // The chain stops at the first area that cannot be had, and ZantDbHashDestroyTbl then releases
  // those before it, logging an error for each area that is null.
  if (AllocateArea(gpZantHashIdleNode, 1, bytes) && AllocateArea(gpZantHashNodePool, HashPoolSize(), bytes) &&
      AllocateArea(gpsHashNodeArray, 1, bytes) && AllocateArea(gppsZantHashNodeEntry, 1, bytes) &&
      AllocateArea(gppsZantHashNoSrcPortNodeEntry, 1, bytes) &&
      AllocateArea(gppsZantHashNoSrcEndPointNodeEntry, 1, bytes)) {
    CountAllocated(bytes);
    return kSuccess;
  }
  ZantDbHashDestroyTbl();
  return kFailure;
}

uint32_t ZantDbHashDestroyTbl() {
  ZANT_TRACE(Db, "In ZantDbHashDestroyTbl");
  NoteHashChange();
  ReleaseArea(gpZantHashIdleNode, "gpZantHashIdleNode");
  ReleaseArea(gpZantHashNodePool, "gpZantHashNodePool");
  ReleaseArea(gpsHashNodeArray, "gpsHashNodeArray");
  ReleaseArea(gppsZantHashNodeEntry, "gppsZantHashNodeEntry");
  ReleaseArea(gppsZantHashNoSrcPortNodeEntry, "gppsZantHashNoSrcPortNodeEntry");
  ReleaseArea(gppsZantHashNoSrcEndPointNodeEntry, "gppsZantHashNoSrcEndPointNodeEntry");
  return kSuccess;
}

uint32_t ZantDbHashInit() {
  ZANT_TRACE(Db, "In ZantDbHashInit");
  if (!HashExists()) {
    return ZANT_FAIL(Error::NullPointer,
                     " gpZantHashIdleNode = %p, gpZantHashNodePool = %p, gppsZantHashNodeEntry = %p, "
                     "gppsZantHashNoSrcPortNodeEntry = %p, gppsZantHashNoSrcEndPointNodeEntry = %p",
                     gpZantHashIdleNode, gpZantHashNodePool, gppsZantHashNodeEntry, gppsZantHashNoSrcPortNodeEntry,
                     gppsZantHashNoSrcEndPointNodeEntry);
  }
  const GlobalLock lock;
  NoteHashChange();
  const uint32_t last = HashPoolSize() - 1;
  // Threads the whole pool into one list. With 4 nodes the successors are 1, 2, 3 and kNone, and
  // the record becomes 4 idle, first 0, last 3. Nodes in use are overwritten too, so links still
  // in the tables are forgotten.
  for (uint32_t i = 0; i <= last; ++i) gpZantHashNodePool[i] = {.ulNextIdleIdx = i < last ? i + 1 : kNone};
  *gpZantHashIdleNode = {HashPoolSize(), 0, last};
  for (auto* table : {gppsZantHashNodeEntry, gppsZantHashNoSrcPortNodeEntry, gppsZantHashNoSrcEndPointNodeEntry}) {
    for (auto& row : *table) row.fill(kNone);
  }
  return kSuccess;
}

// The level is traced but has no effect on what is reset.
uint32_t ZantHashReset(uint32_t ulLevel) {
  ZANT_TRACE(Db, "In ZantHashReset:ulLevel = %u", ulLevel);
  if (ZantDbHashInit() != kSuccess) return ZANT_FAIL(Error::CallFailed, "Invoke function ZantHashReset failed.");
  return kSuccess;
}

uint32_t ZantDbHashFnv32SrcDestPort(uint16_t usSrcPort, uint16_t usDstPort, uint32_t ulVrfId) {
  ZANT_TRACE(Db, "In ZantDbHashFnv32SrcDestPort:usSrcPort = %u, usDstPort = %u, ulVrfId = %u ", usSrcPort, usDstPort,
             ulVrfId);
  // The ports go in by position, so source 80 with destination 443 is a different input from the
  // reverse.
  return Fnv1().Add(usSrcPort).Add(usDstPort).Add(ulVrfId).Folded() % kHashRowNum;
}

// Returns kNone for an unknown protocol or address type. Callers have to test for it before using
// the result as a column.
uint32_t ZantDbHashFnv32ProtoTypeSrcDestIP(Protocol ulProtoType, const ZantIpAddr& stSrcIp, const ZantIpAddr& stDstIp) {
  if (!IsKnown(ulProtoType)) {
    ZANT_ERROR(Error::BadInput, "SU_INPUT_ERROR: ulProtoType %u is invaild!", ulProtoType);
    return kNone;
  }
  if (stSrcIp.ulAddrType > kAddrTypeIpV6 || stDstIp.ulAddrType > kAddrTypeIpV6) {
    ZANT_ERROR(Error::Abnormal, " IP_Address type unrecognizable! ");
    return kNone;
  }
  return Fnv1().Add(stSrcIp).Add(stDstIp).Add(Number(ulProtoType)).Value() % kHashColumnNum;
}

bool ZantDbHashIpCompareNotEqual(const ZantIpAddr& stSrcIp, const ZantIpAddr& stDstIp, const ZantHashNode& stNode) {
  return !ZantDbIpAddressIsSame(stSrcIp, stNode.stSrcIp) || ZantDestIpCompareNotEqual(stDstIp, stNode);
}

bool ZantDestIpCompareNotEqual(const ZantIpAddr& stDstIp, const ZantHashNode& stNode) {
  // Two addresses of the same unknown type count as different, so they cannot match by accident.
  if (stDstIp.ulAddrType == stNode.stDstIp.ulAddrType && stDstIp.ulAddrType > kAddrTypeIpV6) {
    ZANT_ERROR(Error::BadAddressType, "Unrecognizable IpAddr type. ");
    return true;
  }
  return !ZantDbIpAddressIsSame(stDstIp, stNode.stDstIp);
}

uint32_t ZantDbHashGetIdleNode(uint32_t& ulIdleHashNodeIdx) {
  ZANT_TRACE(Db, "In ZantDbHashGetIdleNode");
  if (CheckMayTake() != kSuccess) {
    ZantStatGlobalInfoInc(GlobalStat::HashGetNodeFailNum);
    return kFailure;
  }
  ZantHashIdleNode& idle = *gpZantHashIdleNode;
  ulIdleHashNodeIdx = idle.ulIdleFirstIdx;
  // Clearing the successor marks the node as taken; otherwise CheckMayPutBack would refuse it
  // later as still being on the list.
  idle.ulIdleFirstIdx = std::exchange(gpZantHashNodePool[ulIdleHashNodeIdx].ulNextIdleIdx, kNone);
  // Once the list is empty its last index must not linger: CheckMayPutBack refuses a return while
  // the count is 0 and that index is not kNone.
  if (--idle.ulIdleNodeNum == 0) idle = {};
  return kSuccess;
}

uint32_t ZantDbHashPutBackNodePool(uint32_t ulHashIdx) {
  ZANT_TRACE(Db, "In ZantDbHashPutBackNodePool:ulHashIdx = %u", ulHashIdx);
  if (CheckMayPutBack(ulHashIdx) != kSuccess) {
    ZantStatGlobalInfoInc(GlobalStat::HashPutNodeFailNum);
    return kFailure;
  }
  // The new index goes into the first index if the list is empty, else into the successor of the
  // last node. Putting back 2 after 4, 7 sets the successor of 7 to 2, the last index to 2 and the
  // count to 3.
  ZantHashIdleNode& idle = *gpZantHashIdleNode;
  (idle.ulIdleNodeNum == 0 ? idle.ulIdleFirstIdx : gpZantHashNodePool[idle.ulIdleLastIdx].ulNextIdleIdx) = ulHashIdx;
  idle.ulIdleLastIdx = ulHashIdx;
  ++idle.ulIdleNodeNum;
  // Clears the old addresses and chain links, so that the node carries nothing over to its next
  // link.
  ZantDbHashInitHashNode(ulHashIdx);
  return kSuccess;
}

void ZantDbHashPutBackAllAddedHashIdx(uint32_t ulColnum1, uint32_t ulColnum2, const HashNodeArray& nodes) {
  // Results are ignored, so one refused entry does not keep the others from going back. After a
  // partial take, entries still at kNone are refused in this way.
  for (uint32_t i = 0; i < ulColnum1; ++i) {
    for (uint32_t j = 0; j < ulColnum2; ++j) ZantDbHashPutBackNodePool(nodes[i][j]);
  }
}
