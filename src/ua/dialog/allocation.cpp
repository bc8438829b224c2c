/*
 * Hands out dialog and transaction records from fixed pools and takes them back, with the memory
 * behind a dialog. A dialog is taken first, then given its buffers, and only then can addresses or
 * transactions be put in it; on the way back its transactions go first. Freeing resets a record in
 * place and raises its generation, so a pointer to the slot stays readable while a Watch on it
 * turns false. The pool calls come in pairs with reports of the allocation and the release, which
 * carry the user's opaque value.
 */
#include "ua/dialog/allocation.h"

#include <algorithm>

#include "message/model/header_operations.h"
#include "transport/link_manager/target_resolution.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/message_facts.h"
#include "ua/dialog/state.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 135;

uint32_t CreateOwnBuffer(const SipUaObj& ua, SipBufMemPtr& out) {
  return SipMmCreateBufMem(ua.stAdvCfg.ulDlmInitSizeOfBufClone, ua.stAdvCfg.ulDlmGrowSizeOfBufClone, out.out());
}

// An unset target counts as success and leaves `copy` untouched, so the caller must pass one that
// is already empty.
uint32_t CopyTarget(SipMemCp* memory, const SipContact& target, SipContact& copy) {
  return IsSet(target.uri) ? SipDsmCopyContact(memory, target, copy) : kOk;
}

uint32_t CopyBranch(SipMemCp* memory, const SipString* branch, SipString*& copy) {
  return branch != nullptr ? SipSmCloneString(memory, *branch, copy) : kOk;
}

}  // namespace

// Sets only two fields, because SipUaDlmFreeDlgCb left the rest emptied. SipUaDlmCreateBuffers
// must follow before anything is copied into the dialog's memory.
SipUaDlgCb* SipUaDlmAllocDlgCb(SipUaObj& ua) {
  uint32_t index = kSipNullU32;
  SipUaDlgCb* dialog = ua.pstDlmCxt->stDialogs.Take(index);
  UA_REFUSE_IF(ua, dialog == nullptr, nullptr, "No Free Dialog Cb resources");
  dialog->bIsUsed = true;
  dialog->iUserOpaqueData = SipUaReportCbAlloc(ua, SipUaCbKind::Dialog, index).iUserOpaqueData;
  return dialog;
}

void SipUaDlmInitDlgCb(SipUaObj& ua, uint32_t index) {
  SipUaDlgCb& dialog = *ua.pstDlmCxt->stDialogs.At(index);
  const uint32_t capacity = ua.stDlmMandCfg.ulDlmNumOfUaSubPerDlg;
  // The old generation is read before the assignment overwrites it: a Watch made at generation 4
  // finds 5 and turns false.
  dialog = {.ulGeneration = dialog.ulGeneration + 1, .usUaCxtId = ua.usUaCxtId, .ulDlgCBIndex = index};
  // Each dialog owns a slice of one shared array. With a capacity of 4, dialog 3 has entries 12 to
  // 15. The size_t keeps the product from wrapping at 32 bits.
  dialog.aulSubsIdList = ua.pstDlmCxt->pulSubsIds + size_t{index} * capacity;
  std::fill_n(dialog.aulSubsIdList, capacity, kSipNullU32);
}

void SipUaDlmFreeDlgCb(SipUaDlgCb& dialog) {
  SipUaObj& ua = dialog.Ua();
  const uint32_t index = dialog.ulDlgCBIndex;
  SipUaDlmStopTimer(dialog);
  SipHllmCancelResolve(SipHllmCaller::Dialog, ua.usUaCxtId, index);
  ua.pstDlmCxt->stDialogs.Free(index);
  // The opaque value must be read before the reset wipes it.
  SipUaReportCbFree(ua, SipUaCbKind::Dialog, index, dialog.iUserOpaqueData);
  SipUaDlmInitDlgCb(ua, index);
  // Reported after the reset, which would otherwise wipe the pending deletion. The context and
  // index needed for the notice are set again by then.
  ReportBackupChange(dialog, BackupChange::Deleted);
}

// If the second buffer fails, the first stays with the dialog until the record is reset.
uint32_t SipUaDlmCreateBuffers(SipUaDlgCb& dialog, SipMemCp* shared) {
  const SipUaCxtAdvCfg& sizes = dialog.Ua().stAdvCfg;
  SipMemCp*& same = dialog.pstBufSame.out();
  UA_TRY_AS(dialog, kDlmNoBuffer,
            shared != nullptr ? SipMmRefCopyBufMem(shared, same)
                              : SipMmCreateBufMem(sizes.ulDlmInitSizeOfBufSame, sizes.ulDlmGrowSizeOfBufSame, same));
  UA_TRY_AS(dialog, kDlmNoBuffer, CreateOwnBuffer(dialog.Ua(), dialog.pstBufClone));
  return kOk;
}

// Copies everything into a temporary dialog first, so an early return drops only the new memory.
// Pointers taken earlier into the old memory, such as one to the extend information, are stale
// after success.
uint32_t SipUaDlmReSizeBufClone(SipUaDlgCb& dialog) {
  SipUaDlgCb fresh;
  UA_TRY(dialog, CreateOwnBuffer(dialog.Ua(), fresh.pstBufClone));
  SipMemCp* memory = fresh.pstBufClone.get();
  UA_TRY(dialog, SipDsmCopyFrom(memory, dialog.stRemote, fresh.stRemote));
  UA_TRY(dialog, CopyTarget(memory, dialog.stLocalTarget, fresh.stLocalTarget));
  UA_TRY(dialog, CopyTarget(memory, dialog.stRemoteTarget, fresh.stRemoteTarget));
  if (!dialog.stRouteSet.Items().empty()) {
    UA_TRY(dialog, SipDsmCopyHdr(SipHdrId::Route, memory, &dialog.stRouteSet, &fresh.stRouteSet));
  }
  UA_TRY(dialog, CopyBranch(memory, dialog.pstrSpclInviteBranchId, fresh.pstrSpclInviteBranchId));
  UA_TRY(dialog, CopyBranch(memory, dialog.pstrDlgCreateReqBranchId, fresh.pstrDlgCreateReqBranchId));
  UA_TRY(dialog, SipUaDlmReSizeExtendInfo(dialog, fresh));

  dialog.stRemote = fresh.stRemote;
  dialog.stLocalTarget = fresh.stLocalTarget;
  dialog.stRemoteTarget = fresh.stRemoteTarget;
  dialog.stRouteSet = fresh.stRouteSet;
  dialog.pstrSpclInviteBranchId = fresh.pstrSpclInviteBranchId;
  dialog.pstrDlgCreateReqBranchId = fresh.pstrDlgCreateReqBranchId;
  dialog.pstDlgExtendInfo = fresh.pstDlgExtendInfo;
  // Comes last, since it lets go of the memory that the replaced fields pointed into.
  dialog.pstBufClone = std::move(fresh.pstBufClone);
  UA_LOG_INFO(dialog, "BufClone resize successfull");
  return kOk;
}

SipUaDlgTxnInfo* SipUaDlmAllocDlgTxnInfo(SipUaDlgCb& dialog, TxnType type, DialogUser user, SipMsg& request) {
  uint32_t index = kSipNullU32;
  SipUaDlgTxnInfo* txn = dialog.Ua().pstDlmCxt->stTransactions.Take(index);
  if (txn == nullptr) {
    SipLmRaisePoolAlarm(SipComponent::UserAgent, SipControlBlockKind::DialogTransactionList);
    UA_LOG(dialog, Exhausted, kSipLogNoMemory, "Dialog Transaction Info Object Creation failed");
    return nullptr;
  }
  SipUaDlmAddDlgTxnInfo(dialog, index, type, user, request);
  return txn;
}

void SipUaDlmAddDlgTxnInfo(SipUaDlgCb& dialog, uint32_t index, TxnType type, DialogUser user, SipMsg& request) {
  SipUaObj& ua = dialog.Ua();
  SipUaDlgTxnInfo& txn = *ua.pstDlmCxt->stTransactions.At(index);
  txn.bIsUsed = true;
  txn.ulCurrIdx = txn.ulUaObjId = index;
  txn.enTxntype = type;
  txn.ulDlgObjId = dialog.ulDlgCBIndex;
  txn.enOrignator = user.enType;
  txn.ulDlgUserObjId = user.ulObjId;
  txn.pSipMsg = SipDsmShareMsg(&request);
  txn.iUserOpaqueData = SipUaReportCbAlloc(ua, SipUaCbKind::DialogTransaction, index).iUserOpaqueData;

  // Appending keeps the oldest transaction first, and ForceFullRecord expects the INVITE there.
  // Adding 5 to the list 3, 7 sets the next index of 7 to 5 and the previous index of 5 to 7.
  SipUaDlgTxnInfo* tail = dialog.pstTxnInfoList;
  if (tail == nullptr) {
    dialog.pstTxnInfoList = &txn;
    return;
  }
  while (SipUaDlgTxnInfo* next = SipUaDlmFindDlgTxnInfo(ua, tail->ulNextIdx)) tail = next;
  tail->ulNextIdx = index;
  txn.ulPrevIdx = tail->ulCurrIdx;
}

void SipUaDlmFreeDlgTxnInfo(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn) {
  SipUaObj& ua = dialog.Ua();
  // Done while the record still has its request and index, which the note to the backup needs.
  if (txn.Method() == SipMethodType::Invite && HasBranch(*txn.pSipMsg, dialog.pstrDlgCreateReqBranchId)) {
    NoteInviteReleased(dialog, txn);
  }
  SipUaDlgTxnInfo* previous = SipUaDlmFindDlgTxnInfo(ua, txn.ulPrevIdx);
  SipUaDlgTxnInfo* next = SipUaDlmFindDlgTxnInfo(ua, txn.ulNextIdx);
  // Taking 7 out of 3, 7, 5 joins 3 and 5. Taking out 3 makes 7 the head, with no previous index.
  if (previous != nullptr) {
    previous->ulNextIdx = txn.ulNextIdx;
  } else {
    dialog.pstTxnInfoList = next;
  }
  if (next != nullptr) next->ulPrevIdx = txn.ulPrevIdx;

  SipUaReportCbFree(ua, SipUaCbKind::DialogTransaction, txn.ulCurrIdx, txn.iUserOpaqueData);
  ua.pstDlmCxt->stTransactions.Free(txn.ulCurrIdx);
  txn = {.ulGeneration = txn.ulGeneration + 1};
}

// Freeing the head moves the list on to the next record, so the loop ends with an empty list.
void SipUaDlmFreeAllDlgTxnInfo(SipUaDlgCb& dialog) {
  while (dialog.pstTxnInfoList != nullptr) SipUaDlmFreeDlgTxnInfo(dialog, *dialog.pstTxnInfoList);
}
