// The exports that ask for a transfer, and that answer the peer's request for one.

#include <ucsip/transfer.h>

#include <utility>

#include "app/call/api/entry.h"
#include "app/call/transfer/roles.h"
#include "app/core/manager_pool.h"
#include "app/core/targets.h"
#include "app/subscription/feeders.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

constexpr std::string_view kTelScheme = "tel:";

bool IsAttended(uint32_t transferType) {
  return transferType == SIP_E_TRANSFER_ATTENDED || transferType == SIP_E_TRANSFER_ATTENDED_ALT;
}

uint32_t MakeTarget(uint32_t line, const SipDstInfo& request, SipUriInfo& target) {
  if (request.stCallParam.enAim == SIP_E_CALLAIM_IP) {
    APP_LOG_ERROR("SIP_E_CALLAIM_IP NOT supported");
    return SIP_E_ERR_PARAM;
  }
  SIP_TRY(SipMngGenTarget(line, TextOf(request.stCallParam.aszRemoteNum), target));
  if (!IsAttended(request.enTransferType) || target.enScheme != SIP_E_SCHEME_TEL) return kOk;

  // Replaces travels as a header field of the URI, and a tel URI cannot have any.
  std::string number(TextOf(target.aszURI).substr(kTelScheme.size()));
  SIP_TRY(SipMngTargetSuffixDisposal(line, number));
  return SipMngGenTarget(line, number, target);
}

void Bind(SipManager& refer, const SipManager& call, const SipDstInfo& request, const SipUriInfo& target) {
  SipSubMakeReferManager(refer);
  refer.ulAppId = call.ulAppId;
  refer.stContactEnd = call.stContactEnd;
  refer.stRemoteEnd = call.stRemoteEnd;
  refer.stRequestEnd = call.stRequestEnd;
  refer.stSubscribeManager.ulReaderId = call.ulId;
  refer.stSubscribeManager.stReferToEnd = target;
  if (IsAttended(request.enTransferType)) refer.stSubscribeManager.ulConsultConnId = request.ulConsultConnId;
}

// A failure leaves the call as it was.
uint32_t SendRefer(SipManager& call, SipManager& refer, SipTransferRole role) {
  const uint32_t callId = call.ulId;
  const uint32_t referId = refer.ulId;
  SipDialogManager& dialog = call.stDialogManager;
  const SipTransferRole roleBefore = std::exchange(dialog.ulTRRole, role);
  const uint32_t refIdBefore = std::exchange(dialog.ulRefId, referId);
  refer.stSubscribeManager.enTransferType = SipTransferTypeOf(role);

  const uint32_t result = SipSubRequest(refer);
  if (result == kOk) return kOk;
  if (refer.ulId == referId) SipMngFreeManager(refer);
  if (call.ulId == callId) {
    dialog.ulTRRole = roleBefore;
    dialog.ulRefId = refIdBefore;
  }
  return result;
}

uint32_t SipTransferConnection(SipManager& call, uint32_t line, const SipDstInfo& request) {
  if (line >= SIP_D_MAX_LINE) {
    APP_LOG_ERROR("ulConnectionId[%u] or ulLineId[%u] is invalid!", call.ulId, line);
    return SIP_E_ERR_NO_CONNECTION;
  }
  SipUriInfo target;
  SIP_TRY(MakeTarget(line, request, target));
  const SipTransferRole role = SipTransferorRoleOf(request.enTransferType);
  if (role == SipTransferRole::None) {
    APP_LOG_WARNING("Unknown type!");
    return SIP_E_ERR_PARAM;
  }
  if (IsAttended(request.enTransferType) && SipDiaFindCall(request.ulConsultConnId) == nullptr) {
    return SipDiaRefuseId(request.ulConsultConnId, SipDiaDeadId::NoConnection);
  }

  SipManager* refer = SipMngAssignManager(call.Line(), SipMngType::Subscription);
  if (refer == nullptr) {
    APP_LOG_ERROR("SipMngAssignManager fail, Error = %u", kFailed);
    return kFailed;
  }
  Bind(*refer, call, request, target);
  return SendRefer(call, *refer, role);
}

uint32_t SipAccpetTransfer(const SipManager& call) {
  SipManager* refer = SipDiaReferOf(call);
  return refer != nullptr ? SipSubAcceptRefer(*refer) : kFailed;
}

uint32_t SipRejectTransfer(const SipManager& call) {
  SipManager* refer = SipDiaReferOf(call);
  return refer != nullptr ? SipSubRejectRefer(*refer) : kOk;
}

}  // namespace

uint32_t SIP_TransferConnection(uint32_t ulConnectionId, uint32_t ulLineId, const SipDstInfo* pstDstInfo) {
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  if (pstDstInfo == nullptr) {
    APP_LOG_ERROR("pstDstInfo is null!");
    return SIP_E_ERR_PARAM;
  }
  return SipDiaActOnCall(ulConnectionId,
                         [&](SipManager& call) { return SipTransferConnection(call, ulLineId, *pstDstInfo); });
}

uint32_t SIP_AccpetTransfer(uint32_t ulConnectionId) { return SipDiaActOnCall(ulConnectionId, SipAccpetTransfer); }

uint32_t SIP_RejectTransfer(uint32_t ulConnectionId) { return SipDiaActOnCall(ulConnectionId, SipRejectTransfer); }
