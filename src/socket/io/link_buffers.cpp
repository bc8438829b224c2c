/*
 * Gives a link its send store and receive buffer, empties them for reuse and releases them. The
 * user's buffer mode selects a static ring or a dynamic list for sending, and the link's receive
 * mode and protocol decide whether it gets a receive buffer at all. Later calls go by which
 * pointers are set, so a link that was only partly equipped can still be released. The allocation
 * counters are kept in step by adding and subtracting the same sizes.
 */
#include "socket/io/link_buffers.h"

#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/core/memory.h"
#include "socket/io/receive_buffer.h"
#include "socket/io/send_ring.h"
#include "socket/io/send_store.h"
#include "socket/table/socket_table.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSendRecv";

// The upper bound keeps size + sizeof(ZantSendBuffMsg), the area length of a ring, from wrapping
// around to a small number.
bool IsUsableSize(uint32_t size) { return size != 0 && size < kNone - sizeof(ZantSendBuffMsg); }

// Also answers for a configured size that IsUsableSize rejects, so this log line can appear
// without any allocation having been tried.
uint32_t RefuseMemory(const char* what, const ZantSocketInfo& link) {
  return ZANT_FAIL(Error::NoMemory, "ZANT malloc %s Fail!ulSocketId=%u.", what, link.ulSocketId);
}

// A head and its area exist together or not at all.
template <typename Head>
uint32_t AllocateBuffer(const ZantSocketInfo& link, Head*& head, const char* headName, uint8_t* Head::*area,
                        const char* areaName, uint32_t areaLen) {
  // The pointer is overwritten without a look at its old value, so the link must not hold such a
  // buffer yet.
  head = Allocate<Head>();
  if (head == nullptr) return RefuseMemory(headName, link);
  head->*area = AllocateBytes(areaLen);
  if (head->*area == nullptr) {
    Release(head);
    return RefuseMemory(areaName, link);
  }
  // ReleaseBuffer computes the released bytes from this field, so it must keep the length that was
  // allocated.
  head->ulAreaLen = areaLen;
  CountAllocated(sizeof(Head) + areaLen);
  return kSuccess;
}

template <typename Head>
void ReleaseBuffer(Head*& head, uint8_t* Head::*area) {
  if (head == nullptr) return;
  // Must come before the head is released, since the length is read from it.
  CountReleased(sizeof(Head) + head->ulAreaLen);
  Release(head->*area);
  Release(head);
}

uint32_t AllocateRing(ZantSocketInfo& link, uint32_t size) {
  if (!IsUsableSize(size)) return RefuseMemory("psAppUser->ulSizeOfSendBuffPerSocket", link);
  // The area is one message header larger than the configured size: a setting of 1000 allocates
  // 1000 + sizeof(ZantSendBuffMsg) bytes, and ulAreaLen holds that sum.
  SIP_TRY(AllocateBuffer(link, link.psSendBuff, "psSock->psSendBuff", &ZantSendBuffHead::psBuffStart,
                         "psSock->psSendBuff->psBuffStart", size + uint32_t{sizeof(ZantSendBuffMsg)}));
  ResetRing(*link.psSendBuff);
  return kSuccess;
}

// Allocates only the list head. The nodes come from the pool that all links of the user share, so
// nodeNum is checked here but reserves nothing.
uint32_t AllocateList(ZantSocketInfo& link, uint32_t nodeNum) {
  if (!IsUsableSize(nodeNum)) return RefuseMemory("psAppUser->ulDynSndNodeNumPerSock", link);
  link.psZantDynSendBuffNode = Allocate<ZantDynSendBuffHead>();
  if (link.psZantDynSendBuffNode == nullptr) return RefuseMemory("psSock->psZantDynSendBuffNode", link);
  CountAllocated(sizeof(ZantDynSendBuffHead));
  return kSuccess;
}

uint32_t AllocateRecvBuffer(ZantSocketInfo& link, uint32_t size) {
  // With receiving switched off globally, the link is forced into data indication, and the next
  // line then leaves it without a buffer. The link's receive mode and protocol must be set before
  // this runs.
  if (!gsZantDbSndRcvGlobal.ucRecvIsValid) link.ucRecvRepMode = RecvMode::DataIndication;
  if (link.ucRecvRepMode == RecvMode::DataIndication) return kSuccess;
  // SCTP in this mode is pulled straight from the socket into the caller's memory. TCP and UDP
  // links in the same mode do get a buffer.
  if (link.ucRecvRepMode == RecvMode::AnnounceAndPull && link.ulTlProtocolType == Protocol::Sctp) return kSuccess;

  if (!IsUsableSize(size)) return RefuseMemory("psAppUser->ulSizeOfRecvBuffPerSocket", link);
  SIP_TRY(AllocateBuffer(link, link.psRecvBuff, "psSock->psRecvBuff", &ZantRecvBuffHead::pucStart,
                         "psSock->psRecvBuff->pucStart", size));
  ClearBytes(*link.psRecvBuff);
  return kSuccess;
}

uint32_t ZantStatAllocSockMem(const ZantAppUserInfo& user, ZantSocketInfo& link) {
  if (IsSendBuffered(link)) SIP_TRY(AllocateRing(link, user.ulSizeOfSendBuffPerSocket));
  return AllocateRecvBuffer(link, user.ulSizeOfRecvBuffPerSocket);
}

uint32_t ZantDynAllocSockMem(const ZantAppUserInfo& user, ZantSocketInfo& link) {
  if (IsSendBuffered(link)) SIP_TRY(AllocateList(link, user.ulDynSndNodeNumPerSock));
  return AllocateRecvBuffer(link, user.ulSizeOfRecvBuffPerSocket);
}

void ZantFreeDynSndBuff(ZantSocketInfo& link) {
  if (link.psZantDynSendBuffNode == nullptr) return;
  // The nodes go back before the list head is released, or they would be lost to the pool, whose
  // idle count would then never again match its size.
  ZantPutAllDynSndBackToIdlePool(link);
  CountReleased(sizeof(ZantDynSendBuffHead));
  Release(link.psZantDynSendBuffNode);
}

void ZantFreeStatSndBuff(ZantSocketInfo& link) { ReleaseBuffer(link.psSendBuff, &ZantSendBuffHead::psBuffStart); }
void ZantFreeRecvBuff(ZantSocketInfo& link) { ReleaseBuffer(link.psRecvBuff, &ZantRecvBuffHead::pucStart); }

}  // namespace

uint32_t ZantAllocMemForNewSocket(uint32_t ulSuAppId, uint32_t ulSocketId) {
  ZANT_TRACE(SendRecv, "Entry ZantAllocMemForNewSocket.ulSuAppId=%u, ulSocketId=%u.", ulSuAppId, ulSocketId);
  const ZantAppUserInfo* user = ZantDbGetAppUserInfo(ulSuAppId);
  if (user == nullptr) return ZANT_FAIL(Error::CallFailed, "Call ZantDbGetAppUserInfo Fail!");
  // Only the link id is tested here, although the message prints both limits; the user id was
  // settled by the lookup above.
  if (ulSocketId >= MaxSocketNum()) {
    return ZANT_FAIL(Error::BadParameter,
                     "ulAppId:%u >= ZANT_MAX_APP_USER_NUM:%u or ulSocketId:%u >= ZANT_MAX_SOCKET_NUM:%u !", ulSuAppId,
                     MaxUserNum(), ulSocketId, MaxSocketNum());
  }

  ZantSocketInfo& link = LinkAt(ulSocketId);
  link.ucDynOrStaBufMode = user->ucDynOrStaBufMode;
  // Set before the helpers below ask IsSendBuffered whether the link needs a send store.
  if (!gsZantDbSndRcvGlobal.ucSendIsValid) link.ucSendMode = SendMode::AppSuControl;
  if (link.ucDynOrStaBufMode == BufferMode::Dynamic) {
    if (ZantDynAllocSockMem(*user, link) == kSuccess) return kSuccess;
    return ZANT_FAIL(Error::CallFailed, "Call ZantDynAllocSockMem Fail! ulSocketId(%u).", ulSocketId);
  }
  if (ZantStatAllocSockMem(*user, link) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "Call ZantStatAllocSockMem Fail! ulSocketId(%u).", ulSocketId);
}

uint32_t ZantInitLinkSndRcvBuffer(uint32_t ulSocketId) {
  if (ulSocketId >= MaxSocketNum()) return ZANT_FAIL(Error::SocketIdTooLarge, "The Socket Id exceed the max num");
  const ZantSocketInfo& link = LinkAt(ulSocketId);
  // A listening link is skipped, so having no buffers is no error for it.
  if (link.ucListenFlag) return kSuccess;

  // The receive side goes first: it calls nobody, and must be clean even if the user refuses a send result.
  SIP_TRY(ZantInitLinkRecvBuff(ulSocketId));
  const LinkWatch watch(link);
  SIP_TRY(ZantInitLinkSndBuff(ulSocketId));
  // Emptying the send store calls the user, who may have deleted the link. That counts as success,
  // and the huge message hold is then left alone.
  return watch.IsAlive() ? ZantInitLinkHugeSndBuff(ulSocketId) : kSuccess;
}

// The store that exists decides, not the configured mode. Only a link that should buffer its sends
// and has neither store fails, with an error code that tells the two modes apart. The id is not
// range-checked here, so the caller passes a valid one.
uint32_t ZantInitLinkSndBuff(uint32_t ulSocketId) {
  ZantSocketInfo& link = LinkAt(ulSocketId);
  if (link.psSendBuff != nullptr) return ZantInitLinkStatSndBuff(link);
  if (link.psZantDynSendBuffNode != nullptr) {
    ZantPutAllDynSndBackToIdlePool(link);
    return kSuccess;
  }
  if (!IsSendBuffered(link)) return kSuccess;
  return link.ucDynOrStaBufMode == BufferMode::Dynamic
             ? ZANT_FAIL(Error::NoSendQueue, "The send buff pointer is NULL!")
             : ZANT_FAIL(Error::SendBuffersOff, "The send buff pointer is NULL.");
}

uint32_t ZantInitLinkHugeSndBuff(uint32_t ulSocketId) {
  EmptyHugeHold(LinkAt(ulSocketId));
  return kSuccess;
}

uint32_t ZantInitLinkRecvBuff(uint32_t ulSocketId) {
  const ZantSocketInfo& link = LinkAt(ulSocketId);
  if (link.psRecvBuff == nullptr) {
    // Only push mode insists on a buffer here; in the other modes a link may rightly have none.
    if (link.ucRecvRepMode != RecvMode::Push) return kSuccess;
    return ZANT_FAIL(Error::NoRecvArea, "ZANT_NULL == psSock->psRecvBuff!");
  }
  ClearBytes(*link.psRecvBuff);
  link.psRecvBuff->ulRecvTime = 0;
  // A leftover expectation would make ZantRecvConvertAndReportTcpDataToUser hold back the first
  // bytes of the next stream until the old amount had arrived.
  link.psRecvBuff->ulExpectDataLen = 0;
  return kSuccess;
}

// A link whose creation has failed half-way lacks some of its buffers, which is no error here.
uint32_t ZantFreeLinkSndRcvBuffer(uint32_t ulSocketId) {
  if (ulSocketId >= MaxSocketNum()) {
    return ZANT_FAIL(Error::SocketIdTooLarge, "Zant socketid is too large! ulSocketId %u > %u is Too large!",
                     ulSocketId, MaxSocketNum());
  }
  ZantSocketInfo& link = LinkAt(ulSocketId);
  // The buffers must be released while the link is still marked valid; afterwards this call
  // refuses and they would stay allocated.
  if (!link.ucIsValid) return ZANT_FAIL(Error::BadSocket, "Invalid socket id!!");

  ZantFreeDynSndBuff(link);
  ZantFreeStatSndBuff(link);
  ZantFreeRecvBuff(link);
  ZantFreeHugeSndBuff(link);
  return kSuccess;
}
