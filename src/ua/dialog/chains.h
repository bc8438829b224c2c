// The spiral chain of a Call-ID and the clone chain of a forked dialog (records.h).
#pragma once

#include "ua/dialog/records.h"

inline SipUaDlgCb* SipUaDlmNextSpiral(const SipUaDlgCb& dialog) {
  return SipUaDlmFindDlgCb(dialog.Ua(), dialog.ulFwdSpiralIndex);
}
inline SipUaDlgCb* SipUaDlmNextClone(const SipUaDlgCb& dialog) {
  return SipUaDlmFindDlgCb(dialog.Ua(), dialog.ulFwdCloneIndex);
}

// The first dialog from `start` on, following `next`, for which `matches` holds; or null.
template <typename Predicate>
SipUaDlgCb* SipUaDlmFindOnChain(SipUaDlgCb* start, SipUaDlgCb* (*next)(const SipUaDlgCb&), Predicate matches) {
  while (start != nullptr && !matches(*start)) start = next(*start);
  return start;
}

// The head of the Call-ID's spiral chain, or null.
SipUaDlgCb* SipUaDlmFirstOfCallId(const SipUaObj& ua, std::string_view callId);

// Both append.
void SipUaDlmAddDlgToSpiralChain(SipUaDlgCb& member, SipUaDlgCb& added);
void SipUaDlmAddDlgToCloneChain(SipUaDlgCb& member, SipUaDlgCb& added);
// Takes the dialog off both chains, and keeps the Call-ID's entry in the table right.
void SipUaDlmRemoveClonedDlg(SipUaDlgCb& dialog);

// The records of other members of the family that stand for the same transaction as `txn`.
std::vector<SipUaDlgTxnInfo*> SipUaDlmCopiesOfTxn(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn);
// The transaction is over: its copies forget it.
void SipUaDlmClearCloneDlgTxnInfo(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn);
