/*
 * Runs a dialog's state machine: the current state and the event pick a handler from a table built
 * at compile time, and the handler sends, indicates, refuses or drops the message and moves the
 * dialog on. A Step carries the message, the dialog and the transaction record through the handler
 * and its helpers. Messages from the user may first be completed, while those from the network go
 * straight to the table. Sending or indicating can end the dialog, which is why Enter and the
 * Indicate helpers ask step.alive before they touch it. Handlers also report new CSeqs and targets
 * to the backup.
 */
#include "ua/dialog/machine.h"

#include <array>
#include <utility>

#include "base/soft_config.h"
#include "message/model/header_operations.h"
#include "message/model/message_factory.h"
#include "transport/link_manager/local_addresses.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/allocation.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/completion.h"
#include "ua/dialog/creation.h"
#include "ua/dialog/deletion.h"
#include "ua/dialog/indications.h"
#include "ua/dialog/message_facts.h"
#include "ua/dialog/route_set.h"
#include "ua/dialog/sending.h"
#include "ua/dialog/state.h"

using namespace ua;

namespace {

using enum DialogState;
using enum DialogEvent;

// Each answer below pairs this id with a number of its own; a new answer needs an unused number to
// stay distinguishable.
constexpr uint32_t kLogFileId = 141;

// The peer did nothing wrong but ask too early, so the 500 carries a Retry-After.
// kInviteWhileEarly does the same; the other answers here set none.
constexpr ErrorAnswer kInviteBeforeProvisional{
    kSipStatusServerInternalError, Warning::InviteBeforeProvisional, {{kLogFileId, 100}}, RetryAfter::Always};
constexpr ErrorAnswer kMergedWhileTrying{kSipStatusLoopDetected, Warning::DelayedInvite, {{kLogFileId, 110}}};
constexpr ErrorAnswer kDelayedWhileTrying{kSipStatusServerInternalError, Warning::DelayedInvite, {{kLogFileId, 120}}};
constexpr ErrorAnswer kMergedWhileEarly{kSipStatusLoopDetected, Warning::InviteInServerEarly, {{kLogFileId, 130}}};
constexpr ErrorAnswer kInviteWhileEarly{
    kSipStatusServerInternalError, Warning::InviteInServerEarly, {{kLogFileId, 140}}, RetryAfter::Always};
constexpr ErrorAnswer kOutOfOrder{kSipStatusServerInternalError, Warning::InvalidCSeq, {{kLogFileId, 150}}};
constexpr ErrorAnswer kNoToTag{kSipStatusBadRequest, Warning::NoToTagInDialog, {{kLogFileId, 160}}};
constexpr ErrorAnswer kMergedWhileActive{kSipStatusLoopDetected, Warning::MergedRequest, {{kLogFileId, 180}}};
constexpr ErrorAnswer kTerminated{kSipStatusCallDoesNotExist, Warning::RequestInTerminateState, {{kLogFileId, 170}}};

// One message on its way through the machine.
struct Step {
  SipUaDlgCb& dialog;
  // Handlers use it without a null check, so a handler that can meet an ACK from the network must
  // deal with the ACK before it reaches for the record.
  SipUaDlgTxnInfo* txn;
  DialogEvent event;
  SipSdu& sdu;
  // Bound when the step is built, so `sdu` must stay declared before it. It keeps naming this
  // message even if the SDU is given another one later.
  SipMsg& msg = *sdu.pstSipMsg;
  // Turns false once the dialog is gone; test it after a call that may have ended the dialog.
  Watch<SipUaDlgCb> alive{dialog};

  SipMethodType Method() const { return msg.MethodType(); }
  bool IsAck() const { return Method() == SipMethodType::Ack; }
  // A request counts as soon as it arrives, a response only if it succeeded: a 200 to a re-INVITE
  // moves the target, a 491 to it does not.
  bool RefreshesTarget() const {
    return IsTargetRefresh(Method()) && (msg.IsRequest() || SipIsSuccess(msg.iStatusCode));
  }
};

// What the handlers are made of.

uint32_t SendRequest(Step& step) {
  const uint32_t result = SipUaDlmSendReqToTxn(step.dialog, *step.txn, step.sdu);
  UA_REFUSE_IF(step.dialog, result != kOk, result, "Dialog failed to send request to transaction");
  return kOk;
}

uint32_t SendResponse(Step& step) { return SipUaDlmSendRspToTxn(step.dialog, *step.txn, step.sdu); }

// A dialog that ended earlier in the step is no error: the message is dropped and kOk returned, so
// that Run does not log it as unexpected.
uint32_t IndicateRequest(Step& step) {
  if (!step.alive) return kOk;
  return SipUaDlmSendReqInd(step.dialog, step.txn->enOrignator, step.txn->ulCurrIdx, step.event, step.sdu);
}

uint32_t IndicateResponse(Step& step) {
  return step.alive ? SipUaDlmSendRespInd(step.dialog, *step.txn, step.event, step.sdu) : kOk;
}

// Returns kOk because an answered request has been dealt with; an error here would make Run report
// it as a dropped event. Needs a record, so it must not be reached with an ACK.
uint32_t Refuse(Step& step, const ErrorAnswer& answer) {
  SipUaDlmSendErrRespToTxn(step.dialog, *step.txn, answer);
  return kOk;
}

// Returns kOk even when the dialog is gone, so that a handler can end with it.
uint32_t Enter(Step& step, DialogState state) {
  if (step.alive) SipUaDlmSetDlgState(step.dialog, state);
  return kOk;
}

// An equal number is out of order too: with 7 on record, 6 and 7 are caught and 8 passes. Nothing
// is caught while the check is switched off or while the peer has not yet sent a numbered request.
bool IsOutOfOrder(const Step& step) {
  const uint32_t last = step.dialog.ulRemoteCSeq;
  if (SipSoftConfigValue(SIP_SOFT_CONFIG_STRICT_CHECK_CSEQ) == 0 || last >= kSipCSeqNotSet ||
      SequenceOf(step.msg) > last) {
    return false;
  }
  UA_LOG_ERROR(step.dialog, "cb remote CSeq = %u, received CSeq = %u", last, SequenceOf(step.msg));
  return true;
}

// Separates a second copy of the last request from one that is merely late; the refusals answer
// the first with 482 and the second with 500.
bool RepeatsCSeq(const Step& step) { return SequenceOf(step.msg) == step.dialog.ulRemoteCSeq; }

// RFC 3261 section 8.2.2.2: the dialog's own request again, but not a repeat of it, since it came on another branch.
bool IsMerged(const Step& step) {
  // Without a stored branch, as after a request from an old peer, there is nothing to compare and
  // the request is not taken for merged.
  return step.event == DlgCreateReq_Nw && TagOf(step.msg.pTo).empty() && RepeatsCSeq(step) &&
         step.dialog.pstrDlgCreateReqBranchId != nullptr && !HasBranch(step.msg, step.dialog.pstrDlgCreateReqBranchId);
}

// Once the dialog has a local tag, the peer has to send it back in To. Only methods that can
// create a dialog are held to this, since without the tag they would read as an attempt to create
// another.
bool LacksToTag(const Step& step) {
  return step.event == DlgCreateReq_Nw && TagOf(step.msg.pTo).empty() && !step.dialog.LocalTag().empty();
}

// Sets `changed` on each path, so callers may read it after any success, also when the message
// does not refresh the target.
uint32_t RefreshRemoteTarget(Step& step, bool& changed) {
  changed = false;
  if (!step.RefreshesTarget()) return kOk;
  SIP_TRY(SipUaDlmUpdateRemoteTarget(step.dialog, step.msg, changed));
  // AcceptRequest reports changes of active dialogs only, so for an early one the change is noted
  // on the dialog instead.
  if (IsBackedUpEarly(step.dialog)) step.dialog.bRemoteTargetChanged = changed;
  return kOk;
}

// Callers run IsOutOfOrder first, for the number is taken over here without a further look. The
// target comes before the CSeq, so a target that cannot be stored leaves the old number in place
// and the user uninformed. The backup is told before the user, because the user may end the dialog
// during the indication.
uint32_t AcceptRequest(Step& step) {
  SipUaDlgCb& dialog = step.dialog;
  bool changed = false;
  SIP_TRY(RefreshRemoteTarget(step, changed));
  dialog.ulRemoteCSeq = SequenceOf(step.msg);
  if (dialog.IsActive())
    ReportBackupChange(dialog, changed ? BackupChange::RemoteCSeqAndTarget : BackupChange::RemoteCSeq);
  return IndicateRequest(step);
}

// The first tag stays: later responses do not overwrite it. It is copied into the dialog's own
// buffer because it has to outlive the message.
uint32_t LearnRemoteTag(Step& step) {
  SipUaDlgCb& dialog = step.dialog;
  if (!dialog.RemoteTag().empty()) return kOk;
  UA_REFUSE_IF(dialog, SipSmCopyString(dialog.pstBufClone.get(), TagOf(step.msg.pTo), dialog.stRemote.strTag) != kOk,
               kDlmCopyTagFailed, "Failed to copy Tag (Local or Remote) into Dialog Cb");
  return kOk;
}

// Takes the header from the request kept in the transaction record. The peer builds its route set
// from this copy, so without it later requests would bypass the proxies that asked to stay on the
// path.
uint32_t EchoRecordRoute(Step& step) {
  UA_TRY_AS(step.dialog, kDlmCopyRecordRouteFailed,
            SipDsmCopyHdrsToMsg({SipHdrId::RecordRoute}, *step.txn->pSipMsg, step.msg));
  return kOk;
}

// A Contact made of the call's local address. A provisional response may go without, where `optional`.
uint32_t AddContactFromLinkManager(Step& step, bool optional) {
  SipAddrSpec* uri = nullptr;
  SipHllmGetLocalTarget(step.msg.pMemCp, SipUaDlmAsdOf(step.dialog, step.sdu), uri);
  if (uri == nullptr && optional) return kOk;
  // Where a Contact is required, a missing address does not stop the step here; an empty URI is
  // passed on instead.
  const SipContact offered{
      .uri = uri != nullptr ? *uri : SipAddrSpec{}, .ulExpires = kSipNullU32, .stQValue = kSipNoQValue};
  UA_TRY_AS(step.dialog, kDlmAddContactFailed, SipUaDlmAddNewContactToMsg(step.dialog, step.sdu, &offered));
  return kOk;
}

// Idle

uint32_t SipUaDlm_Idle_DlgCreateReq_App(Step& step) {
  SipUaDlgCb& dialog = step.dialog;
  // The dialog owns the numbering, so whatever number the message brought is overwritten.
  step.msg.pCseq->iSequence = dialog.ulLocalCSeq;
  // A Call-ID already in the message is kept; otherwise the dialog's own is cloned in.
  UA_REFUSE_IF(dialog, !step.msg.pCallID && SipDsmCloneHdrToMsg<SipHdrId::CallId>(step.msg, {dialog.stCallId}) != kOk,
               kDlmCopyCallIdFailed, "DSM Copy Header to Message Failed");
  // Stored before the request goes out, as responses and rejections are later compared with this
  // branch.
  SIP_TRY(SipUaDlmKeepBranch(dialog, step.msg, dialog.pstBufClone, dialog.pstrDlgCreateReqBranchId));
  if (dialog.bAppSuppliedBranch) {
    SIP_TRY(SipUaDlmKeepBranch(dialog, step.msg, dialog.pstBufSame, dialog.pstrSameDlgCreateReqBranchId));
  }
  // At first both pointers name the same INVITE; SipUaDlm_Active_ByPassReq_App moves them apart
  // when a further one is sent.
  if (step.Method() == SipMethodType::Invite) dialog.pstrSpclInviteBranchId = dialog.pstrDlgCreateReqBranchId;
  // A failed send returns at once and leaves the dialog in Idle.
  SIP_TRY(SendRequest(step));
  return Enter(step, ClientTrying);
}

uint32_t SipUaDlm_Idle_DlgCreateReq_Nw(Step& step) {
  SipUaDlgCb& dialog = step.dialog;
  // An old peer may send no branch.
  SipUaDlmKeepBranch(dialog, step.msg, dialog.pstBufClone, dialog.pstrDlgCreateReqBranchId);
  SipUaDlmKeepBranch(dialog, step.msg, dialog.pstBufSame, dialog.pstrSameDlgCreateReqBranchId);
  // The state has to change before the user is told. An answer given from within the indication is
  // looked up under the current state, and Idle has no row for responses.
  Enter(step, ServerTrying);
  const uint32_t result = SipUaDlmSendCreateInd(dialog, *step.txn, step.sdu);
  UA_REFUSE_IF(dialog, result != kOk, result, "Could no dispatch dialog creatinging request to the User");
  // By now the user may have answered or ended the dialog, so both its existence and its backup
  // state are checked again before the session is reported.
  if (step.alive && BacksUpTryingDialogs() && dialog.enBackupState == BackupState::Nothing) {
    ReportBackupChange(dialog, BackupChange::Session);
  }
  return kOk;
}

// The caller, until its request has a final response

template <DialogState Next>
uint32_t SipUaDlm_ClientTrying_DlgCreate1xx2xxResp_Nw(Step& step) {
  // `Next` is ClientEarly for a provisional response and Active for a 2xx. A tag that cannot be
  // copied stops the step, whereas a Contact or route set that cannot be stored is only logged, so
  // the dialog still moves on and the user still gets the response.
  SIP_TRY(LearnRemoteTag(step));
  if (SipUaDlmUpdateContactAndRouteSetFromRsp(step.dialog, step.msg) != kOk) {
    UA_LOG_ERROR(step.dialog, "Could Not Update Contact and RouteSet into Dialog Cb");
  }
  Enter(step, Next);
  return IndicateResponse(step);
}

// The state changes first, so a request the user sends from within the indication already meets
// Terminate, where only a BYE has a row.
uint32_t SipUaDlm_ClientTrying_DlgCreateRejResp_Nw(Step& step) {
  Enter(step, Terminate);
  return IndicateResponse(step);
}

// A NOTIFY that overtakes the 2xx establishes the dialog (RFC 3265, section 3.3.4).
uint32_t SipUaDlm_ClientTrying_NotifyReq_Nw(Step& step) {
  SipUaDlgCb& dialog = step.dialog;
  // This is the one request a dialog accepts in ClientTrying. Anything else, an ACK included, is
  // turned away here without an answer, before the record is used.
  UA_REFUSE_IF(dialog, step.Method() != SipMethodType::Notify || dialog.enCreator == DialogCreator::Invite,
               kUnexpectedMethod, "Expected notify method in request.MethodType present = %d", Number(step.Method()));
  dialog.ulRemoteCSeq = SequenceOf(step.msg);
  SipNameAddr remote{};
  // Copied into a local first, so that a failed copy leaves the dialog's remote party intact. The
  // copy brings the peer's tag with it.
  UA_TRY_AS(dialog, kDlmCopyFromFailed, SipDsmCopyFrom(dialog.pstBufClone.get(), *step.msg.pFrom, remote));
  dialog.stRemote = remote;
  bool changed = false;
  SIP_TRY(SipUaDlmUpdateRemoteTarget(dialog, step.msg, changed));
  // Emptied because the next call appends to whatever the set already holds.
  dialog.stRouteSet = {};
  UA_TRY_AS(dialog, kDlmCopyRecordRouteFailed, SipUaDlmAppendToRouteSet(dialog, RecordRouteOf(step.msg)));
  Enter(step, Active);
  return IndicateRequest(step);
}

// Stricter than its ClientTrying counterpart: if the target or route set cannot be stored, the
// dialog stays in ClientEarly and the user does not get the response.
template <DialogState Next>
uint32_t SipUaDlm_ClientEarly_DlgCreate1xx2xxRespNw_CommonHdl(Step& step) {
  bool changed = false;
  SIP_TRY(LearnRemoteTag(step));
  SIP_TRY(SipUaDlmUpdateRemoteTarget(step.dialog, step.msg, changed));
  SIP_TRY(SipUaDlmSaveRouteSetFromRecordRoute(step.dialog, step.msg));
  Enter(step, Next);
  return IndicateResponse(step);
}

uint32_t SipUaDlm_ClientEarly_DlgCreateRejResp_Nw(Step& step) {
  SipUaDlgCb& dialog = step.dialog;
  // A rejection of the creating request concerns the clones as well, so it is handed to them
  // together and not indicated here. A rejection of some other request takes the path below.
  if (dialog.HasClones() && HasBranch(*step.txn->pSipMsg, dialog.pstrDlgCreateReqBranchId)) {
    SipUaDlmSendFinalRespToClonedDlgs(dialog, step.event, step.sdu);
    return kOk;
  }
  // Remaining subscriptions keep the dialog from ending, but the user gets the rejection either
  // way.
  if (dialog.ulNumOfSubId == 0) Enter(step, Terminate);
  return IndicateResponse(step);
}

// The callee, until it has sent a final response

template <DialogState Next>
uint32_t SipUaDlm_Server_DlgCreate1xx2xxResp_App(Step& step) {
  SipUaDlgCb& dialog = step.dialog;
  // Read before anything is sent, since the state decides below where the Contact may come from.
  const bool isFirst = dialog.enDlgState == ServerTrying;
  // The Contact has three sources, in this order: the user's own, which also becomes the local
  // target; the target kept from an earlier response; the link manager's address. Only a first
  // provisional response may go without: a first 180 may lack one, a 200 or a later 183 may not.
  if (ContactOf(step.msg) != nullptr) {
    bool changed = false;
    SIP_TRY(SipUaDlmUpdateLocalTarget(dialog, step.msg, changed));
    SipUaDlmMarkCompressed(step.sdu, dialog.stLocalTarget);
  } else if (!isFirst && IsSet(dialog.stLocalTarget.uri)) {
    UA_TRY_AS(dialog, kDlmCopyContactFailed, SipUaDlmAddLocalTarget(dialog, step.msg));
  } else {
    SIP_TRY(AddContactFromLinkManager(step, isFirst && SipIsProvisional(step.msg.iStatusCode)));
  }
  // A Record-Route the user has put in is left as it is.
  if (RecordRouteOf(step.msg) == nullptr) SIP_TRY(EchoRecordRoute(step));
  // The state changes only after a successful send, so a failure leaves the dialog where it was.
  SIP_TRY(SendResponse(step));
  return Enter(step, Next);
}

uint32_t SipUaDlm_ServerTrying_DlgCreateRejResp_App(Step& step) {
  SIP_TRY(SendResponse(step));
  return Enter(step, Terminate);
}

// An INVITE is judged by its number. With 5 on record, INVITE 6 is a new request and is told to
// retry later, 5 is a merged copy and gets 482, and 4 is late and gets 500. Other methods take the
// last two answers even when their number is higher.
uint32_t SipUaDlm_ServerTrying_DlgCreateReq_Nw(Step& step) {
  if (step.Method() == SipMethodType::Invite && SequenceOf(step.msg) > step.dialog.ulRemoteCSeq) {
    return Refuse(step, kInviteBeforeProvisional);
  }
  return Refuse(step, RepeatsCSeq(step) ? kMergedWhileTrying : kDelayedWhileTrying);
}

uint32_t SipUaDlm_ServerEarly_DlgCreateRejResp_App(Step& step) {
  const SipUaDlgCb& dialog = step.dialog;
  const uint32_t result = SendResponse(step);
  // The rejected request may itself be counted. In a dialog that no INVITE created, one
  // subscription and no session means that nothing else is left, while two subscriptions keep the
  // dialog. After an INVITE any subscription at all keeps it.
  const bool othersRemain = dialog.enCreator == DialogCreator::Invite ? dialog.ulNumOfSubId != 0
                                                                      : dialog.HasSession() || dialog.ulNumOfSubId != 1;
  if (!othersRemain) Enter(step, Terminate);
  // Handed on only now, so that even a failed send ends the dialog.
  return result;
}

// No INVITE is accepted while the first is unanswered: the same number gets 482, any other 500
// with Retry-After. Other creating methods, such as SUBSCRIBE, only have to be in order.
uint32_t SipUaDlm_ServerEarly_DlgCreateReq_Nw(Step& step) {
  if (step.Method() == SipMethodType::Invite)
    return Refuse(step, RepeatsCSeq(step) ? kMergedWhileEarly : kInviteWhileEarly);
  return IsOutOfOrder(step) ? Refuse(step, kOutOfOrder) : AcceptRequest(step);
}

// Messages that pass through

uint32_t SipUaDlm_Early_ByPassReq_Nw(Step& step) {
  // An ACK must not be answered and has no record, so it is turned away before a Refuse can be
  // reached.
  UA_REFUSE_IF(step.dialog, step.IsAck(), kDlmUnexpectedAck);
  if (IsOutOfOrder(step)) return Refuse(step, kOutOfOrder);
  return LacksToTag(step) ? Refuse(step, kNoToTag) : AcceptRequest(step);
}

uint32_t SipUaDlm_Early_ByPassResp_Nw(Step& step) {
  bool changed = false;
  SIP_TRY(RefreshRemoteTarget(step, changed));
  return IndicateResponse(step);
}

uint32_t SipUaDlm_ByPassResp_App(Step& step) {
  SipUaDlgCb& dialog = step.dialog;
  // In a terminated dialog, a Contact supplied by the user goes out unaltered and the local target
  // is left alone.
  const bool keepsTarget = dialog.enDlgState == Terminate && ContactOf(step.msg) != nullptr;
  if (step.RefreshesTarget() && !keepsTarget) SIP_TRY(SipUaDlmRefreshLocalTarget(dialog, step.msg));
  SIP_TRY(EchoRecordRoute(step));
  const uint32_t result = SendResponse(step);
  // The exchange stands last on purpose: while the dialog is early it is not evaluated, and the
  // flag survives until a message of the established dialog can report it.
  if (step.alive && !dialog.IsEarly() && std::exchange(dialog.bLocalTargetChanged, false)) {
    ReportBackupChange(dialog, BackupChange::LocalTarget);
  }
  return result;
}

uint32_t SipUaDlm_Active_AckReq_App(Step& step) {
  // Sending may already remove the record, so it is watched and freed below only if it still
  // exists. The ACK to a 2xx belongs to no transaction, hence the stateless send.
  const Watch ack(*step.txn);
  UA_TRY(step.dialog, SipUaDlmSendStateless(step.dialog, ack->ulDlgUserObjId, step.sdu, step.dialog.stNwInfo,
                                            (ack->ulFlags & kDlgUFlagReportEncoded) != 0));
  if (ack) SipUaDlmFreeDlgTxnInfo(step.dialog, *ack);
  return kOk;
}

uint32_t SipUaDlm_Active_ByPassReq_App(Step& step) {
  SipUaDlgCb& dialog = step.dialog;
  if (step.IsAck()) return SipUaDlm_Active_AckReq_App(step);
  if (step.Method() == SipMethodType::Invite) {
    // The 2xx of the last two INVITEs may still be repeated.
    if (dialog.pstrSpclInviteBranchId != nullptr) dialog.pstrDlgCreateReqBranchId = dialog.pstrSpclInviteBranchId;
    // The newest branch takes this slot after the previous one has moved to the other. After
    // INVITEs a, b and c, pstrDlgCreateReqBranchId names b and pstrSpclInviteBranchId names c.
    // Swapping the two steps would lose b.
    SIP_TRY(SipUaDlmKeepBranch(dialog, step.msg, dialog.pstBufClone, dialog.pstrSpclInviteBranchId));
  }
  const uint32_t result = SendRequest(step);
  if (!step.alive) return result;
  // Reading the flag also clears it, so one target change is reported once. The report is made
  // even if the send failed, provided the dialog still exists.
  const bool changed = std::exchange(dialog.bLocalTargetChanged, false);
  ReportBackupChange(dialog, changed ? BackupChange::LocalCSeqAndTarget : BackupChange::LocalCSeq);
  return result;
}

uint32_t SipUaDlm_Active_ByPassReq_Nw(Step& step) {
  SipUaDlgCb& dialog = step.dialog;
  // An ACK has no record to name its user, so it goes to the session with a null index.
  if (step.IsAck()) return SipUaDlmSendReqInd(dialog, DialogUserType::Session, kSipNullU32, step.event, step.sdu);
  // Has to precede the order check. A merged request repeats the CSeq, so that check would answer
  // it with 500 or drop it in silence.
  if (IsMerged(step)) return Refuse(step, kMergedWhileActive);
  if (IsOutOfOrder(step)) {
    // With 8 on record, a second INVITE 8 is dropped without an answer, while INVITE 7 or INFO 8
    // gets 500.
    if (step.Method() != SipMethodType::Invite || !RepeatsCSeq(step)) return Refuse(step, kOutOfOrder);
    SipUaDlmDropTxn(dialog, *step.txn, SipUaTerminateMode::Silent);  // Its 2xx is being repeated anyway.
    return kOk;
  }
  if (LacksToTag(step)) return Refuse(step, kNoToTag);
  // Applies only on the subscribing side, where one SUBSCRIBE may fork and several notifiers may
  // turn up.
  if (step.Method() == SipMethodType::Notify && dialog.enCallerType == CallerType::Local &&
      dialog.enCreator == DialogCreator::Subscribe) {
    dialog.bCloningAllowed = true;
  }
  return AcceptRequest(step);
}

uint32_t SipUaDlm_Active_ByPassResp_Nw(Step& step) {
  SipUaDlgCb& dialog = step.dialog;
  bool changed = false;
  SIP_TRY(RefreshRemoteTarget(step, changed));
  if (changed) ReportBackupChange(dialog, BackupChange::RemoteTarget);
  // The 2xx to the first SUBSCRIBE, after a NOTIFY established the dialog.
  if (step.Method() == SipMethodType::Subscribe && SipIsSuccess(step.msg.iStatusCode) &&
      HasBranch(step.msg, dialog.pstrDlgCreateReqBranchId) && RecordRouteOf(step.msg) != nullptr) {
    // Replaces the route set taken from the NOTIFY. A 2xx without Record-Route leaves that set in
    // force.
    SIP_TRY(SipUaDlmSaveRouteSetFromRecordRoute(dialog, step.msg));
  }
  return IndicateResponse(step);
}

// An ACK is swallowed as handled, because it takes no answer and has no record to refuse it with.
uint32_t SipUaDlm_Terminate_ByPassReq_Nw(Step& step) { return step.IsAck() ? kOk : Refuse(step, kTerminated); }

using Handler = uint32_t (*)(Step& step);

// One row covers the events from first to last, both included, so its meaning depends on the order
// in which DialogEvent declares them. An event inserted between the two falls under the row's
// handler unasked.
struct Transition {
  DialogState enState;
  DialogEvent enFirstEvent;
  DialogEvent enLastEvent;
  Handler pfnHandle;
};

// A pair without a row fails in Run. In ClientTrying, for example, nothing from the user has a
// row, so a dialog that still awaits its first response takes no further request from above.
constexpr Transition kTransitions[] = {
    {Idle, DlgCreateReq_App, DlgCreateReq_App, SipUaDlm_Idle_DlgCreateReq_App},
    {Idle, DlgCreateReq_Nw, DlgCreateReq_Nw, SipUaDlm_Idle_DlgCreateReq_Nw},

    {ClientTrying, ByPassReq_Nw, ByPassReq_Nw, SipUaDlm_ClientTrying_NotifyReq_Nw},
    {ClientTrying, DlgCreateProvResp_Nw, DlgCreateProvResp_Nw,
     SipUaDlm_ClientTrying_DlgCreate1xx2xxResp_Nw<ClientEarly>},
    {ClientTrying, DlgCreateCfmResp_Nw, DlgCreateCfmResp_Nw, SipUaDlm_ClientTrying_DlgCreate1xx2xxResp_Nw<Active>},
    {ClientTrying, DlgCreateRejResp_Nw, DlgCreateRejResp_Nw, SipUaDlm_ClientTrying_DlgCreateRejResp_Nw},

    {ServerTrying, DlgCreateProvResp_App, DlgCreateProvResp_App, SipUaDlm_Server_DlgCreate1xx2xxResp_App<ServerEarly>},
    {ServerTrying, DlgCreateCfmResp_App, DlgCreateCfmResp_App, SipUaDlm_Server_DlgCreate1xx2xxResp_App<Active>},
    {ServerTrying, DlgCreateRejResp_App, DlgCreateRejResp_App, SipUaDlm_ServerTrying_DlgCreateRejResp_App},
    {ServerTrying, DlgCreateReq_Nw, DlgCreateReq_Nw, SipUaDlm_ServerTrying_DlgCreateReq_Nw},

    {ClientEarly, DlgCreateReq_App, ByeReq_App, SendRequest},
    {ClientEarly, DlgCreateProvResp_App, ByeResp_App, SipUaDlm_ByPassResp_App},
    {ClientEarly, DlgCreateReq_Nw, ByeReq_Nw, SipUaDlm_Early_ByPassReq_Nw},
    {ClientEarly, DlgCreateProvResp_Nw, DlgCreateProvResp_Nw,
     SipUaDlm_ClientEarly_DlgCreate1xx2xxRespNw_CommonHdl<ClientEarly>},
    {ClientEarly, DlgCreateCfmResp_Nw, DlgCreateCfmResp_Nw,
     SipUaDlm_ClientEarly_DlgCreate1xx2xxRespNw_CommonHdl<Active>},
    {ClientEarly, DlgCreateRejResp_Nw, DlgCreateRejResp_Nw, SipUaDlm_ClientEarly_DlgCreateRejResp_Nw},
    {ClientEarly, ByPassResp_Nw, ByeResp_Nw, SipUaDlm_Early_ByPassResp_Nw},

    {ServerEarly, DlgCreateReq_App, ByeReq_App, SendRequest},
    {ServerEarly, DlgCreateProvResp_App, DlgCreateProvResp_App, SipUaDlm_Server_DlgCreate1xx2xxResp_App<ServerEarly>},
    {ServerEarly, DlgCreateCfmResp_App, DlgCreateCfmResp_App, SipUaDlm_Server_DlgCreate1xx2xxResp_App<Active>},
    {ServerEarly, DlgCreateRejResp_App, DlgCreateRejResp_App, SipUaDlm_ServerEarly_DlgCreateRejResp_App},
    {ServerEarly, ByPassResp_App, ByeResp_App, SipUaDlm_ByPassResp_App},
    {ServerEarly, DlgCreateReq_Nw, DlgCreateReq_Nw, SipUaDlm_ServerEarly_DlgCreateReq_Nw},
    {ServerEarly, ByPassReq_Nw, ByeReq_Nw, SipUaDlm_Early_ByPassReq_Nw},
    {ServerEarly, DlgCreateProvResp_Nw, ByeResp_Nw, SipUaDlm_Early_ByPassResp_Nw},

    {Active, DlgCreateReq_App, ByeReq_App, SipUaDlm_Active_ByPassReq_App},
    {Active, DlgCreateProvResp_App, ByeResp_App, SipUaDlm_ByPassResp_App},
    {Active, DlgCreateReq_Nw, ByeReq_Nw, SipUaDlm_Active_ByPassReq_Nw},
    {Active, DlgCreateProvResp_Nw, ByeResp_Nw, SipUaDlm_Active_ByPassResp_Nw},

    {Terminate, ByeReq_App, ByeReq_App, SendRequest},
    {Terminate, DlgCreateRejResp_App, ByeResp_App, SipUaDlm_ByPassResp_App},
    {Terminate, DlgCreateReq_Nw, ByeReq_Nw, SipUaDlm_Terminate_ByPassReq_Nw},
    {Terminate, DlgCreateProvResp_Nw, ByeResp_Nw, IndicateResponse},
};

// Relies on Terminate being the last state; one declared after it would have no row in the table.
constexpr size_t kStateCount = Number(Terminate) + 1;
// None marks the end of the events and has no column itself.
constexpr size_t kEventCount = Number(DialogEvent::None);
using HandlerTable = std::array<std::array<Handler, kEventCount>, kStateCount>;

// Pairs that no row names stay null, which HandlerOf passes on as "no transition". As this runs
// during compilation, an index beyond the table stops the build.
constexpr HandlerTable BuildHandlerTable() {
  HandlerTable table{};
  for (const Transition& row : kTransitions) {
    for (uint32_t event = Number(row.enFirstEvent); event <= Number(row.enLastEvent); ++event) {
      table[Number(row.enState)][event] = row.pfnHandle;
    }
  }
  return table;
}

// A row that claims a state and event that an earlier row has claimed would silently take its place.
constexpr bool ClaimsAreDisjoint() {
  std::array<std::array<bool, kEventCount>, kStateCount> claimed{};
  for (const Transition& row : kTransitions) {
    for (uint32_t event = Number(row.enFirstEvent); event <= Number(row.enLastEvent); ++event) {
      if (std::exchange(claimed[Number(row.enState)][event], true)) return false;
    }
  }
  return true;
}

static_assert(ClaimsAreDisjoint(), "every state and event has at most one transition");

constexpr HandlerTable kHandlers = BuildHandlerTable();

// Null for a state or event that has no transition, a state read back from a damaged record among them.
Handler HandlerOf(DialogState state, DialogEvent event) {
  const size_t row = Number(state);
  const size_t column = Number(event);
  return row < kStateCount && column < kEventCount ? kHandlers[row][column] : nullptr;
}

uint32_t Run(SipUaDlgCb& dialog, SipUaDlgTxnInfo* txn, DialogEvent event, SipSdu& sdu) {
  // Replaced targets and route sets stay behind in the dialog's memory.
  if (SipMmGetBufMemUsedSize(dialog.pstBufClone.get()) >= SipSoftConfigValue(SIP_SOFT_CONFIG_DLG_MEM_THRESHOLD)) {
    // Done before the handler starts, so that the buffer is not rebuilt while a handler holds
    // pointers into it.
    SipUaDlmReSizeBufClone(dialog);
  }
  // Keeps the message alive for the log entry below, whatever the handler does with the SDU.
  const MsgRef held = SipDsmShareMsg(sdu.pstSipMsg);
  // State and record index are copied beforehand: the log is to show the state that the event met,
  // and the record may be gone by then.
  const DialogState state = dialog.enDlgState;
  const uint32_t txnIndex = txn != nullptr ? txn->ulCurrIdx : kSipNullU32;
  Step step{dialog, txn, event, sdu};
  const Handler handle = HandlerOf(state, event);
  // A missing transition and a failing handler end in the same log entry; kFailed is the result
  // for a missing one, though handlers may return it as well.
  const uint32_t result = handle != nullptr ? handle(step) : kFailed;
  UA_REFUSE_IF(dialog, result != kOk, result,
               "Unexpected event for Dialog FSM. Dropping it ... "
               "ulDlgCBIndex=%u ulDlgTxnInfoId=%u ulDlgEvent=%u enCurrentState=%u method=%d status_code=%d enRetVal=%u",
               dialog.ulDlgCBIndex, txnIndex, Number(event), Number(state), Number(held->MethodType()),
               held->iStatusCode, result);
  return kOk;
}

}  // namespace

uint32_t SipUaDlmFsmHndlEvntFromApp(SipUaDlgCb& dialog, SipUaDlgTxnInfo& txn, DialogEvent event, SipSdu& sdu) {
  SipMsg& msg = *sdu.pstSipMsg;
  // Set before anything can fail, so it stays set even if the BYE is not sent.
  if (event == ByeReq_App) dialog.bOwnByeSent = true;
  // Messages marked as coming from the network pass through without being completed.
  if (!msg.bFromNetwork && !msg.IsRequest()) {
    const uint32_t result = SipUaDlmPreProcDlgUResp(dialog, txn, msg);
    UA_REFUSE_IF(dialog, result != kOk, result,
                 "Response Preprocessing failed when processing response from dialog user");
  } else if (!msg.bFromNetwork && dialog.enDlgState >= ClientEarly) {
    // The comparison depends on the declared order of DialogState. A creating request in Idle does
    // not need this step, as its handler fills in CSeq and Call-ID.
    const uint32_t result = SipUaDlmPreProcDlgUReq(dialog, msg);
    UA_REFUSE_IF(dialog, result != kOk, result,
                 "Request Preprocessing failed when processing request from dialog user");
  }
  // The mark is cleared as soon as it has been noted on the dialog, so it takes effect once.
  if (msg.usAppIdMark == kSipAppIdMark && dialog.enDlgState == ServerTrying) {
    dialog.bAppSuppliedBranch = true;
    msg.usAppIdMark = 0;
  }
  return Run(dialog, &txn, event, sdu);
}

uint32_t SipUaDlmFsmHndlEvntFromNw(SipUaDlgCb& dialog, SipUaDlgTxnInfo* txn, DialogEvent event, SipSdu& sdu) {
  return Run(dialog, txn, event, sdu);
}
