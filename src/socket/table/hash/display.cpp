/*
 * Prints the address hash as text: whole tables, the chains of one entry, single nodes, or what
 * belongs to one link. Chains are first collected into vectors by Chain, which bounds its walk,
 * and then printed by ShowNode and ShowMembers. The views by link build a key with KeyOfLink and
 * go through its address pairs, either searching the exact table for the link's node or printing
 * the entries at the pair's row and column. Nothing here takes the lock or changes a node.
 */
#include "socket/table/hash/display.h"

#include <bitset>
#include <optional>
#include <vector>

#include "socket/core/log.h"
#include "socket/table/end_point.h"
#include "socket/table/hash/walk_report.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantHash";

// Node index, then link id in brackets, for example "  12[ 3]" for node 12 of link 3.
constexpr char kNode[] = "%4u[%2u]";

// Unlike the texts for adding and removing, those here stop before the VRF id, the last of the
// values.
constexpr WalkText kNodeMissing = {Lead::IndexSocket,
                                   "Invalid ulCurNodeIdx(%u), ulSocketId(%u), ulHashIdx1(%u), "
                                   "ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p)"};

constexpr WalkTexts kWalkTexts = {
    {Lead::IndexSocket,
     "Invalid ulFirstHashNodeIdx(%u), ulSocketId(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), "
     "pstSrcIp(%p), pstDstIp(%p)"},
    {kNodeMissing, kNodeMissing},
    {{Lead::Socket, "Del ulSocketId = %u Error! Program is in end up"},
     {Lead::SocketSteps,
      "Del ulSocketId = %u Error!! Program is in end upulLoopCount(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), "
      "ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p)"}},
};

// Pairs each printed name with a pointer to the member, so that ZantDbgDisplayHashNodeInfo can
// print the links in one loop. A new link field in the node shows up there once it has a row here.
constexpr std::pair<const char*, NodeLink> kLinkFields[] = {
    {"ulPortKeyNextIdx", &ZantHashNode::ulPortKeyNextIdx},
    {"ulIpKeyNextIdx", &ZantHashNode::ulIpKeyNextIdx},
    {"ulPortSameKey", &ZantHashNode::ulPortSameKey},
    {"ulPortDiffKey", &ZantHashNode::ulPortDiffKey},
    {"ulIpDiffKey", &ZantHashNode::ulIpDiffKey},
    {"ulDestPortSameKey", &ZantHashNode::ulDestPortSameKey},
    {"ulDestPortDiffKey", &ZantHashNode::ulDestPortDiffKey},
    {"ulDestIpDiffKey", &ZantHashNode::ulDestIpDiffKey},
    {"ulNextIdleIdx", &ZantHashNode::ulNextIdleIdx},
};

void DumpTable(const char* name, const HashEntries& entries) {
  for (uint32_t row = 0; row < kHashRowNum; ++row) {
    for (uint32_t column = 0; column < kHashColumnNum; ++column) {
      if (entries[row][column] != kNone) ZANT_SHOW("\r\n %s[%u][%u]= %u", name, row, column, entries[row][column]);
    }
  }
}

// The index must lie inside the pool; Chain and BeginEntry hand on such indices only.
uint32_t Next(uint32_t index, NodeLink link) { return gpZantHashNodePool[index].*link; }

// Collects a chain up to the first index outside the pool, which is how kNone ends it. The limit
// on the number of nodes stops a chain that runs in a circle: in a pool of 4, the chain 1, 2, 1
// and so on gives 1, 2, 1, 2 and ends.
std::vector<uint32_t> Chain(uint32_t first, NodeLink link) {
  std::vector<uint32_t> nodes;
  for (uint32_t index = first; index < HashPoolSize() && nodes.size() < HashPoolSize(); index = Next(index, link)) {
    nodes.push_back(index);
  }
  return nodes;
}

// Passes three values whatever the format. Formats with two placeholders leave out nextIndex, so
// callers give it just for the lines that end in a next index.
void ShowNode(const char* format, uint32_t index, uint32_t nextIndex = kNone) {
  ShowText(format, index, gpZantHashNodePool[index].ulZantSocketId, nextIndex);
}

// One line with a group's first node and its other members. Returns false, silently, when it has no others.
bool ShowMembers(uint32_t first, NodeLink link, const char* firstFormat, const char* memberFormat) {
  // Starts at the node after the first, so the list holds the others alone and is empty for a
  // group of one.
  const std::vector<uint32_t> members = Chain(Next(first, link), link);
  if (members.empty()) return false;
  ShowNode(firstFormat, first);
  for (const uint32_t member : members) ShowNode(memberFormat, member);
  ZANT_SHOW("\r\n");
  return true;
}

// Prints the heading of an entry and returns its outermost groups.
std::vector<uint32_t> BeginEntry(const char* name, const HashTable& table, uint32_t row, uint32_t column) {
  // next[0] is the link of the outermost chain: port groups in the exact table, address groups in
  // the two others.
  std::vector<uint32_t> groups = Chain((*table.entries)[row][column], table.next[0]);
  if (groups.empty()) {
    ZANT_SHOW("ZantDbgDisplay%sHashEntryInfo,the first index is invalid", name);
  } else {
    ZANT_SHOW("\r\n ZANT : print %sHashEntryInfo. print format is :HashNode[socketId]\r\n", name);
  }
  return groups;
}

// Walks three nested chains: address groups, the ports within a group, and the members with the
// same port. Say group 3 has member 8, a further port node 5 with member 9, and the next group 12.
// The output is 3 with 8, then 3 leading to 5, then 5 with 9 on its own line, and last 3 leading
// to 12.
void ShowNoSourceEntry(const char* name, const HashTable& table, uint32_t row, uint32_t column, const char* closing) {
  const auto [nextAddress, nextPort, nextMember] = table.next;
  for (const uint32_t group : BeginEntry(name, table, row, column)) {
    ShowMembers(group, nextMember, kNode, " portSame--->%4u[%2u]");
    const std::vector<uint32_t> ports = Chain(Next(group, nextPort), nextPort);
    if (!ports.empty()) ShowNode(kNode, group);
    for (const uint32_t port : ports) {
      ShowNode(" portDiff--->%4u[%2u]", port);
      const bool lineBroken = ShowMembers(port, nextMember, "\r\n%4u[%2u]", " portSame---> %4u[%2u]");
      // The member line has interrupted the row of ports, so the port is printed again to start
      // the next arrow. After the last port no arrow follows.
      if (lineBroken && port != ports.back()) ShowNode(kNode, port);
    }
    if (!ports.empty()) ZANT_SHOW("\r\n");
    ShowNode(closing, group, Next(group, nextAddress));
  }
}

void ShowAddress(const ZantIpAddr& address) {
  const auto [first, second, third, fourth] = address.ulIpV6Addr;
  // An IPv4 address uses the first word alone. Other types are printed with all four words.
  if (address.ulAddrType == kAddrTypeIpV4) return ZANT_SHOW("\r\n ulIpV4Addr(0x%X).", first);
  ZANT_SHOW("\r\n ulIpV6Addr(0x%X).(0x%X).(0x%X).(0x%X)", first, second, third, fourth);
}

std::optional<HashKey> KeyOfLink(const LogSite& site, uint32_t id) {
  const ZantSocketInfo& link = LinkAt(id);
  if (link.ucIsValid != 1) {
    ZANT_ERROR_AT(site, Error::BadSocket, "the socket is not used, ulSocketId(%u).", id);
    return std::nullopt;
  }
  if (link.sLocalAddr.ucIpAddrNum == 0) {
    ZANT_ERROR_AT(site, Error::BadSocket, "the socket's localAddrNum is 0, ulSocketId(%u).", id);
    return std::nullopt;
  }
  const ZantSockAddr& remote = link.sRemoteAddr.ucIpAddrNum != 0 ? link.sRemoteAddr : kUnassignedEndPoint;
  return HashKey{link.ulTlProtocolType, id, link.sLocalAddr, remote, link.ulVrfID};
}

}  // namespace

void ZantDbgDisplayHashNodeEntry() { DumpTable("gppsZantHashNodeEntry", *gppsZantHashNodeEntry); }

void ZantDbgDisplayHashNoSrcPortNodeEntry() {
  DumpTable("gppsZantHashNoSrcPortNodeEntry", *gppsZantHashNoSrcPortNodeEntry);
}

void ZantDbgDisplayHashNoSrcEndPointNodeEntry() {
  DumpTable("gppsZantHashNoSrcEndPointNodeEntry", *gppsZantHashNoSrcEndPointNodeEntry);
}

void ZantDbgDisplayExactHashEntryInfo(uint32_t ulHashIdx1, uint32_t ulHashIdx2) {
  for (const uint32_t group : BeginEntry("Exact", kExactTable, ulHashIdx1, ulHashIdx2)) {
    // Prints nothing for a group of one. The next line shows the group's first node in either
    // case, so no group is left out.
    ShowMembers(group, &ZantHashNode::ulIpKeyNextIdx, kNode, " ipDiff  --->%4u[%2u]");
    ShowNode("%4u[%2u] portDiff--->%4u\n", group, Next(group, &ZantHashNode::ulPortKeyNextIdx));
  }
}

void ZantDbgDisplayNoSrcPortHashEntryInfo(uint32_t ulHashIdx1, uint32_t ulHashIdx2) {
  ShowNoSourceEntry("NoSrcPort", kNoSrcPortTable, ulHashIdx1, ulHashIdx2, "%4u[%u] ipDiff  ---> %4u\n");
}

void ZantDbgDisplayNoSrcEndPointHashEntryInfo(uint32_t ulHashIdx1, uint32_t ulHashIdx2) {
  ShowNoSourceEntry("NoSrcEndPoint", kNoSrcEndPointTable, ulHashIdx1, ulHashIdx2, "%4u[%2u] ipDiff  ---> %4u\n");
}

void ZantDbgDisplayHashNodeInfo(uint32_t ulNodeIdx) {
  if (ulNodeIdx >= HashPoolSize()) return;
  const ZantHashNode& node = gpZantHashNodePool[ulNodeIdx];
  ZANT_SHOW("\r\n ulZantSocketId(%u).", node.ulZantSocketId);
  ZANT_SHOW("\r\n ulProtoType(%u).", node.ulProtoType);
  ZANT_SHOW("\r\n usSrcPort(%d).", node.usSrcPort);
  ZANT_SHOW("\r\n usDstPort(%d).", node.usDstPort);
  for (const auto& [name, link] : kLinkFields) ZANT_SHOW("\r\n %s(%u).", name, node.*link);
  ShowAddress(node.stSrcIp);
  ShowAddress(node.stDstIp);
}

void ZantDbgHashNodeInfoOfSocketId(uint32_t ulSocketId) {
  const std::optional<HashKey> key = KeyOfLink(ZANT_SITE, ulSocketId);
  if (!key) return;
  for (const AddressPair& pair : AddressPairs(*key)) {
    if (pair.column == kNone) {
      return ZANT_ERROR(Error::CallFailed,
                        " invoke ZantDbHashFnv32ProtoTypeSrcDestIP failed. ulSocketId(%u), ulProtoType(%u), "
                        "pstSrcIp(%p), pstDstIp(%p). ",
                        ulSocketId, key->protocol, &key->source, &key->destination);
    }
    ChainWalk walk(kExactTable, pair);
    if (walk.FindGroup() && walk.FindMember([&](const ZantHashNode& node) { return IsLinksNode(node, pair); })) {
      ZANT_SHOW("Zant : \r\n ulSocketID(%u)'s HashNode, NodeIndex(%u), ulHashIdx1(%u), ulHashIndx2(%u)", ulSocketId,
                walk.Index(), pair.row, pair.column);
      ZantDbgDisplayHashNodeInfo(walk.Index());
      continue;
    }
    // A node that is not found is reported and the next pair is tried; a chain that is too long
    // ends the listing.
    ReportWalkError(ZANT_SITE, walk, kWalkTexts, Error::Abnormal);
    if (walk.End() == WalkEnd::TooLong) return;
  }
}

void ZantDbHashDisplayHashNodeGraphBySocketId(uint32_t ulSocketId) {
  const std::optional<HashKey> key = KeyOfLink(ZANT_SITE, ulSocketId);
  if (!key) return;
  // Several pairs can hash to one column, and its entry is printed once. Remembering the column is
  // enough, because the row comes from the ports and the VRF id, which the pairs of a link share.
  std::bitset<kHashColumnNum> shown;
  for (const AddressPair& pair : AddressPairs(*key)) {
    if (pair.column == kNone) {
      return ZANT_ERROR(
          Error::CallFailed,
          " invoke ZantDbHashFnv32ProtoTypeSrcDestIP failed. ulProtoType(%u), pstSrcIp(%p), pstDstIp(%p).",
          key->protocol, &key->source, &key->destination);
    }
    if (shown[pair.column]) continue;
    shown.set(pair.column);
    ZANT_SHOW("Zant : Display Hash Node Info by SocketId, SocketId = (%u),HashIdx1 = (%u),HashIdx2 = (%u)", ulSocketId,
              pair.row, pair.column);
    // All three views use the place computed from the full key, source port and address included.
    ZantDbgDisplayExactHashEntryInfo(pair.row, pair.column);
    ZantDbgDisplayNoSrcPortHashEntryInfo(pair.row, pair.column);
    ZantDbgDisplayNoSrcEndPointHashEntryInfo(pair.row, pair.column);
  }
}
