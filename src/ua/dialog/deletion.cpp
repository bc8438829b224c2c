/*
 * Ends dialogs, a subscription's share in them and single transactions, settling the pending
 * requests before the records go. A full deletion notes the dialog as ended, empties its
 * transaction list, reports the deletion and then frees the block. Dropping a subscription ends
 * its own transactions first and the whole dialog only when no user is left. Ending a transaction
 * can reach code that frees the record or the dialog, so watches are tested before either is
 * touched again.
 */
#include "ua/dialog/deletion.h"

#include <algorithm>

#include "ua/core/features.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/allocation.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/chains.h"
#include "ua/dialog/ended.h"
#include "ua/dialog/sending.h"
#include "ua/dialog/user.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 136;
constexpr Site kLastSubscriptionSite{kLogFileId, 100};
// For requests whose user leaves a dialog that may live on with others.
constexpr ErrorAnswer kUserGone{
    kSipStatusRequestTerminated, Warning::DialogTerminating, {{kLogFileId, 110}, kDlmInvalidRecord}};

// Answers a request that is still pending, and abandons one of ours.
void EndTransaction(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, const ErrorAnswer& answer) {
  // One of our own requests takes no answer from us, and a request that has copies in other forks
  // must stay open for them. In both cases the drop decides what happens to the transaction.
  if (txn.IsClient() || !SipUaDlmCopiesOfTxn(dialog, txn).empty()) {
    SipUaDlmDropTxn(dialog, txn, SipUaTerminateMode::Answer);
  } else {
    SipUaDlmSendErrRespToTxn(dialog, txn, answer);
  }
}

void SipUaDlmCleanupDialogUser(SipUaDlgCb& dialog, DialogUser user, bool silent) {
  for (const auto& txn : SipUaDlmTransactionsOf(dialog)) {
    // An entry may be empty by its turn, because ending one transaction can take others with it.
    if (!txn || txn->User() != user) continue;
    silent ? SipUaDlmDropTxn(dialog, *txn, SipUaTerminateMode::Silent) : EndTransaction(dialog, *txn, kUserGone);
  }
}

void ReportAndFree(SipUaDlgCb& dialog) {
  // The report needs the Call-ID, so it comes before the block is freed.
  if (const auto report = gSipUaHookFns.pfnSipUaDlgDeleteInd) report(dialog.usUaCxtId, dialog.stCallId);
  SipUaDlmDiscardClone(dialog);
}

void DetachSubscription(SipUaDlgCb& dialog, uint32_t subscription, bool silent) {
  const Watch alive(dialog);
  SipUaDlmCleanupDialogUser(dialog, {DialogUserType::Subscription, subscription}, silent);
  // Ending the transactions may already have deleted the dialog, and the list below would then be
  // gone.
  if (!alive) return;
  SipUaDlmRemoveSubsId(dialog, subscription);
  // With two subscriptions and no session, removing one keeps the dialog; removing the second ends
  // it.
  if (dialog.ulNumOfSubId == 0 && !dialog.HasSession()) {
    silent ? SipUaDlmDeleteDialogSilently(dialog) : SipUaDlmDeleteDialog(dialog, kLastSubscriptionSite);
  } else if (dialog.IsActive()) {
    ReportBackupChange(dialog, BackupChange::Subscriptions);
  }
}

}  // namespace

void SipUaDlmDeleteDialog(SipUaDlgCb& dialog, Site site) {
  // The flag is set and tested in one step, so a second call while the deletion runs returns at
  // once and cannot free the dialog twice.
  if (std::exchange(dialog.bDeleting, true)) return;
  SipUaDlmNoteEndedDialog(dialog);
  // Takes the head afresh each time, since ending a transaction may change the rest of the list.
  // The loop relies on each turn taking a record off it.
  while (SipUaDlgTxnInfo* txn = dialog.pstTxnInfoList) {
    EndTransaction(dialog, *txn,
                   txn->Method() == SipMethodType::Bye
                       ? ErrorAnswer{kSipStatusOk, Warning::None}
                       : ErrorAnswer{kSipStatusRequestTerminated, Warning::DialogDeleted, {site}});
  }
  ReportAndFree(dialog);
}

void SipUaDlmDeleteDialog(SipUaObj& ua, uint32_t dialog, Site site) {
  SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog);
  UA_REFUSE_IF(ua, cb == nullptr, , "ulDlgCBIndex = %u", dialog);
  SipUaDlmDeleteDialog(*cb, site);
}

// Sends no answers, but the deletion is still reported through the hook.
void SipUaDlmDeleteDialogSilently(SipUaDlgCb& dialog) {
  if (std::exchange(dialog.bDeleting, true)) return;
  SipUaDlmNoteEndedDialog(dialog);
  while (dialog.pstTxnInfoList != nullptr) SipUaDlmDropTxn(dialog, *dialog.pstTxnInfoList, SipUaTerminateMode::Silent);
  ReportAndFree(dialog);
}

void SipUaDlmDeleteAllDialogs(SipUaObj& ua, Site site) {
  // Each slot is looked up anew, so a deletion that takes further dialogs with it does no harm to
  // the scan.
  for (uint32_t index = 0; index < ua.pstDlmCxt->stDialogs.Count(); ++index) {
    if (SipUaDlgCb* dialog = SipUaDlmFindDlgCb(ua, index)) SipUaDlmDeleteDialog(*dialog, site);
  }
}

void SipUaDlmDiscardClone(SipUaDlgCb& clone) {
  // Frees the records without terminating the transactions behind them, and must run while the
  // dialog is still there.
  SipUaDlmFreeAllDlgTxnInfo(clone);
  SipUaDlmRemoveClonedDlg(clone);
  SipUaDlmFreeDlgCb(clone);
}

uint32_t SipUaDlmAddSubsId(SipUaDlgCb& dialog, uint32_t subscription) {
  // With a limit of 4 the fifth subscription gets kListFull and the list stays unchanged.
  UA_REFUSE_IF(dialog, dialog.ulNumOfSubId >= dialog.Ua().stDlmMandCfg.ulDlmNumOfUaSubPerDlg, kListFull,
               "ulNumOfSubId = %u", dialog.ulNumOfSubId);
  dialog.aulSubsIdList[dialog.ulNumOfSubId++] = subscription;
  if (dialog.IsActive()) ReportBackupChange(dialog, BackupChange::Subscriptions);
  return kOk;
}

void SipUaDlmRemoveSubsId(SipUaDlgCb& dialog, uint32_t subscription) {
  const std::span<uint32_t> ids = dialog.Subscriptions();
  // Closes the gap and blanks the tail: removing 8 from {5, 8, 9} leaves {5, 9, null} and a count
  // of 2. Duplicates go together, and an unknown number changes nothing.
  const auto end = std::remove(ids.begin(), ids.end(), subscription);
  std::fill(end, ids.end(), kSipNullU32);
  dialog.ulNumOfSubId = static_cast<uint32_t>(end - ids.begin());
}

void SipUaDlmDeleteSubsId(SipUaDlgCb& dialog, uint32_t subscription) {
  DetachSubscription(dialog, subscription, false);
}

void SipUaDlmDeleteSilentSubsId(SipUaDlgCb& dialog, uint32_t subscription) {
  DetachSubscription(dialog, subscription, true);
}

void SipUaDlmDropTxn(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, SipUaTerminateMode mode) {
  // Both values are read before the record is freed. While another fork holds a copy the id stays
  // empty, so there is no transaction for the call below to end.
  const SipUaTxnId id = SipUaDlmCopiesOfTxn(dialog, txn).empty() ? txn.stTxnId : SipUaTxnId{};
  const uint32_t owner = txn.ulUaObjId;
  SipUaDlmFreeDlgTxnInfo(dialog, txn);
  SipUaTerminateTxn(dialog.Ua(), id, owner, mode);
}

uint32_t SipUaDlmDeleteTxnInfoSilent(SipUaObj& ua, uint32_t dialog, uint32_t spTxnId, uint32_t suTxnId,
                                     uint32_t session) {
  SipUaDlgTxnInfo* txn = nullptr;
  SIP_TRY(SipUaDlmTxnInfoCheck(ua, dialog, spTxnId, suTxnId, txn));
  // The session's callback may free the record, so it is tested again before the drop.
  const Watch alive(*txn);
  if (session != kSipNullU32) {
    // A BYE is not dropped on behalf of a session; the call fails and the record stays.
    UA_REFUSE_IF(ua, txn->Method() == SipMethodType::Bye, kFailed,
                 "SpTxnId:%u, SuTxnId:%u, TxnInfo->SpTxnId:%u, TxnInfo->SuTxnId:%u", spTxnId, suTxnId, txn->ulCurrIdx,
                 txn->ulSuTxnId);
    gSipUaFeatureFns.stSession.pfnTxnDropped(ua, session, *txn);
  }
  if (alive) SipUaDlmDropTxn(*SipUaDlmFindDlgCb(ua, dialog), *txn, SipUaTerminateMode::Silent);
  return kOk;
}
