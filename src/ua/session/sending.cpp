/*
 * Completes SIP messages and hands them to the session's dialog, whether the application supplied
 * them or the session builds them itself. Requests go down through Send and most responses through
 * SipUaSsmSendResponse; both watch the session during the dialog call and return kInvalidSession
 * if it has gone by the end. The functions that build a message create it, add headers and
 * optional extras, pair it with the session's hdlAsd in an SDU and then take one of those two
 * ways. Repeats of a kept 2xx or ACK bypass the dialog and go out as text through the lower
 * layer's hooks.
 */
#include "ua/session/sending.h"

#include <algorithm>

#include "base/soft_config.h"
#include "message/model/message_factory.h"
#include "ua/core/headers.h"
#include "ua/dialog/records.h"
#include "ua/session/log.h"

using namespace ua::ssm;
using ua::DialogEvent;
using ua::Reason;

namespace {

constexpr uint32_t kLogFileId = kHelpersFileId;
constexpr uint32_t kCopyPartyFailed = 5504;
// RFC 3261 keeps CSeq numbers below 2^31, so this is the last one that may be used.
constexpr uint32_t kHighestCSeq = 0x7FFFFFFF;
constexpr uint32_t kResendStamp = 1;  // Comes back with the result, where nothing reads it.

// The three requests that the state machine itself deals in.
struct RequestKind {
  DialogEvent enEvent;
  uint8_t ucHeaders;
  uint32_t ulStackTxnId;
};

// The default branch stands for BYE, so a caller must not pass a method other than ACK, CANCEL or
// BYE: it would go out under the BYE event and id. ACK has no event of its own and passes as an
// ordinary request.
constexpr RequestKind KindOf(SipMethodType method) {
  switch (method) {
    case SipMethodType::Ack: return {DialogEvent::ByPassReq_App, kCommonHeaders | kInviteCSeq, kStackAckTxnId};
    case SipMethodType::Cancel: return {DialogEvent::CancelReq_App, kCommonHeaders, kStackCancelTxnId};
    default: return {DialogEvent::ByeReq_App, kCommonHeaders, kStackByeTxnId};
  }
}

uint32_t Send(SipUaSsmData& session, uint32_t suTxnId, DialogEvent event, uint8_t headers, SipSdu& sdu,
              SipUaDlgUOpt* options) {
  SIP_TRY(SipUaSsmAddAlternateHeaders(session, headers, *sdu.pstSipMsg));
  // Created before the dialog is called, because the session can end inside that call. A send that
  // worked still returns kInvalidSession then, which tells the caller to leave the session alone.
  const ua::Watch alive(session);
  uint32_t spTxnId = kSipNullU32;
  SSM_TRY(
      session, RequestFailed,
      SipUaDlgUDlgReq(session.Ua(), session.User(), session.ulDialogCbIndex, suTxnId, event, sdu, spTxnId, options));
  return alive ? kOk : kInvalidSession;
}

bool FollowsCancelledInvite(Reason reason) {
  return reason == Reason::Invite2xxAfterCancelSent || reason == Reason::Invite2xxAfterCancelAnswered;
}

// The application may have used further numbers with this Call-ID since it cancelled.
uint32_t SkipCSeqNumbers(const SipUaSsmData& session) {
  const uint32_t step = SipSoftConfigValue(SIP_SOFT_CONFIG_BYE_CSEQ_STEP);
  if (step == 0) return kOk;
  SipUaDlgCb* dialog = SipUaDlmFindDlgCb(session.Ua(), session.ulDialogCbIndex);
  // The dialog block must point back to this session. Without that test, a block that now serves
  // another session would have its numbering moved.
  UA_REFUSE_IF(session, dialog == nullptr || dialog->ulSsnCBIndex != session.ulIndex, ua::kDlmBadArgument,
               "pstCurrDlg=0x%p", ua::Ptr(dialog));
  // Added in 64 bits, since a 32-bit sum could wrap round to a small number and slip past the
  // limit. A sum that is too high is logged and cut to kHighestCSeq, and the BYE still goes out.
  const uint64_t next = uint64_t{dialog->ulLocalCSeq} + step;
  if (next > kHighestCSeq) UA_LOG_WARNING(session, "invalid Cseq value passed ");
  dialog->ulLocalCSeq = static_cast<uint32_t>(std::min<uint64_t>(next, kHighestCSeq)) - 1;
  return kOk;
}

// Lets the application complete a BYE, with credentials for instance.
void SipUaSsmStackGenByeHook(const SipUaSsmData& session, SipMsg& bye, Reason reason) {
  // ConnIds gives spConId first, but both hooks take suConId first.
  const auto [spConId, suConId] = session.ConnIds();
  if (reason == Reason::SessionTimerExpired && gSipUaHookFns.pfnSipUaSsnTmrIntrlGenMsg != nullptr) {
    gSipUaHookFns.pfnSipUaSsnTmrIntrlGenMsg(session.usUaCxtId, suConId, spConId, bye, nullptr);
  } else if (FollowsCancelledInvite(reason) && gSipUaHookFns.pfnSipUaStackGenRelMsg != nullptr) {
    gSipUaHookFns.pfnSipUaStackGenRelMsg(session.usUaCxtId, suConId, spConId, bye);
  }
}

}  // namespace

// `headers` is a set of bits, handled in a fixed order. An ACK passes 0x11, kCommonHeaders with
// kInviteCSeq, and so gets the common headers and then the INVITE's number. The first failure ends
// the work, and what was added before it stays in the message.
uint32_t SipUaSsmAddAlternateHeaders(const SipUaSsmData& session, uint8_t headers, SipMsg& msg) {
  const SipUaObj& ua = session.Ua();
  if (headers & kCommonHeaders) SSM_TRY_AS(ua, HeaderFailed, kCommonHeadersFailed, SipUaDlgUAddCommonHeaders(ua, msg));
  if (headers & kAgentHeaders) {
    SSM_TRY_AS(ua, HeaderFailed, kAgentHeadersFailed, SipUaDlgUAddUserAgentAndOrgnizationHeaders(ua, msg));
  }
  // An ACK must carry the sequence number of the INVITE it acknowledges. This comes after the
  // common headers so that the number set here is the one that stands. A message without a CSeq is
  // passed over without an error.
  if ((headers & kInviteCSeq) && msg.pCseq != nullptr) msg.pCseq->iSequence = session.ulInviteCseqNo;
  if (headers & kRetryAfterHeader) SSM_TRY_AS(ua, HeaderFailed, kRetryAfterHeaderFailed, SipUaSsmAddRetryAfterHdr(msg));
  return kOk;
}

uint32_t SipUaSsmSendRequest(SipUaSsmData& session, uint32_t suTxnId, SipSdu& sdu, uint8_t headers) {
  return Send(session, suTxnId, DialogEvent::ByPassReq_App, headers, sdu, nullptr);
}

uint32_t SipUaSsmDlmMsgWithCommonHeader(SipUaSsmData& session, uint32_t suTxnId, SipMethodType method, SipSdu& sdu) {
  // Cancelling a re-INVITE leaves the dialog up.
  SipUaDlgUOpt options{.bReleaseDlg = !IsAnyOf(session.enState, State::ModifyInviteSent, State::Modify1xxRecvd)};
  // An ACK also asks for its encoded text to be reported, with the session's index to file it
  // under. SipUaDlmSsmRecvEncAckMsg takes such a text by session index and keeps it for repeats.
  if (method == SipMethodType::Ack) {
    options.ulFlags = kDlgUFlagReportEncoded;
    options.ulWaitResultId = session.ulIndex;
  }
  const RequestKind kind = KindOf(method);
  return Send(session, suTxnId, kind.enEvent, kind.ucHeaders, sdu, &options);
}

uint32_t SipUaSsmCreateMsgAndDlmReq(SipUaSsmData& session, SipMethodType method, Reason reason, ua::Site site) {
  MsgRef request;
  SSM_TRY(session, OwnRequestFailed, SipDsmCreateReqMsg({method, nullptr}, request.out()));
  if (method == SipMethodType::Bye) {
    // The counter has to move before the BYE is handed to the dialog. A failure here means that no
    // BYE is sent.
    if (FollowsCancelledInvite(reason)) SIP_TRY(SkipCSeqNumbers(session));
    // The hook runs application code, which may end the session. If it does, nothing below may
    // touch the session, and the message is released unsent.
    const ua::Watch alive(session);
    SipUaSsmStackGenByeHook(session, *request, reason);
    if (!alive) return kInvalidSession;
  }
  // The Reason header is optional: without it the request still goes out, with a warning in the
  // log.
  if (const uint32_t result = SipUaUtilAddReasonHdr(session.Ua(), reason, *request, site)) {
    UA_LOG_WARNING(session, "enRetVal=%u", result);
  }
  // Takes a reference of its own, so that the string outlives the session if the send ends it.
  const SipRefStringPtr asd = SipSmShareRefString(session.hdlAsd.get());
  SipSdu sdu = SipDsmMakeSdu(request.get(), asd.get());
  SSM_TRY(session, OwnRequestFailed, SipUaSsmDlmMsgWithCommonHeader(session, KindOf(method).ulStackTxnId, method, sdu));
  return kOk;
}

uint32_t SipUaSsmCreateMsgFromSsm(const SipUaSsmData& session, MsgRef& out) {
  const SipUaDlgCb* dialog = SipUaDlmFindDlgCb(session.Ua(), session.ulDialogCbIndex);
  UA_REFUSE_IF(session, dialog == nullptr, kInvalidSession, "DlgCb = %p", ua::Ptr(dialog));
  MsgRef msg;
  UA_TRY_AS(session, kInvalidMessage, SipDsmCreateMsg(msg.out()));
  UA_TRY_AS(session, kCopyPartyFailed, SipDsmCloneHdrToMsg<SipHdrId::From>(*msg, dialog->stLocal));
  UA_TRY_AS(session, kCopyPartyFailed, SipDsmCloneHdrToMsg<SipHdrId::To>(*msg, dialog->stRemote));
  UA_TRY_AS(session, kCopyPartyFailed, SipDsmCloneHdrToMsg<SipHdrId::CallId>(*msg, {dialog->stCallId}));
  // `out` is assigned after all three headers are in, so a failure leaves it with what it held
  // before.
  out = std::move(msg);
  return kOk;
}

uint32_t SipUaSsmSendResponse(SipUaSsmData& session, uint32_t spTxnId, SipSdu& sdu, DialogEvent event,
                              const SipUaDlgUOpt* options) {
  const ua::Watch alive(session);
  SSM_TRY(session, ResponseFailed,
          SipUaDlgUDlgRsp(session.Ua(), session.User(), session.ulDialogCbIndex, spTxnId, event, sdu, options));
  return alive ? kOk : kInvalidSession;
}

uint32_t SipUaSsmDlmCreateAndSendResponse(SipUaSsmData& session, uint32_t spTxnId, const Answer& answer) {
  // Taken first because the send at the end may remove the session; the last SSM_TRY then still
  // has the context to log against.
  const SipUaObj& ua = session.Ua();
  MsgRef response;
  SSM_TRY_AS(ua, OwnResponseFailed, kResponseNotCreated,
             SipDsmCreateRspMsg(answer.iStatus, {answer.enMethod, nullptr}, response.out()));
  SipUaSsmAddWarning(session, answer.enWarning, *response, {answer.stSite});
  SIP_TRY(SipUaSsmAddAlternateHeaders(session, answer.ucHeaders, *response));
  // Needs both the answer's flag and the configuration switch. The mark is set before the send,
  // while the session's dialog index can still be read, and a failure to set it does not hold back
  // the response.
  if (answer.bMarkForDeletion && SipSoftConfigValue(SIP_SOFT_CONFIG_DELETE_TXN_AFTER_ERROR) != 0) {
    const uint32_t result = SipUaDlmSetDlgTxnInfoDelFlag(ua, session.ulDialogCbIndex, spTxnId, kSipNullU32, true);
    if (result != kOk) UA_LOG_WARNING(ua, "enRetVal=%u", result);
  }
  const SipRefStringPtr asd = SipSmShareRefString(session.hdlAsd.get());
  SipUaReportResponse(ua, SipUaDlmGetDlgTxnInfoMsg(ua, spTxnId), *response, asd.get());
  SipSdu sdu = SipDsmMakeSdu(response.get(), asd.get());
  SSM_TRY(ua, OwnResponseFailed, SipUaSsmSendResponse(session, spTxnId, sdu, answer.enEvent));
  return kOk;
}

// `event` tells the dialog layer how to treat the response, while the log names the event that was
// refused. The request must have its pSipMethod.
uint32_t SipUaSsmRefuseRequest(SipUaSsmData& session, const Input& request, DialogEvent event,
                               const ua::ErrorAnswer& answer) {
  const uint32_t result =
      SipUaDlgUSendFailResponse(session.Ua(), session.User(), session.ulDialogCbIndex, request.ulTxnId, event,
                                *request.Msg().pSipMethod, session.AsdFor(request.stSdu), answer);
  if (result != kOk)
    UA_LOG(session, Error, LogId::ResponseFailed, "Return Val=%u Event=%u", result, Number(request.enEvent));
  return result;
}

uint32_t SipUaSsmResendKeptText(const SipUaSsmData& session, SipRefString* asd) {
  // bIs200OKMsg says which kind of text was kept: a 2xx goes out through the response hook, an ACK
  // through the request hook. KeepText sets this flag together with the text and the network data.
  const auto send =
      session.bIs200OKMsg ? gSipUaLiFns.pfnSipUaLiSlResponseStrInd : gSipUaLiFns.pfnSipUaLiSlRequestStrInd;
  if (send == nullptr) return ua::kNoLowerSlot;
  return send(session.usUaCxtId, session.ulIndex, kResendStamp, session.hdlEncoded200OrAckOKMsg.get(),
              *session.pst200OKOrAckNetworkInfo, true, asd);
}

void SipUaSsmAddWarning(const SipUaSsmData& session, ua::Warning warning, SipMsg& response,
                        const ua::Diagnostic& diagnostic) {
  if (!ua::IsWarningText(warning)) return;
  if (const uint32_t result =
          SipUaUtilAddWarningHdr(session.Ua(), warning, response, session.hdlAsd.get(), diagnostic)) {
    UA_LOG(session, Warning, LogId::WarningFailed, "enRetVal=%u", result);
  }
}

MsgRef SipUaSsmCreateLocalFailure(const SipUaSsmData& session, SipMethodType method, ua::Warning warning,
                                  const ua::Diagnostic& diagnostic) {
  MsgRef response;
  const uint32_t result = SipDsmCreateRspMsgByMethod({method, nullptr}, response.out(), kSipStatusServerInternalError);
  UA_REFUSE_IF(session, result != kOk, {}, "enResult=%u", result);
  SipUaSsmAddWarning(session, warning, *response, diagnostic);
  return response;
}

bool SipUaSsmIsMethodInList(SipMethodType method, const SipMethodList* list) {
  return std::ranges::any_of(SipItems(list), [method](const SipMethod* item) { return item->iMethodType == method; });
}

// Without the InsAllow option the answer is false, even for a method that pstAllowCfg lists.
bool SipUaSsmIsMethodInCfgAllow(SipMethodType method, const SipUaObj& ua) {
  return ua.Has(SipUaOption::InsAllow) && SipUaSsmIsMethodInList(method, ua.pstAllowCfg);
}
