#include "ua/dialog/chains.h"

#include "ua/core/connections.h"

namespace {

using Link = uint32_t SipUaDlgCb::*;

void Append(SipUaDlgCb& member, SipUaDlgCb& added, Link forward, Link backward) {
  SipUaDlgCb* last = &member;
  while (SipUaDlgCb* next = SipUaDlmFindDlgCb(member.Ua(), last->*forward)) last = next;
  last->*forward = added.ulDlgCBIndex;
  added.*backward = last->ulDlgCBIndex;
}

void SetLink(const SipUaObj& ua, uint32_t dialog, Link link, uint32_t value) {
  if (SipUaDlgCb* cb = SipUaDlmFindDlgCb(ua, dialog)) cb->*link = value;
}

// The head of a family gives its place on the spiral chain to its first clone, or else leaves the chain.
void LeaveSpiralChain(SipUaDlgCb& dialog) {
  SipUaObj& ua = dialog.Ua();
  uint32_t forward = dialog.ulFwdSpiralIndex;
  uint32_t backward = dialog.ulBwdSpiralIndex;
  if (SipUaDlgCb* heir = SipUaDlmNextClone(dialog)) {
    heir->ulFwdSpiralIndex = std::exchange(forward, heir->ulDlgCBIndex);
    heir->ulBwdSpiralIndex = std::exchange(backward, heir->ulDlgCBIndex);
  }
  SetLink(ua, dialog.ulBwdSpiralIndex, &SipUaDlgCb::ulFwdSpiralIndex, forward);
  SetLink(ua, dialog.ulFwdSpiralIndex, &SipUaDlgCb::ulBwdSpiralIndex, backward);

  if (SipUaDlmFirstOfCallId(ua, dialog.stCallId) != &dialog) return;
  if (forward == kSipNullU32) {
    SipUaFreeDlgTableRec(ua, dialog.stCallId);
  } else {
    SipUaUpdateDlgTableRec(ua, dialog.stCallId, forward);
  }
}

}  // namespace

SipUaDlgCb* SipUaDlmFirstOfCallId(const SipUaObj& ua, std::string_view callId) {
  uint32_t first = kSipNullU32;
  SipUaFindDlgTableRec(ua, callId, first);
  return SipUaDlmFindDlgCb(ua, first);
}

void SipUaDlmAddDlgToSpiralChain(SipUaDlgCb& member, SipUaDlgCb& added) {
  Append(member, added, &SipUaDlgCb::ulFwdSpiralIndex, &SipUaDlgCb::ulBwdSpiralIndex);
}

void SipUaDlmAddDlgToCloneChain(SipUaDlgCb& member, SipUaDlgCb& added) {
  Append(member, added, &SipUaDlgCb::ulFwdCloneIndex, &SipUaDlgCb::ulBwdCloneIndex);
}

void SipUaDlmRemoveClonedDlg(SipUaDlgCb& dialog) {
  if (dialog.ulBwdCloneIndex == kSipNullU32) LeaveSpiralChain(dialog);
  SetLink(dialog.Ua(), dialog.ulFwdCloneIndex, &SipUaDlgCb::ulBwdCloneIndex, dialog.ulBwdCloneIndex);
  SetLink(dialog.Ua(), dialog.ulBwdCloneIndex, &SipUaDlgCb::ulFwdCloneIndex, dialog.ulFwdCloneIndex);
  dialog.ulFwdSpiralIndex = dialog.ulBwdSpiralIndex = dialog.ulFwdCloneIndex = dialog.ulBwdCloneIndex = kSipNullU32;
}

std::vector<SipUaDlgTxnInfo*> SipUaDlmCopiesOfTxn(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn) {
  std::vector<SipUaDlgTxnInfo*> copies;
  if (!dialog.HasClones() || !txn.stTxnId.IsKnown()) return copies;
  for (const auto& member : SipUaDlmFamilyOf(dialog)) {
    SipUaDlgTxnInfo* other = SipUaDlmFindTxnInfoByMethodAndType(*member, txn.Method(), txn.enTxntype);
    if (other != nullptr && other != &txn && other->stTxnId == txn.stTxnId) copies.push_back(other);
  }
  return copies;
}

void SipUaDlmClearCloneDlgTxnInfo(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn) {
  for (SipUaDlgTxnInfo* copy : SipUaDlmCopiesOfTxn(dialog, txn)) copy->stTxnId = {};
}
