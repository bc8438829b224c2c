// The peer's requests outside dialogs, and the application's answers to them.
#include "base/identifiers.h"
#include "base/soft_config.h"
#include "message/model/equality.h"
#include "ua/api/method_set.h"
#include "ua/core/error_answer.h"
#include "ua/core/headers.h"
#include "ua/core/log.h"
#include "ua/out_of_dialog/entries.h"
#include "ua/out_of_dialog/machine.h"

namespace {

using namespace ua::dim;
using namespace ua::methods;
using ua::Warning;

constexpr uint32_t kLogFileId = kFileId;
constexpr ua::Site kToTagSite{kFileId, 30};
constexpr ua::Site kNoBlockSite{kFileId, 31};
constexpr ua::Site kNoAckSlotSite{kFileId, 32};
constexpr ua::Site kNotTakenSite{kFileId, 33};
constexpr ua::Site kNotIndicatedSite{kFileId, 34};

constexpr uint32_t kStatRequest = 102;
constexpr uint32_t kStatResponseSent = 104;
constexpr uint32_t kStatRequestFailed = 106;

void SipUaDimSendFailRespToTxn(SipUaObj& ua, SipUaTxnId txn, uint32_t uaObjId, const SipSdu& request,
                               const ua::ErrorAnswer& answer) {
  SipUaSendErrorAnswer(ua, txn, uaObjId, *request.pstSipMsg, request.hdlAsd, answer);
}

bool HasMisplacedToTag(const SipMsg& request) {
  return request.pTo != nullptr && !request.pTo->strTag.Empty() &&
         !(kExtension | kBye | kRegister).Has(request.MethodType());
}

// The application's random data leaves a To that is nothing but its tag.
uint32_t CompleteTo(const SipUaObj& ua, const SipMsg& request, SipMsg& response) {
  const bool ownTag = response.usAppIdMark == kSipAppIdMark;
  const SipNameAddr* given = response.pTo;
  UA_REFUSE_IF(ua, ownTag && (given == nullptr || given->strTag.Empty() || given->uri.pValue != nullptr), kBadTo);
  if (ownTag || given == nullptr)
    UA_TRY_AS(ua, kCopyToFailed, SipDsmCloneHdrToMsg(SipHdrId::To, response, request.pTo));
  if (ownTag) response.pTo->strTag = given->strTag;
  if (response.pTo->strTag.Empty()) UA_TRY(ua, SipUtilGenTag(response.pMemCp, response.pTo->strTag));
  return kOk;
}

bool MirrorsRecordRoute(SipMethodType method, int32_t status) {
  if (SipIsSuccess(status)) return (kOptions | kInfo | kNotify).Has(method);
  return method == SipMethodType::Notify && (status == kSipStatusUnauthorized || status == kSipStatusAddressIncomplete);
}

uint32_t CompleteResponse(const SipUaObj& ua, const SipMsg& request, SipMsg& response) {
  UA_REFUSE_IF(ua, !SipDsmIsMethodEqual(*response.pSipMethod, *request.pSipMethod), kWrongMethod, "compare: %p vs %p",
               ua::Ptr(response.pSipMethod), ua::Ptr(request.pSipMethod));
  const auto copy = [&](SipHdrId id) { return SipDsmCloneHdrToMsg(id, response, SipDsmGetHdrFromMsg(id, request)); };
  UA_TRY_AS(ua, kCopyFromFailed, copy(SipHdrId::From));
  SIP_TRY(CompleteTo(ua, request, response));
  UA_TRY_AS(ua, kCopyCSeqFailed, copy(SipHdrId::CSeq));
  if (response.pViaList == nullptr) UA_TRY_AS(ua, kCopyViaFailed, copy(SipHdrId::Via));
  UA_TRY_AS(ua, kCopyCallIdFailed, copy(SipHdrId::CallId));

  const SipMethodType method = request.MethodType();
  const int32_t status = response.iStatusCode;
  UA_TRY_AS(ua, kServerFailed, SipUaDlgUAddServerHeaders(ua, response));
  if (!(kBye | kNotify).Has(method)) UA_TRY_AS(ua, kOrganizationFailed, SipUaDlgUAddOrganizationHeaders(ua, response));
  if (method == SipMethodType::Options && SipIsSuccess(status)) SIP_TRY(SipUaAddOptionsResponseHeaders(ua, response));
  if (request.pRecordRouteList != nullptr && MirrorsRecordRoute(method, status)) {
    UA_TRY_AS(ua, kCopyRecordRouteFailed, copy(SipHdrId::RecordRoute));
  }
  return kOk;
}

// Answers `status` and frees the block, if there is one yet. A 503 carries Retry-After.
void FailRequest(SipUaObj& ua, SipUaTxnId txn, SipSdu& sdu, SipUaDimCb* block, Warning warning, ua::Site site,
                 uint32_t cause, int32_t status = kSipStatusServerInternalError) {
  UA_LOG_ERROR(ua, "enRetVal=%u", cause);
  SipUaStat(ua, kStatRequestFailed);
  const uint32_t owner = block != nullptr && block->stTxnId.IsKnown() ? block->UaObjId() : kSipNullU32;
  SipUaDimSendFailRespToTxn(ua, txn, owner, sdu, {status, warning, {site, cause}});
  if (block != nullptr) SipUaDimFreeDimObject(*block);
}

}  // namespace

void SipUaMpmDimReq(SipUaObj& ua, SipUaTxnId txn, SipSdu& sdu, bool takesToTag) {
  SipUaStat(ua, kStatRequest);
  // RFC 3261 section 12.2.2: a To tag names a dialog, and only a 481 tells the peer that it is gone (RFC 5057).
  if (!takesToTag && HasMisplacedToTag(*sdu.pstSipMsg)) {
    return SipUaDimSendFailRespToTxn(ua, txn, kSipNullU32, sdu,
                                     {kSipStatusCallDoesNotExist, Warning::ToTagInDimRequest, {kToTagSite}});
  }

  SipUaDimCb* block = nullptr;
  const auto fail = [&](Warning warning, ua::Site site, uint32_t cause) {
    FailRequest(ua, txn, sdu, block, warning, site, cause);
  };
  // With our blocks all taken, the peer may be told to try again later (RFC 3261 section 21.5.4).
  if (const uint32_t result = SipUaDimCreateDimObject(ua, SipSuConId::None, sdu, block)) {
    const bool overloaded = SipSoftConfigValue(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED) != 0;
    return FailRequest(ua, txn, sdu, block, Warning::NoDimResources, kNoBlockSite, result,
                       overloaded ? kSipStatusServiceUnavailable : kSipStatusServerInternalError);
  }
  const auto take = gSipUaLiFns.pFnSipUaLiSfRequestAckReq;
  if (take == nullptr) return fail(Warning::RequestAckSlotMissing, kNoAckSlotSite, kSlotEmpty);
  if (const uint32_t result = take(txn, ua.usUaCxtId, block->UaObjId())) {
    return fail(Warning::RequestAckFailed, kNotTakenSite, result);
  }
  block->stTxnId = txn;
  if (const uint32_t result = SipUaDimHandleEvent(*block, Event::TxnReq, sdu)) {
    fail(Warning::DimInternalError, kNotIndicatedSite, result);
  }
}

uint32_t SipUaApmDimRsp(SipUaObj& ua, uint32_t index, SipSdu& sdu) {
  SipUaDimCb* block = SipUaDimFindDimObject(ua, index);
  UA_REFUSE_IF(ua, block == nullptr, kInvalidBlock, "ulDimObjId = %u", index);
  SIP_TRY(CompleteResponse(ua, *block->pSipMsg, *sdu.pstSipMsg));
  SIP_TRY(SipUaDimHandleEvent(*block, Event::UserRsp, sdu));
  SipUaStat(ua, kStatResponseSent);
  return kOk;
}

void SipUaMpmDimServerTimeout(SipUaObj& ua, SipUaTxnId txn, uint32_t index, const SipSdu& sdu) {
  SipUaDimCb* block = SipUaDimFindDimObject(ua, index);
  if (block != nullptr && block->stTxnId == txn) {
    SipUaDimSendServerTimeoutToApp(*block, &sdu);
  } else {
    UA_LOG_ERROR(ua, "ulDimObjId = %u, ulTxnObjId = %u", index, txn.ulTxnObjId);
  }
}
