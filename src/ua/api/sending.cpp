/*
 * Turns the application's elements into a message and hands it to the session, subscription or
 * out-of-dialog module that owns the connection. The functions find the connection, choose the
 * event from a table or take the caller's, then build the message and hand it over, with more
 * checks for an answer than for a request. The event's type and the connection's type must agree,
 * since the event alone selects the module. An answer that fails a check goes to RefuseAnswer,
 * which can put a 500 in its place.
 */
#include "ua/api/sending.h"

#include "base/soft_config.h"
#include "ua/api/header_rules.h"
#include "ua/api/method_set.h"
#include "ua/api/out_of_dialog.h"
#include "ua/core/error_answer.h"
#include "ua/core/features.h"
#include "ua/core/log.h"
#include "ua/out_of_dialog/entries.h"
#include "ua/session/application_entries.h"

namespace {

using namespace ua::methods;
using ua::SumEvent;
using ua::UserEvent;
using SsmEvent = ua::ssm::Event;

constexpr uint32_t kLogFileId = 169;

constexpr uint32_t kStatIncompleteResponse = 128;

constexpr ua::Site kRefusedAnswerSite{kLogFileId, 100};
struct EventRow {
  ua::MethodSet methods;
  UserEvent event;
};

// Rows are chosen by the connection's kind as well as the method: UPDATE gives UpdateApp on a
// session but ReqFrmApp on a subscription. INVITE, BYE and PRACK have no row, so
// SipUaApmDlgUCommonReq refuses them on a connection.
constexpr EventRow kRequestEvents[] = {
    {kAck, SsmEvent::ReInviteAckApp}, {kOptions | kInfo | kNotify | kMessage, SsmEvent::OtherRequestApp},
    {kUpdate, SsmEvent::UpdateApp},   {kOptions | kInfo | kUpdate | kMessage, SumEvent::ReqFrmApp},
    {kNotify, SumEvent::NotfFrmApp},
};

// The last row serves out-of-dialog connections only, for any valid method: its empty event has
// the type Dim, so it does not catch a method that the session or subscription rows lack. BYE on a
// subscription is therefore refused.
constexpr EventRow kResponseEvents[] = {
    {kInvite, SsmEvent::ReInviteFinalApp},
    {kOptions | kInfo | kNotify | kMessage, SsmEvent::OtherResponseApp},
    {kBye, SsmEvent::ByeResponseApp},
    {kPrack, SsmEvent::PrackResponseApp},
    {kUpdate, SsmEvent::UpdateResponseApp},
    {kOptions | kInfo | kNotify | kUpdate | kMessage, SumEvent::RespFrmApp},
    {kAll, std::monostate{}},
};

constexpr SipUaCbType TypeOf(const UserEvent& event) {
  if (std::holds_alternative<SsmEvent>(event)) return SipUaCbType::Session;
  return std::holds_alternative<SumEvent>(event) ? SipUaCbType::Subscription : SipUaCbType::Dim;
}

// False when no row has the connection's kind and the method.
bool ChooseEvent(std::span<const EventRow> rows, const ua::Connection& connection, SipMethodType method,
                 UserEvent& out) {
  // The first match wins. Within one kind no method stands in two rows, so their order does not
  // matter now.
  for (const EventRow& row : rows) {
    if (TypeOf(row.event) != connection.Type() || !row.methods.Has(method)) continue;
    out = row.event;
    return true;
  }
  return false;
}

// The transaction layer keeps no id of the application for an ACK, which has no response.
uint32_t TxnIdOf(const ua::Send& send) { return send.enMethod == SipMethodType::Ack ? kSipNullU32 : send.ulTxnId; }

uint32_t Handed(const SipUaObj& ua, uint32_t result) {
  if (result != kOk) UA_LOG_ERROR(ua, "Fail to process the message from APM to DlgUser");
  return result;
}

// A message of an extension method has no method at all unless an element named it.
uint32_t BuildWithMethod(const SipUaObj& ua, const SipAppMsg& source, ua::MsgForm form, ua::BuiltMsg& out) {
  SIP_TRY(SipUaApmCreateMsgFromIE(ua, source, form, out));
  UA_REFUSE_IF(ua, out.msg->MethodType() != form.enMethod, ua::kApiInvalidMsg,
               "pstSipMessage->pSipMethod=%p Return Val=%u", ua::Ptr(out.msg->pSipMethod), ua::kApiInvalidMsg);
  return kOk;
}

// Hands an answer to the module that owns the connection.
uint32_t HandAnswer(const ua::Connection& connection, const ua::Send& send, const UserEvent& event, SipSdu& sdu) {
  SipUaObj& ua = *connection.ua;
  if (const auto* sessionEvent = std::get_if<SsmEvent>(&event)) {
    return SipUaApmSsmRsp(ua, send.ulSuConId, connection.Index(), send.ulTxnId, *sessionEvent, sdu);
  }
  if (const auto* subscriptionEvent = std::get_if<SumEvent>(&event)) {
    return SipUaApmSumRsp(ua, send.ulSuConId, connection.Index(), send.ulTxnId, *subscriptionEvent, sdu);
  }
  return SipUaApmDimRsp(ua, connection.Index(), sdu);
}

// Our own 500 in place of the application's answer, to the same method. The module completes it from the request.
uint32_t BuildPlainAnswer(SipUaObj& ua, const ua::Send& send, uint32_t refusal, ua::BuiltMsg& out) {
  const SipAppMsg nothing{};
  SIP_TRY(
      SipUaApmCreateMsgFromIE(ua, nothing, ua::MsgForm::Response(send.enMethod, kSipStatusServerInternalError), out));
  // The enumeration only says that the method is an extension. Its name has to come from the
  // application's own message, and without it no 500 can be made.
  if (send.enMethod == SipMethodType::Extension) {
    const SipAppIe* named = SipApiFindIe(send.stMsg, SipIeId::ExtensionMethod);
    UA_REFUSE_IF(ua, named == nullptr || named->pValue == nullptr, ua::kApiInvalidMsg, "no extension method");
    UA_TRY_AS(ua, ua::kApiCSeqFailed, SipDsmSetMethodToMsg(*out.msg, *named->As<SipMethod>()));
  }
  const ua::ErrorAnswer answer{
      kSipStatusServerInternalError, ua::Warning::ResponseValidationFailed, {kRefusedAnswerSite, refusal}};
  return SipUaCompleteErrorAnswer(ua, answer, *out.msg, send.stMsg.hdlAsd);
}

// PUBLISH counts only when the soft configuration allows it inside a dialog. INVITE, BYE and
// CANCEL are left out because they begin or end something and have functions of their own.
bool IsOtherRequest(SipMethodType method) {
  return (kExtension | kOptions | kInfo | kPrack | kNotify | kUpdate | kMessage).Has(method) ||
         (method == SipMethodType::Publish && SipSoftConfigValue(SIP_SOFT_CONFIG_PUBLISH_IN_DIALOG) != 0);
}

}  // namespace

uint32_t ua::BuildFirstRequest(const SipUaObj& ua, const SipAppMsg& source, SipMethodType method, BuiltMsg& out,
                               bool keepToTag) {
  SIP_TRY(BuildWithMethod(ua, source, MsgForm::Request(method), out));
  const SipMsg& request = *out.msg;
  UA_REFUSE_IF(ua, request.pFrom == nullptr || request.pTo == nullptr, kApiInvalidMsg,
               "Return Val=%u, To present = %u, From present = %u", kApiInvalidMsg, request.pTo != nullptr,
               request.pFrom != nullptr);
  // A To tag would mark the request as part of an existing dialog. The check above must come
  // first, as pTo is followed here.
  if (!keepToTag) request.pTo->strTag = {};
  return kOk;
}

// True can also mean that nothing was checked: validation may be switched off, and extension
// methods are exempt.
bool ua::IsCompleteResponse(const SipUaObj& ua, const SipMsg& response) {
  const bool checked = gSipUaFeatureFns.bValidation && response.MethodType() != SipMethodType::Extension;
  if (!checked || SipUaApmGetRspCodeRule(response)) return true;
  SipUaStat(ua, kStatIncompleteResponse);
  UA_LOG_ERROR(ua, "APM found errors when checking validity of message");
  return false;
}

uint32_t ua::RefuseAnswer(const Connection& connection, const Send& send, const UserEvent& event, int32_t status,
                          uint32_t refusal) {
  // kAnswerNotBuilt is 0 and so not provisional: an answer that could not be built is replaced as
  // a final one is.
  if (SipIsProvisional(status)) return refusal;
  SipUaObj& ua = *connection.ua;
  BuiltMsg plain;
  // The replacement goes straight to HandAnswer and not back through SipUaApmCommonRequestRsp, so
  // a failure here cannot bring on another replacement. It is logged, and the caller still gets
  // the first refusal.
  uint32_t result = BuildPlainAnswer(ua, send, refusal, plain);
  if (result == kOk) result = HandAnswer(connection, send, event, plain.sdu);
  if (result != kOk) UA_LOG_ERROR(ua, "refused answer not replaced, enRetVal=%u", result);
  return refusal;
}

uint32_t ua::FindConnectionForOtherRequest(const Send& send, SipUaCbType type, Connection& out) {
  SIP_TRY(FindContext(send.usUaCxtId, out.ua));
  UA_REFUSE_IF(send, send.ulSpConId == SipSpConId::None, kApiBadArgument,
               "pSipAppMsg=%p ulSpConId=%u Return Val=%u, usUaCtxId = %u, SIP_UA_CONTEXT_NUMBER = %u", Ptr(&send.stMsg),
               Number(send.ulSpConId), kApiBadArgument, send.usUaCxtId, SIP_UA_CONTEXT_NUMBER);
  UA_REFUSE_IF(send, !IsOtherRequest(send.enMethod), kUnexpectedMethod, "enMethod=%u, Return Val=%u",
               Number(send.enMethod), kUnexpectedMethod);
  return FindConnection(send.usUaCxtId, send.ulSpConId, send.ulSuConId, {.enType = type}, out);
}

// `event` must hold a session or subscription event: std::get throws on the empty one.
uint32_t SipUaApmCommonRequestReq(const ua::Connection& connection, const ua::Send& send, UserEvent event) {
  SipUaObj& ua = *connection.ua;
  ua::BuiltMsg request;
  SIP_TRY(BuildWithMethod(ua, send.stMsg, ua::MsgForm::Request(send.enMethod), request));
  if (send.enMethod != SipMethodType::Extension) SipUaApmRmvDlgHdrs(*request.msg);
  if (const auto* sessionEvent = std::get_if<SsmEvent>(&event)) {
    return Handed(ua,
                  SipUaApmSsmReq(ua, send.ulSuConId, connection.Index(), TxnIdOf(send), *sessionEvent, request.sdu));
  }
  return Handed(ua, SipUaApmSumReq(ua, send.ulSuConId, connection.Index(), TxnIdOf(send), std::get<SumEvent>(event),
                                   request.sdu));
}

// Checks in turn that the answer could be built, is final and is complete. RefuseAnswer decides by
// the status it is given: a 183 is refused with kApiWrongStatus and nothing is sent, while a 200
// without a needed header is replaced by a 500.
uint32_t SipUaApmCommonRequestRsp(const ua::Connection& connection, const ua::Send& send, UserEvent event) {
  SipUaObj& ua = *connection.ua;
  ua::BuiltMsg response;
  if (const uint32_t result = BuildWithMethod(ua, send.stMsg, ua::MsgForm::Response(send.enMethod), response)) {
    return ua::RefuseAnswer(connection, send, event, ua::kAnswerNotBuilt, result);
  }
  const int32_t status = response.msg->iStatusCode;
  if (!SipIsFinal(status) || !SipIsValidStatus(status)) {
    UA_LOG_ERROR(ua, "ulStatusCode=%u", status);
    return ua::RefuseAnswer(connection, send, event, status, ua::kApiWrongStatus);
  }
  if (!ua::IsCompleteResponse(ua, *response.msg)) {
    return ua::RefuseAnswer(connection, send, event, status, ua::kApiInvalidMsg);
  }
  return HandAnswer(connection, send, event, response.sdu);
}

uint32_t SipUaApmDlgUCommonReq(const ua::Send& send, const ua::Tally& tally) {
  ua::Connection connection;
  // Without a connection the request goes outside any dialog. SipUaDimReq concludes it under its
  // own tally, and `tally` is not used.
  if (ua::NamesNoConnection(send.ulSpConId)) {
    SIP_TRY(ua::FindContext(send.usUaCxtId, connection.ua));
    return SipUaDimReq(send.usUaCxtId, send.ulSuConId, send.enMethod, send.stMsg);
  }
  UserEvent event;
  SIP_TRY(ua::FindConnection(send.usUaCxtId, send.ulSpConId, send.ulSuConId, {}, connection));
  UA_REFUSE_IF(send, !ChooseEvent(kRequestEvents, connection, send.enMethod, event), ua::kApiUnsupported,
               "enMethod=%u Return Val=%u", Number(send.enMethod), ua::kApiUnsupported);
  return ua::Conclude(*connection.ua, tally, SipUaApmCommonRequestReq(connection, send, event));
}

// Unlike a request, an answer needs an existing connection. A method without a row is refused
// before anything is built, and no 500 is sent for it.
uint32_t SipUaApmDlgUCommonRsp(const ua::Send& send, const ua::Tally& tally) {
  ua::Connection connection;
  UserEvent event;
  SIP_TRY(ua::FindConnection(send.usUaCxtId, send.ulSpConId, send.ulSuConId, {}, connection));
  UA_REFUSE_IF(send, !ChooseEvent(kResponseEvents, connection, send.enMethod, event), ua::kApiUnsupported,
               "method=%u, Return Val=%u", Number(send.enMethod), ua::kApiUnsupported);
  return ua::Conclude(*connection.ua, tally, SipUaApmCommonRequestRsp(connection, send, event));
}

// The event is the caller's, and its type becomes the kind that the connection must have:
// Event::ReInviteApp calls for a session.
uint32_t SipUaApmDlgUBypassReq(const ua::Send& send, UserEvent event, const ua::Tally& tally) {
  ua::Connection connection;
  SIP_TRY(ua::FindConnection(send.usUaCxtId, send.ulSpConId, send.ulSuConId, {TypeOf(event)}, connection));
  return ua::Conclude(*connection.ua, tally, SipUaApmCommonRequestReq(connection, send, event));
}
