// Keeping track of what a dialog's next backup record must hold.

#include <algorithm>

#include "base/soft_config.h"
#include "message/model/equality.h"
#include "message/model/header_operations.h"
#include "ua/core/log.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/message_facts.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 149;

// What each BackupChange adds to the mask, where that is all it does.
constexpr uint32_t kAddedItems[] = {
    0,
    0,
    kBackupLocalCSeq | kBackupLocalTarget,
    kBackupLocalTarget,
    kBackupRemoteCSeq | kBackupRemoteTarget,
    kBackupRemoteTarget,
    kBackupLocalCSeq,
    kBackupRemoteCSeq,
    kBackupSubscriptions,
    kBackupSession,
    0,
    kBackupLocalCSeq | kBackupRemoteCSeq | kBackupSession | kBackupSubscriptions | kBackupLocalTarget |
        kBackupRemoteTarget | kBackupSpare,
};

// The order of the cases matters: a recorded INVITE needs the whole dialog, whatever else is
// marked, while a release alone adds just the transaction item.
uint32_t MaskAfterTransactions(const SipUaDlgCb& dialog) {
  const SipUaDlgExtendInfo* info = dialog.pstDlgExtendInfo;
  uint32_t mask = dialog.ulBackupMask;
  if (info == nullptr || !BacksUpEarlyDialogs()) return mask;
  if (info->bInviteRecorded) return kBackupAllItems;
  if (info->bRequestsRecorded) {
    // The target bits are rebuilt from the two flags, whatever the mask held. With a mask of
    // 0x80000 and only the remote target changed, the result is 0x88006: transactions, remote
    // target and both sequence numbers.
    mask &= ~(kBackupLocalTarget | kBackupRemoteTarget);
    if (dialog.bLocalTargetChanged) mask |= kBackupLocalTarget;
    if (dialog.bRemoteTargetChanged) mask |= kBackupRemoteTarget;
    return mask | kBackupTransactions | kBackupLocalCSeq | kBackupRemoteCSeq;
  }
  return info->bInviteReleased ? mask | kBackupTransactions : mask;
}

// Sets one of the marks of the extend information.
SipUaDlgExtendInfo* SipUaDlmUpdateDlgTxnInfoBackupInfo(SipUaDlgCb& dialog, bool SipUaDlgExtendInfo::*mark) {
  // Without memory neither the mark nor the mask changes. Marks add up until SipUaDlmPackData has
  // written them and empties the information.
  SipUaDlgExtendInfo* info = SipUaDlmAllocDlgTxnInfoBackupInfo(dialog);
  if (info == nullptr) return nullptr;
  info->*mark = true;
  dialog.ulBackupMask |= kBackupTransactions;
  return info;
}

}  // namespace

namespace ua {

bool BacksUpTryingDialogs() { return SipSoftConfigIsOn(SIP_SOFT_CONFIG_EARLY_DLG_TXN_BACKUP); }
// Backing up trying dialogs implies backing up early ones, so callers that need either setting can
// ask this alone.
bool BacksUpEarlyDialogs() { return SipSoftConfigIsOn(SIP_SOFT_CONFIG_EARLY_DLG_BACKUP) || BacksUpTryingDialogs(); }

// A trying dialog needs the stronger of the two settings; a dialog that is neither early nor
// trying gives false.
bool IsBackedUpEarly(const SipUaDlgCb& dialog) {
  return dialog.IsEarly() ? BacksUpEarlyDialogs() : dialog.IsTrying() && BacksUpTryingDialogs();
}

void ReportBackupChange(SipUaDlgCb& dialog, BackupChange change) {
  if (!SipBackupIsWatched()) return;
  const BackupState state = change == BackupChange::Everything ? BackupState::Full
                            : change == BackupChange::Deleted  ? BackupState::Deleted
                                                               : BackupState::Changed;
  SipUaDlmUpdateBackupMask(dialog, state, change);
}

// Gives kOk where nothing has to be noted, and an error only when memory runs out.
uint32_t NoteInviteForBackup(SipUaDlgCb& dialog, uint32_t txnInfo) {
  if (!IsBackedUpEarly(dialog)) return kOk;
  SipUaDlgExtendInfo* info = SipUaDlmUpdateDlgTxnInfoBackupInfo(dialog, &SipUaDlgExtendInfo::bInviteRecorded);
  if (info == nullptr) return kSipNoMemory;
  // Set before the change is announced, because WriteTransactions finds the INVITE by this index.
  info->ulTxnInfoIdx = txnInfo;
  // The mark set above makes MaskAfterTransactions choose all items, which fits the full record
  // asked for here.
  if (SipBackupIsWatched()) SipUaDlmUpdateBackupMask(dialog, BackupState::Full, BackupChange::Transactions);
  return kOk;
}

// Does not ask for the dialog's state, since the INVITE may be released when the dialog is no
// longer early. HasTransactionNews lets such a release through as well.
void NoteInviteReleased(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn) {
  if (!BacksUpEarlyDialogs()) return;
  SipUaDlgExtendInfo* info = SipUaDlmUpdateDlgTxnInfoBackupInfo(dialog, &SipUaDlgExtendInfo::bInviteReleased);
  if (info == nullptr) return;
  // The same field held the index of the recorded INVITE, so a release takes its place, and
  // WriteTransactions looks at the release first.
  info->ulTxnInfoIdx = txn.ulCurrIdx;
  ReportBackupChange(dialog, BackupChange::Transactions);
}

void NoteRequestFinished(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn) {
  const SipMsg& request = *txn.pSipMsg;
  if (txn.Method() == SipMethodType::Invite || !dialog.IsEarly() || !BacksUpEarlyDialogs()) return;
  if (SipUaDlmUpdateDlgTxnInfoBackupInfo(dialog, &SipUaDlgExtendInfo::bRequestsRecorded) == nullptr) return;
  // A request without a branch or a usable sequence number gets no entry, but the change is still
  // reported.
  const bool isIdentified = !BranchOf(request).empty() && SequenceOf(request) < kSipCSeqNotSet;
  if (isIdentified && SipUaDlmAddDlgTxnInfoBackupEntry(dialog, BranchOf(request), *request.pCseq) != kOk) return;
  ReportBackupChange(dialog, BackupChange::Transactions);
  // Cleared only after the report, because MaskAfterTransactions reads both flags to choose the
  // target bits.
  dialog.bLocalTargetChanged = dialog.bRemoteTargetChanged = false;
}

}  // namespace ua

void SipUaDlmUpdateBackupMask(SipUaDlgCb& dialog, BackupState state, BackupChange change) {
  switch (change) {
    // Gives 0xFFF7FFFF: transactions join a record only through their own change.
    case BackupChange::Everything: dialog.ulBackupMask = ~uint32_t{kBackupTransactions}; break;
    case BackupChange::Deleted: dialog.ulBackupMask = 0; break;
    case BackupChange::Transactions: dialog.ulBackupMask = MaskAfterTransactions(dialog); break;
    // The table is indexed by the enumerator's value, so both must keep the same order. Bits add
    // up until the next record: LocalCSeq and then Session give 0x2 | 0x20 = 0x22.
    default: dialog.ulBackupMask |= kAddedItems[Number(change)];
  }
  // A full record or a deletion that is still due covers any change.
  if (state < BackupState::Changed || dialog.enBackupState == BackupState::Nothing) dialog.enBackupState = state;
  SipBackupDataChangeNotify(SipBackupModule::Dialog, dialog.usUaCxtId, dialog.ulDlgCBIndex);
}

// The information lives in the dialog's own memory, so SipUaDlmCreateBuffers must have run, and it
// goes when that memory goes.
SipUaDlgExtendInfo* SipUaDlmAllocDlgTxnInfoBackupInfo(SipUaDlgCb& dialog) {
  SipUaDlgExtendInfo*& info = dialog.pstDlgExtendInfo;
  if (info != nullptr) return info;
  info = SipMmNew<SipUaDlgExtendInfo>(dialog.pstBufClone.get());
  UA_REFUSE_IF(dialog, info == nullptr, nullptr);
  // Index 0 is a real transaction record, so "none" has to be set explicitly.
  info->ulTxnInfoIdx = kSipNullU32;
  return info;
}

uint32_t SipUaDlmAddDlgTxnInfoBackupEntry(SipUaDlgCb& dialog, std::string_view branch, const SipCSeq& cseq) {
  SipMemCp* memory = dialog.pstBufClone.get();
  SipUaDlgExtendInfo* info = SipUaDlmAllocDlgTxnInfoBackupInfo(dialog);
  // Filled completely before the list grows, so a failed copy leaves no half-made entry for a
  // later search or record.
  SipUaDlgTxnBackupEntry copy{};
  UA_TRY(dialog, SipSmCopyString(memory, branch, copy.strBranch));
  UA_TRY(dialog, SipDsmCopyHdr(SipHdrId::CSeq, memory, &cseq, &copy.stCSeq));
  SipUaDlgTxnBackupEntry* entry = info != nullptr ? SipListAddNew(memory, info->stRequests) : nullptr;
  if (entry == nullptr) return kSipNoMemory;
  *entry = copy;
  return kOk;
}

bool SipUaDlmFindDlgTxnInfoBackupEntry(const SipUaDlgCb& dialog, const SipMsg& request) {
  if (dialog.pstDlgExtendInfo == nullptr || request.pCseq == nullptr) return false;
  // All three must match. A CANCEL has the branch and sequence number of the request it cancels,
  // and only the method tells them apart.
  return std::ranges::any_of(dialog.pstDlgExtendInfo->stRequests.Items(), [&](const SipUaDlgTxnBackupEntry* entry) {
    return entry->stCSeq.iSequence == SequenceOf(request) && HasBranch(request, &entry->strBranch) &&
           SipDsmIsMethodEqual(entry->stCSeq.method, request.pCseq->method);
  });
}

uint32_t SipUaDlmReSizeExtendInfo(const SipUaDlgCb& dialog, SipUaDlgCb& target) {
  if (dialog.pstDlgExtendInfo == nullptr) return kOk;
  SipUaDlgExtendInfo* copy = SipUaDlmAllocDlgTxnInfoBackupInfo(target);
  if (copy == nullptr) return kSipNoMemory;
  *copy = *dialog.pstDlgExtendInfo;
  // The plain assignment above left the list pointing at entries in the old memory. Taking it out
  // and adding each entry again copies the texts into the target's memory.
  for (const SipUaDlgTxnBackupEntry* entry : std::exchange(copy->stRequests, {}).Items()) {
    SIP_TRY(SipUaDlmAddDlgTxnInfoBackupEntry(target, entry->strBranch, entry->stCSeq));
  }
  return kOk;
}
