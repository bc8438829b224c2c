// Received responses: checked, and handed to the owner of their transaction or else to the dialog of their Call-ID.
#include "message/model/message_factory.h"
#include "ua/api/incoming/arrival.h"
#include "ua/api/incoming/validation.h"
#include "ua/api/result.h"
#include "ua/core/connections.h"
#include "ua/core/headers.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/core/lower_entries.h"
#include "ua/dialog/incoming.h"
#include "ua/dialog/records.h"
#include "ua/out_of_dialog/entries.h"

namespace {

using ua::LowerEvent;

constexpr uint32_t kLogFileId = 162;
constexpr ua::Site kInvalidResponseSite{kLogFileId, 30};

constexpr uint32_t kStatInvalidResponse = 92;

uint32_t DispatchStray(SipUaObj& ua, SipSdu& sdu, const TptNwInfo& network) {
  const SipMsg& response = *sdu.pstSipMsg;
  const bool toInvite = response.MethodType() == SipMethodType::Invite;
  if (toInvite ? response.iStatusCode == kSipStatusTrying : SipIsProvisional(response.iStatusCode)) return kOk;

  uint32_t dialog = kSipNullU32;
  if (const uint32_t lookup = SipUaFindDlgTableRec(ua, ua::CallIdOf(response), dialog)) {
    if (gSipUaHiFns.pfnSipUaUnmatchedRspInd == nullptr) return lookup;
    SipUaHdlUmnatchedRsp(ua, sdu);
    return kOk;
  }
  return toInvite && SipIsSuccess(response.iStatusCode) ? SipUaMpmDlmStrayDlgCfm(ua, dialog, sdu, network)
                                                        : SipUaMpmDlmSlRspHandle(ua, dialog, sdu, network);
}

void SipUaMpmRspHdl(SipUaObj& ua, uint32_t uaObjId, SipUaTxnId txn, SipSdu& sdu, const TptNwInfo& network,
                    SipRefString* asd) {
  const ua::Arrival arrival(sdu, network, asd);
  uint32_t result = kOk;
  if (uaObjId == kSipNullU32) {
    result = DispatchStray(ua, sdu, network);
  } else if (ua::IsDimObject(uaObjId)) {
    result = SipUaMpmDimRsp(ua, txn, ua::DimIndexOf(uaObjId), sdu);
  } else {
    result = SipUaMpmDlmRsp(ua, uaObjId, txn, sdu, network);
  }
  if (result != kOk) UA_LOG_ERROR(ua, "enRetVal=%u", result);
}

// Whether the request of the dialog's transaction `uaObjId` went inside a dialog: its To had a tag.
bool WasSentInsideDialog(const SipUaObj& ua, uint32_t uaObjId) {
  if (uaObjId == kSipNullU32 || ua::IsDimObject(uaObjId)) return false;
  const SipUaDlgTxnInfo* record = SipUaDlmFindDlgTxnInfo(ua, uaObjId);
  const SipNameAddr* to = record != nullptr ? SipDsmGetHdrFromMsg<SipHdrId::To>(*record->pSipMsg) : nullptr;
  return to != nullptr && !to->strTag.Empty();
}

uint32_t Validate(const SipUaObj& ua, uint32_t uaObjId, SipMsg& response) {
  if (!response.bFromNetwork) return kOk;
  const uint32_t result = SipUaMpmRspValidation(ua, response, WasSentInsideDialog(ua, uaObjId));
  if (result != kOk) SipUaStat(ua, kStatInvalidResponse);
  return result;
}

// The transaction is over, so its owner must hear of some final response.
void ReplaceWithError(SipUaObj& ua, uint32_t uaObjId, SipUaTxnId txn, const SipSdu& invalid, const TptNwInfo& network,
                      SipRefString* asd, uint32_t cause) {
  MsgRef error;
  if (const uint32_t result =
          SipDsmCreateRspFromReqMsg(kSipStatusServerInternalError, *invalid.pstSipMsg, error.out())) {
    UA_LOG_ERROR(ua, "enRetVal=%u", result);
    return;
  }
  SipUaUtilAddWarningHdr(ua, ua::Warning::ResponseValidationFailed, *error, asd, {kInvalidResponseSite, cause});
  SipSdu sdu = SipDsmMakeSdu(error.get());
  sdu.stCompInfo = invalid.stCompInfo;
  SipUaMpmRspHdl(ua, uaObjId, txn, sdu, network, asd);
}

}  // namespace

void SipUaLiSfResponseRsp(uint16_t context, uint32_t uaObjId, SipUaTxnId txn, SipSdu& sdu, const TptNwInfo& network,
                          SipRefString* asd) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  if (ua == nullptr || sdu.pstSipMsg == nullptr || uaObjId == kSipNullU32) {
    UA_LOG_ERROR(context, "pstSipSdu = %p, pstNwInfo = %p, usUaCxtId = %u, ulUaObjId = %u", ua::Ptr(&sdu),
                 ua::Ptr(&network), context, uaObjId);
    return;
  }
  SipMsg& response = *sdu.pstSipMsg;
  ua::TraceLowerEvent(context, LowerEvent::Response, uaObjId, txn, &response);

  const uint32_t fault = response.MethodType() != SipMethodType::Extension ? Validate(*ua, uaObjId, response) : kOk;
  if (fault == kOk) {
    SipUaMpmRspHdl(*ua, uaObjId, txn, sdu, network, asd);
  } else if (SipIsFinal(response.iStatusCode)) {
    ReplaceWithError(*ua, uaObjId, txn, sdu, network, asd, fault);
  }
}

void SipUaLiStrayRspInf(uint16_t context, SipSdu& sdu, const TptNwInfo& network, SipRefString* asd) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  if (ua == nullptr || sdu.pstSipMsg == nullptr) {
    UA_LOG_ERROR(context, "pstSipSdu = %p, pstNwInfo = %p, usUaCxtId= %u", ua::Ptr(&sdu), ua::Ptr(&network), context);
    return;
  }
  ua::TraceLowerEvent(context, LowerEvent::StrayResponse, kSipNullU32, {}, sdu.pstSipMsg);
  if (Validate(*ua, kSipNullU32, *sdu.pstSipMsg) == kOk) {
    SipUaMpmRspHdl(*ua, kSipNullU32, {}, sdu, network, asd);
  } else {
    ua::TraceDrop(*ua, *sdu.pstSipMsg, network);
  }
}
