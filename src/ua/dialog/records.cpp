#include "ua/dialog/records.h"

#include "ua/core/log.h"
#include "ua/core/result.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 135;

template <typename Record>
Record* FindUsed(const SipPool<Record>& pool, uint32_t index) {
  Record* record = pool.At(index);
  return record != nullptr && record->bIsUsed ? record : nullptr;
}

template <typename Predicate>
SipUaDlgTxnInfo* FindTransaction(const SipUaDlgCb* dialog, Predicate matches) {
  SipUaDlgTxnInfo* txn = dialog != nullptr ? dialog->pstTxnInfoList : nullptr;
  while (txn != nullptr && !matches(*txn)) txn = SipUaDlmFindDlgTxnInfo(dialog->Ua(), txn->ulNextIdx);
  return txn;
}

uint32_t IndexOf(const SipUaObj& ua, const SipUaDlgTxnInfo* txn, SipMethodType method, uint32_t& index) {
  index = txn != nullptr ? txn->ulCurrIdx : kSipNullU32;
  UA_REFUSE_IF(ua, txn == nullptr, kDlmInvalidRecord, "Method = %d", Number(method));
  return kOk;
}

template <typename Record>
int32_t PoolCount(uint16_t context, SipPool<Record> SipUaDlmCxt::*pool, uint32_t (*count)(const SipLstmListCp*)) {
  const SipUaObj* ua = SipUaFindObj(context);
  const SipLstmListCp* list = ua != nullptr && ua->pstDlmCxt != nullptr ? (ua->pstDlmCxt->*pool).List() : nullptr;
  return list != nullptr ? static_cast<int32_t>(count(list)) : -1;
}

}  // namespace

SipUaDlgCb* SipUaDlmFindDlgCb(const SipUaObj& ua, uint32_t index) { return FindUsed(ua.pstDlmCxt->stDialogs, index); }

SipUaDlgTxnInfo* SipUaDlmFindDlgTxnInfo(const SipUaObj& ua, uint32_t index) {
  return FindUsed(ua.pstDlmCxt->stTransactions, index);
}

SipMsg* SipUaDlmGetDlgTxnInfoMsg(const SipUaObj& ua, uint32_t index) {
  const SipUaDlgTxnInfo* txn = SipUaDlmFindDlgTxnInfo(ua, index);
  return txn != nullptr ? txn->pSipMsg.get() : nullptr;
}

SipUaDlgTxnInfo* SipUaDlmFindTxnInfoByMethod(const SipUaDlgCb& dialog, SipMethodType method) {
  return FindTransaction(&dialog, [&](const SipUaDlgTxnInfo& txn) { return txn.Method() == method; });
}

SipUaDlgTxnInfo* SipUaDlmFindTxnInfoByMethodAndType(const SipUaDlgCb& dialog, SipMethodType method, TxnType type) {
  return FindTransaction(&dialog,
                         [&](const SipUaDlgTxnInfo& txn) { return txn.Method() == method && txn.enTxntype == type; });
}

uint32_t SipUaDlmGetTxnInfoIdxByMethod(const SipUaObj& ua, uint32_t dialog, SipMethodType method, uint32_t& index) {
  const SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog);
  return IndexOf(ua, cb != nullptr ? SipUaDlmFindTxnInfoByMethod(*cb, method) : nullptr, method, index);
}

uint32_t SipUaDlmGetTxnInfoIdxByMethodAndType(const SipUaObj& ua, uint32_t dialog, SipMethodType method, TxnType type,
                                              uint32_t& index) {
  const SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog);
  return IndexOf(ua, cb != nullptr ? SipUaDlmFindTxnInfoByMethodAndType(*cb, method, type) : nullptr, method, index);
}

uint32_t SipUaDlmTxnInfoCheck(const SipUaObj& ua, uint32_t dialog, uint32_t spTxnId, uint32_t suTxnId,
                              SipUaDlgTxnInfo*& out) {
  out = FindTransaction(SipUaDlmFindDlgCb(ua, dialog), [&](const SipUaDlgTxnInfo& txn) {
    return txn.ulCurrIdx == spTxnId || (suTxnId != kSipNullU32 && txn.ulSuTxnId == suTxnId);
  });
  UA_REFUSE_IF(ua, out == nullptr, kApiBadArgument, "pstCurrDlgTxnIfo:%p, SpTxnId:%u, SuTxnId:%u  ", Ptr(out), spTxnId,
               suTxnId);
  return kOk;
}

uint32_t SipUaDlmSetDlgTxnInfoDelFlag(const SipUaObj& ua, uint32_t dialog, uint32_t spTxnId, uint32_t suTxnId,
                                      bool on) {
  SipUaDlgTxnInfo* txn = nullptr;
  SIP_TRY(SipUaDlmTxnInfoCheck(ua, dialog, spTxnId, suTxnId, txn));
  txn->bDelete = on;
  return kOk;
}

std::vector<Watch<SipUaDlgTxnInfo>> SipUaDlmTransactionsOf(const SipUaDlgCb& dialog) {
  std::vector<Watch<SipUaDlgTxnInfo>> transactions;
  for (auto* txn = dialog.pstTxnInfoList; txn != nullptr; txn = SipUaDlmFindDlgTxnInfo(dialog.Ua(), txn->ulNextIdx)) {
    transactions.emplace_back(*txn);
  }
  return transactions;
}

std::vector<Watch<SipUaDlgCb>> SipUaDlmFamilyOf(SipUaDlgCb& dialog) {
  SipUaDlgCb* member = &dialog;
  while (SipUaDlgCb* older = SipUaDlmFindDlgCb(dialog.Ua(), member->ulBwdCloneIndex)) member = older;
  std::vector<Watch<SipUaDlgCb>> family;
  for (; member != nullptr; member = SipUaDlmFindDlgCb(dialog.Ua(), member->ulFwdCloneIndex))
    family.emplace_back(*member);
  return family;
}

uint32_t SipUaDlmGetHllmTimestamp(SipUaObj& ua) {
  uint32_t& next = ua.pstDlmCxt->ulNextStamp;
  if (next == kSipNullU32) next = 0;
  return next++;
}

int32_t SipUaDlmGetNumOfAllocDlgCb(uint16_t context) {
  return PoolCount(context, &SipUaDlmCxt::stDialogs, SipLstmGetUsedCount);
}

int32_t SipUaDlmGetNumOfFreeDlgCb(uint16_t context) {
  return PoolCount(context, &SipUaDlmCxt::stDialogs, SipLstmGetFreeCount);
}

int32_t SipUaDlmGetNumOfAllocDlgTxnInfo(uint16_t context) {
  return PoolCount(context, &SipUaDlmCxt::stTransactions, SipLstmGetUsedCount);
}

int32_t SipUaDlmGetNumOfFreeDlgTxnInfo(uint16_t context) {
  return PoolCount(context, &SipUaDlmCxt::stTransactions, SipLstmGetFreeCount);
}
