// Finding links by their addresses.
#include <algorithm>
#include <span>

#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/table/address_hash.h"
#include "socket/table/end_point.h"
#include "socket/table/hash/walk_report.h"
#include "socket/table/socket_table.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantHash";

constexpr WalkText kGroupMissing = {Lead::Index,
                                    "Invalid ulCurNodeIdx(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), "
                                    "ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u) "};
constexpr WalkText kGroupsTooLong = {
    Lead::Steps,
    "Hash Table is abnormalulLoopCount(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), "
    "pstDstIp(%p), ulVrfID(%u)"};
constexpr WalkText kChainTooLong = {
    Lead::Steps,
    "Hash Table is abnormalulLoopCount(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), "
    "pstDstIp(%p), ulVrfID(%u) "};

// The text for the table entry itself is left empty in the three sets for finding, while those for
// adding and removing have one.
constexpr WalkTexts kExactTexts = {
    {},
    {kGroupMissing,
     {Lead::Index,
      "Invalid ulCurNodeIdx(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), "
      "pstDstIp(%p), ulVrfID(%u)"}},
    {kGroupsTooLong,
     {Lead::Steps,
      "Hash Table is abnormal!ulLoopCount(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), "
      "pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u)"}},
};

// Two texts for a missing node but three for a long chain: CollectAll does not stop at a member,
// so reaching the end of the member chain is the normal outcome and has no text of its own.
constexpr WalkTexts kNoSrcPortTexts = {
    {},
    {kGroupMissing, kGroupMissing},
    {kChainTooLong,
     kChainTooLong,
     {Lead::Steps,
      "Hash Table is abnormalInvalid ulLoopCount(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), "
      "pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u) "}},
};

constexpr WalkTexts kNoSrcEndPointTexts = {
    {},
    {kGroupMissing,
     {Lead::Index,
      "Invalid ulCurNodeIdx(%u), ulHashIdx1(%u), ulHashIdx2(%u)ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), "
      "pstDstIp(%p),ulVrfID(%u)."}},
    {kGroupsTooLong,
     {Lead::StepsPool,
      "Hash Table is abnormal:ulLoopCount(%u), ZANT_MAX_HASH_NODE_NUM(%u)ulHashIdx1(%u), ulHashIdx2(%u), "
      "ulSrcPort(%u), ulDesPort(%u), pstSrcIp(%p), pstDstIp(%p), ulVrfID(%u)"},
     kChainTooLong},
};

// The links found so far. Those beyond the room are only counted.
struct Answer {
  // A link with several addresses has several nodes and can turn up more than once, so its id is
  // first looked for among the stored entries. The minimum keeps that search inside the room when
  // count has grown past it.
  void Add(uint32_t socketId) {
    const auto stored = room.first(std::min<size_t>(count, room.size()));
    if (std::ranges::find(stored, socketId, &ZantLinkIdInfo::ulSocketId) != stored.end()) return;
    // The size is tested first, so nothing is written past the room: with room for 2, a third link
    // raises count to 3 and is not stored. If the link's data cannot be had, count stays, and the
    // next link reuses the slot.
    if (count >= room.size() || ZantDbGetLinkInfo(socketId, room[count]) == kSuccess) ++count;
  }

  std::span<ZantLinkIdInfo> room;
  uint32_t count = 0;
};

// Shows each member that a pair of the key leads to, until `visit` is satisfied. Finding nothing is no failure here.
template <typename Visit>
uint32_t Search(const LogSite& site, const HashTable& table, const HashKey& key, const WalkTexts& texts,
                const char* noColumnText, Visit visit) {
  for (const AddressPair& pair : AddressPairs(key)) {
    if (pair.column == kNone) {
      return FailWithText(site, Error::CallFailed, noColumnText, key.protocol, &key.source, &key.destination, pair.row,
                          pair.column);
    }
    ChainWalk walk(table, pair);
    // A visitor that returns true ends the whole search, not just this chain. One that returns
    // false throughout makes FindMember fail at the end of the chain, and the next pair follows.
    if (walk.FindGroup() && walk.FindMember([&](const ZantHashNode& node) { return visit(node, pair); })) break;
    ReportWalkWarning(site, walk, texts);
    if (walk.End() == WalkEnd::TooLong) return kFailure;
  }
  return kSuccess;
}

// The returned visitor keeps a reference, so the answer must outlive the search.
auto CollectAll(Answer& answer) {
  return [&answer](const ZantHashNode& node, const AddressPair&) {
    answer.Add(node.ulZantSocketId);
    return false;
  };
}

uint32_t ZantDbHashExactFindSocket(const HashKey& key, Answer& answer) {
  // Belonging to the group is not enough here, so the node is compared with the pair in full. The
  // search stops on the count, not on the match: a link whose data could not be fetched leaves it
  // at 0, and the search goes on.
  const auto takeFirst = [&](const ZantHashNode& node, const AddressPair& pair) {
    if (IsExactMatch(node, pair)) answer.Add(node.ulZantSocketId);
    return answer.count != 0;
  };
  return Search(ZANT_SITE, kExactTable, key, kExactTexts,
                " invoke ZantDbHashFnv32ProtoTypeSrcDestIP failed. ulProtoType(%u), pstSrcIp(%p), pstDstIp(%p), "
                "ulHashIdx1(%u), ulHashIdx2(%u)",
                takeFirst);
}

uint32_t ZantDbHashFindNoSrcPortSocket(const HashKey& key, Answer& answer) {
  return Search(ZANT_SITE, kNoSrcPortTable, key, kNoSrcPortTexts,
                " invoke ZantDbHashFnv32ProtoTypeSrcDestIP failed. ulProtoType(%u), pstSrcIp(%p), "
                "pstDstIp(%p).ulHashIdx1(%u), ulHashIdx2(%u)",
                CollectAll(answer));
}

uint32_t ZantDbHashFindNoSrcEndPointSocket(const HashKey& key, Answer& answer) {
  // The source is unassigned in this search, so the destination alone decides how many pairs there
  // are and its count is checked first.
  if (key.destination.ucIpAddrNum == 0 || key.destination.ucIpAddrNum > kMaxIpAddrNum) {
    return ZANT_FAIL(Error::HashBadAddressCount, "ucSrcAddrNum = %u, ucDestAddrNum = %u", key.source.ucIpAddrNum,
                     key.destination.ucIpAddrNum);
  }
  return Search(ZANT_SITE, kNoSrcEndPointTable, key, kNoSrcEndPointTexts,
                " invoke ZantDbHashFnv32ProtoTypeSrcDestIP failed. ulProtoType(%u), pstSrcIp(%p), pstDstIp(%p).",
                CollectAll(answer));
}

}  // namespace

// On entry ulLinkIdNum is the room in psLinkIdInfo, on return the number of links found, which can
// be larger than the room. Finding none is a failure and sets it to 0; if the search itself fails,
// it keeps its old value.
uint32_t ZantDbHashFindSocketId(Protocol ulProtoType, const ZantSockAddr* pstSrcIp, const ZantSockAddr* pstDstIp,
                                uint32_t ulVrfID, uint32_t& ulLinkIdNum, ZantLinkIdInfo* psLinkIdInfo) {
  ZANT_TRACE(Db, "In ZantDbHashFindSocketId:ulProtoType = %u, pstSrcIp = %p, pstDstIp = %p, ulVrfID = %u", ulProtoType,
             pstSrcIp, pstDstIp, ulVrfID);
  if (CheckHashExists(ZANT_SITE) != kSuccess) return kFailure;
  const GlobalLock lock;
  if (pstSrcIp == nullptr && pstDstIp == nullptr) return ZantDbInquireAllValidSockInfo(ulLinkIdNum, psLinkIdInfo);

  // The link is what is being looked for, so the key carries kNone in its place.
  const HashKey key{ulProtoType, kNone, pstSrcIp != nullptr ? *pstSrcIp : kUnassignedEndPoint,
                    pstDstIp != nullptr ? *pstDstIp : kUnassignedEndPoint, ulVrfID};
  // A source port selects the exact table. A null source must therefore come out with kNoPort from
  // the unassigned end point, or the third choice could not be reached.
  const bool exact = key.source.usPort != kNoPort;
  const auto find = exact                 ? ZantDbHashExactFindSocket
                    : pstSrcIp != nullptr ? ZantDbHashFindNoSrcPortSocket
                                          : ZantDbHashFindNoSrcEndPointSocket;
  // An exact search fills one entry whatever ulLinkIdNum says, so psLinkIdInfo needs room for at
  // least one.
  Answer answer{{psLinkIdInfo, exact ? 1 : ulLinkIdNum}};
  if (find(key, answer) != kSuccess) return kFailure;
  ulLinkIdNum = answer.count;
  return answer.count != 0 ? kSuccess : kFailure;
}
