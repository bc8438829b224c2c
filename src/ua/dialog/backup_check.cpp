// Making restored dialogs usable: finding their users, and linking them up again.

#include "base/soft_config.h"
#include "ua/core/connections.h"
#include "ua/core/log.h"
#include "ua/dialog/allocation.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/chains.h"
#include "ua/dialog/deletion.h"
#include "ua/dialog/indications.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 149;

// Collected before any work starts, because the checks can discard dialogs while the caller loops.
// The pointers are to pool slots, which outlast a freed dialog.
std::vector<SipUaDlgCb*> UsedDialogs(const SipUaObj& ua) {
  std::vector<SipUaDlgCb*> dialogs;
  for (uint32_t index = 0; index < ua.pstDlmCxt->stDialogs.Count(); ++index) {
    if (SipUaDlgCb* dialog = SipUaDlmFindDlgCb(ua, index)) dialogs.push_back(dialog);
  }
  return dialogs;
}

bool BelongsTo(const SipUaDlgCb& dialog, const SipUaComponentFns& component, uint32_t user) {
  const std::optional<SipUaCbSummary> block =
      component.bEnabled ? component.pfnDescribeCb(dialog.Ua(), user) : std::nullopt;
  // The link must hold in both directions. If dialog 2 names session 4, but that session names
  // dialog 9, the session is not taken as a user of dialog 2. A disabled component has no users.
  return block && block->ulDialogCbIndex == dialog.ulDlgCBIndex;
}

void SipUaDlmBackupUserCheck(SipUaDlgCb& dialog) {
  if (!BelongsTo(dialog, gSipUaFeatureFns.stSsm, dialog.ulSsnCBIndex)) dialog.ulSsnCBIndex = kSipNullU32;
  // Loops over a copy, since removing an id changes the dialog's own list.
  for (const uint32_t subscription : std::vector(dialog.Subscriptions().begin(), dialog.Subscriptions().end())) {
    if (!BelongsTo(dialog, gSipUaFeatureFns.stSum, subscription)) SipUaDlmRemoveSubsId(dialog, subscription);
  }
  if (!dialog.HasSession() && dialog.ulNumOfSubId == 0) return SipUaDlmDiscardClone(dialog);

  // Makes the whole dialog due for backup again, whatever was pending when it was restored.
  dialog.enBackupState = BackupState::Full;
  dialog.ulBackupMask = kBackupAllItems;
  dialog.bCloningAllowed = true;
  // The session goes first. The first subscription is read only where there is no session, and the
  // return above has then made sure that the list is not empty.
  const DialogUser user = dialog.HasSession() ? DialogUser{DialogUserType::Session, dialog.ulSsnCBIndex}
                                              : DialogUser{DialogUserType::Subscription, dialog.aulSubsIdList[0]};
  const std::optional<SipUaConnIds> ids = SipUaDlmGetSuConAndSpCondId(dialog.Ua(), user);
  if (const auto report = gSipUaHookFns.pfnSipUaBackupDlgInd; report != nullptr && ids) {
    report(dialog.usUaCxtId, ids->ulSuConId, ids->ulSpConId);
  }
}

enum class Role { Head, Spiral, Clone };

// Must run before the links are cleared. An index counts only below the pool size, so kSipNullU32
// means no link. A dialog with both backward links is a clone.
Role StoredRole(const SipUaDlgCb& dialog) {
  const uint32_t count = dialog.Ua().pstDlmCxt->stDialogs.Count();
  if (dialog.ulBwdCloneIndex < count) return Role::Clone;
  return dialog.ulBwdSpiralIndex < count ? Role::Spiral : Role::Head;
}

void Relink(SipUaDlgCb& dialog, Role role) {
  SipUaDlgCb* first = SipUaDlmFirstOfCallId(dialog.Ua(), dialog.stCallId);
  if (first == &dialog) return;
  // A spiral or clone whose head was not restored takes the head's place and is registered under
  // the Call-ID.
  if (first == nullptr || role == Role::Head) {
    if (const uint32_t result = SipUaAllocDlgTableRec(dialog.Ua(), dialog.stCallId, dialog.ulDlgCBIndex)) {
      UA_LOG_ERROR(dialog, "Ret= %u", result);
    }
    return;
  }
  SipUaDlgCb* parent = role == Role::Clone ? first : nullptr;
  // With spirals in use, several heads can share the Call-ID, so a clone looks for the one created
  // by the same branch. If none matches, it joins the spiral chain itself.
  if (parent != nullptr && SipSoftConfigValue(SIP_SOFT_CONFIG_DLG_SPIRAL) != 0) {
    parent = SipUaDlmFindOnChain(first, SipUaDlmNextSpiral, [&](const SipUaDlgCb& head) {
      return SipSmIsStrEqual(head.pstrDlgCreateReqBranchId, dialog.pstrDlgCreateReqBranchId);
    });
  }
  parent != nullptr ? SipUaDlmAddDlgToCloneChain(*parent, dialog) : SipUaDlmAddDlgToSpiralChain(*first, dialog);
}

// The stored links only say what each dialog was. All chains are built anew, so no record can make a loop.
void SipUaDlmCbInterCheck(const SipUaObj& ua) {
  std::vector<std::pair<SipUaDlgCb*, Role>> dialogs;
  for (SipUaDlgCb* dialog : UsedDialogs(ua)) {
    dialogs.emplace_back(dialog, StoredRole(*dialog));
    dialog->ulFwdSpiralIndex = dialog->ulBwdSpiralIndex = dialog->ulFwdCloneIndex = dialog->ulBwdCloneIndex =
        kSipNullU32;
  }
  // Three passes, so that a parent is in place before its dependants look for it, whatever their
  // order in the pool.
  for (const Role pass : {Role::Head, Role::Spiral, Role::Clone}) {
    for (const auto& [dialog, role] : dialogs) {
      if (role == pass) Relink(*dialog, role);
    }
  }
}

}  // namespace

void SipUaDlmReleaseRestoredDlg(SipUaDlgCb& dialog) {
  if (!dialog.bIsUsed) return;
  // Only the dialog that the table finds first for this Call-ID may remove the entry; for a spiral
  // or clone it belongs to another. This comes before the dialog is freed, because that resets the
  // Call-ID.
  if (SipUaDlmFirstOfCallId(dialog.Ua(), dialog.stCallId) == &dialog)
    SipUaFreeDlgTableRec(dialog.Ua(), dialog.stCallId);
  SipUaDlmFreeAllDlgTxnInfo(dialog);
  SipUaDlmFreeDlgCb(dialog);
}

// Pools are rebuilt after records were restored by index, and users are checked once sessions and
// subscriptions can be asked. Any other mode succeeds without doing anything.
uint32_t SipUaDlmBackupCheck(SipBackupModule module, uint16_t context, uint32_t mode) {
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, module != SipBackupModule::Dialog || ua == nullptr, kSipBadArgument, "usUaCxtId = %u", context);
  if (mode == kSipUaBackupRebuildPools) {
    SIP_TRY(SipLstmRebuildSipList(context, ua->pstDlmCxt->stDialogs.List()));
    // With the setting off, ReadTransactions restores no transactions, so their pool needs no
    // rebuilding.
    return BacksUpEarlyDialogs() ? SipLstmRebuildSipList(context, ua->pstDlmCxt->stTransactions.List()) : kOk;
  }
  if (mode == kSipUaBackupCheckUsers) {
    for (SipUaDlgCb* dialog : UsedDialogs(*ua)) SipUaDlmBackupUserCheck(*dialog);
    SipUaDlmCbInterCheck(*ua);
  }
  return kOk;
}
