/*
 * Starts and closes TLS on a connected TCP link, and answers questions about the link's TLS
 * object. Every entry point finds the link through CheckedLink with one of three rule sets, then
 * works on the TLS block sTlsTcb inside it. A start makes the object first and then lets the
 * link's role decide: a client drops its queue and takes the first handshake step, while a server
 * with queued messages waits until they have left. Dropping a queue calls back into user code,
 * which may delete the link, so a LinkWatch must be asked before the link is touched again.
 */
#include "socket/tls/connect.h"

#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "socket/core/link_access.h"
#include "socket/info/statistics.h"
#include "socket/io/link_buffers.h"
#include "socket/link/transitions.h"
#include "socket/tls/object.h"
#include "socket/tls/trace.h"
#include "socket/tls/user_check.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantSui";

// Shared, because CheckStartArguments tests the id before the link is looked up, and a bad id
// should read the same in the log from either check.
constexpr char kStartRangeText[] = "ulLinkId(%u),ZANT_MAX_SOCKET_NUM(%u)";

// The list after each text names the values for its placeholders in the same order, so the two
// must change together: "%u,%d,%u" in stInUse goes with Id, IsValid and RecordId.
constexpr IdentityRules kStartRules = {
    .enRangeCode = Error::SocketIdTooLarge,
    .stRange = {kStartRangeText, {Shown::Id, Shown::TableSize}},
    .enInUseCode = Error::LinkNotInUse,
    .stInUse = {"ulLinkId(%u),ucIsValid(%d),ulSocketId(%u)", {Shown::Id, Shown::IsValid, Shown::RecordId}},
    .stAppConnectId = {"psSock->ulAppConnectId(%u) != ulAppConnectId(%u).", {Shown::Stored, Shown::Given}},
    .bCountNotInUse = false,
};

constexpr IdentityRules kCloseRules = {
    .enRangeCode = Error::SocketIdTooLarge,
    .stRange = {"ulLinkId(%u)", {Shown::Id}},
    .stInUse = {"ulLinkId(%u),ucIsValid(%d),ulSocketId(%u)", {Shown::Id, Shown::IsValid, Shown::RecordId}},
    .stAppConnectId = {"ulLinkId(%u),psSock->ulAppConnectId(%u) != ulAppConnectId(%u).",
                       {Shown::Id, Shown::Stored, Shown::Given}},
    .stEstTime = {"ulLinkId:%u,ulLinkEstTime:%u != psSock->ulLinkEstTime:%u", {Shown::Id, Shown::Given, Shown::Stored}},
    .bCountNotInUse = false,
};

// For the queries, which hand CheckedLink nothing but ulSocketId. There is no connect id or
// establishment time from the caller to compare, so those two texts stay empty.
constexpr IdentityRules kQueryRules = {
    .enRangeCode = Error::SocketIdTooLarge,
    .stRange = {"ulLinkId %u,ulMaxSocketNum %u", {Shown::Id, Shown::TableSize}},
    .enInUseCode = Error::LinkNotInUse,
    .stInUse = {"ulLinkId %u,ucIsValid %d,ulSocketId %u", {Shown::Id, Shown::IsValid, Shown::RecordId}},
    .stAppConnectId = {},
    .stEstTime = {},
    .bCountNotInUse = false,
};

// Runs before the lookup, so a bad argument is reported without touching a link. The flag must be
// 0 or 1, and a session is required with 1; with 0 a given session is accepted here and ignored
// later.
uint32_t CheckStartArguments(uint32_t id, const TlsContext* ctx, uint8_t resume, const TlsSession* session) {
  if (id >= MaxSocketNum()) return ZANT_FAIL(Error::SocketIdTooLarge, kStartRangeText, id, MaxSocketNum());
  if (ctx == nullptr) return ZANT_FAIL(Error::NullPointer, "ulLinkId(%u),pucCtx(%p)", id, ctx);
  if (resume > 1) return ZANT_FAIL(Error::BadInput, "ulLinkId(%u),ucRessumeFlag(%d)", id, resume);
  if (resume == 1 && session == nullptr) {
    return ZANT_FAIL(Error::BadInput, "ulLinkId(%u),ucRessumeFlag(%d),pucSession(%p)", id, resume, session);
  }
  return kSuccess;
}

uint32_t CheckMayStart(const ZantSocketInfo& link) {
  if (link.ulTlProtocolType != Protocol::Tcp) {
    return ZANT_FAIL(Error::BadProtocol, "ulLinkId(%u),ulTlProtocolType(%d)", IdOf(link), link.ulTlProtocolType);
  }
  // The fault test is not covered by the other two. A link marked ucTlsAtOnceFlag whose MakeObject
  // failed is still Connected and has no object, and its fault state alone keeps a second start
  // out.
  if (link.ulState != LinkState::Connected || link.sTlsTcb.pstSsl != nullptr || link.sTlsTcb.IsInFault()) {
    return ZANT_FAIL(Error::TlsWrongLinkState, "Wrong state or not tls link!ulLinkId(%u),ulState(%d) ucTlsFlag(%d)",
                     IdOf(link), link.ulState, link.sTlsTcb.ucTlsFlag);
  }
  // A handshake needs both directions of the TCP connection, so a link on which a shutdown has
  // begun is refused.
  if (link.ucTcpShutdownFlag != TcpShutdown::Open) {
    return ZANT_FAIL(Error::TlsAfterShutdown, "can not creat tls after tcp shutdown!");
  }
  return CheckTlsUser(ZANT_SITE, link.ulSuApplicationId, kNotTlsLinkText);
}

// Gives the link its TLS object, with what link control has asked for. A failure leaves the TLS block as it was.
uint32_t MakeObject(ZantSocketInfo& link, TlsContext* ctx, TlsSession* session) {
  const uint32_t id = IdOf(link);
  ZantTlsTcb& tcb = link.sTlsTcb;
  TlsObject* ssl = nullptr;
  SIP_TRY(ZantTlsNew(id, ctx, ssl));
  // Set after ZantTlsNew has succeeded, so there is an object to free. From here to Dismiss each
  // early return through SIP_TRY frees it.
  ScopeGuard discard([&] { ZantTlsFree(id, ssl); });
  SIP_TRY(ZantTlsBind(id, ssl, link.ulAssocId));
  // A server link ignores a given session without an error, as resuming is the client's choice.
  if (session != nullptr && link.ucConnectType == ConnectType::Client) SIP_TRY(ZantTlsSetSession(id, ssl, session));
  if (tcb.ucTlsTempDhFlag) SIP_TRY(ZantTlsSetTempDh(id, ssl, tcb.pTlsTempDh));
  // Tracing is an aid and not part of the connection: when it cannot be switched on, that is
  // logged and the start goes on. The steps above end the start instead.
  if (tcb.ucTlsHandShakeTrace && SetHandshakeTrace(id, ssl, true) != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "ZantTlsSetInfoCb failure! ucTlsHandShakeTrace %d", tcb.ucTlsHandShakeTrace);
  }
  if (tcb.ucTlsMsgTrace && SetMessageTrace(id, ssl, true) != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "ZantTlsSetMsgCbAndArg failure! ucTlsMsgTrace %d", tcb.ucTlsMsgTrace);
  }
  // Nothing after this can fail. The TLS block now owns the object, and the guard must no longer
  // free it.
  discard.Dismiss();
  tcb.pstSsl = ssl;
  tcb.ucTlsFlag = 1;
  // Both flags start at 0, so that a shutdown noted for an earlier TLS session on this link does
  // not count for the new one.
  tcb.ucTlsLocalShut = 0;
  tcb.ucTlsRemoteShut = 0;
  return kSuccess;
}

// Reports every queued message as Emptied. Returns whether the link has outlived those callbacks.
bool DropQueuedMessages(ZantSocketInfo& link) {
  // Taken before the first callback, while the link surely exists. `link` may be a dead reference
  // after either call, which is why the second one is made only if the watch still answers true.
  const LinkWatch watch(link);
  ZantInitLinkSndBuff(IdOf(link));
  if (watch.IsAlive()) ZantInitLinkHugeSndBuff(IdOf(link));
  return watch.IsAlive();
}

// A handshake that ends at once is reported by the next tick, which sees that the step count is not 0.
uint32_t NoteFirstStep(ZantSocketInfo& link, TlsResult result) {
  link.sTlsTcb.ulTlsEstCout = 1;
  if (result == TlsResult::Done) link.sTlsTcb.ucTlsState = TlsState::Established;
  // These three results keep the link. Any other, such as PeerClosed, removes TLS here, and
  // ZantCreatTlsConnect then decides whether the plain link is put into fault.
  if (result == TlsResult::Done || result == TlsResult::WantRead || result == TlsResult::WantWrite) return kSuccess;
  DropTls(link);
  return kFailure;
}

uint32_t StartAsClient(ZantSocketInfo& link) {
  // Queued messages do not stop the start. They are logged here and dropped below.
  if (const uint32_t queued = QueuedMessageNum(link); queued != 0) {
    ZANT_ERROR(Error::SendBufferNotEmpty,
               "Send Buff Not Empty!ulLinkId(%u),ucConnectType %d,ucDynOrStaBufMode %d,ulMsgNum(%d)", IdOf(link),
               link.ucConnectType, link.ucDynOrStaBufMode, queued);
  }
  // First, so that nothing which the user sends from a send result leaves in plain text.
  link.sTlsTcb.ucTlsState = TlsState::Connecting;
  // The link is gone, so there is nothing left to clean up and DropTls must not be called on it.
  if (!DropQueuedMessages(link)) return kFailure;
  return NoteFirstStep(link, ZantTlsConnect(IdOf(link), link.sTlsTcb.pstSsl));
}

uint32_t StartAsServer(ZantSocketInfo& link) {
  ZantTlsTcb& tcb = link.sTlsTcb;
  // With 3 messages queued the server goes to WaitSend and takes no handshake step here. With 0 it
  // goes to Accepting and takes its first step at once.
  tcb.ulTlsPlainMsgNum = QueuedMessageNum(link);
  tcb.ucTlsState = tcb.ulTlsPlainMsgNum != 0 ? TlsState::WaitSend : TlsState::Accepting;
  return tcb.ulTlsPlainMsgNum != 0 ? kSuccess : NoteFirstStep(link, ZantTlsAccept(IdOf(link), tcb.pstSsl));
}

uint32_t StartByRole(ZantSocketInfo& link) {
  switch (link.ucConnectType) {
    case ConnectType::Client: return StartAsClient(link);
    case ConnectType::Server:
    case ConnectType::ServerConnect: return StartAsServer(link);
    default: DropTls(link); return kFailure;  // A link of no role: nothing was logged for it.
  }
}

uint32_t Start(ZantSocketInfo& link, TlsContext* ctx, TlsSession* session) {
  SIP_TRY(MakeObject(link, ctx, session));
  SIP_TRY(StartByRole(link));
  // Counts a start that was kept, including a server in WaitSend whose handshake has not begun.
  ZantStatGlobalInfoInc(GlobalStat::TlsLinkStartNum);
  return kSuccess;
}

uint32_t CheckMayClose(const ZantSocketInfo& link) {
  const ZantTlsTcb& tcb = link.sTlsTcb;
  if (link.ulTlProtocolType != Protocol::Tcp) {
    return ZANT_FAIL(Error::BadProtocol, "ulLinkId(%u),ulTlProtocoltype(%u)", IdOf(link), link.ulTlProtocolType);
  }
  // A link in fault passes even without an object, so that Close can answer kTlsCloseInFault
  // instead of a plain refusal.
  if (!tcb.IsInFault() && (!tcb.ucTlsFlag || tcb.pstSsl == nullptr)) {
    return ZANT_FAIL(Error::NotTls, "ulLinkId %u, ucTlsFlag %d, pstSsl %p", IdOf(link), tcb.ucTlsFlag, tcb.pstSsl);
  }
  if (!tcb.IsShutLocally()) return kSuccess;
  return ZANT_FAIL(Error::TlsAlreadyClosing, "Del tls link error! It has been deleted!ulLinkId %u, ucTlsLocalShut %d",
                   IdOf(link), tcb.ucTlsLocalShut);
}

// The order matters: the shutdown goes out first, then the block is marked as closing, then the
// queue is dropped, and the object goes last because the earlier steps may still need it.
uint32_t Close(ZantSocketInfo& link) {
  ZantTlsTcb& tcb = link.sTlsTcb;
  if (tcb.IsInFault()) {
    ZANT_ERROR(Error::TlsInFault, "Tls link fault! User should del tcp link!ulLinkId %u,ucTlsState %d", IdOf(link),
               tcb.ucTlsState);
    return kTlsCloseInFault;
  }
  // A handshake that is under way ends without a notification.
  const TlsClose result = tcb.MayWrite() ? ZantTlsShutDown(IdOf(link), tcb.pstSsl) : TlsClose::Complete;
  // A failed shutdown is logged and then treated like a complete one: TLS is removed and the
  // caller gets kTlsCloseRemoved.
  if (result == TlsClose::Failed) {
    ZANT_ERROR(Error::TlsShutdown, "Error:Call ZantTlsShutDown failure! ulLink(%u),ulRet(%u)", IdOf(link), result);
  }
  // What was queued for TLS must not leave in plain text once TLS is gone. A server that still sends its plain
  // messages first keeps them.
  const bool queuedForTls = tcb.ucTlsState != TlsState::WaitSend || link.ucTlsAtOnceFlag;
  // Both are set before the queue is dropped, because the callbacks run user code, which must find
  // the link already closing.
  tcb.ucTlsLocalShut = 1;
  tcb.ucTlsState = TlsState::Closing;
  // When a callback has deleted the link, its TLS went with it, so the answer is still
  // kTlsCloseRemoved, given without touching the link again.
  if (queuedForTls && !DropQueuedMessages(link)) return kTlsCloseRemoved;
  // The object stays in place here, because the peer's answer has still to be read through it.
  if (result == TlsClose::AwaitsPeer) return kTlsCloseUnderWay;
  DropTls(link);
  return kTlsCloseRemoved;
}

// The link's TLS object, or null with the cause logged.
TlsObject* ObjectOf(const LogSite& site, const CheckedLink& link) {
  // A link that failed its checks stops here, so callers may pass the CheckedLink on without
  // testing it. The site is the caller's, so the log names the entry point and not this helper.
  if (!link) return nullptr;
  if (link->sTlsTcb.pstSsl == nullptr) {
    ZANT_ERROR_AT(site, Error::NotTls, "ulLinkId %u ucTlsFlag %d", IdOf(*link), link->sTlsTcb.ucTlsFlag);
  }
  return link->sTlsTcb.pstSsl;
}

// Null with length 0 is good, null with length 5 is not, and a length of -1 is bad with any
// pointer. The last rule matters because the lengths are cast to size_t later, where -1 would
// become a huge number.
bool IsGoodRange(const void* start, int32_t length) { return length == 0 || (length > 0 && start != nullptr); }

}  // namespace

uint32_t ZantCreatTlsConnect(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime, TlsContext* pucCtx,
                             uint8_t ucRessumeFlag, TlsSession* pucSession) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui,
             "Entry ZantCreatTlsConnect!ulAppConnectId %u,ulLinkId %u,ulLinkEstTime %u,pucCtx %p,ucRessumeFlag "
             "%d,pucSession %p",
             ulAppConnectId, ulLinkId, ulLinkEstTime, pucCtx, ucRessumeFlag, pucSession);
  SIP_TRY(CheckStartArguments(ulLinkId, pucCtx, ucRessumeFlag, pucSession));
  const CheckedLink link(ZANT_SITE, {ulAppConnectId, ulLinkId, ulLinkEstTime}, kStartRules);
  if (!link) return kFailure;
  SIP_TRY(CheckMayStart(*link));

  // Start may run user callbacks that delete the link, so the watch has to be in place before it.
  const LinkWatch watch(*link);
  if (Start(*link, pucCtx, ucRessumeFlag ? pucSession : nullptr) == kSuccess) return kSuccess;
  // Otherwise a peer that opens with other bytes would get a plain link on a TLS port.
  if (watch.IsAlive() && link->ucTlsAtOnceFlag) {
    // A failed start leaves no object behind, so the fault is written by hand. From then on
    // CheckMayStart refuses the link, and Close answers kTlsCloseInFault.
    link->sTlsTcb.ucTlsFlag = 1;
    link->sTlsTcb.ucTlsState = TlsState::Fault;
  }
  return kFailure;
}

uint32_t ZantDeleteTlsConnect(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime, void* pvPara) {
  if (!IsInitialised()) return kTlsCloseRefused;
  ZANT_TRACE(Sui, "Entry ZantDeleteTlsConnect!ulAppConnectId %u,ulLinkId %u,ulLinkEstTime %u,pvPara %p", ulAppConnectId,
             ulLinkId, ulLinkEstTime, pvPara);
  const CheckedLink link(ZANT_SITE, {ulAppConnectId, ulLinkId, ulLinkEstTime}, kCloseRules);
  return link && CheckMayClose(*link) == kSuccess ? Close(*link) : kTlsCloseRefused;
}

uint32_t ZantTlsGetSession(uint32_t ulLinkId, uint8_t ucGetType, TlsSession** ppucSession) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui, "Entry ZantTlsGetSession!ulLinkId %u,ucGetType %d,ppucSession %p", ulLinkId, ucGetType, ppucSession);
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulLinkId}, kQueryRules);
  // A bad link skips this test and is turned away by ObjectOf just below.
  if (link && (link->ulTlProtocolType != Protocol::Tcp || link->ucListenFlag)) {
    return ZANT_FAIL(Error::NotTls, "ulLinkId %u,ulTlProtocolType %d,ucListenFlag %d", ulLinkId, link->ulTlProtocolType,
                     link->ucListenFlag);
  }
  TlsObject* ssl = ObjectOf(ZANT_SITE, link);
  return ssl != nullptr ? ZantTliSslGetSession(ssl, ucGetType, ppucSession) : kFailure;
}

uint32_t ZantTlsExportKeyingMaterial(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime,
                                     const char* pucLabel, int32_t iLabelLen, const uint8_t* pucCtx, int32_t ictxLen,
                                     uint32_t uiUseCtx, int32_t iOutLen, uint32_t uiAppFlag, uint8_t* pucOut,
                                     void* pvPara) {
  if (!IsInitialised()) return kFailure;
  ZANT_TRACE(Sui,
             "Entry ZantTlsExportKeyingMaterial!ulAppConnectId %u,ulLinkId %u,ulLinkEstTime %u,iOutLen %d,uiAppFlag "
             "%u,pvPara %p",
             ulAppConnectId, ulLinkId, ulLinkEstTime, iOutLen, uiAppFlag, pvPara);
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulLinkId}, kQueryRules);
  TlsObject* ssl = ObjectOf(ZANT_SITE, link);
  if (ssl == nullptr) return kFailure;
  // Without a context its length counts as 0, so a caller who passes uiUseCtx 0 may leave pucCtx
  // null and ictxLen at any value.
  const int32_t contextLength = uiUseCtx != 0 ? ictxLen : 0;
  if (!IsGoodRange(pucLabel, iLabelLen) || !IsGoodRange(pucCtx, contextLength) || !IsGoodRange(pucOut, iOutLen)) {
    return ZANT_FAIL(Error::NullPointer, "iLabelLen %d,ictxLen %d,iOutLen %d", iLabelLen, ictxLen, iOutLen);
  }
  // The flag travels beside the span, since an empty context and no context are different inputs
  // to the export.
  return ZantTliTlsExportKeyingMaterial(*ssl, {pucLabel, static_cast<size_t>(iLabelLen)},
                                        {pucCtx, static_cast<size_t>(contextLength)}, uiUseCtx != 0,
                                        {pucOut, static_cast<size_t>(iOutLen)});
}

// A refused call also gives tls::kNoError, so that answer alone does not prove that the link has
// working TLS.
int32_t ZantTlsGetFailure(uint32_t ulLinkId) {
  if (!IsInitialised()) return tls::kNoError;
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulLinkId}, kQueryRules);
  const TlsObject* ssl = ObjectOf(ZANT_SITE, link);
  return ssl != nullptr ? tls::Failure(*ssl) : tls::kNoError;
}

uint32_t ZantTlsGetCipherID(uint32_t ulAppConnectId, uint32_t ulLinkId, uint32_t ulLinkEstTime, void* pvPara) {
  if (!IsInitialised()) return 0;
  ZANT_TRACE(Sui, "Entry ZantTlsGetCipherID!ulAppConnectId %u,ulLinkId %u,ulLinkEstTime %u,pvPara %p", ulAppConnectId,
             ulLinkId, ulLinkEstTime, pvPara);
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulLinkId}, kQueryRules);
  const TlsObject* ssl = ObjectOf(ZANT_SITE, link);
  return ssl != nullptr ? tls::CipherId(*ssl) : 0;
}
