#include "app/call/transfer/progress.h"

#include <utility>

#include "app/call/transfer/roles.h"
#include "app/core/engine.h"
#include "app/core/manager_pool.h"
#include "app/subscription/events.h"
#include "app/subscription/feeders.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "message/model/status.h"

namespace {

// The manager that carries the host's handle of the call being replaced.
const SipManager* TakeReplaced(SipManager& call) {
  SipDialogManager& dialog = call.stDialogManager;
  switch (dialog.ulTRRole) {
    case SipTransferRole::ToAttendedTarget: return SipDiaReferOf(call);
    case SipTransferRole::Replacing: return SipMngFind(std::exchange(dialog.ulRefId, kSipNoManager), SipMngType::Call);
    default: return nullptr;
  }
}

}  // namespace

void SipDiaTellTransferor(const SipManager& call, uint32_t status) {
  if (!SipDiaCallsTransferTarget(call)) return;
  const bool isFinal = SipIsFinal(static_cast<int32_t>(status));
  SipSubNotifyProgress(call.stDialogManager.ulRefId,
                       {isFinal ? SipSubStateType::Terminated : SipSubStateType::Active, status});
}

void SipDiaConcludeTransfer(SipManager& call, uint32_t status) {
  const SipManager* replaced = TakeReplaced(call);
  const uint32_t replacedAppId = replaced != nullptr ? replaced->ulAppId : SIP_D_NO_APP_ID;
  const uint32_t appId = call.ulAppId;
  SipDiaTellTransferor(call, status);
  if (replaced == nullptr) return;
  if (const uint32_t result = HostNotify(&SipCallFnS::pfnConnectionReplaced, replacedAppId, appId); result != kOk) {
    APP_LOG_WARNING("SipConnectionReplacedNotification failed lret = %u", result);
  }
}

void SipDiaEndTransferWithCall(const SipManager& call, uint32_t reason) {
  SipManager* refer = SipDiaReferOf(call);
  if (refer == nullptr) return;
  switch (call.stDialogManager.ulTRRole) {
    case SipTransferRole::BlindTransferee:
    case SipTransferRole::AttendedTransferee:
      // The REFER came in this call's dialog, and nothing more can go there.
      EsmStateProc(*refer, {SipSubEvent::Gone});
      break;
    case SipTransferRole::ToBlindTarget:
    case SipTransferRole::ToAttendedTarget:
      SipSubNotifyProgress(refer->ulId,
                           {SipSubStateType::Terminated, reason != 0 ? reason : kSipStatusRequestTerminated});
      break;
    default:
      // Our REFER's subscription outlives the call, whose BYE ends only the dialog's INVITE usage (RFC 5057): a
      // transferee may hang up before its last NOTIFY, and the REFER's own wait ends it when that never comes.
      break;
  }
}
