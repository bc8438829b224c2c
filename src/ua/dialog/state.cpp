/*
 * Changes a dialog's state and does what hangs on the change: the clone timer, the backup notes
 * and the report to the application. SipUaDlmSetDlgState is the way in. It stores the new state
 * first, because the steps after it read the state from the dialog. The timer knows its dialog by
 * index and not by pointer, so the timeout handler looks the dialog up again before it ends the
 * permission to clone.
 */
#include "ua/dialog/state.h"

#include <utility>

#include "ua/core/connections.h"
#include "ua/core/features.h"
#include "ua/core/log.h"
#include "ua/dialog/backup.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 135;
constexpr uint32_t kCloneTimer = 17;

void ReportState(SipUaDlgCb& dialog, DialogState old) {
  const auto report = gSipUaHookFns.pfnSipUaDlgStateInd;
  if (report == nullptr) return;
  const SipUaObj& ua = dialog.Ua();
  const bool isSession = dialog.enCreator == DialogCreator::Invite;
  std::optional<SipUaCbSummary> user;
  if (isSession && dialog.HasSession()) user = gSipUaFeatureFns.stSsm.pfnDescribeCb(ua, dialog.ulSsnCBIndex);
  if (!isSession && dialog.ulNumOfSubId != 0)
    user = gSipUaFeatureFns.stSum.pfnDescribeCb(ua, dialog.Subscriptions().back());
  const SipUaSpConnRec* connection = user ? SipUaFindSpConnRec(ua, user->ulSpConId) : nullptr;
  if (connection == nullptr) return;

  // Only a session can be unsettled. An Active subscription dialog therefore maps to Confirmed at
  // once.
  const bool settled = !isSession || user->bConnected;
  const SipUaAppDlgState from = SipUaDlmGetAppDlgState(old, settled);
  const SipUaAppDlgState to = SipUaDlmGetAppDlgState(dialog.enDlgState, settled);
  // Different internal states can look the same to the application: ClientTrying to ServerTrying
  // is Trying both times and is not reported.
  if (from != to) report(ua.usUaCxtId, user->ulSpConId, connection->ulSuConnId, from, to);
}

}  // namespace

void SipUaDlmSetDlgState(SipUaDlgCb& dialog, DialogState state) {
  const DialogState old = std::exchange(dialog.enDlgState, state);
  if (old == state) return;
  SipUaDlmStopTimer(dialog);
  if (dialog.IsTrying() || dialog.IsEarly()) {
    // Trying forbids cloning and early allows it, with no time limit yet.
    dialog.bCloningAllowed = dialog.IsEarly();
    if (dialog.pstTxnInfoList != nullptr) NoteInviteForBackup(dialog, dialog.pstTxnInfoList->ulCurrIdx);
  } else if (dialog.IsActive()) {
    // Once active, only a dialog that our own request created may still be cloned, and only until
    // the timer fires.
    dialog.bCloningAllowed = dialog.enCallerType == CallerType::Local;
    if (dialog.bCloningAllowed) SipUaDlmStartTimer(dialog);
    ReportBackupChange(dialog, BackupChange::Everything);
  } else if (state == DialogState::Idle && old == DialogState::Active) {
    ReportBackupChange(dialog, BackupChange::Deleted);
  }
  ReportState(dialog, old);
}

SipUaAppDlgState SipUaDlmGetAppDlgState(DialogState state, bool settled) {
  switch (state) {
    case DialogState::Idle: return SipUaAppDlgState::Idle;
    case DialogState::ClientTrying:
    case DialogState::ServerTrying: return SipUaAppDlgState::Trying;
    case DialogState::ClientEarly:
    case DialogState::ServerEarly: return SipUaAppDlgState::Early;
    case DialogState::Active: return settled ? SipUaAppDlgState::Confirmed : SipUaAppDlgState::Confirming;
    case DialogState::Terminate: return SipUaAppDlgState::Terminated;
  }
  return SipUaAppDlgState::Unknown;
}

void SipUaDlmStartTimer(SipUaDlgCb& dialog) {
  const SipUaObj& ua = dialog.Ua();
  dialog.bCloneTimerRunning = true;
  SS_StartRelTimerOfGrp(SipComponent::UserAgent, ua.pstDlmCxt->hdlTimerGrp, dialog.ulDlgCBIndex,
                        SipUaTimerParameter(ua.usUaCxtId, kCloneTimer), ua.stAdvCfg.ulDlmCloneTimerValue);
}

void SipUaDlmStopTimer(SipUaDlgCb& dialog) {
  // The flag makes a second stop, or a stop without a start, do nothing.
  if (!std::exchange(dialog.bCloneTimerRunning, false)) return;
  SS_StopRelTimerOfGrp(SipComponent::UserAgent, dialog.Ua().pstDlmCxt->hdlTimerGrp, dialog.ulDlgCBIndex);
}

void SipUaDlmTimeoutHandler(uint32_t index, uint32_t parameter) {
  const SipUaObj* ua = SipUaFindConfiguredObj(SipUaTimerContext(parameter));
  SipUaDlgCb* dialog = ua != nullptr ? SipUaDlmFindDlgCb(*ua, index) : nullptr;
  UA_REFUSE_IF(SipUaTimerContext(parameter), dialog == nullptr, , "ulDlgCBIndex = %u", index);
  SipUaTraceTimer(*ua, SipUaTimerName(parameter), index);
  // The timer has fired, so a later state change must not try to stop it.
  dialog->bCloneTimerRunning = false;
  dialog->bCloningAllowed = false;
}
