/*
 * Reports the steps of a transfer to the host, starting from the id of the REFER's subscription
 * manager. That manager's ulReaderId leads to the call in which the REFER was sent or received,
 * and the call supplies the handle that the host knows. For our own REFER the report survives the
 * end of that call; for a received transfer request it does not. An automatic callback request
 * needs no call and is addressed by line.
 */
#include "app/call/transfer/reports.h"

#include "app/call/transfer/roles.h"
#include "app/core/manager_pool.h"
#include "app/core/uri_text.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/text.h"

namespace {

// Finds subscription managers only, so the id of a call is rejected here. The default argument
// puts the calling function's name in the log.
const SipManager* FindRefer(uint32_t referId, const char* function = __builtin_FUNCTION()) {
  const SipManager* refer = SipMngFind(referId, SipMngType::Subscription);
  if (refer == nullptr) HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "Error invalid ssd[%u]", referId);
  return refer;
}

// Accepts null, so a caller can chain it to FindRefer and test just the final result.
const SipManager* CallOf(const SipManager* refer) {
  if (refer == nullptr) return nullptr;
  const uint32_t readerId = refer->stSubscribeManager.ulReaderId;
  if (!SIP_D_LINEARMANAGER(readerId)) APP_LOG_ERROR("invalid readerid[%u]", readerId);
  return SipMngFind(readerId, SipMngType::Call);
}

// Between the first ":" and the first "@"; the whole text when it has no such part.
std::string_view TargetNumber(std::string_view uri) {
  const size_t colon = uri.find(':');
  const size_t at = uri.find('@');
  // The last test rejects an empty part and an "@" that stands before the colon. With the colon at
  // 3 and the "@" at 8, the number is the 4 characters from position 4; with the "@" at 4 nothing
  // lies between, and the whole text is returned.
  if (colon == std::string_view::npos || at == std::string_view::npos || at <= colon + 1) return uri;
  const std::string_view number = uri.substr(colon + 1, at - colon - 1);
  APP_LOG_INFO("[Transfer NUM :%.*s]", TEXT_ARGS(number));
  return number;
}

// Our transfer is reported under the host's handle of its call, which it keeps when the call has ended first.
uint32_t AppIdOf(const SipManager& refer) {
  // The fallback is the handle stored in the REFER manager itself.
  const SipManager* call = SipMngFind(refer.stSubscribeManager.ulReaderId, SipMngType::Call);
  return call != nullptr ? call->ulAppId : refer.ulAppId;
}

}  // namespace

uint32_t SipMngRecvReferSucRspProc(uint32_t referId) {
  APP_LOG_DEBUG("recv refer success rsponse :%#08x ", referId);
  const SipManager* refer = FindRefer(referId);
  if (refer == nullptr) return SIP_E_ERR_PARAM;
  const SipTransferType type = refer->stSubscribeManager.enTransferType;
  // Only SIP_E_TRANSFER_BLIND has this report. Any other type, the other blind variants included,
  // is logged and counts as success.
  if (type == SIP_E_TRANSFER_BLIND) return HostNotify(&SipCallFnS::pfnReferAccepted, AppIdOf(*refer));
  APP_LOG_ERROR("no need handle type, enTransferType = %u", Number(type));
  return kOk;
}

uint32_t SipMngTransferResultProc(uint32_t referId, uint32_t result) {
  APP_LOG_DEBUG("transfer result :%#08x :%u.", referId, result);
  const SipManager* refer = FindRefer(referId);
  if (refer == nullptr) return SIP_E_ERR_PARAM;
  const SipTransferType type = refer->stSubscribeManager.enTransferType;
  // Every type except none is reported, and the type goes along so that the host can tell the
  // variants apart. Without a type nothing is sent and the result is kFailed.
  if (type != SIP_E_TRANSFER_NONE) return HostNotify(&SipCallFnS::pfnTransferResult, AppIdOf(*refer), type, result);
  APP_LOG_ERROR("Unknown type, enTransferType = %u", Number(type));
  return kFailed;
}

uint32_t SipMngRemoteTransferRequestProc(uint32_t referId) {
  APP_LOG_INFO("Transfer request :%#08x", referId);
  const SipManager* refer = FindRefer(referId);
  const SipManager* call = CallOf(refer);
  // This one test covers a missing REFER too, as CallOf passes null through; refer can therefore
  // be used below without a test of its own.
  if (call == nullptr) return SIP_E_ERR_PARAM;

  // Zeroed because the branches below set the type for two roles only; with any other role it
  // stays at its initial value.
  SipDstInfo request{};
  if (call->stDialogManager.ulTRRole == SipTransferRole::BlindTransferee) {
    request.enTransferType = SIP_E_TRANSFER_BLIND;
  } else if (call->stDialogManager.ulTRRole == SipTransferRole::AttendedTransferee) {
    request.enTransferType = SIP_E_TRANSFER_ATTENDED;
    // For an attended transfer the call that carried the REFER is also named as the consultation
    // call, so the host gets the same handle twice.
    request.ulConsultConnId = call->ulAppId;
  }
  CopyText({request.stCallParam.aszRemoteNum, SIP_D_NAME_SIZE},
           TargetNumber(refer->stSubscribeManager.stReferToEnd.aszURI));
  return HostNotify(&SipCallFnS::pfnRemoteTransferRequest, call->ulAppId, &request);
}

uint32_t SipMngACBCallRequestProc(uint32_t referId) {
  const SipManager* refer = FindRefer(referId);
  if (refer == nullptr) return SIP_E_ERR_PARAM;
  char number[SIP_D_NAME_SIZE] = {};
  // The buffer starts zeroed, so the number is an empty string if the URI yields no user part.
  SipMngGetUserFromURI(number, refer->stSubscribeManager.stReferToEnd.WireText());
  return HostNotify(&SipCallFnS::pfnAutoCallbackRequest, refer->Line(), number);
}
