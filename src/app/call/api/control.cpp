// The exports that answer, refuse, divert, change, end and query a call. The machine decides what goes on the wire.

#include <ucsip/call.h>

#include <algorithm>

#include "app/call/api/entry.h"
#include "app/call/machine/feeders.h"
#include "app/call/reports/connection_info.h"
#include "app/core/manager_pool.h"
#include "app/core/targets.h"
#include "app/subscription/feeders.h"
#include "host/log.h"
#include "media/channel/channel.h"
#include "message/model/status.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

// By SipRejectCause.
constexpr uint32_t kRejectStatuses[] = {
    kSipStatusForbidden,
    kSipStatusNotFound,
    kSipStatusBusyHere,
    kSipStatusNotAcceptableHere,
    kSipStatusTemporarilyUnavailable,
    kSipStatusDecline,
    kSipStatusServerTimeout,
};

constexpr uint32_t kHostModifyAims[] = {
    SIP_E_MODIFY_GENERAL,      SIP_E_MODIFY_ADD_VIDEO, SIP_E_MODIFY_REMOVE_VIDEO,
    SIP_E_MODIFY_PRIVATE_HOLD, SIP_E_MODIFY_HOLD,      SIP_E_MODIFY_RETRIEVE,
    SIP_E_MODIFY_SUSPEND,      SIP_E_MODIFY_RESUME,    SIP_E_MODIFY_OTHER,
};

SipDiversionReasonType DiversionReasonOf(uint32_t divertReason) {
  switch (divertReason) {
    case SIP_E_DIVERT_UNCONDITIONAL: return SipDiversionReasonType::Unconditional;
    case SIP_E_DIVERT_BUSY: return SipDiversionReasonType::UserBusy;
    case SIP_E_DIVERT_NO_ANSWER: return SipDiversionReasonType::NoAnswer;
    default: return SipDiversionReasonType::Deflection;
  }
}

void sipAddDiversionIntoMng(SipManager& call, uint32_t divertReason) {
  std::vector<SipDiversionEntry>& diversions = call.stDialogManager.stDiversionList;
  if (call.stLocalEnd.aszURI[0] == '\0') {
    APP_LOG_ERROR("ZELM_StrLen(pstLocalEnd->aszURI == 0");
  } else if (diversions.size() >= SIP_D_MAX_FORWARDS) {
    APP_LOG_ERROR("SIP_D_DIVERSION_LIST_MAX_CNT <= pstDiaManager->stDiversionList.lDiversionNum ");
  } else {
    const auto reason = static_cast<uint32_t>(DiversionReasonOf(divertReason));
    diversions.push_back({.strDisplayName = call.stLocalEnd.aszDisplayName,
                          .stUri = call.stLocalEnd,
                          .astParams = {{.enType = SipDiversionParamType::Reason, .ulValue = reason}}});
  }
}

uint32_t SipDivertCall(SipManager& call, std::string_view number, uint32_t reason) {
  if (call.stDialogManager.bForWardForbiden) {
    APP_LOG_WARNING("pstDiaManager->bForWardForbiden");
    return SIP_E_ERR_WRONG_STATE;
  }
  const SipUriInfo contact = call.stContactEnd;
  const std::vector<SipDiversionEntry> diversions = call.stDialogManager.stDiversionList;
  SIP_TRY(SipMngGenTarget(call.Line(), number, call.stContactEnd));
  sipAddDiversionIntoMng(call, reason);

  const uint32_t result = SipDiaDivertCall(call);
  if (result == SIP_E_ERR_WRONG_STATE) {  // The call goes on, and needs its own Contact.
    call.stContactEnd = contact;
    call.stDialogManager.stDiversionList = diversions;
  }
  return result;
}

uint32_t SipAbandonConnection(SipManager& call) {
  if (call.stDialogManager.ulTRRole != SipTransferRole::None) {
    SipSubNotifyProgress(call.stDialogManager.ulRefId, {SipSubStateType::Terminated, kSipStatusRequestTerminated});
  }
  return SipDiaAbandonConnection(call);
}

uint32_t SipModifyConnection(SipManager& call, uint32_t aim) {
  if (std::ranges::count(kHostModifyAims, aim) == 0) {
    APP_LOG_ERROR("Unknown type, enAim = %u", aim);
    return SIP_E_ERR_PARAM;
  }
  call.stDialogManager.ulModifyPurpose = aim;
  return SipDiaModifyConnection(call);
}

uint32_t SipGetConnectionInfo(const SipManager& call, SipConnectionInfo* info) {
  if (info == nullptr) {
    APP_LOG_ERROR("param error!");
    return SIP_E_ERR_NO_CONNECTION;
  }
  *info = SipDiaQueriedInfo(call);
  return kOk;
}

// Of any manager: a registrar names itself too.
template <auto Field>
uint32_t GetPeerProduct(uint32_t id, char* buffer, uint32_t size) {
  APP_ENTRY;
  if (buffer == nullptr || size == 0) return SIP_E_ERR_PARAM;
  const SipManager* manager = SipMngTypeOf(id) == SipMngType::Call ? SipDiaFindCall(id) : SipMngFind(id);
  if (manager == nullptr) return SIP_E_ERR_NO_CONNECTION;
  CopyText({buffer, size}, TextOf(manager->stRemoteProduct.*Field));
  return kOk;
}

}  // namespace

uint32_t SIP_AlertConnection(uint32_t ulConnectionId, uint32_t ulAppId, uint32_t enKind, const char* pcText) {
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  return SipDiaActOnCall(ulConnectionId, [&](SipManager& call) {
    call.ulAppId = ulAppId;
    return SipDiaAlertConnection(call, {enKind, TextOrEmpty(pcText)});
  });
}

uint32_t SIP_AccpetConnection(uint32_t ulAppId, uint32_t ulConnectionId) {
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  return SipDiaActOnCall(ulConnectionId, [&](SipManager& call) {
    // A 2xx must carry the answer to the peer's offer, or an offer of ours (RFC 3264 section 5).
    SIP_TRY(SipChanCheckLocalMedia(call.stDialogManager.ulChanSession));
    call.ulAppId = ulAppId;
    return SipDiaAcceptConnection(call);
  });
}

uint32_t SIP_RejectConnection(uint32_t ulConnectionId, uint32_t enCause, uint32_t enReason) {
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  const uint32_t status =
      enCause < std::size(kRejectStatuses) ? kRejectStatuses[enCause] : kSipStatusServerInternalError;
  return SipDiaActOnCall(ulConnectionId, [&](SipManager& call) {
    return SipDiaRejectConnection(call, {status, enReason});
  });
}

uint32_t SIP_DivertCall(uint32_t ulConnectionId, const char* pcNumber, uint32_t enReason) {
  if (pcNumber == nullptr) return SIP_E_ERR_PARAM;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  return SipDiaActOnCall(ulConnectionId, [&](SipManager& call) { return SipDivertCall(call, pcNumber, enReason); });
}

uint32_t SIP_AbandonConnection(uint32_t ulConnectionId) {
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  return SipDiaActOnCall(ulConnectionId, SipAbandonConnection);
}

uint32_t SIP_TearDownConnection(uint32_t ulConnectionId) {
  return SipDiaActOnCall(ulConnectionId, SipDiaTearDownConnection);
}

uint32_t SIP_ModifyConnection(uint32_t ulConnectionId, uint32_t enAim) {
  return SipDiaActOnCall(ulConnectionId, [&](SipManager& call) { return SipModifyConnection(call, enAim); });
}

uint32_t SIP_AccpetModification(uint32_t ulConnectionId) {
  return SipDiaActOnCall(ulConnectionId, SipDiaAcceptModification);
}

uint32_t SIP_RejectModification(uint32_t ulConnectionId, uint32_t enCause) {
  const uint32_t status = enCause == SIP_E_REJECT_DECLINE ? kSipStatusDecline : kSipStatusNotAcceptableHere;
  return SipDiaActOnCall(ulConnectionId, [&](SipManager& call) { return SipDiaRejectModification(call, status); });
}

uint32_t SIP_GetConnectionInfo(uint32_t ulConnectionId, SipConnectionInfo* pstInfo) {
  return SipDiaActOnCall(ulConnectionId, [&](SipManager& call) { return SipGetConnectionInfo(call, pstInfo); });
}

uint32_t SIP_GetRemoteProduct(uint32_t ulConnectionId, char* pcBuffer, uint32_t ulSize) {
  return GetPeerProduct<&SipPeerProduct::aszProducts>(ulConnectionId, pcBuffer, ulSize);
}

uint32_t SIP_GetRemoteProductVersion(uint32_t ulConnectionId, char* pcBuffer, uint32_t ulSize) {
  return GetPeerProduct<&SipPeerProduct::aszVersion>(ulConnectionId, pcBuffer, ulSize);
}
