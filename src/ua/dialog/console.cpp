/*
 * Lets the console count, list, print, release and dump the records of the dialog manager. Each
 * kind of record has a table of callbacks that work on a pool index. The describe callback returns
 * nothing for an index not in use, while the print and release callbacks follow the looked-up
 * pointer unchecked, so an index must pass the first before it goes to the others. The counting
 * and dump functions look the context up themselves and cope with one that has no user agent.
 */
#include "ua/dialog/console.h"

#include "base/console.h"
#include "platform/util/text.h"
#include "ua/core/log.h"
#include "ua/dialog/deletion.h"

// The cast lets enums, flags and signed numbers share one format, so a negative value shows as a
// large positive one. The label is the field as written in the source, member path included.
#define PRINT_FIELD(record, field) SIP_CONSOLE_PRINT("%s: %u\r\n", #field, static_cast<uint32_t>((record).field))
// The text is printed by its length and needs no terminating zero.
#define PRINT_TEXT(name, text) SIP_CONSOLE_PRINT("%s: %.*s\r\n", name, TEXT_ARGS(text))

namespace {

constexpr uint32_t kLogFileId = 147;
// Goes into the diagnostic of the 487 answers that a release from the console causes.
constexpr ua::Site kConsoleSite{kLogFileId, 100};

std::optional<SipUaCbSummary> DescribeDialog(const SipUaObj& ua, uint32_t index) {
  const SipUaDlgCb* dialog = SipUaDlmFindDlgCb(ua, index);
  if (dialog == nullptr) return std::nullopt;
  return SipUaCbSummary{.ulDialogCbIndex = index, .ulState = static_cast<uint32_t>(dialog->enDlgState)};
}

void PrintDialog(const SipUaObj& ua, uint32_t index) {
  const SipUaDlgCb& dialog = *SipUaDlmFindDlgCb(ua, index);
  PRINT_FIELD(dialog, enDlgState);
  PRINT_FIELD(dialog, ulLocalCSeq);
  PRINT_FIELD(dialog, ulInitLocalCSeq);
  PRINT_FIELD(dialog, ulRemoteCSeq);
  PRINT_FIELD(dialog, enCallerType);
  PRINT_FIELD(dialog, enCreator);
  PRINT_FIELD(dialog, ulSsnCBIndex);
  PRINT_FIELD(dialog, ulNumOfSubId);
  for (const uint32_t subscription : dialog.Subscriptions()) SIP_CONSOLE_PRINT("aulSubsIdList: %u\r\n", subscription);
  PRINT_FIELD(dialog, ulFwdSpiralIndex);
  PRINT_FIELD(dialog, ulBwdSpiralIndex);
  PRINT_FIELD(dialog, ulFwdCloneIndex);
  PRINT_FIELD(dialog, ulBwdCloneIndex);
  PRINT_TEXT("stCallId", dialog.stCallId.View());
  PRINT_TEXT("pLocalTag", dialog.LocalTag());
  PRINT_TEXT("pRemoteTag", dialog.RemoteTag());
  PRINT_TEXT("pstrDlgCreateReqBranchId", SipSmView(dialog.pstrDlgCreateReqBranchId));
  PRINT_TEXT("pstrSpclInviteBranchId", SipSmView(dialog.pstrSpclInviteBranchId));
  PRINT_FIELD(dialog, stRouteSet.iNoOfRoutes);
  PRINT_FIELD(dialog, ulHllmTupleMgrId);
  PRINT_FIELD(dialog, ulHllmTimestamp);
  PRINT_FIELD(dialog, iUserOpaqueData);
  PRINT_FIELD(dialog, bCloningAllowed);
  PRINT_FIELD(dialog, bDnsPending);
  PRINT_FIELD(dialog, bOwnRecordRoute);
  PRINT_FIELD(dialog, bAppSuppliedBranch);
  for (const auto& txn : SipUaDlmTransactionsOf(dialog)) SIP_CONSOLE_PRINT("pstTxnInfoList: %u\r\n", txn->ulCurrIdx);
}

std::optional<SipUaCbSummary> DescribeTransaction(const SipUaObj& ua, uint32_t index) {
  const SipUaDlgTxnInfo* txn = SipUaDlmFindDlgTxnInfo(ua, index);
  if (txn == nullptr) return std::nullopt;
  // A transaction is described by the dialog that owns it; ulState keeps its default.
  return SipUaCbSummary{.ulDialogCbIndex = txn->ulDlgObjId};
}

void ReleaseTransaction(SipUaObj& ua, uint32_t index) {
  SipUaDlgTxnInfo& txn = *SipUaDlmFindDlgTxnInfo(ua, index);
  // The owner is looked up while the record still exists, since the drop frees it.
  SipUaDlmDropTxn(*SipUaDlmFindDlgCb(ua, txn.ulDlgObjId), txn, SipUaTerminateMode::Answer);
}

void PrintTransaction(const SipUaObj& ua, uint32_t index) {
  const SipUaDlgTxnInfo& txn = *SipUaDlmFindDlgTxnInfo(ua, index);
  PRINT_FIELD(txn, enTxntype);
  PRINT_FIELD(txn, ulDlgObjId);
  PRINT_FIELD(txn, enOrignator);
  PRINT_FIELD(txn, ulDlgUserObjId);
  PRINT_FIELD(txn, ulPrevIdx);
  PRINT_FIELD(txn, ulNextIdx);
  PRINT_FIELD(txn, ulCurrIdx);
  PRINT_FIELD(txn, ulSuTxnId);
  PRINT_FIELD(txn, ulFlags);
  PRINT_FIELD(txn, ulWaitResultId);
  PRINT_FIELD(txn, iUserOpaqueData);
  PRINT_FIELD(txn.stTxnId, usTxnCtxId);
  PRINT_FIELD(txn.stTxnId, ulTxnObjId);
  PRINT_FIELD(txn.stClientInfo, enRetryOption);
  PRINT_FIELD(txn.stClientInfo, enPendingTxn);
  PRINT_FIELD(txn.stClientInfo, enDlgEventBeforeDnsQuery);
  PRINT_FIELD(txn.stClientInfo, ulHllmTupleMgrId);
}

}  // namespace

// Release runs the full deletion and not a bare free, so pending requests are answered and the
// deletion is reported before the record goes back to the pool.
const SipUaComponentFns kSipUaDlmDialogBlocks{
    .bEnabled = true,
    .pfnPool = [](const SipUaObj& ua) -> const SipLstmListCp* { return ua.pstDlmCxt->stDialogs.List(); },
    .pfnDescribeCb = DescribeDialog,
    .pfnReleaseCb = [](SipUaObj& ua,
                       uint32_t index) { SipUaDlmDeleteDialog(*SipUaDlmFindDlgCb(ua, index), kConsoleSite); },
    .pfnPrintCb = PrintDialog,
};

const SipUaComponentFns kSipUaDlmTransactionBlocks{
    .bEnabled = true,
    .pfnPool = [](const SipUaObj& ua) -> const SipLstmListCp* { return ua.pstDlmCxt->stTransactions.List(); },
    .pfnDescribeCb = DescribeTransaction,
    .pfnReleaseCb = ReleaseTransaction,
    .pfnPrintCb = PrintTransaction,
};

int32_t SipUaDlmCountUsedDlgCb(uint16_t context) {
  const SipUaObj* ua = SipUaFindConfiguredObj(context);
  if (ua == nullptr) return -1;
  int32_t used = 0;
  // Count() gives the slots of the pool, used or not, so the scan visits each slot and adds one
  // where a record is found.
  for (uint32_t index = 0; index < ua->pstDlmCxt->stDialogs.Count(); ++index)
    used += SipUaDlmFindDlgCb(*ua, index) != nullptr;
  return used;
}

int32_t SipUaDlmGetNumOfFreeDlgCbByScan(uint16_t context) {
  const int32_t used = SipUaDlmCountUsedDlgCb(context);
  // A negative count is an error and passes through unchanged. Otherwise the context is known to
  // be configured and can index the list. With 10 slots and 3 in use the result is 7.
  return used < 0 ? used : static_cast<int32_t>(SIP_UA_OBJ_LIST[context].pstDlmCxt->stDialogs.Count()) - used;
}

const SipUaDlgCb* SipUaDlmDumpDlgCb(uint16_t context, uint32_t index, uint32_t& size) {
  const SipUaObj* ua = SipUaFindConfiguredObj(context);
  const SipUaDlgCb* dialog = ua != nullptr ? SipUaDlmFindDlgCb(*ua, index) : nullptr;
  UA_REFUSE_IF(context, dialog == nullptr, nullptr, "pstDlmCb = %p", ua::Ptr(dialog));
  // Set on success alone; after a refusal the caller's value stays. It covers the record itself
  // and not what its pointers lead to, and the pointer returned is the live record, not a copy.
  size = sizeof *dialog;
  return dialog;
}

const SipUaDlgTxnInfo* SipUaDlmDumpDlgTxnInfo(uint16_t context, uint32_t index, uint32_t& size) {
  const SipUaObj* ua = SipUaFindConfiguredObj(context);
  const SipUaDlgTxnInfo* txn = ua != nullptr ? SipUaDlmFindDlgTxnInfo(*ua, index) : nullptr;
  UA_REFUSE_IF(context, txn == nullptr, nullptr, "pstTxnInfo = %p", ua::Ptr(txn));
  size = sizeof *txn;
  return txn;
}
