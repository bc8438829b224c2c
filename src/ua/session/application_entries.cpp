#include "ua/session/application_entries.h"

#include "base/soft_config.h"
#include "message/model/message_factory.h"
#include "ua/core/connections.h"
#include "ua/session/dispatch.h"
#include "ua/session/indications.h"
#include "ua/session/log.h"
#include "ua/session/machine/handlers.h"
#include "ua/session/sending.h"
#include "ua/session/statistics.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kEntriesFileId;
constexpr ua::Site kTerminatedByAppSite = {kEntriesFileId, 2217};

SipUaSsmData* Find(const SipUaObj& ua, uint32_t index) {
  UA_TRACE_ENTRY(ua);
  SipUaSsmData* session = SipUaSsmFindSession(ua, index);
  UA_REFUSE_IF(ua, session == nullptr, nullptr, "usUaCtxId = %u, ulCBIndex = %u, pstSessionCb = %p", ua.usUaCxtId,
               index, nullptr);
  return session;
}

uint32_t CheckConnectionId(const SipUaSsmData& session, SipSuConId suConId) {
  UA_REFUSE_IF(session, session.SuConId() != suConId, kWrongConnectionId, "pstTblARec->ulSuConnId = %u, ulSuConId = %u",
               Number(session.SuConId()), Number(suConId));
  return kOk;
}

void NameIfUnnamed(const SipUaSsmData& session, SipSuConId suConId) {
  SipUaSpConnRec* record = SipUaFindSpConnRec(session.Ua(), session.ulSpConnId);
  if (record != nullptr && record->ulSuConnId == SipSuConId::None) record->ulSuConnId = suConId;
}

uint32_t Dispatch(SipUaSsmData& session, Input input, Statistic failure) {
  const uint32_t result = SipUaSsmHandleMsgFromApmOrDlm(session, input);
  if (result != kOk) {
    Count(session, failure);
    UA_LOG(session, Warning, LogId::DispatchFailed, "Event=%u Return Val=%u", Number(input.enEvent), result);
  }
  return result;
}

uint32_t NoteAllowAndDispatch(SipUaSsmData& session, const Input& input, Statistic failure) {
  SipUaSsmProcessAllowForUpdate(session, input.Msg(), true);
  return Dispatch(session, input, failure);
}

bool IsRequest(const SipMsg& msg, SipMethodType method) { return msg.IsRequest() && msg.MethodType() == method; }

uint32_t CheckReleasable(const SipUaSsmData& session, Event event) {
  const State state = session.enState;
  const bool releasing =
      IsAnyOf(state, State::CancelSent, State::AwaitingFinalRespToInv, State::ByeCached, State::ByeSent);
  if (releasing || (state == State::ByeRecvd && event == Event::ReleaseApp)) {
    Count(session, releasing ? Statistic::ReleaseWhileReleasing : Statistic::AppResponseFailed);
    UA_LOG_ERROR(session, "State = %u", Number(state));
    return kUnexpectedEvent;
  }
  if (state != State::Idle) return kOk;
  Count(session, Statistic::AppResponseFailed);
  UA_LOG_ERROR(session, "CB Session state = %u", Number(state));
  return kInvalidEvent;
}

// BYE ends one early dialog; CANCEL ends them all, and is the only way while there is none.
SipMethodType EarlyReleaseMethod(const SipUaSsmData& session, const SipMsg& given) {
  const bool bye = IsRequest(given, SipMethodType::Cancel)
                       ? session.bIsCloned && SipSoftConfigValue(SIP_SOFT_CONFIG_RELEASE_MESSAGE_CHOICE) == 0
                       : session.bIsCloned || session.bIsPeer3261;
  return bye ? SipMethodType::Bye : SipMethodType::Cancel;
}

// None when any message will do.
SipMethodType ReleaseMethod(const SipUaSsmData& session, const Input& input) {
  switch (session.enState) {
    case State::InviteSent: return SipMethodType::Cancel;
    case State::ProvisionalRecvd: return EarlyReleaseMethod(session, input.Msg());
    case State::ModifyInviteSent:
    case State::Modify1xxRecvd:
      return input.enEvent == Event::ReInviteCancelApp ? SipMethodType::None : SipMethodType::Bye;
    case State::ByeRecvd: return SipMethodType::None;
    default: return SipMethodType::Bye;
  }
}

uint32_t SipUaSsmCreateConvertedMsg(SipMethodType method, const SipMsg& given, MsgRef& converted) {
  SIP_TRY(SipDsmCreateReqMsg({method, nullptr}, converted.out()));
  return SipDsmCopyHdrsToMsg({SipHdrId::Reason}, given, *converted);
}

uint32_t SipUaSsmCreateByeWithCredentials(const SipMsg& given, MsgRef& bye) {
  using enum SipHdrId;
  SIP_TRY(SipUaSsmCreateConvertedMsg(SipMethodType::Bye, given, bye));
  return SipDsmCopyHdrsToMsg({Authorization, ProxyAuthorization, ProxyAuthenticate, WwwAuthenticate}, given, *bye);
}

// `converted` stays empty when the application's message suits.
uint32_t ConvertToRequest(const SipUaSsmData& session, const Input& input, MsgRef& converted) {
  const SipMethodType method = ReleaseMethod(session, input);
  if (method == SipMethodType::None || IsRequest(input.Msg(), method)) return kOk;
  return session.enState == State::WaitByeReq ? SipUaSsmCreateByeWithCredentials(input.Msg(), converted)
                                              : SipUaSsmCreateConvertedMsg(method, input.Msg(), converted);
}

uint32_t ConvertToRejection(const SipUaSsmData& session, const Input& input, MsgRef& converted) {
  constexpr SipMethod kInvite = {SipMethodType::Invite, nullptr};
  SipMsg& given = input.Msg();
  if (given.IsResponse() && SipIsFailure(given.iStatusCode)) {
    return given.MethodType() == SipMethodType::Invite ? kOk : SipDsmSetMethodToMsg(given, kInvite);
  }
  SIP_TRY(SipDsmCreateRspMsg(kSipStatusServerInternalError, kInvite, converted.out()));
  SIP_TRY(SipDsmCopyHdrsToMsg({SipHdrId::Reason}, given, *converted));
  SipUaSsmAddWarning(session, ua::Warning::SessionTerminatedByApp, *converted,
                     DiagnosticAt(kTerminatedByAppSite, session, input.enEvent));
  return kOk;
}

uint32_t Delete(SipUaObj& ua, uint32_t index, bool silent) {
  SipUaSsmData* session = Find(ua, index);
  if (session == nullptr) return kInvalidSession;
  SipUaSsmDestroySsmDisassociate(*session, silent);
  return kOk;
}

}  // namespace

uint32_t SipUaApmSsmCreate(SipUaObj& ua, SipSuConId suConId, uint32_t suTxnId, SipSdu& sdu) {
  UA_TRACE_ENTRY(ua);
  SipUaSsmData* session = nullptr;
  UA_TRY(ua, SipUaSsmCreateSession(ua, nullptr, true, sdu, session));
  NameIfUnnamed(*session, suConId);
  if (const uint32_t result =
          NoteAllowAndDispatch(*session, {Event::InviteApp, suTxnId, sdu}, Statistic::AppRequestFailed)) {
    SipUaSsmDestroySsm(*session);
    return result;
  }
  Report(*session).SendCreated();
  return kOk;
}

uint32_t SipUaApmSsmReq(SipUaObj& ua, SipSuConId suConId, uint32_t index, uint32_t suTxnId, Event event, SipSdu& sdu) {
  SipUaSsmData* session = Find(ua, index);
  if (session == nullptr) return kInvalidSession;
  SIP_TRY(CheckConnectionId(*session, suConId));
  return NoteAllowAndDispatch(*session, {event, suTxnId, sdu}, Statistic::AppRequestFailed);
}

uint32_t SipUaApmSsmRsp(SipUaObj& ua, SipSuConId suConId, uint32_t index, uint32_t spTxnId, Event event, SipSdu& sdu) {
  SipUaSsmData* session = Find(ua, index);
  if (session == nullptr) return kInvalidSession;
  UA_REFUSE_IF(ua, event == Event::AlertingApp && session->enState >= State::Connected, kUnexpectedEvent,
               "pstSipUaSsmData->enState = %u, ulEvent = %u", Number(session->enState), Number(event));
  NameIfUnnamed(*session, suConId);
  SIP_TRY(CheckConnectionId(*session, suConId));
  return NoteAllowAndDispatch(*session, {event, spTxnId, sdu}, Statistic::AppResponseFailed);
}

uint32_t SipUaApmSsmRelease(SipUaObj& ua, uint32_t index, uint32_t suTxnId, Event event, SipSdu& sdu) {
  SipUaSsmData* session = Find(ua, index);
  if (session == nullptr) return kInvalidSession;
  SIP_TRY(CheckReleasable(*session, event));

  const bool unanswered = IsAnyOf(session->enState, State::InviteRecvd, State::CancelCached, State::ProvisionalSent);
  SipSdu release = sdu;
  const Input input{unanswered ? Event::ReleaseCompleteApp : event, suTxnId, release};
  MsgRef converted;
  UA_TRY_AS(ua, kInvalidMessage, (unanswered ? ConvertToRejection : ConvertToRequest)(*session, input, converted));
  if (converted) {
    release.pstSipMsg = converted.get();
    if (const auto hook = gSipUaHookFns.pfnSipUaStackGenRelMsg) {
      hook(ua.usUaCxtId, session->SuConId(), session->ulSpConnId, *converted);
    }
  }
  return Dispatch(*session, input, Statistic::AppResponseFailed);
}

uint32_t SipUaApmSsmNamed(SipUaObj& ua, uint32_t index) {
  SipUaSsmData* session = Find(ua, index);
  return session != nullptr && session->enState == State::CancelCached ? SipUaSsmReportCachedCancel(*session) : kOk;
}

uint32_t SipUaApmSsmDelete(SipUaObj& ua, uint32_t index) { return Delete(ua, index, false); }
uint32_t SipUaApmSsmDeleteSilent(SipUaObj& ua, uint32_t index) { return Delete(ua, index, true); }

uint32_t SipUaApmSsmGetDlgId(const SipUaObj& ua, uint32_t index, uint32_t& dialog) {
  const SipUaSsmData* session = Find(ua, index);
  if (session == nullptr) return kInvalidSession;
  dialog = session->ulDialogCbIndex;
  return kOk;
}

uint32_t SipUaSsmUpdateAsd(SipUaObj& ua, uint32_t index, SipRefString* asd) {
  SipUaSsmData* session = Find(ua, index);
  if (session == nullptr) return kBadArgument;
  UA_TRY(ua, SipUaDlgUDlgUpdateAsd(ua, session->ulDialogCbIndex, asd));
  session->hdlAsd = SipSmShareRefString(asd);
  return kOk;
}
