// A received CANCEL. The transaction layer answers one that matches a server transaction; any other is matched to a
// dialog's INVITE and answered here.
#include "base/soft_config.h"
#include "ua/api/incoming/answers.h"
#include "ua/api/incoming/arrival.h"
#include "ua/api/result.h"
#include "ua/core/connections.h"
#include "ua/core/log.h"
#include "ua/core/lower_entries.h"
#include "ua/dialog/incoming.h"
#include "ua/out_of_dialog/entries.h"

namespace {

using ua::LowerEvent;
using ua::Warning;

constexpr uint32_t kLogFileId = 162;
// Every refusal of a CANCEL in this class has the same status, so only the warning and the site
// number tell the four cases apart.
constexpr ua::Diagnostic kUnknownCallIdSite{{kLogFileId, 40}, ua::kMpmCancelUnmatched};
constexpr ua::Diagnostic kUnknownTagSite{{kLogFileId, 41}, ua::kMpmCancelUnmatched};
constexpr ua::Diagnostic kTooLateSite{{kLogFileId, 42}, ua::kMpmCancelTooLate};
constexpr ua::Diagnostic kUnknownBranchSite{{kLogFileId, 43}, ua::kMpmCancelUnmatched};

constexpr uint32_t kStatUnmatchedCancel = 97;

// Relies on the order of DialogState: whatever comes before Active counts as still being set up.
bool IsBeingSetUp(const SipUaDlgCb& dialog) { return dialog.enDlgState < ua::DialogState::Active; }

// Its results are 0 exactly when the CANCEL has been answered.
class UnmatchedCancel {
 public:
  // Keeps references to the caller's objects, so it must not outlive the entry call. The unit must
  // already be known to hold a message, since it is dereferenced here.
  UnmatchedCancel(SipUaObj& ua, SipUaTxnId txn, SipSdu& sdu, const TptNwInfo& network)
      : ua_(ua), txn_(txn), sdu_(sdu), cancel_(*sdu.pstSipMsg), network_(network) {}

  // Narrows down in steps: the Call-ID gives a chain of dialogs, tag or branch picks one of them,
  // and the branch then tells whether the INVITE that created the dialog is meant or a later one.
  // A missing Call-ID or From returns an error with no answer sent.
  uint32_t Handle() {
    UA_REFUSE_IF(ua_, cancel_.pCallID == nullptr, ua::kMpmBadHeader);
    uint32_t first = kSipNullU32;
    if (SipUaFindDlgTableRec(ua_, ua::CallIdOf(cancel_), first) != kOk) {
      return Refuse(Warning::CallLegMismatch, kUnknownCallIdSite);
    }
    UA_REFUSE_IF(ua_, cancel_.pFrom == nullptr, ua::kMpmBadHeader);
    SipUaDlgCb* dialog = nullptr;
    SIP_TRY(FindDialog(first, dialog));
    // The tag is tested again because FindDialog, when it goes by branch, has not looked at it.
    if (dialog == nullptr || !IsFromPeerOf(*dialog)) return Refuse(Warning::CancelFromTagMismatch, kUnknownTagSite);
    if (!HasBranch(dialog->pstrDlgCreateReqBranchId)) return CancelReInvite(*dialog);
    CancelFirstInvite(*dialog);
    return kOk;
  }

 private:
  bool HasBranch(const SipString* branch) const { return SipSmIsStrEqual(cancel_.strBranchID, branch); }
  bool IsFromPeerOf(const SipUaDlgCb& dialog) const {
    return SipSmIsStrEqualNoCase(dialog.RemoteTag(), cancel_.pFrom->strTag);
  }

  // The result of the sending is dropped: when an answer cannot go out, the transaction is
  // terminated, which leaves nothing for the caller to do.
  uint32_t Refuse(Warning warning, const ua::Diagnostic& diagnostic) {
    SipUaMpmSendFailResp(ua_, txn_, sdu_, {kSipStatusCallDoesNotExist, warning, diagnostic});
    return kOk;
  }

  void Accept() {
    // A 200 that cannot be sent is only logged, and the INVITE is cancelled all the same.
    if (SipUaMpmSendSuccessResp(ua_, txn_, sdu_) != kOk) UA_LOG_ERROR(ua_, "Failed to send 200 response");
  }

  // Where dialogs may share their tags, only the branch tells them apart.
  uint32_t FindDialog(uint32_t index, SipUaDlgCb*& found) const {
    const bool byBranch = SipSoftConfigIsOn(SIP_SOFT_CONFIG_DLG_SPIRAL);
    while (index != kSipNullU32 && found == nullptr) {
      SipUaDlgCb* dialog = SipUaDlmFindDlgCb(ua_, index);
      UA_REFUSE_IF(ua_, dialog == nullptr, ua::kMpmBrokenChain, "Curr DlgCB = %p", ua::Ptr(dialog));
      const bool matches =
          byBranch ? HasBranch(dialog->pstrDlgCreateReqBranchId) || HasBranch(dialog->pstrSpclInviteBranchId)
                   : IsFromPeerOf(*dialog);
      if (matches) found = dialog;
      index = dialog->ulFwdSpiralIndex;
    }
    return kOk;
  }

  // Null both when no clone is still being set up and when the chain is broken; the second case is
  // logged.
  SipUaDlgCb* FindCloneBeingSetUp(const SipUaDlgCb& dialog) const {
    for (uint32_t index = dialog.ulFwdCloneIndex; index != kSipNullU32;) {
      SipUaDlgCb* clone = SipUaDlmFindDlgCb(ua_, index);
      UA_REFUSE_IF(ua_, clone == nullptr, nullptr, "CurrDlgCBClone = %p", ua::Ptr(clone));
      if (IsBeingSetUp(*clone)) return clone;
      index = clone->ulFwdCloneIndex;
    }
    return nullptr;
  }

  SipUaDlgTxnInfo* FindInvite(const SipUaDlgCb& dialog) const {
    SipUaDlgTxnInfo* invite = SipUaDlmFindTxnInfoByMethodAndType(dialog, SipMethodType::Invite, ua::TxnType::Server);
    UA_REFUSE_IF(ua_, invite == nullptr, nullptr, "RetVal = %u, ulCancelledTxnObjId = %u", ua::kDlmInvalidRecord,
                 kSipNullU32);
    return invite;
  }

  // The answer depends on the matched dialog alone. If it is past its setup the CANCEL is refused
  // as too late, yet a clone that is still being set up has its INVITE cancelled nevertheless.
  void CancelFirstInvite(SipUaDlgCb& matched) {
    SipUaDlgCb* dialog = &matched;
    if (IsBeingSetUp(matched)) {
      Accept();
    } else {
      Refuse(Warning::CancelAfterActive, kTooLateSite);
      dialog = FindCloneBeingSetUp(matched);
    }
    if (SipUaDlgTxnInfo* invite = dialog != nullptr ? FindInvite(*dialog) : nullptr) HandOn(dialog, invite);
  }

  // The CANCEL must carry the branch of the INVITE now pending in the dialog; one for an earlier
  // INVITE is refused. With no pending INVITE the error goes back unanswered. The 200 is sent
  // before the INVITE is ended.
  uint32_t CancelReInvite(SipUaDlgCb& dialog) {
    SipUaDlgTxnInfo* invite = FindInvite(dialog);
    if (invite == nullptr) return ua::kDlmInvalidRecord;
    if (!HasBranch(invite->pSipMsg->strBranchID)) return Refuse(Warning::CancelBranchMismatch, kUnknownBranchSite);
    Accept();
    HandOn(&dialog, invite);
    return kOk;
  }

  void HandOn(SipUaDlgCb* dialog, SipUaDlgTxnInfo* invite) {
    if (dialog->HasClones()) SipUaMpmDlmGetCancelRequestDlgCb(dialog, invite);
    // Both callers pass an INVITE that is not null, so the test is for what the search among the
    // clones leaves. The dialog layer gets two transactions: that of the INVITE and, last, that of
    // the CANCEL.
    if (invite != nullptr) SipUaMpmDlmCancelReq(ua_, invite->ulCurrIdx, invite->stTxnId, sdu_, network_, txn_);
  }

  SipUaObj& ua_;
  const SipUaTxnId txn_;
  SipSdu& sdu_;
  const SipMsg& cancel_;
  const TptNwInfo& network_;
};

}  // namespace

// The transaction layer has already answered this CANCEL, so it only has to reach the dialog
// layer. There is no result, and unusable arguments, an id of the out-of-dialog module among them,
// are logged and dropped.
void SipUaLiSfMatchedCancelInf(uint16_t context, uint32_t uaObjId, SipUaTxnId txn, SipSdu& sdu,
                               const TptNwInfo& network, SipRefString* asd) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  if (ua == nullptr || sdu.pstSipMsg == nullptr || uaObjId == kSipNullU32 || ua::IsDimObject(uaObjId)) {
    UA_LOG_ERROR(context, "pstSipSdu = %p, pstNwInfo = %p, usUaCxtId = %u, ulCancelledUaObjId = %u", ua::Ptr(&sdu),
                 ua::Ptr(&network), context, uaObjId);
    return;
  }
  ua::TraceLowerEvent(context, LowerEvent::MatchedCancel, uaObjId, txn, sdu.pstSipMsg);
  // Must stay in scope until the dialog layer returns: its destructor puts the unit's former
  // hdlAsd back.
  const ua::Arrival arrival(sdu, network, asd);
  SipUaMpmDlmCancelReq(*ua, uaObjId, txn, sdu, network);
}

// A result other than 0 tells the transaction layer that no answer to the CANCEL has gone out.
uint32_t SipUaLiSfUnmatchedCancelInd(uint16_t context, SipUaTxnId txn, SipSdu& sdu, const TptNwInfo& network,
                                     SipRefString* asd) {
  UA_TRACE_ENTRY(context);
  SipUaObj* ua = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, ua == nullptr || sdu.pstSipMsg == nullptr, ua::kMpmBadArgument,
               "pstSipSdu=%p,pstNwInfo=%p, usUaCxtId = %u", ua::Ptr(&sdu), ua::Ptr(&network), context);
  ua::TraceLowerEvent(context, LowerEvent::UnmatchedCancel, kSipNullU32, txn, sdu.pstSipMsg);
  SipUaStat(*ua, kStatUnmatchedCancel);
  const ua::Arrival arrival(sdu, network, asd);
  return UnmatchedCancel(*ua, txn, sdu, network).Handle();
}
