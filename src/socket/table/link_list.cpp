#include "socket/table/link_list.h"

#include "socket/core/lock.h"
#include "socket/core/log.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantDb";

}  // namespace

uint32_t ZantAddToLinkList(ZantLinkList& sList, uint32_t ulSocketId) {
  if (ulSocketId >= MaxSocketNum() || LinkAt(ulSocketId).ucIsValid != 1) {
    return ZANT_FAIL(Error::BadParameter, "ulSocketId(%u) is not valid", ulSocketId);
  }
  const GlobalLock lock;
  if (sList.pstListNode == nullptr || sList.pstListNode[ulSocketId].ucInListFlag) return kFailure;

  sList.pstListNode[ulSocketId] = {.ulSocketId = ulSocketId, .ucInListFlag = 1, .ulNext = sList.ulFirstSocketId};
  if (sList.ulFirstSocketId != kNone) sList.pstListNode[sList.ulFirstSocketId].ulPrev = ulSocketId;
  sList.ulFirstSocketId = ulSocketId;
  return kSuccess;
}

uint32_t ZantDeleteFromLinkList(ZantLinkList& sList, uint32_t ulSocketId) {
  const GlobalLock lock;
  ZantLinkListNode* nodes = sList.pstListNode;
  if (nodes == nullptr || ulSocketId >= MaxSocketNum() || !nodes[ulSocketId].ucInListFlag) return kSuccess;
  if (sList.ulFirstSocketId == kNone) return kFailure;

  ZantLinkListNode& node = nodes[ulSocketId];
  (node.ulPrev != kNone ? nodes[node.ulPrev].ulNext : sList.ulFirstSocketId) = node.ulNext;
  if (node.ulNext != kNone) nodes[node.ulNext].ulPrev = node.ulPrev;
  node = {};
  return kSuccess;
}

std::vector<uint32_t> zant::ListedLinks(const ZantLinkList& list) {
  const GlobalLock lock;
  std::vector<uint32_t> ids;
  if (list.pstListNode == nullptr) return ids;
  for (uint32_t id = list.ulFirstSocketId; id < MaxSocketNum() && ids.size() < MaxSocketNum();
       id = list.pstListNode[id].ulNext) {
    ids.push_back(id);
  }
  return ids;
}
