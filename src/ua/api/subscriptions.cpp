#include "ua/api/subscriptions.h"

#include "ua/api/header_rules.h"
#include "ua/api/sending.h"
#include "ua/core/features.h"
#include "ua/core/log.h"
#include "ua/session/application_entries.h"

namespace {

using ua::Connection;
using ua::ConnectionRule;
using ua::Owner;
using ua::Send;
using ua::SumEvent;
using ua::Tally;
using ua::WithoutId;
using Method = SipMethodType;

constexpr uint32_t kLogFileId = 168;

constexpr Tally kOtherRequest{.ulStatistic = 117};
constexpr Tally kOtherResponse{.ulStatistic = 118};
constexpr Tally kSetup{.ulStatistic = 122};
constexpr Tally kSetupInDialog{.ulStatistic = 123};
constexpr Tally kAnswer{.ulStatistic = 124};
constexpr Tally kRelease{.ulStatistic = 127};

uint32_t CheckMethod(const SipUaObj& ua, Method method) {
  UA_REFUSE_IF(ua, method != Method::Subscribe && method != Method::Refer, ua::kUnexpectedMethod,
               "enMethod=%u ,Return Val=%u", Number(method), ua::kUnexpectedMethod);
  return kOk;
}

// What the request subscribes to.
uint32_t CheckSubject(const SipUaObj& ua, const SipMsg& request) {
  const bool hasEvent = ua::HasHeader(request, SipHdrId::Event);
  const bool hasReferTo = ua::HasHeader(request, SipHdrId::ReferTo);
  UA_REFUSE_IF(ua, request.MethodType() == Method::Subscribe ? !hasEvent : !hasReferTo, ua::kApiInvalidMsg,
               "method=%d, event_present=%u, refer_present=%u ,Return Val = %u", Number(request.MethodType()), hasEvent,
               hasReferTo, ua::kApiInvalidMsg);
  return kOk;
}

uint32_t Create(SipUaObj& ua, const Send& send) {
  SIP_TRY(CheckMethod(ua, send.enMethod));
  ua::BuiltMsg request;
  SIP_TRY(ua::BuildFirstRequest(ua, send.stMsg, send.enMethod, request));
  SIP_TRY(CheckSubject(ua, *request.msg));
  if (send.enMethod == Method::Subscribe) {
    // Only a REFER makes a subscription to "refer".
    const SipEvent* event = SipDsmGetHdrFromMsg<SipHdrId::Event>(*request.msg);
    UA_REFUSE_IF(ua, event == nullptr || event->stEventType.iEventPackage == SipEventPackageType::Refer,
                 ua::kApiInvalidMsg, "Return Val=%u, pstEvt=%p", ua::kApiInvalidMsg, ua::Ptr(event));
  }
  if (!gSipUaFeatureFns.stSum.bEnabled) return ua::kNoUserSlot;
  return SipUaApmSumCreate(ua, send.ulSuConId, send.ulTxnId, request.sdu);
}

uint32_t FindDialog(const Send& send, uint32_t& dialog) {
  Connection connection;
  SIP_TRY(ua::FindConnection(send.usUaCxtId, send.ulSpConId, send.ulSuConId, {{}, ua::kApiBadArgument}, connection));
  if (connection.Type() == SipUaCbType::Dim) return kFailed;
  const auto ask = connection.Type() == SipUaCbType::Session ? SipUaApmSsmGetDlgId : SipUaApmSumGetDlgId;
  return ask(*connection.ua, connection.Index(), dialog) == kOk && dialog != kSipNullU32 ? kOk : ua::kApiBadConnection;
}

uint32_t CreateInDialog(SipUaObj& ua, const Send& send) {
  SIP_TRY(CheckMethod(ua, send.enMethod));
  ua::BuiltMsg request;
  SIP_TRY(SipUaApmCreateMsgFromIE(ua, send.stMsg, ua::MsgForm::Request(send.enMethod), request));
  SipUaApmRmvDlgHdrs(*request.msg);
  SIP_TRY(CheckSubject(ua, *request.msg));
  uint32_t dialog = kSipNullU32;
  SIP_TRY(FindDialog(send, dialog));
  if (!gSipUaFeatureFns.stSum.bEnabled) return ua::kNoUserSlot;
  return SipUaApmSumCreateOnDlg(ua, send.ulSuConId, send.ulTxnId, dialog, request.sdu);
}

uint32_t Answer(const Connection& connection, const Send& send) {
  SipUaObj& ua = *connection.ua;
  const auto refuse = [&](int32_t status, uint32_t refusal) {
    return ua::RefuseAnswer(connection, send, SumEvent::RespFrmApp, status, refusal);
  };
  ua::BuiltMsg response;
  if (const uint32_t result = SipUaApmCreateMsgFromIE(ua, send.stMsg, ua::MsgForm::Response(send.enMethod), response)) {
    return refuse(ua::kAnswerNotBuilt, result);
  }
  const int32_t status = response.msg->iStatusCode;
  if (status < kSipStatusTrying) {
    UA_LOG_ERROR(ua, "ulStatusCode=%u Return Val=%u", status, ua::kApiWrongStatus);
    return refuse(status, ua::kApiWrongStatus);
  }
  if (SipIsProvisional(status)) {
    SipUaStat(ua, *kAnswer.ulStatistic);
    return kOk;
  }
  if (!ua::IsCompleteResponse(ua, *response.msg)) return refuse(status, ua::kApiIncompleteResponse);
  const bool accepts = status == kSipStatusOk || status == kSipStatusAccepted;
  return SipUaApmSumRsp(ua, send.ulSuConId, connection.Index(), send.ulTxnId,
                        accepts ? SumEvent::SubsOkFrmApp : SumEvent::RespFrmApp, response.sdu);
}

uint32_t SipUaSubOrRefRsp(const Send& send) {
  Connection connection;
  SIP_TRY(ua::FindContext(send.usUaCxtId, connection.ua));
  UA_REFUSE_IF(send, send.ulSpConId == SipSpConId::None, ua::kApiBadArgument,
               "pSipAppMsg=%p ulSpConId=%u Return Val=%u", ua::Ptr(&send.stMsg), Number(send.ulSpConId),
               ua::kApiBadArgument);
  SIP_TRY(ua::Conclude(*connection.ua, kAnswer, CheckMethod(*connection.ua, send.enMethod)));
  SIP_TRY(ua::FindConnection(send.usUaCxtId, send.ulSpConId, send.ulSuConId,
                             {SipUaCbType::Subscription, ua::kApiBadArgument}, connection));
  return ua::Conclude(*connection.ua, kAnswer, Answer(connection, send));
}

}  // namespace

uint32_t SipUaSetupSubOrRefReq(uint16_t context, SipSuConId suConId, uint32_t suTxnId, SipMethodType method,
                               const SipAppMsg& msg) {
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, ua == nullptr, ua::kApiBadArgument, "pSipAppMsg=%p ,Return Val=%u", ua::Ptr(&msg),
               ua::kApiBadArgument);
  return ua::Conclude(*ua, kSetup, Create(*ua, {context, SipSpConId::None, suConId, suTxnId, method, msg}));
}

uint32_t SipUaSetupSubReq(uint16_t context, SipSuConId suConId, uint32_t suTxnId, const SipAppMsg& msg) {
  return SipUaSetupSubOrRefReq(context, suConId, suTxnId, Method::Subscribe, msg);
}

uint32_t SipUaSetupRefReq(uint16_t context, SipSuConId suConId, uint32_t suTxnId, const SipAppMsg& msg) {
  return SipUaSetupSubOrRefReq(context, suConId, suTxnId, Method::Refer, msg);
}

uint32_t SipUaSetupSubOrRefOnConReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                                    SipMethodType method, const SipAppMsg& msg) {
  SipUaObj* ua = nullptr;
  SIP_TRY(ua::FindContext(context, ua));
  return ua::Conclude(*ua, kSetupInDialog, CreateInDialog(*ua, {context, spConId, suConId, suTxnId, method, msg}));
}

uint32_t SipUaSetupSubOnConReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                               const SipAppMsg& msg) {
  return SipUaSetupSubOrRefOnConReq(context, spConId, suConId, suTxnId, Method::Subscribe, msg);
}

uint32_t SipUaSetupRefOnConReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                               const SipAppMsg& msg) {
  return SipUaSetupSubOrRefOnConReq(context, spConId, suConId, suTxnId, Method::Refer, msg);
}

uint32_t SipUaSetupSubOrRefRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                               SipMethodType method, const SipAppMsg& msg) {
  return SipUaSubOrRefRsp({context, spConId, suConId, spTxnId, method, msg});
}

uint32_t SipUaSetupSubRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                          const SipAppMsg& msg) {
  return SipUaSetupSubOrRefRsp(context, spConId, suConId, spTxnId, Method::Subscribe, msg);
}

uint32_t SipUaSetupRefRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                          const SipAppMsg& msg) {
  return SipUaSetupSubOrRefRsp(context, spConId, suConId, spTxnId, Method::Refer, msg);
}

uint32_t SipUaRefreshSubReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                            const SipAppMsg& msg) {
  return SipUaApmDlgUBypassReq({context, spConId, suConId, suTxnId, Method::Subscribe, msg}, SumEvent::SubsFrmApp);
}

uint32_t SipUaRefreshSubRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                            const SipAppMsg& msg) {
  Connection connection;
  SIP_TRY(ua::FindConnection(context, spConId, suConId, {SipUaCbType::Subscription}, connection));
  return SipUaSubOrRefRsp({context, spConId, suConId, spTxnId, Method::Subscribe, msg});
}

uint32_t SipUaNotifySubReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                           const SipAppMsg& msg) {
  return SipUaApmDlgUCommonReq({context, spConId, suConId, suTxnId, Method::Notify, msg});
}

uint32_t SipUaNotifySubRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                           const SipAppMsg& msg) {
  return SipUaApmDlgUCommonRsp({context, spConId, suConId, spTxnId, Method::Notify, msg});
}

uint32_t SipUaSubRequestReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                            SipMethodType method, const SipAppMsg& msg) {
  const Send send{context, spConId, suConId, suTxnId, method, msg};
  Connection connection;
  SIP_TRY(ua::FindConnectionForOtherRequest(send, SipUaCbType::Subscription, connection));
  return ua::Conclude(*connection.ua, kOtherRequest, SipUaApmCommonRequestReq(connection, send, SumEvent::ReqFrmApp));
}

uint32_t SipUaSubRequestRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                            SipMethodType method, const SipAppMsg& msg) {
  const Send send{context, spConId, suConId, spTxnId, method, msg};
  Connection connection;
  SIP_TRY(ua::FindConnectionForOtherRequest(send, SipUaCbType::Subscription, connection));
  return ua::Conclude(*connection.ua, kOtherResponse, SipUaApmCommonRequestRsp(connection, send, SumEvent::RespFrmApp));
}

uint32_t SipUaRelComSubCb(uint16_t context, SipSpConId spConId, SipSuConId suConId) {
  constexpr ConnectionRule kRule{SipUaCbType::Subscription, ua::kApiBadConnection, Owner::SameOrUnset,
                                 WithoutId::Lookup, ua::kApiNoSuchSubscription};
  Connection connection;
  SIP_TRY(ua::FindConnection(context, spConId, suConId, kRule, connection));
  connection.record->ulSuConnId = suConId;
  return ua::Conclude(*connection.ua, kRelease, SipUaApmSumRelease(*connection.ua, connection.Index()));
}

uint32_t SipUaDeleteSubSilently(uint16_t context, SipSpConId spConId, SipSuConId suConId) {
  Connection connection;
  SIP_TRY(SipUaApmPreProcAppParam(context, spConId, suConId, connection));
  UA_REFUSE_IF(context, connection.Type() != SipUaCbType::Subscription, ua::kApiBadConnection, "CB type = %u",
               Number(connection.Type()));
  UA_TRY(context, SipUaApmSumDeleteSilent(*connection.ua, connection.Index()));
  UA_LOG_INFO(context, "SPconn Id = %u,Su Conn id=%u ", Number(spConId), Number(suConId));
  return kOk;
}

uint32_t SipUaInterCheckSubReq(uint16_t context, SipSpConId spConId, SipSuConId suConId) {
  constexpr ConnectionRule kRule{SipUaCbType::Subscription, ua::kApiBadConnection, Owner::Same, WithoutId::BadArgument};
  Connection connection;
  return ua::FindConnection(context, spConId, suConId, kRule, connection);
}
