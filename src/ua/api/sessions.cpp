/*
 * Carries out the application's calls on a session: starting, answering, changing and ending it,
 * requests inside it, and switches for its features. Answers to a first INVITE and provisional
 * ones to a re-INVITE go through SipUaInviteResponse, releases through SipUaCommonReleaseSsnReq,
 * and other messages through the shared senders of sending.cpp, except for the first INVITE and
 * the 100, which have code of their own. The session module receives each message with an event
 * that says what it is for, save for the 100, which goes straight to the dialog layer. The feature
 * calls work on the session's record and build no message.
 */
#include "ua/api/sessions.h"

#include "ua/api/sending.h"
#include "ua/core/features.h"
#include "ua/core/log.h"
#include "ua/dialog/user.h"
#include "ua/session/application_entries.h"
#include "ua/session/control_block.h"
#include "ua/session/extensions.h"

namespace {

using ua::Connection;
using ua::ConnectionRule;
using ua::MsgForm;
using ua::Owner;
using ua::Send;
using ua::Tally;
using ua::WithoutId;
using ua::ssm::Event;
using Method = SipMethodType;

constexpr uint32_t kLogFileId = 168;

constexpr uint32_t kStatInviteResponse = 125;
constexpr uint32_t kStatRelease = 126;

// A member left out keeps its default, so a tally may name a counter, a statistic or both.
constexpr Tally kSetup{.ulCounter = 0, .ulStatistic = 121};
constexpr Tally kAlerting{.ulCounter = 1, .ulStatistic = kStatInviteResponse};
constexpr Tally kConnect{.ulCounter = 2, .ulStatistic = kStatInviteResponse};
constexpr Tally kConnectAck{.ulCounter = 3};
constexpr Tally kModify{.ulCounter = 6};
constexpr Tally kModifyAlerting{.ulStatistic = kStatInviteResponse};
constexpr Tally kModifyResponse{.ulCounter = 7};
constexpr Tally kModifyAck{.ulCounter = 8};
constexpr Tally kModifyCancel{.ulStatistic = 129};
constexpr Tally kReleaseComplete{.ulCounter = 9, .ulStatistic = kStatRelease};
constexpr Tally kRelease{.ulCounter = 10, .ulStatistic = kStatRelease};
constexpr Tally kReleaseResponse{.ulCounter = 11};
constexpr Tally kReleaseByMethod{.ulCounter = 47, .ulStatistic = kStatRelease};
constexpr Tally kOtherRequest{.ulCounter = 12, .ulStatistic = 115};
constexpr Tally kOtherResponse{.ulCounter = 13, .ulStatistic = 116};

// Accepts a session that has no application id yet as well as one with the same id; kNamedSession
// accepts the second only. With both, a call without a connection id looks the session up.
constexpr ConnectionRule kOwnSession{SipUaCbType::Session, ua::kApiBadArgument, Owner::SameOrUnset, WithoutId::Lookup};
constexpr ConnectionRule kNamedSession{SipUaCbType::Session, ua::kApiBadArgument, Owner::Same, WithoutId::Lookup};

// For a request whose response the application does not hear of.
constexpr uint32_t kNoTransaction = kSipNullU32 - 1;

uint32_t CreateSession(SipUaObj& ua, SipSuConId suConId, uint32_t suTxnId, const SipAppMsg& msg) {
  ua::BuiltMsg invite;
  SIP_TRY(ua::BuildFirstRequest(ua, msg, Method::Invite, invite));
  return gSipUaFeatureFns.stSsm.bEnabled ? SipUaApmSsmCreate(ua, suConId, suTxnId, invite.sdu) : ua::kNoUserSlot;
}

uint32_t BuildInviteResponse(const SipUaObj& ua, const SipAppMsg& msg, bool isFinal, ua::BuiltMsg& out) {
  // 200 or 180 is the status to begin with, and the application's message can change it. The check
  // below holds it to its class: 486 passes as final, 183 passes as provisional, and 200 is
  // refused where a provisional answer is due.
  const MsgForm form = MsgForm::Response(Method::Invite, isFinal ? kSipStatusOk : kSipStatusRinging);
  SIP_TRY(SipUaApmCreateMsgFromIE(ua, msg, form, out));
  UA_REFUSE_IF(ua, SipIsFinal(out.msg->iStatusCode) != isFinal, ua::kApiWrongStatus, "iStatusCode=%d Return Val=%u",
               out.msg->iStatusCode, ua::kApiWrongStatus);
  return kOk;
}

// The event says what status is expected: ConnectApp needs a final one, the others a provisional
// one. An answer that fails to build is not replaced by a 500, as it is in
// SipUaApmCommonRequestRsp: the error goes back to the application and nothing is sent.
uint32_t SipUaInviteResponse(const Send& send, Event event, const Tally& tally) {
  SipUaObj* ua = SipUaFindConfiguredObj(send.usUaCxtId);
  UA_REFUSE_IF(send, ua == nullptr, ua::kApiBadArgument, "pSipAppMsg = %p, Return Val = %u, usUaCtxId = %u",
               ua::Ptr(&send.stMsg), ua::kApiBadArgument, send.usUaCxtId);
  ua::BuiltMsg response;
  if (const uint32_t result = BuildInviteResponse(*ua, send.stMsg, event == Event::ConnectApp, response)) {
    return ua::Conclude(*ua, tally, result);
  }
  Connection connection;
  SIP_TRY(ua::FindConnection(send.usUaCxtId, send.ulSpConId, send.ulSuConId, {SipUaCbType::Session}, connection));
  return ua::Conclude(*ua, tally,
                      SipUaApmSsmRsp(*ua, send.ulSuConId, connection.Index(), send.ulTxnId, event, response.sdu));
}

uint32_t SipUaCommonReleaseSsnReq(const Connection& connection, uint32_t suTxnId, MsgForm form, Event event,
                                  const SipAppMsg& msg) {
  ua::BuiltMsg release;
  SIP_TRY(SipUaApmCreateMsgFromIE(*connection.ua, msg, form, release));
  return SipUaApmSsmRelease(*connection.ua, connection.Index(), suTxnId, event, release.sdu);
}

// A session that the application has not named yet takes its id.
uint32_t ClaimSession(uint16_t context, SipSpConId spConId, SipSuConId suConId, Connection& out) {
  SIP_TRY(ua::FindConnection(context, spConId, suConId, kOwnSession, out));
  // kOwnSession has let through only this id or an unset one, so no other owner is overwritten.
  // The id stays even if the release then fails.
  out.record->ulSuConnId = suConId;
  return kOk;
}

uint32_t Release(const Send& send, const Tally& tally) {
  Connection connection;
  SIP_TRY(ClaimSession(send.usUaCxtId, send.ulSpConId, send.ulSuConId, connection));
  const MsgForm form = MsgForm::Request(send.enMethod);
  return ua::Conclude(*connection.ua, tally,
                      SipUaCommonReleaseSsnReq(connection, send.ulTxnId, form, Event::ReleaseApp, send.stMsg));
}

// A connection may be found without a session behind it, so both steps are checked. `out` is fit
// for use only after kOk.
uint32_t FindSession(uint16_t context, SipSpConId spConId, SipSuConId suConId, const ConnectionRule& rule,
                     SipUaSsmData*& out) {
  Connection connection;
  SIP_TRY(ua::FindConnection(context, spConId, suConId, rule, connection));
  out = SipUaSsmFindSession(*connection.ua, connection.Index());
  UA_REFUSE_IF(context, out == nullptr, ua::ssm::kInvalidSession, "ulCbObjIdx = %u, pstSessionCb = %p, ret = %u",
               connection.Index(), ua::Ptr(out), ua::ssm::kInvalidSession);
  return kOk;
}

}  // namespace

uint32_t SipUaSetupSsnReq(uint16_t context, SipSuConId suConId, uint32_t suTxnId, const SipAppMsg& msg) {
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, ua == nullptr, ua::kApiBadArgument,
               "pSipAppMsg=%p,Return Val=%u, usUaCtxId= %u, SIP_UA_CONTEXT_NUMBER = %u", ua::Ptr(&msg),
               ua::kApiBadArgument, context, SIP_UA_CONTEXT_NUMBER);
  return ua::Conclude(*ua, kSetup, CreateSession(*ua, suConId, suTxnId, msg));
}

uint32_t SipUaConnectAckReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, const SipAppMsg& msg) {
  return SipUaApmDlgUBypassReq({context, spConId, suConId, kSipNullU32, Method::Ack, msg}, Event::AckApp, kConnectAck);
}

// The 100 does not pass through the session module, so the check that an INVITE or re-INVITE has
// been received is made here and not left to that module.
uint32_t SipUaSsnTryingReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                           const SipAppMsg& msg) {
  UA_REFUSE_IF(context, spConId == SipSpConId::None, ua::kApiBadArgument, "pSipAppMsg = %p, ulSpTxnId = %u",
               ua::Ptr(&msg), spTxnId);
  Connection connection;
  SIP_TRY(SipUaApmPreProcAppParam(context, spConId, suConId, connection));
  UA_REFUSE_IF(context, connection.Type() != SipUaCbType::Session, ua::kApiBadConnection, "SpConn Table CB type:%u",
               Number(connection.Type()));
  SipUaObj& ua = *connection.ua;
  const SipUaSsmData* session = SipUaSsmFindSession(ua, connection.Index());
  UA_REFUSE_IF(ua, session == nullptr, ua::ssm::kBadArgument);
  UA_REFUSE_IF(ua, !IsAnyOf(session->enState, ua::ssm::State::InviteRecvd, ua::ssm::State::ModifyInviteRecvd),
               ua::kWrongState, "enState = %u", Number(session->enState));

  ua::BuiltMsg trying;
  SIP_TRY(SipUaApmCreateMsgFromIE(ua, msg, MsgForm::Response(Method::Invite, kSipStatusTrying), trying));
  // The application's message may have changed the status. Nothing but 100 may go this way; a 180
  // belongs to SipUaAlertingReq.
  UA_REFUSE_IF(ua, trying.msg->iStatusCode != kSipStatusTrying, ua::kApiWrongStatus, "iStatusCode = %d",
               trying.msg->iStatusCode);
  UA_TRY(ua, SipUaDlmSendTryingResponse(ua, session->ulDialogCbIndex, spTxnId, connection.Index(), trying.sdu));
  return kOk;
}

uint32_t SipUaAlertingReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                          const SipAppMsg& msg) {
  return SipUaInviteResponse({context, spConId, suConId, spTxnId, Method::Invite, msg}, Event::AlertingApp, kAlerting);
}

// Also the way to reject the call: a 486 is final like a 200, and both are handed on under
// ConnectApp.
uint32_t SipUaConnectReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                         const SipAppMsg& msg) {
  return SipUaInviteResponse({context, spConId, suConId, spTxnId, Method::Invite, msg}, Event::ConnectApp, kConnect);
}

// The event is named here because the request table has no row for INVITE. From and To are not
// demanded as in SipUaSetupSsnReq, since the dialog exists already.
uint32_t SipUaModifySsnReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                           const SipAppMsg& msg) {
  return SipUaApmDlgUBypassReq({context, spConId, suConId, suTxnId, Method::Invite, msg}, Event::ReInviteApp, kModify);
}

uint32_t SipUaModifySsnAckReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, const SipAppMsg& msg) {
  return SipUaApmDlgUCommonReq({context, spConId, suConId, kSipNullU32, Method::Ack, msg}, kModifyAck);
}

// Takes back a re-INVITE and not the session. ReInviteCancelApp tells the session module so; the
// method alone would not, as SipUaReleaseSsnReqEx can send a CANCEL too.
uint32_t SipUaModifySsnCancelReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, const SipAppMsg& msg) {
  Connection connection;
  SIP_TRY(ua::FindConnection(context, spConId, suConId, {SipUaCbType::Session, ua::kApiNotASession}, connection));
  const MsgForm form = MsgForm::Request(Method::Cancel);
  return ua::Conclude(*connection.ua, kModifyCancel,
                      SipUaCommonReleaseSsnReq(connection, kNoTransaction, form, Event::ReInviteCancelApp, msg));
}

// Cannot use the shared path of SipUaModifySsnRsp, which refuses a status that is not final.
uint32_t SipUaModifySsnAlertingReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                                   const SipAppMsg& msg) {
  return SipUaInviteResponse({context, spConId, suConId, spTxnId, Method::Invite, msg}, Event::ReInviteProvisionalApp,
                             kModifyAlerting);
}

// Unlike the answer to a first INVITE, this one takes the path that checks completeness and
// replaces a refused final answer by a 500.
uint32_t SipUaModifySsnRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                           const SipAppMsg& msg) {
  return SipUaApmDlgUCommonRsp({context, spConId, suConId, spTxnId, Method::Invite, msg}, kModifyResponse);
}

uint32_t SipUaSsnRequestReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                            SipMethodType method, const SipAppMsg& msg) {
  const Send send{context, spConId, suConId, suTxnId, method, msg};
  Connection connection;
  SIP_TRY(ua::FindConnectionForOtherRequest(send, SipUaCbType::Session, connection));
  // The method has been filtered by now: INVITE, BYE and CANCEL were refused with
  // kUnexpectedMethod. OPTIONS, INFO, NOTIFY, MESSAGE and extension methods keep this event.
  Event event = Event::OtherRequestApp;
  if (method == Method::Prack) event = Event::PrackApp;
  if (method == Method::Update) event = Event::UpdateApp;
  return ua::Conclude(*connection.ua, kOtherRequest, SipUaApmCommonRequestReq(connection, send, event));
}

uint32_t SipUaSsnRequestRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                            SipMethodType method, const SipAppMsg& msg) {
  const Send send{context, spConId, suConId, spTxnId, method, msg};
  Connection connection;
  SIP_TRY(ua::FindConnectionForOtherRequest(send, SipUaCbType::Session, connection));
  Event event = Event::OtherResponseApp;
  if (method == Method::Prack) event = Event::PrackResponseApp;
  if (method == Method::Update) event = Event::UpdateResponseApp;
  return ua::Conclude(*connection.ua, kOtherResponse, SipUaApmCommonRequestRsp(connection, send, event));
}

uint32_t SipUaReleaseSsnReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                            const SipAppMsg& msg) {
  return Release({context, spConId, suConId, suTxnId, Method::Bye, msg}, kRelease);
}

// CANCEL gives up an INVITE that has no final answer, and BYE ends an established session. Which
// of them fits the session's state is for the caller to choose; only the method is checked here.
uint32_t SipUaReleaseSsnReqEx(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                              SipMethodType method, const SipAppMsg& msg) {
  UA_REFUSE_IF(context, method != Method::Bye && method != Method::Cancel, ua::kApiBadArgument,
               "Method = %u pSipAppMsg=%p,", Number(method), ua::Ptr(&msg));
  return Release({context, spConId, suConId, suTxnId, method, msg}, kReleaseByMethod);
}

// Once the session is found the call returns kOk: if the release fails and the session still
// exists, it is deleted here, so the application need not try again.
uint32_t SipUaRelComSsnReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, const SipAppMsg& msg) {
  Connection connection;
  SIP_TRY(ClaimSession(context, spConId, suConId, connection));
  SipUaSsmData* found = SipUaSsmFindSession(*connection.ua, connection.Index());
  UA_REFUSE_IF(context, found == nullptr, ua::ssm::kInvalidSession);
  // The release may already have deleted the session. The watch tells whether it still exists, so
  // that it is neither read nor deleted a second time.
  const ua::Watch session(*found);
  const uint32_t result = SipUaCommonReleaseSsnReq(connection, kNoTransaction, {SipMsgKind::None, Method::Bye},
                                                   Event::ReleaseCompleteApp, msg);
  if (ua::Conclude(*connection.ua, kReleaseComplete, result) != kOk && session) {
    SipUaApmSsmDelete(*connection.ua, session->ulIndex);
  }
  return kOk;
}

uint32_t SipUaReleaseSsnRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                            const SipAppMsg& msg) {
  return SipUaApmDlgUCommonRsp({context, spConId, suConId, spTxnId, Method::Bye, msg}, kReleaseResponse);
}

// Only asks whether the ids name a session of this application. The connection found is dropped,
// and a call without a connection id is refused, not looked up.
uint32_t SipUaInterCheckSsnReq(uint16_t context, SipSpConId spConId, SipSuConId suConId) {
  constexpr ConnectionRule kRule{SipUaCbType::Session, ua::kApiBadConnection, Owner::Same, WithoutId::BadArgument};
  Connection connection;
  return ua::FindConnection(context, spConId, suConId, kRule, connection);
}

uint32_t SipUaDisableFeature(uint16_t context, SipSpConId spConId, SipSuConId suConId, SipUaFeature feature) {
  SipUaSsmData* session = nullptr;
  SIP_TRY(FindSession(context, spConId, suConId, kNamedSession, session));
  // SessionRefresh has to stay the last feature in the enumeration, or those after it would be
  // refused here.
  UA_REFUSE_IF(context, feature > SipUaFeature::SessionRefresh, ua::kApiBadArgument, "feature type = %u, ret = %u",
               Number(feature), ua::kApiBadArgument);
  if (feature == SipUaFeature::ReliableProvisional) {
    // Switching off what is off already is no error, so the call can be repeated.
    if (!session->b100RelEnabled || !gSipUaFeatureFns.b1xxRel) return kOk;
    SipUaSsm1xxRelResetInfo(*session);
    session->b100RelEnabled = false;
  } else if (session->bSessionTimerEnabled && gSipUaFeatureFns.bSessionTimer) {
    SipUaSsmSsnTimerDisable(*session, feature == SipUaFeature::SessionRefresh);
  }
  return kOk;
}

uint32_t SipUaApiResetSessionTimer(uint16_t context, SipSpConId spConId, SipSuConId suConId) {
  SipUaSsmData* session = nullptr;
  SIP_TRY(FindSession(context, spConId, suConId, kOwnSession, session));
  // The timer is stopped and not started again here. Where the session has no timer enabled there
  // is nothing to do, and the result is still kOk.
  if (session->bSessionTimerEnabled) SipUaSsmSsnTimerStop(*session);
  return kOk;
}

uint32_t SipUaUpdateSessionTimerNegotiationInfo(uint16_t context, SipSpConId spConId, SipSuConId suConId,
                                                uint32_t parameter) {
  SipUaSsmData* session = nullptr;
  SIP_TRY(FindSession(context, spConId, suConId, kOwnSession, session));
  // With the timer off the parameter is dropped and kOk returned, so the result does not tell
  // whether it was used.
  return session->bSessionTimerEnabled ? SipUaSsmSsnTimerResetParam(*session, parameter) : kOk;
}
