/*
 * Keeps a user's send nodes in one array and threads the idle ones into a first-in, first-out
 * queue. Building a pool fills the queue, links then take nodes from its head and return them to
 * its tail, and the idle count shows whether any node is out. Functions here call each other with
 * the global lock held, so that lock must allow the same thread to take it again.
 */
#include "socket/io/node_pool.h"

#include <span>

#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/core/memory.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSendRecv";

// Used both when counting a pool in and when counting it out, so the two amounts agree.
size_t PoolBytes(uint32_t nodeNum) { return sizeof(ZantDynIdleQueue) + sizeof(ZantDynSendNode) * nodeNum; }

}  // namespace

uint32_t ZantSndAllocDynNode(ZantAppUserInfo& user, uint32_t ulDynSndNodeNum) {
  const GlobalLock lock;
  const uint32_t userId = user.ulSuApplicationId;
  if (ulDynSndNodeNum == 0) return ZANT_FAIL(Error::BadUserParameter, "Dyn send node num is 0!");
  if (user.sCallBack.pfZantSuiPacketDataCopyCallBackFunc == nullptr) {
    return ZANT_FAIL(Error::BadUserParameter, " pfZantSuiPacketDataCopyCallBackFunc is NULL!ulSuAppId = %u. ", userId);
  }
  // A lower idle count means that links still hold nodes: with 100 nodes and 97 idle, replacing
  // the array would leave three links' pointers dangling.
  if (user.gpsZantDynIdleNode != nullptr && user.gpsZantDynIdleNode->ulIdleNodeNum != user.ulDynSndNodeNumPerSock) {
    return ZANT_FAIL(Error::BadUserParameter, "Dyn send nodes are still in use!ulSuAppId=%u.", userId);
  }

  // Both new blocks are obtained before the old pool is touched, so a failed allocation leaves the
  // user with a working pool.
  auto* queue = Allocate<ZantDynIdleQueue>();
  if (queue == nullptr) {
    return ZANT_FAIL(Error::BadUserParameter, "ZANT alloc mem psAppSu->gpsZantDynIdleNode Fail!ulSuAppId=%u.", userId);
  }
  auto* nodes = Allocate<ZantDynSendNode>(ulDynSndNodeNum);
  if (nodes == nullptr) {
    Release(queue);
    return ZANT_FAIL(Error::BadUserParameter, "ZANT alloc mem psAppSu->gpAppDynSndBuffNodePool Fail!ulSuAppId=%u.",
                     userId);
  }

  ReleaseNodePool(user);
  user.gpsZantDynIdleNode = queue;
  user.gpAppDynSndBuffNodePool = nodes;
  // Changed only after ReleaseNodePool, which needs the old number to count the old pool out.
  user.ulDynSndNodeNumPerSock = ulDynSndNodeNum;
  // Each call raises the idle count by one, so the queue must start with null pointers and a count
  // of 0.
  for (ZantDynSendNode& node : std::span(nodes, ulDynSndNodeNum)) ZantPutDynNodeBackToIdleQue(user, node);
  CountAllocated(PoolBytes(ulDynSndNodeNum));
  return kSuccess;
}

ZantDynSendNode* ZantGetIdleDynNode(ZantAppUserInfo& user) {
  const GlobalLock lock;
  ZantDynIdleQueue* queue = user.gpsZantDynIdleNode;
  if (queue == nullptr) {
    ZANT_ERROR(Error::NoIdleQueue, "User idle dynamic node is NULL!");
    return nullptr;
  }
  ZantDynSendNode* node = queue->pFirstDynIdleNode;
  if (node == nullptr) {
    ZANT_ERROR(Error::IdleNodesUsedUp, "User dynamic ilde node num is used up!ulIdleNodeNum:%u;pFirstDynIdleNode:%p",
               queue->ulIdleNodeNum, node);
    return nullptr;
  }
  queue->pFirstDynIdleNode = node->psNext;
  // Taking the last node must clear the tail too, or the next returned node would be chained
  // behind one that is in use.
  if (node->psNext == nullptr) queue->pLastDynIdleNode = nullptr;
  --queue->ulIdleNodeNum;
  node->psNext = nullptr;
  return node;
}

// The pool must exist, and the node must belong to it and not be idle already, because neither is
// checked.
void ZantPutDynNodeBackToIdleQue(ZantAppUserInfo& user, ZantDynSendNode& node) {
  const GlobalLock lock;
  ZantDynIdleQueue& queue = *user.gpsZantDynIdleNode;
  // Wipes what the last message left and sets psNext to null, which marks the new end of the
  // queue.
  node = {};
  (queue.pLastDynIdleNode != nullptr ? queue.pLastDynIdleNode->psNext : queue.pFirstDynIdleNode) = &node;
  queue.pLastDynIdleNode = &node;
  ++queue.ulIdleNodeNum;
}

// Does not check for nodes in use; ZantSndAllocDynNode does that before it calls.
void zant::ReleaseNodePool(ZantAppUserInfo& user) {
  const GlobalLock lock;
  if (user.gpsZantDynIdleNode != nullptr) CountReleased(PoolBytes(user.ulDynSndNodeNumPerSock));
  Release(user.gpsZantDynIdleNode);
  Release(user.gpAppDynSndBuffNodePool);
}
