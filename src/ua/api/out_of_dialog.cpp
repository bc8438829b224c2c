/*
 * Sends what belongs to no dialog, either through a connection or without a transaction.
 * SipUaDimReq checks the method, builds the request and hands it to the out-of-dialog module;
 * SipUaDimRsp finds the connection of the request being answered and takes the path that
 * sending.cpp shares with sessions and subscriptions. SipUaSendMsgStateless goes round both and
 * calls the lower layer through the pointers in gSipUaLiFns, which may be unset and are tested
 * before use.
 */
#include "ua/api/out_of_dialog.h"

#include "base/soft_config.h"
#include "message/encoder/encoder.h"
#include "ua/api/header_rules.h"
#include "ua/api/sending.h"
#include "ua/core/addresses.h"
#include "ua/core/features.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/out_of_dialog/entries.h"

namespace {

using Method = SipMethodType;

constexpr uint32_t kLogFileId = 168;

constexpr ua::Tally kRequest{.ulCounter = 14, .ulStatistic = 119};
constexpr ua::Tally kResponse{.ulCounter = 15, .ulStatistic = 120};

// PUBLISH cannot do without Event. NOTIFY can, but only when the soft configuration permits it
// without a subscription.
bool NeedsEvent(Method method) {
  return method == Method::Publish ||
         (method == Method::Notify && SipSoftConfigValue(SIP_SOFT_CONFIG_NOTIFY_WITHOUT_SUBSCRIPTION) == 0);
}

uint32_t SendRequest(SipUaObj& ua, SipSuConId suConId, Method method, const SipAppMsg& msg) {
  if (!gSipUaFeatureFns.stDim.bEnabled) return ua::kNoUserSlot;
  // A method handled independently of dialogs keeps the To tag that the application gave; for the
  // others BuildFirstRequest clears it.
  const bool keepToTag = SipSoftConfigMethodRule(Number(method)).enHandling == SipMethodHandling::DialogIndependent;
  ua::BuiltMsg request;
  SIP_TRY(ua::BuildFirstRequest(ua, msg, method, request, keepToTag));
  const SipMsg& built = *request.msg;
  const bool hasEvent = ua::HasHeader(built, SipHdrId::Event);
  UA_REFUSE_IF(ua, NeedsEvent(method) && !hasEvent, ua::kApiInvalidMsg,
               "method=%u from_present=%u to_present=%u event_present=%u Return Val=%u", Number(method),
               built.pFrom != nullptr, built.pTo != nullptr, hasEvent, ua::kApiInvalidMsg);
  return SipUaApmDimReq(ua, suConId, request.sdu);
}

// Fills in both ends for a response whose sender named no address: the destination from the first
// Via, and then our own side, looked up with the destination already in `network`.
uint32_t FollowTopVia(const SipUaObj& ua, const SipMsg& response, TptNwInfo& network) {
  const SipVia* via = SipFirstItem(response.pViaList);
  UA_REFUSE_IF(ua, via == nullptr, ua::kNoVia);
  UA_TRY(ua, SipUaUtilGetTptAddrFromUri(*via, network.stDstAddr));
  UA_TRY_AS(ua, ua::kNoLocalAddress, SipUtilGetSrcNwInfo(ua, network, nullptr));
  return kOk;
}

uint32_t SendStatelessRequest(const SipUaObj& ua, SipMsg& request, const TptNwInfo* network) {
  const auto send = gSipUaLiFns.pfnSipUaLiSlAckInd;
  UA_REFUSE_IF(ua, send == nullptr, ua::kNoLowerSlot);
  // Only a response can take its destination from a Via, so for a request the caller must name it.
  UA_REFUSE_IF(ua, network == nullptr, ua::kApiBadArgument);
  SipSdu sdu = SipDsmMakeSdu(&request);
  return send(ua.usUaCxtId, kSipNullU32, kSipNullU32, sdu, *network, false, nullptr);
}

// The transaction layer takes a response without a transaction only as text.
uint32_t SendStatelessResponse(const SipUaObj& ua, const SipMsg& response, const TptNwInfo* given) {
  const auto send = gSipUaLiFns.pfnSipUaLiSlResponseStrInd;
  UA_REFUSE_IF(ua, send == nullptr, ua::kNoLowerSlot);
  TptNwInfo network = given != nullptr ? *given : kTptEmptyNwInfo;
  if (given == nullptr) SIP_TRY(FollowTopVia(ua, response, network));
  SipRefStringPtr text;
  SIP_TRY(SipEncSIPMsg(&gSipSystemMemCp, {}, response, text.out()));
  return send(ua.usUaCxtId, kSipNullU32, kSipNullU32, text.get(), network, false, nullptr);
}

}  // namespace

uint32_t SipUaDimReq(uint16_t context, SipSuConId suConId, SipMethodType method, const SipAppMsg& msg) {
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, ua == nullptr || !SipIsValidMethod(method), kSipBadArgument,
               "enMethod=%u, Return Val=%u, usUaCtxId = %u, pSipAppMsg = %p", Number(method), kSipBadArgument, context,
               ua::Ptr(&msg));
  UA_REFUSE_IF(context, !SipSoftConfigMethodRule(Number(method)).bAllowedOutsideDialog, ua::kUnexpectedMethod,
               "enMethod=%u, Return Val=%u", Number(method), ua::kUnexpectedMethod);
  return ua::Conclude(*ua, kRequest, SendRequest(*ua, suConId, method, msg));
}

uint32_t SipUaDimRsp(uint16_t context, SipSpConId spConId, SipMethodType method, const SipAppMsg& msg) {
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, ua == nullptr || !SipIsValidMethod(method), ua::kApiBadArgument,
               "pSipAppMsg=%p ulSpConId=%u Return Val=%u, usUaCtxId = %u, enMethod = %u", ua::Ptr(&msg),
               Number(spConId), ua::kApiBadArgument, context, Number(method));
  // UPDATE normally belongs to a dialog. Unless its rule allows it outside one, it is answered
  // here only when the context routes such messages to this module.
  const bool allowed = SipSoftConfigMethodRule(Number(method)).bAllowedOutsideDialog ||
                       (method == Method::Update && ua->stAdvCfg.bRoutePureDialogMsgToDim == 1);
  UA_REFUSE_IF(context, !allowed, ua::kUnexpectedMethod, "enMethod=%u, Return Val=%u", Number(method),
               ua::kUnexpectedMethod);
  // No id of a session or transaction is needed: the connection alone tells which request is
  // answered.
  const ua::Send send{context, spConId, SipSuConId::None, kSipNullU32, method, msg};
  ua::Connection connection;
  SIP_TRY(ua::FindConnection(context, spConId, send.ulSuConId, {SipUaCbType::Dim}, connection));
  // The empty event leads HandAnswer to the out-of-dialog module. After a refusal here the peer
  // may already have been sent a 500, so an error does not mean that the request is still open.
  return ua::Conclude(*ua, kResponse, SipUaApmCommonRequestRsp(connection, send, {}));
}

uint32_t SipUaDimSetDeleteTxnInfo(uint16_t context, SipSpConId spConId, bool deleteTxn) {
  ua::Connection connection;
  SIP_TRY(ua::FindConnection(context, spConId, SipSuConId::None, {SipUaCbType::Dim, ua::kApiBadArgument}, connection));
  return SipUaDimSetDeleteTxnFlag(*connection.ua, connection.Index(), deleteTxn);
}

uint32_t SipUaSendMsgStateless(uint16_t context, SipMsg& msg, const TptNwInfo* network) {
  SipUaObj* ua = nullptr;
  SIP_TRY(ua::FindContext(context, ua));
  // The kind of the message alone chooses the path; its method is not checked against the rules,
  // and nothing is tallied.
  const uint32_t result =
      msg.IsRequest() ? SendStatelessRequest(*ua, msg, network) : SendStatelessResponse(*ua, msg, network);
  if (result != kOk) UA_LOG_WARNING(context, "enRetVal=%u", result);
  return result;
}
