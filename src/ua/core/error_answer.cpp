/*
 * Builds and sends the final responses that the layer gives by itself. SipUaSendErrorAnswer has
 * the response created from the request and completed with its headers, then hands it, or null
 * after a failure, to SipUaSendLocalAnswer. That function shows it to the application's hook,
 * sends it through the registered lower-layer slot and ends the transaction when no answer could
 * leave.
 */
#include "ua/core/error_answer.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "base/identifiers.h"
#include "base/soft_config.h"
#include "message/model/message_factory.h"
#include "ua/core/headers.h"
#include "ua/core/log.h"
#include "ua/core/result.h"

namespace {

constexpr uint32_t kLogFileId = 167;

bool DeletesAfterError() { return SipSoftConfigValue(SIP_SOFT_CONFIG_DELETE_TXN_AFTER_ERROR) != 0; }

uint32_t SendResponse(SipUaObj& ua, SipUaTxnId txn, uint32_t uaObjId, SipMsg& response, SipRefString* asd) {
  // A missing slot comes back as a failure, which makes SipUaSendLocalAnswer end the transaction.
  const auto send = gSipUaLiFns.pfnSipUaLiSfResponseCfm;
  UA_REFUSE_IF(ua, send == nullptr, ua::kNoLowerSlot, "pfnSipUaLiSfResponseCfm not registered");
  SipSdu sdu = SipDsmMakeSdu(&response);
  UA_TRY(ua, send(txn, ua.usUaCxtId, uaObjId, sdu, kSipNullU32, false, asd));
  return kOk;
}

// RFC 6665 section 8.2.2: Allow-Events names the packages that we serve as notifier, not every package whose NOTIFYs
// we take. Without a notifier above us that is only the subscription that a REFER makes.
bool IsServed(const SipEventType& event) {
  return gSipUaHiFns.pfnSipUaSetupSubInd != nullptr || event.iEventPackage == SipEventPackageType::Refer;
}

uint32_t AddServedEvents(const SipEventTypeList& allowed, SipMsg& response) {
  std::vector<SipEventType*> served;
  std::ranges::copy_if(allowed.Items(), std::back_inserter(served),
                       [](const SipEventType* event) { return IsServed(*event); });
  if (served.empty()) return kOk;
  // The list only borrows the vector's pointers, so it has to be cloned into the message before
  // this function returns.
  const SipEventTypeList list{static_cast<int32_t>(served.size()), served.data()};
  return SipDsmCloneHdrToMsg(SipHdrId::AllowEvents, response, &list);
}

}  // namespace

uint32_t SipUaCompleteErrorAnswer(SipUaObj& ua, const ua::ErrorAnswer& answer, SipMsg& response, SipRefString* asd,
                                  std::string_view toTag) {
  if (ua::IsWarningText(answer.enWarning)) {
    SipUaUtilAddWarningHdr(ua, answer.enWarning, response, asd, answer.stDiagnostic);
  }
  if (answer.iStatus == kSipStatusBadEvent && ua.pstAllowEventsCfg != nullptr) {
    const uint32_t result = AddServedEvents(*ua.pstAllowEventsCfg, response);
    if (result != kOk) UA_LOG_WARNING(ua, "enRetVal=%u", result);
  }
  // Under Always a failure to add the header stops the whole answer; under On503 it does not. With
  // the default, a 503 gets the header and a 486 does not.
  if (answer.enRetryAfter == ua::RetryAfter::Always) {
    UA_TRY(ua, SipUaSsmAddRetryAfterHdr(response));
  } else if (answer.enRetryAfter == ua::RetryAfter::On503 && answer.iStatus == kSipStatusServiceUnavailable) {
    if (const uint32_t result = SipUaSsmAddRetryAfterHdr(response)) UA_LOG_WARNING(ua, "enRetVal=%u", result);
  }
  if (response.pTo != nullptr && response.pTo->strTag.Empty()) {
    SipString& tag = response.pTo->strTag;
    // An answer without its To tag still goes out: only a failure to create or send it is reported.
    const uint32_t result =
        toTag.empty() ? SipUtilGenTag(response.pMemCp, tag) : SipSmCopyString(response.pMemCp, toTag, tag);
    if (result != kOk) UA_LOG_WARNING(ua, "enRetVal=%u", result);
  }
  return answer.reasonPhrase.empty() ? kOk : SipDsmSetReasonPhraseToMsg(response, answer.reasonPhrase);
}

uint32_t SipUaBuildErrorAnswer(SipUaObj& ua, const ua::ErrorAnswer& answer, const SipMsg& request, SipRefString* asd,
                               MsgRef& response, std::string_view toTag) {
  // Cleared first and set only at the end, so after any failure the caller holds null and not a
  // half-finished response.
  response.reset();
  MsgRef built;
  UA_TRY(ua, SipDsmCreateRspFromReq(answer.iStatus, request, built.out()));
  SIP_TRY(SipUaCompleteErrorAnswer(ua, answer, *built, asd, toTag));
  response = std::move(built);
  return kOk;
}

uint32_t SipUaSendLocalAnswer(SipUaObj& ua, SipUaTxnId txn, uint32_t uaObjId, const SipMsg& request, SipMsg* response,
                              SipRefString* asd) {
  // Starts as a failure, so a null response goes straight to the termination, and `iStatusCode`
  // below is read only when there is a response.
  uint32_t result = ua::kCreateResponseFailed;
  if (response != nullptr) {
    SipUaReportResponse(ua, &request, *response, asd);
    result = SendResponse(ua, txn, uaObjId, *response, asd);
  }
  // With the delete option on, a 486 that was sent also ends its transaction here; a 200 that was
  // sent does not.
  if (result != kOk || (SipIsFailure(response->iStatusCode) && DeletesAfterError())) {
    SipUaTerminateTxn(ua, txn, uaObjId, SipUaErrorTerminateMode());
  }
  return result;
}

uint32_t SipUaSendErrorAnswer(SipUaObj& ua, SipUaTxnId txn, uint32_t uaObjId, const SipMsg& request, SipRefString* asd,
                              const ua::ErrorAnswer& answer) {
  if (request.MethodType() == SipMethodType::Ack) return kOk;
  MsgRef response;
  // The result can be dropped: a failure leaves `response` null, which SipUaSendLocalAnswer
  // handles.
  SipUaBuildErrorAnswer(ua, answer, request, asd, response);
  return SipUaSendLocalAnswer(ua, txn, uaObjId, request, response.get(), asd);
}

SipUaTerminateMode SipUaErrorTerminateMode() {
  // With the option on, the termination may follow an error answer that has already left, so no
  // second one may be asked for.
  return DeletesAfterError() ? SipUaTerminateMode::Silent : SipUaTerminateMode::Answer;
}
