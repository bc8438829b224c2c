/*
 * Sends messages over links and datagrams over connectionless UDP links, and hands unsent messages
 * back to the user. A message passes the link and state checks, then goes straight to the
 * transport or, on a buffered link, is written at once if nothing waits and stored if the write
 * was partial or others are ahead. The datagram path finds its link by local address, remembered
 * per thread, and keeps nothing. Retrieval takes from the same stores, but refuses a connected
 * link. User callbacks may delete the link along the way, so Queue and the retrieval loop ask a
 * LinkWatch before they go on.
 */
#include "socket/io/send.h"

#include <algorithm>

#include "socket/core/events.h"
#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/link_buffers.h"
#include "socket/io/send_store.h"
#include "socket/io/send_task.h"
#include "socket/io/socket_io.h"
#include "socket/table/address_hash.h"
#include "socket/table/end_point.h"
#include "socket/tli/tli.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSendRecv";

constexpr IdentityRules kSendRules = {
    .stRange = {"ulLinkId %u >= %u is Too large!", {Shown::Id, Shown::TableSize}},
    .stInUse = {"ulSocketId %u invalid or the the SocketId is a server! ucIsValid %d ulLinkId %u",
                {Shown::RecordId, Shown::IsValid, Shown::Id}},
    .stAppConnectId = {},
    .stEstTime = {},
};
// stAppConnectId is empty because CheckRetrieverId compares that id afterwards, with its own
// treatment of links that the user has not named.
constexpr IdentityRules kRetrieveRules = {
    .enRangeCode = Error::BadInput,
    .stRange = {"ulLinkId:%u >= ZANT_MAX_SOCKET_NUM:%u ", {Shown::Id, Shown::TableSize}},
    .enInUseCode = Error::InvalidRecord,
    .stInUse = {"psSock->ucIsValid:%d;psSock->ulSocketId:%u;ulLinkId:%u.",
                {Shown::IsValid, Shown::RecordId, Shown::Id}},
    .stAppConnectId = {},
};

// Serves both the state and the TLS refusal of CheckMaySend, so the two share a text and are told
// apart by the error code. The site is handed in from ZantSendData, so the entry carries that
// place and not this helper.
void LogNotSetUp(const LogSite& site, Error code, const ZantSocketInfo& link) {
  ZANT_ERROR_AT(site, code, "ulLinkId %u: ulState %u not set up! ucConnectType %u ulAssocId %u", link.ulSocketId,
                link.ulState, link.ucConnectType, link.ulAssocId);
}

// The first failing test picks the result. A link of type Server passes the state test in whatever
// state it is, and a Connecting link passes too, so a message given before the connection stands
// is not refused here.
uint32_t CheckMaySend(const LogSite& site, const ZantSocketInfo& link) {
  if (link.ulState != LinkState::Connected && link.ulState != LinkState::Connecting &&
      link.ucConnectType != ConnectType::Server) {
    LogNotSetUp(site, Error::BadSocket, link);
    ZantStatGlobalInfoInc(GlobalStat::VerifyFailNum);
    return kSendNotSetUp;
  }
  // A link can pass the state test and still have been shut down, so the flag is tested on its
  // own. A value other than Open refuses the message.
  if (link.ucTcpShutdownFlag != TcpShutdown::Open) {
    ZANT_ERROR_AT(site, Error::BadProtocol,
                  "Can't send data after shutdown !ProtocolType %u  ulSocketId %u,ucTcpShutdownFlag %d ",
                  link.ulTlProtocolType, link.ulSocketId, link.ucTcpShutdownFlag);
    return kSendShutDown;
  }
  if (link.sTlsTcb.IsInFault() || link.sTlsTcb.IsShutLocally()) {
    LogNotSetUp(site, Error::WrongTlsState, link);
    return kSendTlsClosed;
  }
  return kSuccess;
}

// Hands the bytes to the transport once and keeps nothing. A partial write comes back as
// kSendQueued with the written count in sentLen, and the rest is left to the caller. As that is
// not kSendDone, it is logged too.
uint32_t SendUnbuffered(ZantSocketInfo& link, uint32_t length, void* data, uint32_t* sentLen) {
  // Read before the call, so that the log shows the flags the send began with even if the call
  // changes the link.
  const uint32_t flags = link.ulSetSndFlag;
  const uint32_t result = ZantTliDirectSendData(link, length, data, *sentLen);
  if (result != kSendDone) {
    ZANT_ERROR(Error::CallFailed,
               "Call ZantTliDirectSendData Fail!ulLinkId:%u,ulFlags:%u,ulLength:%u,pucData:%p,pulSendLen:%p.",
               IdOf(link), flags, length, data, sentLen);
  }
  return result;
}

// Nothing when the rules for huge messages refuse it: the ring and the hold are never in use together.
std::optional<Store> ChooseStore(const ZantSocketInfo& link, uint32_t length, bool wasUnwritable) {
  // The list holds packets and not bytes of a fixed area, so no length rule applies to it. The
  // static cases below read psSendBuff without a null test and rely on CheckSendStore having run.
  if (link.ucDynOrStaBufMode == BufferMode::Dynamic) return Store::List;
  // A message that met an unwritable socket goes to the ring whatever its length; if it does not
  // fit, AppendToRing refuses it.
  if (wasUnwritable || !gsZantDbSocketGlobal.ucHoldHugeSndData) return Store::Ring;
  // OldestMessage looks in the ring before the hold, so a message put in the ring now would
  // overtake the held one.
  if (link.pucTmpHugeData != nullptr) return std::nullopt;
  // The comparison is strict and leaves room for the header. With an area of 1000 bytes and a
  // header of, say, 40, a message of 959 bytes goes to the ring and one of 960 counts as huge.
  if (length < link.psSendBuff->ulAreaLen - sizeof(ZantSendBuffMsg)) return Store::Ring;
  // The hold is taken only while the ring is empty, so a held message is also the oldest one.
  return link.psSendBuff->ulMsgNum == 0 ? std::optional(Store::HugeHold) : std::nullopt;
}

// Only records the event. The message still goes on to Queue, and if it is stored the caller gets
// kSendQueued, not the kSendNotWritable logged here.
void LogUnwritable(const ZantSocketInfo& link) {
  FailWithText(ZANT_SITE, Error::BadSocket,
               link.ucDynOrStaBufMode == BufferMode::Dynamic
                   ? "Failed to send data as socket is not writable!! ulLinkId %u: ulRetVal %u ulAssocId %u"
                   : "Failed to send data as socket is not writable!!buffering the user_data,  ulLinkId %u: "
                     "ulRetVal %u ulAssocId %u",
               link.ulSocketId, kSendNotWritable, link.ulAssocId);
}

void LogStoreRefusal(uint32_t id, const QueuedMessage& message, bool wasUnwritable) {
  // ZantSetSendHugeBuff has already reported its one failure, a failed allocation.
  if (message.enStore == Store::HugeHold) return;
  constexpr const char* kRing[] = {
      "invoke ZantSetSendStaBuff failed. Static buffer is used up or null! ulLinkId(%u), ulAppDataCbId(%u), "
      "ulLength(%u), ulSendLen(%u)",
      "invoke ZantSetSendStaBuff fail. Static buffer is used or null! ulLinkId(%u), ulAppDataCbId(%u), ulLength(%u), "
      "ulSendLen(%u)"};
  constexpr const char* kList[] = {
      "invoke ZantSetSendDynBuff failed. Dynamic buffer is used up or null!! ulLinkId(%u), ulAppDataCbId(%u), "
      "ulLength(%u)",
      "call to ZantSetSendDynBuff failed. Dynamic buffer is used up or null!! ulLinkId(%u), ulAppDataCbId(%u), "
      "ulLength(%u)"};
  // wasUnwritable serves as the index: false picks the first text and true the second.
  FailWithText(ZANT_SITE, Error::Abnormal, (message.enStore == Store::Ring ? kRing : kList)[wasUnwritable], id,
               message.sInfo.ulDataId, message.sInfo.ulDataLen, message.ulSendedLen);
}

// Stores the message and turns the outcome into a send result. midMessage says that a part has
// already left, which decides what a refused store costs: an untouched message is dropped and
// counted, while a half-sent one ends the link.
uint32_t Queue(ZantSocketInfo& link, const QueuedMessage& message, bool wasUnwritable, bool midMessage) {
  // The id and the watch are taken before ZantSetSendBuff, since copying a packet for the list
  // runs a user callback that may delete the link.
  const uint32_t id = IdOf(link);
  const LinkWatch watch(link);
  if (ZantSetSendBuff(link, message) == kSuccess) {
    ZantStatSocketInfoUpdate(LinkStat::SendInBuffMsg, id, message.sInfo.ulDataLen);
    // A held message takes no bytes of the ring, so it cannot push the ring over its threshold.
    // The check comes last because it calls the user, and the link is not used after it.
    if (message.enStore != Store::HugeHold) CheckCongestionOnset(link);
    return kSendQueued;
  }

  LogStoreRefusal(id, message, wasUnwritable);
  if (!watch.IsAlive()) return kSendStoreFull;
  ZantStatSocketInfoUpdate(LinkStat::SendFailMsg, id, message.sInfo.ulDataLen);
  if (midMessage) {
    const KeepErrorCode cause;
    // The peer has a part of the message and the rest is lost, so further bytes would be read as
    // its continuation. The mark comes before the event, so that whatever the event sets off
    // already finds it.
    MarkStreamBroken(link);
    ReportEvent(link, LinkEvent::Unestablish);
  }
  return kSendStoreFull;
}

// A message is sent at once only when nothing waits, so that it never overtakes another.
uint32_t SendBuffered(ZantSocketInfo& link, const ZantSendMsgInfo& info, void* data, uint32_t& sentLen) {
  // Later steps use the ring or the list without a null test, so a link that lacks its store is
  // turned away before a byte is sent.
  if (CheckSendStore(link) != kSuccess) return kSendRefused;
  bool wasUnwritable = false;
  bool midMessage = false;
  if (QueuedMessageNum(link) == 0) {
    // With 1000 bytes given and 300 written, the result is kSendQueued and sentLen is 300. The
    // message is then stored whole, all 1000 bytes, with 300 noted as already sent.
    const uint32_t result = ZantTliDirectSendData(link, info.ulDataLen, data, sentLen);
    // An unwritable socket leads to queueing only for TCP and only with the option set. Otherwise
    // kSendNotWritable goes back at once and the message is not kept.
    wasUnwritable = result == kSendNotWritable && link.ulTlProtocolType == Protocol::Tcp &&
                    Options().ucConfigBufDataForSocketUnwrittableCase;
    if (result != kSendQueued && !wasUnwritable) return result;
    if (wasUnwritable) LogUnwritable(link);
    midMessage = IsStreamMidMessage(link, sentLen);
  }

  const std::optional<Store> store = ChooseStore(link, info.ulDataLen, wasUnwritable);
  // If others were waiting, no write was tried: sentLen is still 0 and midMessage is false, so a
  // refused store does not break the stream.
  if (store) return Queue(link, {*store, info, sentLen, data}, wasUnwritable, midMessage);
  // With nothing queued ChooseStore names a store, so this is reached with other messages ahead.
  // Nothing of this message has left, and refusing it leaves the stream whole.
  ZantStatSocketInfoUpdate(LinkStat::SendFailMsg, IdOf(link), info.ulDataLen);
  return kSendRefused;
}

// The order of the addresses counts here: a key that is the same in every field finds what it found before.
bool IsSameKey(const ZantSockAddr& one, const ZantSockAddr& other) {
  // Addresses are compared pair by pair. The same set in another order counts as different, which
  // merely costs another hash lookup.
  return one.usPort == other.usPort && one.ucIpAddrNum == other.ucIpAddrNum &&
         std::ranges::equal(AddressesOf(one), AddressesOf(other), ZantDbIpAddressIsSame);
}

// A sending thread asks for the same local socket for every datagram, so it keeps the last answer for as long as the
// hash has not changed since that lookup began.
struct UdpLinkMemo {
  uint64_t ullHashVersion = 0;
  // Tells a memo that was never filled from one kept at version 0.
  bool bKept = false;
  ZantSockAddr stLocal;
  uint32_t ulSocketId = kNone;
};
// One per thread, so it needs no lock. It remembers a single local address; a thread that
// alternates between two of them looks up each time.
thread_local UdpLinkMemo tUdpLinkMemo;

// Answers from the memo while it still holds, and otherwise from the hash. A failed lookup leaves
// both the id and the memo as they were.
uint32_t FindUdpLink(const ZantSockAddr& local, uint32_t& id) {
  UdpLinkMemo& memo = tUdpLinkMemo;
  // Must be read before the lookup. If it is 7 here and another thread moves the hash to 8 during
  // the lookup, the answer is kept under 7, and the next call reads 8 and looks again. Read
  // afterwards, it would keep an old answer under the new version.
  const uint64_t version = ZantDbHashVersion();
  if (memo.bKept && memo.ullHashVersion == version && IsSameKey(memo.stLocal, local)) {
    id = memo.ulSocketId;
    return kSuccess;
  }
  ZantLinkIdInfo found;
  // Room for one entry, which is all that found can take.
  uint32_t count = 1;
  if (ZantDbHashFindSocketId(Protocol::Udp, &local, nullptr, kNone, count, &found) != kSuccess) {
    return ZANT_FAIL(Error::CallFailed, "Can not find corresponding socket id!psLocalAddr:%p;ulSockNum:%d.", &local,
                     count);
  }
  if (count != 1) {
    ZANT_ERROR(Error::HashChain, "Hash chain table maybe abnormal!psLocalAddr:%p;ulSockNum:%d.", &local, count);
  }
  id = found.ulSocketId;
  memo = {version, true, local, id};
  return kSuccess;
}

// Makes one attempt and stores nothing. After kSendNotWritable or kSendWouldBlock the user has to
// give the datagram again.
uint32_t SendDatagram(ZantSocketInfo& link, std::span<const uint8_t> data, const ZantSockAddr& remote) {
  const bool asynchronous = link.ucBralSockMode == SocketMode::Asynchronous;
  const auto length = static_cast<uint32_t>(data.size());
  if (asynchronous && !link.ucBralAsySndFlg) {
    ZantStatSocketInfoUpdate(LinkStat::SendFailMsg, IdOf(link), length);
    ZANT_ERROR(Error::SocketNotReady, "Asynchronism mode, socket is not ready.psSock->ucBralAsySndFlg:%d.",
               link.ucBralAsySndFlg);
    return kSendNotWritable;
  }
  uint32_t sentLen = 0;
  if (ZantSendto(link, data, remote, sentLen) == kSuccess) {
    // A socket that would block is reported as success with a special value in sentLen, which is
    // then no byte count. It is not added to SendFailMsg.
    return sentLen == kSendtoWouldBlock ? kSendWouldBlock : kSendDone;
  }

  ZantStatSocketInfoUpdate(LinkStat::SendFailMsg, IdOf(link), length);
  if (asynchronous) {
    ZANT_ERROR(Error::CallFailed,
               "Call ZantSendto Fail!ulSocketId:%u;pucData:%p;ulLength:%u;ulFlags:%u;psRemoteAddr:%p; ulSendLen:%u.",
               link.ulSocketId, data.data(), length, link.ulSetSndFlag, &remote, sentLen);
  } else {
    ZANT_ERROR(Error::CallFailed,
               "Call ZantSendto Fail!ulSocketId:%u;pucData:%p;ulLength:%u;ulFlags:%u;psRemoteAddr:%p;ulSendLen:%p.",
               link.ulSocketId, data.data(), length, link.ulSetSndFlag, &remote, &sentLen);
  }
  return kSendRefused;
}

// Unlike the other operations, this one insists on all-ones for a link that its user has not named.
uint32_t CheckRetrieverId(const ZantSocketInfo& link, uint32_t appConnectId) {
  // A named link with ucJudgeAppConnId off accepts whatever id is given. Otherwise the ids must be
  // equal: with 7 stored and 9 given, a named link yields AppConnectIdMismatch and an unnamed one
  // LinkMismatch.
  const bool named = link.ucUserAssignAppConnectId;
  if ((named && !link.ucJudgeAppConnId) || appConnectId == link.ulAppConnectId) return kSuccess;
  ZantStatGlobalInfoInc(GlobalStat::VerifyFailNum);
  if (named) {
    return ZANT_FAIL(Error::AppConnectIdMismatch, "psSock->ulAppConnectId:%u;psSock->ulSocketId:%u;ulAppConnectId:%u.",
                     link.ulAppConnectId, link.ulSocketId, appConnectId);
  }
  return ZANT_FAIL(Error::LinkMismatch, "psSock->ulAppConnectId:%u;ulAppConnectId:%u.", link.ulAppConnectId,
                   appConnectId);
}

uint32_t CheckRetrievable(const ZantSocketInfo& link, uint32_t appConnectId) {
  if (link.ucSendMode != SendMode::Buffered) {
    return ZANT_FAIL(Error::InvalidRecord, "psSock->ucIsValid:%d;psSock->ulSocketId:%u;ulLinkId:%u.", link.ucIsValid,
                     link.ulSocketId, IdOf(link));
  }
  SIP_TRY(CheckRetrieverId(link, appConnectId));
  // A connected link may still send its queue, so a message taken back could go out as well.
  if (link.ulState == LinkState::Connected) {
    return ZANT_FAIL(Error::StillConnected, "ZANT_SOCKET_CONNECTED == psSock->ulState.");
  }
  if (link.psSendBuff != nullptr || link.psZantDynSendBuffNode != nullptr) return kSuccess;
  return link.ucDynOrStaBufMode == BufferMode::Dynamic
             ? ZANT_FAIL(Error::NoDynamicList, "Pointer of psSock->psZantDynSendBuffNode is NULL!ulSocketId=%u.",
                         IdOf(link))
             : ZANT_FAIL(Error::NoSendBuffer, "Pointer of psSock->psSendBuff is NULL!ulSocketId:%u.", IdOf(link));
}

// A held huge message cannot be taken back.
uint32_t RetrievableNum(const ZantSocketInfo& link) {
  // DiscardOldest handles only the ring and the list, so the count of 0 keeps a held message out
  // of the retrieval loop.
  return link.pucTmpHugeData != nullptr ? 0 : QueuedMessageNum(link);
}

}  // namespace

// Checks the arguments, then the link, then its state, and only then counts the message in
// SendMsg. *pulSendLen is left untouched when the arguments are refused and is 0 after the later
// refusals.
uint32_t ZantSendData(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime, uint32_t ulAppContextId,
                      uint32_t ulAppDataCbId, uint32_t ulSendTime, uint32_t ulPrior, uint32_t ulLength, void* pucData,
                      uint32_t* pulSendLen, void* pvPara) {
  ZANT_TRACE(SendRecv,
             "Entry ZantSendData.ulAppConnectId=%u, ulLinkId=%u, ulLinkEstTime=%u, ulAppContextId=%u, "
             "ulAppDataCbId=%u, ulLength=%u, pucData=%p, pvPara=%p.",
             ulAppConnectId, ulLinkId, ulLinkEstTime, ulAppContextId, ulAppDataCbId, ulLength, pucData, pvPara);
  if (pucData == nullptr || pulSendLen == nullptr || ulLength == 0) {
    ZANT_ERROR(Error::BadInput,
               "pucData %p or pulSendLen %p is NULL and ulLength %d error! ulLinkId %u ulAppDataCbId %u", pucData,
               pulSendLen, ulLength, ulLinkId, ulAppDataCbId);
    return kSendRefused;
  }
  *pulSendLen = 0;
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulLinkId}, kSendRules);
  if (!link) return kSendRefused;
  SIP_TRY(CheckMaySend(ZANT_SITE, *link));

  ZantStatSocketInfoUpdate(LinkStat::SendMsg, ulLinkId, ulLength);
  if (!IsSendBuffered(*link)) return SendUnbuffered(*link, ulLength, pucData, pulSendLen);
  return SendBuffered(*link, {ulAppContextId, ulAppDataCbId, ulSendTime, ulPrior, Now(), ulLength}, pucData,
                      *pulSendLen);
}

uint32_t ZantUDPSendto(uint32_t ulAppContextId, uint32_t ulAppDataCbId, uint32_t ulSendTime, uint32_t ulPrior,
                       const ZantSockAddr* psLocalAddr, const ZantSockAddr* psRemoteAddr, uint32_t ulLength,
                       const void* pucData, void* pvPara) {
  ZANT_TRACE(SendRecv,
             "Entry ZantUDPSendto.ulAppContextId=%u, ulAppDataCbId=%u, ulSendTime=%u, ulPrior=%u, ulLength=%u, "
             "pucData=%p, pvPara=%p.",
             ulAppContextId, ulAppDataCbId, ulSendTime, ulPrior, ulLength, pucData, pvPara);
  if (psLocalAddr == nullptr || psRemoteAddr == nullptr || pucData == nullptr) {
    ZANT_ERROR(Error::MissingPointer, "NULL pointer!psLocalAddr:%p;psRemoteAddr:%p;pucData:%p.", psLocalAddr,
               psRemoteAddr, pucData);
    return kSendRefused;
  }
  if (ulLength == 0) {
    ZANT_ERROR(Error::ZeroLength, "ulLength:%u;pucData:%p.", ulLength, pucData);
    return kSendRefused;
  }
  uint32_t id = kNone;
  if (FindUdpLink(*psLocalAddr, id) != kSuccess) return kSendNoLink;
  // The id, remembered or just found, says nothing about the record behind it, so the record is
  // checked on each call.
  const CheckedLink link(ZANT_SITE, {.ulSocketId = id}, kRecordRules);
  // An id outside the table counts as no link at all, while an id inside it whose record fails the
  // check gives kSendRefused.
  if (!link) return id < MaxSocketNum() ? kSendRefused : kSendNoLink;

  ZantStatSocketInfoUpdate(LinkStat::SendMsg, id, ulLength);
  if (link->ulTlProtocolType != Protocol::Udp) {
    ZANT_ERROR(Error::BadParameter, "psSock->ulTlProtocolType:%u!", link->ulTlProtocolType);
    return kSendRefused;
  }
  if (link->ucUdpConnMode) {
    ZANT_ERROR(Error::BadParameter, "UDP with connection use this interface!");
    return kSendRefused;
  }
  return SendDatagram(*link, {static_cast<const uint8_t*>(pucData), ulLength}, *psRemoteAddr);
}

uint32_t ZantRetrieveUnSndDataInfo(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime,
                                   uint32_t ulDataNum, ZantUnSndDataInfo* psContent, uint32_t* pulOutDataNum,
                                   uint32_t* pulRemainDataNum, void* pvPara) {
  ZANT_TRACE(SendRecv, "Entry ZantRetrieveUnSndDataInfo.ulAppConnectId=%u, ulLinkId=%u, ulDataNum=%u, pvPara=%p.",
             ulAppConnectId, ulLinkId, ulDataNum, pvPara);
  // The pointers are tested only for an id within the table. For an id beyond it, the range check
  // of CheckedLink decides the error, even if a pointer is null as well.
  if (ulLinkId < MaxSocketNum() && (psContent == nullptr || pulOutDataNum == nullptr || pulRemainDataNum == nullptr)) {
    return ZANT_FAIL(Error::MissingPointer,
                     "Unexpected NULL pointer!psContent:%p;pulOutDataNum:%p;pulRemainDataNum:%p.", psContent,
                     pulOutDataNum, pulRemainDataNum);
  }
  const CheckedLink link(ZANT_SITE, {ulAppConnectId, ulLinkId, ulLinkEstTime}, kRetrieveRules);
  if (!link) return kFailure;
  SIP_TRY(CheckRetrievable(*link, ulAppConnectId));

  const LinkWatch watch(*link);
  // With 250 asked for and 180 queued, the cap of 100 applies: 100 entries are written and 80
  // remain for further calls. psContent needs room for ulDataNum entries or 100, whichever is
  // less.
  const uint32_t wanted = std::min({ulDataNum, kMaxRetrieveNum, RetrievableNum(*link)});
  // Freeing a list packet calls the user, who may delete the link, so each round asks the watch
  // first. The caller's own variable is the counter and is therefore right at whichever round the
  // loop ends.
  for (*pulOutDataNum = 0; *pulOutDataNum < wanted && watch.IsAlive(); ++*pulOutDataNum) {
    const std::optional<QueuedMessage> oldest = OldestMessage(*link);
    if (!oldest) break;
    psContent[*pulOutDataNum] = {oldest->sInfo.ulAppContextId, oldest->sInfo.ulDataId, oldest->sInfo.ulSendTime};
    DiscardOldest(*link, oldest->enStore);
  }
  *pulRemainDataNum = watch.IsAlive() ? RetrievableNum(*link) : 0;
  return kSuccess;
}
