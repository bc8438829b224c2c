/*
 * Stores messages that a link could not send at once and tells the user how they ended. There are
 * three stores: a ring of copied bytes, one allocated block for a single huge message, and a list
 * of packets whose nodes come from the user's pool. Callers work on the front message:
 * OldestMessage describes it, NoteBytesSent writes back its progress, and FinishOldest or
 * DiscardOldest removes it. User callbacks run in the middle of several steps, so what is needed
 * later is read or taken out beforehand, and a LinkWatch tells whether the link is still there.
 */
#include "socket/io/send_store.h"

#include <utility>

#include "socket/core/events.h"
#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/core/memory.h"
#include "socket/info/statistics.h"
#include "socket/io/link_buffers.h"
#include "socket/io/node_pool.h"
#include "socket/io/send_ring.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSendRecv";

// Indexed by Store. They take the same values.
constexpr const char* kRefusedResultTexts[] = {
    "Call ZantSendDataResult Fail! ulSocketId:%u, psSock->ulSuApplicationId:%u, psSock->ulAppConnectId:%u, "
    "psSock->ulSocketId:%u, psSock->ulLinkEstTime:%u, psSendBuff->ulAppContextId:%u, psSendBuff->ulAppDataCbId:%u, "
    "psSendBuff->ulSendTime:%u, ucSendTimeResult:%d, psBuffHead->ulSendedLen:%u, psSendBuff->ulDataLen:%u, "
    "psSendBuff->sSendData.ucSendData:%p.",
    "Call ZantSendDataResult Fail! ulSocketId:%u, psSock->ulSuApplicationId:%u, psSock->ulAppConnectId:%u,"
    "psSock->ulSocketId:%u, psSock->ulLinkEstTime:%u, pTmpData->ulAppContextId:%u,pTmpData->ulAppDataCbId:%u, "
    "pTmpData->ulSendTime:%u, ucSendTimeResult:%d,pTmpData->ulSendedLen:%u, pTmpData->ulDataLen:%u, "
    "pTmpData->ucData:%p.",
    "Call ZantSendDataResult Fail! ulSocketId:%u, psSock->ulSuApplicationId:%u, psSock->ulAppConnectId:%u, "
    "psSock->ulSocketId:%u, psSock->ulLinkEstTime:%u, psSendBuff->ulAppContextId:%u, psSendBuff->ulAppDataCbId:%u, "
    "psSendBuff->ulSendTime:%u, ucSendTimeResult:%d, pDynConnSnd->ulSendedLen:%u, psSendBuff->ulDataLen:%u, "
    "psSendBuff->sSendData.pucSendData:%p.",
};

// Talks to a link's user with what it has read from the link beforehand, since any callback may delete the link.
class Reporter {
 public:
  // The callback table and the addresses are copied, not referred to. A Reporter must therefore be
  // made while the link exists, and it can still be used when the link is gone.
  explicit Reporter(const ZantSocketInfo& link)
      : callBacks_(UserOf(link).sCallBack),
        userId_(link.ulSuApplicationId),
        name_{link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime},
        local_(link.sLocalAddr),
        remote_(link.sRemoteAddr),
        vrfId_(link.ulVrfID) {}

  // Whether the user accepted the report.
  bool Report(const QueuedMessage& message, SendOutcome outcome, uint32_t length) const {
    const ZantSendMsgInfo& info = message.sInfo;
    // An emptied message is reported with 0 bytes sent, even if a part of it had left.
    const uint32_t sent = outcome == SendOutcome::Emptied ? 0 : message.ulSendedLen;
    // The callback gets a writable pointer, so it is given a copy and the next report starts from
    // the link's value again.
    uint32_t vrfId = vrfId_;
    if (callBacks_.pfZantSendDataResultCallBackFunc(
            name_.ulAppConnectId, name_.ulSocketId, name_.ulLinkEstTime, info.ulAppContextId, info.ulDataId,
            info.ulSendTime, &local_, &remote_, outcome, sent, length, message.pucData, &vrfId) == kSuccess) {
      return true;
    }
    // FinishOldest goes on after a refusal, while ZantInitLinkStatSndBuff stops at it.
    ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
    LogRefusal(message, outcome);
    return false;
  }

  // The packet has already left the list when this is called, so a failed free is counted and
  // logged but not tried again.
  void FreePacket(void* packet) const {
    if (packet == nullptr) {
      ZANT_ERROR(Error::NoSendQueue, "psBuffHead->psGet is NULL!ulSocketId:%u.", name_.ulSocketId);
    } else if (callBacks_.pfZantSuiPacketDataFreeCallBackFunc(packet, nullptr) != kSuccess) {
      ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
      ZANT_ERROR(Error::CallFailed, "Call ZantSuiPacketDataFree fail!ulSocketId(%u) pucSendData(%p)", name_.ulSocketId,
                 packet);
    }
  }

 private:
  void LogRefusal(const QueuedMessage& message, SendOutcome outcome) const {
    const ZantSendMsgInfo& info = message.sInfo;
    if (outcome != SendOutcome::Emptied) {
      FailWithText(ZANT_SITE, Error::CallFailed, kRefusedResultTexts[static_cast<size_t>(message.enStore)],
                   name_.ulSocketId, userId_, name_.ulAppConnectId, name_.ulSocketId, name_.ulLinkEstTime,
                   info.ulAppContextId, info.ulDataId, info.ulSendTime, outcome, message.ulSendedLen, info.ulDataLen,
                   message.pucData);
    } else if (message.enStore == Store::List) {
      ZANT_ERROR(Error::SendQueueCorrupt,
                 "ulSuApplicationId(%u), ulAppConnectId(%u), ulSocketId(%u), ulLinkEstTime(%u),ulAppContextId(%u), "
                 "ulAppDataCbId(%u), ulTime(%u), ulDataLen(%u), pucSendData(%p)",
                 userId_, name_.ulAppConnectId, name_.ulSocketId, name_.ulLinkEstTime, info.ulAppContextId,
                 info.ulDataId, info.ulSendTime, info.ulDataLen, message.pucData);
    } else {
      ZANT_ERROR(Error::CallFailed, "Invoke ZantSendDataResult FAIL!");
    }
  }

  ZantSuCallBackFunc callBacks_;
  uint32_t userId_;
  ZantLinkIdInfo name_;
  ZantSockAddr local_;
  ZantSockAddr remote_;
  uint32_t vrfId_;
};

// Header and data share one allocation. The same sum serves the allocation and both counters, so
// what is counted in is also counted out.
size_t BlockSize(const ZantSendMsgInfo& info) { return sizeof(ZantHugeSendMsg) + info.ulDataLen; }

void ReleaseHugeBlock(ZantHugeSendMsg* block) {
  // The size is read from the block itself, so it has to be counted before the block is released.
  if (block != nullptr) CountReleased(BlockSize(block->sInfo));
  Release(block);
}

// The data begins right behind the header, so pucData points into the block and is good only as
// long as the block is.
QueuedMessage HeldMessage(ZantHugeSendMsg& held) { return {Store::HugeHold, held.sInfo, held.ulSendedLen, &held + 1}; }

uint32_t ZantSetSendStaBuff(ZantSocketInfo& link, const QueuedMessage& message) {
  if (link.psSendBuff == nullptr) return ZANT_FAIL(Error::NoSendBuffer, "psSendBuff pointer is NULL!");
  return AppendToRing(*link.psSendBuff, message.sInfo, message.pucData, message.ulSendedLen);
}

// Overwrites pucTmpHugeData without looking at it, so the hold must be empty on entry; ChooseStore
// sees to that. The message is copied whole, including a part that has already left. If the
// allocation fails, the hold stays empty.
uint32_t ZantSetSendHugeBuff(ZantSocketInfo& link, const QueuedMessage& message) {
  const ZantSendMsgInfo& info = message.sInfo;
  uint8_t* block = AllocateBytes(BlockSize(info));
  if (block == nullptr) return ZANT_FAIL(Error::NoMemory, "Try to store huge data Fail!No memory assign!");
  link.pucTmpHugeData = new (block) ZantHugeSendMsg{info, message.ulSendedLen};
  gsZantDbSocketGlobal.sOsFunc.pfMemCpy(link.pucTmpHugeData + 1, info.ulDataLen, message.pucData, info.ulDataLen);
  CountAllocated(BlockSize(info));
  ZantStatGlobalInfoInc(GlobalStat::SndHugeMsgNum);
  return kSuccess;
}

// The user's own callback copies the packet, and the list owns the copy until it is given to
// FreePacket. The node is taken first, so that an exhausted pool refuses the message before a copy
// is made.
uint32_t ZantSetSendDynBuff(ZantSocketInfo& link, const QueuedMessage& message) {
  if (link.psZantDynSendBuffNode == nullptr) {
    return ZANT_FAIL(Error::NoDynamicList, "ZANT_NULL == pSock->psZantDynSendBuffNode.");
  }
  ZantAppUserInfo& user = UserOf(link);
  ZantDynSendNode* node = ZantGetIdleDynNode(user);
  if (node == nullptr) return ZANT_FAIL(Error::NoDynamicNode, "There are no dynamic node pool!");

  const LinkWatch watch(link);
  const ZantSuCallBackFunc& callBacks = user.sCallBack;
  void* copy = nullptr;
  const bool copied = callBacks.pfZantSuiPacketDataCopyCallBackFunc(message.sInfo.ulDataLen, message.pucData, &copy,
                                                                    nullptr) == kSuccess;
  // The callback may have failed or deleted the link. Either way the node goes back to the pool,
  // and a copy that was made is freed here, since no list will own it.
  if (!copied || !watch.IsAlive()) {
    ZantPutDynNodeBackToIdleQue(user, *node);
    if (copied) callBacks.pfZantSuiPacketDataFreeCallBackFunc(copy, nullptr);
    ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
    return ZANT_FAIL(Error::PacketCopy, "call sui packet data copy function ERROR!");
  }

  *node = {message.sInfo, nullptr, copy};
  // The list is read after the callback, so messages that the user queued from inside it are seen
  // and this one goes behind them.
  ZantDynSendBuffHead& list = *link.psZantDynSendBuffNode;
  if (list.pLastMsgNode == nullptr) {
    // The sent count belongs to the first message of the list, so it is set only when this message
    // becomes the first.
    list.ulSendedLen = message.ulSendedLen;
    list.pFirstMsgNode = node;
  } else {
    list.pLastMsgNode->psNext = node;
  }
  list.pLastMsgNode = node;
  ++list.ulMsgNum;
  return kSuccess;
}

// Takes the first node off the list and back to the pool, and returns its packet, which is still to be freed.
void* ZantDelFirstDynSndBuffNode(ZantSocketInfo& link) {
  // The list must not be empty. The packet and psNext are read before the node goes back to the
  // pool, where it can be given out again.
  ZantDynSendBuffHead& list = *link.psZantDynSendBuffNode;
  ZantDynSendNode& node = *list.pFirstMsgNode;
  void* const packet = node.pucSendData;
  list.pFirstMsgNode = node.psNext;
  // ZantSetSendDynBuff takes a null pLastMsgNode as the sign of an empty list, so it must not keep
  // pointing at the removed node.
  if (node.psNext == nullptr) list.pLastMsgNode = nullptr;
  --list.ulMsgNum;
  list.ulSendedLen = 0;
  ZantPutDynNodeBackToIdleQue(UserOf(link), node);
  return packet;
}

// The store's fill against one of the link's thresholds, in bytes of the ring or in nodes of the user's pool.
bool IsFilledAbove(const ZantSocketInfo& link, uint8_t percent) {
  const auto above = [percent](uint32_t used, uint64_t capacity) {
    // The capacity has 64 bits so that the product does not overflow. The comparison is strict:
    // with percent at 80 and ZANT_MAX_PERCENT at 100, a ring of 1000 bytes is not above the
    // threshold at 800 bytes but is at 801.
    return used > capacity * percent / ZANT_MAX_PERCENT;
  };
  if (link.psSendBuff != nullptr) return above(RingBytesInUse(*link.psSendBuff), link.psSendBuff->ulAreaLen);
  return above(QueuedMessageNum(link), UserOf(link).ulDynSndNodeNumPerSock);
}

}  // namespace

uint32_t ZantSetSendBuff(ZantSocketInfo& link, const QueuedMessage& message) {
  switch (message.enStore) {
    case Store::Ring: return ZantSetSendStaBuff(link, message);
    case Store::HugeHold: return ZantSetSendHugeBuff(link, message);
    case Store::List: return ZantSetSendDynBuff(link, message);
  }
  return kFailure;
}

// Drops the held message without telling the user, unlike EmptyHugeHold.
void ZantFreeHugeSndBuff(ZantSocketInfo& link) { ReleaseHugeBlock(std::exchange(link.pucTmpHugeData, nullptr)); }

namespace zant {

// Both the global switch and the link's own mode must ask for buffering; otherwise ZantSendData
// writes directly and stores nothing.
bool IsSendBuffered(const ZantSocketInfo& link) {
  return gsZantDbSndRcvGlobal.ucSendIsValid && link.ucSendMode == SendMode::Buffered;
}

// Success means that the store for the link's mode exists, which SendBuffered and ChooseStore
// build on. A mode outside the two leaves the switch and is refused.
uint32_t CheckSendStore(const ZantSocketInfo& link) {
  switch (link.ucDynOrStaBufMode) {
    case BufferMode::Static:
      if (link.psSendBuff != nullptr) return kSuccess;
      return ZANT_FAIL(Error::BadSocket, "ulLinkId %u send buffer is null!", link.ulSocketId);
    case BufferMode::Dynamic:
      if (link.psZantDynSendBuffNode != nullptr) return kSuccess;
      return ZANT_FAIL(Error::NoSendQueue, "ZANT_NULL == psSock->psZantDynSendBuffNode.ulSocketId=%u.",
                       link.ulSocketId);
  }
  return ZANT_FAIL(Error::Abnormal, "Buffer mode is INVALID!psSock->ucDynOrStaBufMode:%d.", link.ucDynOrStaBufMode);
}

// A link with a list is counted by the list alone. Otherwise a held message counts as one, which
// keeps SendBuffered from sending a new message ahead of it.
uint32_t QueuedMessageNum(const ZantSocketInfo& link) {
  if (link.psZantDynSendBuffNode != nullptr) return link.psZantDynSendBuffNode->ulMsgNum;
  return (link.psSendBuff != nullptr ? link.psSendBuff->ulMsgNum : 0) + (link.pucTmpHugeData != nullptr ? 1 : 0);
}

// Nothing is queued behind a held huge message, nor one held behind the ring, so at most one store has messages.
std::optional<QueuedMessage> OldestMessage(const ZantSocketInfo& link) {
  // The info is copied, but pucData points at the stored bytes or packet, so the result is good
  // only until that message is removed. The ring and the list keep one sent count in their head,
  // as only the first message can be partly sent.
  if (const ZantDynSendBuffHead* list = link.psZantDynSendBuffNode; list != nullptr && list->pFirstMsgNode != nullptr) {
    return QueuedMessage{Store::List, list->pFirstMsgNode->sInfo, list->ulSendedLen, list->pFirstMsgNode->pucSendData};
  }
  if (const ZantSendBuffHead* ring = link.psSendBuff; ring != nullptr && ring->ulMsgNum != 0) {
    return QueuedMessage{Store::Ring, RingHeaderAt(ring->psGet).sInfo, ring->ulSendedLen, RingDataAt(ring->psGet)};
  }
  if (link.pucTmpHugeData != nullptr) return HeldMessage(*link.pucTmpHugeData);
  return std::nullopt;
}

// Sets a total and does not add: if 300 bytes had left and 200 more follow, the message must carry
// 500. It must still be the front of its store.
void NoteBytesSent(ZantSocketInfo& link, const QueuedMessage& oldest) {
  switch (oldest.enStore) {
    case Store::Ring: link.psSendBuff->ulSendedLen = oldest.ulSendedLen; break;
    case Store::HugeHold: link.pucTmpHugeData->ulSendedLen = oldest.ulSendedLen; break;
    case Store::List: link.psZantDynSendBuffNode->ulSendedLen = oldest.ulSendedLen; break;
  }
}

// A message leaves its store before it is reported, so that a user who deletes the link in the callback does not hear
// of it twice. Only the ring must keep it, or a send from the callback could overwrite its bytes.
void FinishOldest(ZantSocketInfo& link, const QueuedMessage& oldest, SendOutcome outcome, uint32_t reportedLen) {
  const Reporter reporter(link);
  if (oldest.enStore == Store::List) {
    void* const packet = ZantDelFirstDynSndBuffNode(link);
    reporter.Report(oldest, outcome, reportedLen);
    // The report shows the user this same packet, so it is freed only afterwards.
    reporter.FreePacket(packet);
  } else if (oldest.enStore == Store::HugeHold) {
    // With the pointer cleared first, a callback finds the hold empty. The block itself has to
    // outlast the report, because oldest.pucData points into it.
    ZantHugeSendMsg* const block = std::exchange(link.pucTmpHugeData, nullptr);
    reporter.Report(oldest, outcome, reportedLen);
    ReleaseHugeBlock(block);
  } else {
    const LinkWatch watch(link);
    reporter.Report(oldest, outcome, reportedLen);
    // The callback may have deleted the link or emptied the ring. If the front has moved on,
    // nothing is removed, or another message would be lost.
    const auto still = watch.IsAlive() ? OldestMessage(link) : std::nullopt;
    if (still && still->pucData == oldest.pucData) RemoveOldestFromRing(*link.psSendBuff);
  }
}

// Removes the front message without a report. Only Ring and List may be passed: another value
// would run into the list code, which reads psZantDynSendBuffNode without a test.
void DiscardOldest(ZantSocketInfo& link, Store store) {
  // The ring holds its own copy of the bytes, so there is no packet to free.
  if (store == Store::Ring) return RemoveOldestFromRing(*link.psSendBuff);
  const Reporter reporter(link);
  reporter.FreePacket(ZantDelFirstDynSndBuffNode(link));
}

// Reports the ring's messages as Emptied and afterwards removes them together. They stay in place
// during the reports, so a send from the callback cannot overwrite bytes that the user is being
// shown. The link must have a ring.
uint32_t ZantInitLinkStatSndBuff(ZantSocketInfo& link) {
  ZantSendBuffHead& ring = *link.psSendBuff;
  // Fixes which messages are meant, so that later ones are neither reported nor removed. The first
  // position is kept as well, to notice a ring that was emptied meanwhile.
  const uint32_t count = ring.ulMsgNum;
  const uint8_t* const first = ring.psGet;
  const Reporter reporter(link);
  const LinkWatch watch(link);

  uint8_t* message = ring.psGet;
  for (uint32_t i = 0; i < count; ++i) {
    // The header is copied before the callback runs, so the way to the next message is known
    // without reading the ring again.
    const ZantSendBuffMsg header = RingHeaderAt(message);
    const bool accepted = reporter.Report({Store::Ring, header.sInfo, 0, RingDataAt(message)}, SendOutcome::Emptied,
                                          header.sInfo.ulDataLen);
    // The callback may have deleted the link, or had the ring emptied itself.
    if (!watch.IsAlive() || ring.psGet != first || ring.ulMsgNum < count) return kSuccess;
    // Nothing has been removed at this point, so a refusal ends the walk with the messages still
    // in the ring.
    if (!accepted) {
      return ZANT_FAIL(Error::SendQueueCorrupt,
                       "Static Buff Mode:ulSocketId %u, ulMsgNum %u, psFirstData %p, psLastData %p", link.ulSocketId,
                       ring.ulMsgNum, ring.psGet, ring.psLast);
    }
    message = ring.psBuffStart + header.psNext;
  }

  // What the user has queued from its callback stays.
  for (uint32_t i = 0; i < count; ++i) RemoveOldestFromRing(ring);
  // Removal leaves the positions where the last message ended. Resetting them gives the next
  // message the whole area from its start.
  if (ring.ulMsgNum == 0) ResetRing(ring);
  return kSuccess;
}

void EmptyHugeHold(ZantSocketInfo& link) {
  if (link.pucTmpHugeData == nullptr) return;
  const QueuedMessage held = HeldMessage(*link.pucTmpHugeData);
  FinishOldest(link, held, SendOutcome::Emptied, held.sInfo.ulDataLen);
}

void ZantPutAllDynSndBackToIdlePool(ZantSocketInfo& link) {
  const LinkWatch watch(link);
  // The number is taken once, so messages that the user queues from the callback do not keep the
  // loop going.
  for (uint32_t left = QueuedMessageNum(link); left != 0 && watch.HasRecord(); --left) {
    const std::optional<QueuedMessage> oldest = OldestMessage(link);
    // The callback may have emptied the store itself, and the number taken at the start is then
    // too high.
    if (!oldest) return;
    FinishOldest(link, *oldest, SendOutcome::Emptied, oldest->sInfo.ulDataLen);
  }
}

void CheckCongestionOnset(ZantSocketInfo& link) {
  // The flag lets the event through once until CheckCongestionCease clears it, and that uses a
  // threshold of its own. With 80 percent for onset and 60 for cease, the event comes above 80, a
  // fall to 70 changes nothing, and the end is reported at 60 or below.
  if (link.ucCongestFlag || !IsFilledAbove(link, link.ucCongOnset)) return;
  // Set before the event, so that a message sent from the callback does not raise it a second
  // time.
  link.ucCongestFlag = 1;
  // Read before the event, as the callback may delete the link. The other values for the log come
  // from the report for the same reason.
  const bool isRing = link.psSendBuff != nullptr;
  const EventReport report = CallConnectEvent(link, LinkEvent::SendBuffCongestion, PassVrf::Yes);
  if (!report.bRefused) return ZantStatGlobalInfoInc(GlobalStat::CongestionNum);
  FailWithText(ZANT_SITE, Error::CallFailed,
               isRing ? " Call ZantConnectEventInd Fail!pSock->ulSuApplicationId=%u, pSock->ulAppConnectId=%u, "
                        "ulSocketId=%u, pSock->ulLinkEstTime=%u, pSock->ulTlProtocolType=%u."
                      : " Call ZantConnectEventInd Fail!ulSuAppId=%u, pSock->ulAppConnectId=%u, ulSocketId=%u, "
                        "pSock->ulLinkEstTime=%u, pSock->ulTlProtocolType=%u.",
               report.ulSuApplicationId, report.ulAppConnectId, report.ulSocketId, report.ulLinkEstTime,
               report.enProtocol);
}

void CheckCongestionCease(ZantSocketInfo& link) {
  if (!link.ucCongestFlag || IsFilledAbove(link, link.ucCongDiscard)) return;
  // Cleared before the event, so that messages sent from the callback can raise congestion anew.
  link.ucCongestFlag = 0;
  const bool isRing = link.psSendBuff != nullptr;
  const EventReport report = CallConnectEvent(link, LinkEvent::SendBuffCongestionCease, PassVrf::Yes);
  if (!report.bRefused) return;
  FailWithText(ZANT_SITE, Error::CallFailed,
               isRing ? "Call ZantConnectEventInd Fail! ulSocketId(%u), psSock->ulAppConnectId(%u), "
                        "psSock->ulLinkEstTime(%u), psSock->ulTlProtocolType(%u)"
                      : "Call ZantConnectEventInd Fail!ulSocketId:%u, psSock->ulAppConnectId:%u, "
                        "psSock->ulLinkEstTime:%u, psSock->ulTlProtocolType:%u.",
               report.ulSocketId, report.ulAppConnectId, report.ulLinkEstTime, report.enProtocol);
}

}  // namespace zant
