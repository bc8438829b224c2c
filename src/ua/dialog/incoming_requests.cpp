// Received requests: finding or making their dialog, and refusing those that have none.

#include "base/soft_config.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/dialog/allocation.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/chains.h"
#include "ua/dialog/clones.h"
#include "ua/dialog/creation.h"
#include "ua/dialog/deletion.h"
#include "ua/dialog/ended.h"
#include "ua/dialog/incoming.h"
#include "ua/dialog/indications.h"
#include "ua/dialog/machine.h"
#include "ua/dialog/match.h"
#include "ua/dialog/message_facts.h"
#include "ua/dialog/sending.h"
#include "ua/dialog/state.h"

using namespace ua;

namespace {

constexpr uint32_t kLogFileId = 145;

// The location, together with the file's number, tells from which place an answer came. The
// numbers here differ from one another, and a new answer needs one of its own.
constexpr ErrorAnswer Answer(int32_t status, Warning warning, uint32_t location) {
  return {status, warning, {{kLogFileId, location}}};
}

// A To tag names a dialog that should exist already, so a request that would open a new one gets
// 481.
constexpr ErrorAnswer kToTagInNewDialog = Answer(kSipStatusCallDoesNotExist, Warning::ToTagInNewDialog, 100);
constexpr ErrorAnswer kNoSuchCallId = Answer(kSipStatusCallDoesNotExist, Warning::NoDialogForRequest, 110);
constexpr ErrorAnswer kNotInDialog = Answer(kSipStatusForbidden, Warning::MethodNotAllowed, 120);
constexpr ErrorAnswer kNoFreeDialog = Answer(kSipStatusServerInternalError, Warning::NoDialogResources, 130);
constexpr ErrorAnswer kOverloaded = Answer(kSipStatusServiceUnavailable, Warning::NoDialogResources, 140);
constexpr ErrorAnswer kDialogNotMade = Answer(kSipStatusServerInternalError, Warning::DialogCreateFailed, 150);
constexpr ErrorAnswer kNoFreeRecord = Answer(kSipStatusServerInternalError, Warning::NoDialogTxnResources, 160);
constexpr ErrorAnswer kNoRecordsLeft = Answer(kSipStatusServiceUnavailable, Warning::NoDialogTxnResources, 280);
constexpr ErrorAnswer kRecordNotMade = Answer(kSipStatusServerInternalError, Warning::DialogTxnCreateFailed, 170);
constexpr ErrorAnswer kUserFailed = Answer(kSipStatusServerInternalError, Warning::DialogUserFailed, 180);
constexpr ErrorAnswer kUnexpected = Answer(kSipStatusServerInternalError, Warning::UnexpectedMessage, 190);
constexpr ErrorAnswer kNoSpirals = Answer(kSipStatusServerInternalError, Warning::SpiralNotSupported, 200);
constexpr ErrorAnswer kNoSpiralUser = Answer(kSipStatusServerInternalError, Warning::FeatureNotSupported, 210);
constexpr ErrorAnswer kSpiralRefused = Answer(kSipStatusServerInternalError, Warning::InnerProcessFailed, 220);
constexpr ErrorAnswer kNoClones = Answer(kSipStatusCallDoesNotExist, Warning::CloneNotSupported, 230);
constexpr ErrorAnswer kCloneFailed = Answer(kSipStatusCallDoesNotExist, Warning::CloneFailed, 240);
constexpr ErrorAnswer kStrangeHalfMatch = Answer(kSipStatusCallDoesNotExist, Warning::NeitherCloneNorSpiral, 250);
constexpr ErrorAnswer kNoMatch = Answer(kSipStatusCallDoesNotExist, Warning::NoDialogMatch, 260);
constexpr ErrorAnswer kNoSubscription = Answer(kSipStatusCallDoesNotExist, Warning::NoSuchSubscription, 290);
// For a BYE that crossed one of ours: the peer gets success and no warning.
constexpr ErrorAnswer kAlreadyEnded{kSipStatusOk, Warning::None};
constexpr Site kRefusedDialogSite{kLogFileId, 270};

// With the soft setting, a pool that has run out tells the peer to come back later (RFC 3261 section 21.5.4).
const ErrorAnswer& WhenExhausted(const ErrorAnswer& overloaded, const ErrorAnswer& failed) {
  // With the setting at 0 the peer gets the plain 500 answer.
  return SipSoftConfigValue(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED) != 0 ? overloaded : failed;
}

// Works on a copy, so the shared constants stay as they are and the internal result travels in the
// diagnostic.
constexpr ErrorAnswer WithError(ErrorAnswer answer, uint32_t error) {
  answer.stDiagnostic.ulError = error;
  return answer;
}

// A request that has no record yet.
struct Request {
  // Filled in order from four values; `msg` and `method` are then derived from `sdu`, which must
  // therefore stay ahead of them. It holds references only and must not outlive the call that it
  // serves.
  SipUaObj& ua;
  SipUaTxnId txn;
  SipSdu& sdu;
  const TptNwInfo& network;
  const SipMsg& msg = *sdu.pstSipMsg;
  SipMethodType method = msg.MethodType();

  // Without a record the answer goes out on the bare transaction. Once TakeOver has succeeded,
  // refusals go through the record instead.
  void Refuse(const ErrorAnswer& answer) const { SipUaDlmSendStatelessErrRespToTxn(ua, txn, sdu, answer); }
};

// The first cases are settled before CreatorOf is asked. A method that creates no dialog, such as
// NOTIFY, falls through to ByPassReq_Nw; None means that the dialog layer has no handling for the
// method.
DialogEvent EventOf(SipMethodType method) {
  switch (method) {
    case SipMethodType::Bye: return DialogEvent::ByeReq_Nw;
    case SipMethodType::None:
    case SipMethodType::Cancel:
    case SipMethodType::Register:
    case SipMethodType::Unsubscribe: return DialogEvent::None;
    default: return CreatorOf(method) ? DialogEvent::DlgCreateReq_Nw : DialogEvent::ByPassReq_Nw;
  }
}

// Finds the kind of user by method first and by the dialog's users second. In a dialog with a
// session and a subscription, a NOTIFY goes to the subscription, while a method that reaches the
// last line goes to the session. A NOTIFY without a subscription falls to the session.
DialogUserType SipUaDlmReqGetReqOriginator(const SipUaDlgCb& dialog, SipMethodType method) {
  using enum DialogUserType;
  if (const auto creator = CreatorOf(method)) return UserOf(*creator);
  if (method == SipMethodType::Prack || method == SipMethodType::Ack || method == SipMethodType::Bye) return Session;
  if (method == SipMethodType::Notify) return dialog.ulNumOfSubId != 0 ? Subscription : Session;
  return dialog.HasSession() ? Session : Subscription;
}

// Whether the request is dropped without an answer.
bool IsUnwanted(SipUaDlgCb& dialog, const Request& request) {
  const auto hasSeenIt = [&](const SipUaDlgCb& other) { return SipUaDlmFindDlgTxnInfoBackupEntry(other, request.msg); };
  // With spirals enabled, the dialogs along the spiral chain from this one are asked whether they
  // have seen the request, and the strict check is left out. Otherwise the strict check applies
  // and this dialog alone is asked.
  if (SipSoftConfigValue(SIP_SOFT_CONFIG_DLG_SPIRAL) != 0)
    return SipUaDlmFindOnChain(&dialog, SipUaDlmNextSpiral, hasSeenIt);
  return SipUaDlmFailsStrictCheck(dialog, request.msg, request.network) || hasSeenIt(dialog);
}

// Null when the request had to be refused.
SipUaDlgTxnInfo* TakeOver(SipUaDlgCb& dialog, const Request& request) {
  SipUaDlgTxnInfo* record = nullptr;
  const DialogUserType user = SipUaDlmReqGetReqOriginator(dialog, request.method);
  if (const uint32_t result = SipUaMpmDlmReqCreateDlgTxnInfo(dialog, user, request.txn, request.sdu, record)) {
    // An empty pool is told apart from other failures, because only the former can turn into a
    // 503.
    const ErrorAnswer& answer = result == kDlmExhausted ? WhenExhausted(kNoRecordsLeft, kNoFreeRecord) : kRecordNotMade;
    request.Refuse(WithError(answer, result));
  }
  // Still null after a failure, since the record is handed out on success alone.
  return record;
}

// A dialog that holds the request's record, behind `older` on the spiral chain if that is given. Null when the
// request had to be refused.
SipUaDlgCb* OpenDialog(const Request& request, SipUaDlgCb* older) {
  SipUaDlgCb* dialog = nullptr;
  // The creator is used unchecked, so callers must have made sure that the method can create a
  // dialog. The Call-ID is entered only for a dialog without an older one; a spiral is found
  // through its chain.
  const uint32_t result = SipUaDlmCreateDialog(request.ua, request.sdu, *CreatorOf(request.method), CallerType::Network,
                                               older == nullptr, dialog);
  if (result != kOk) {
    const ErrorAnswer& answer = result == kDlmExhausted ? WhenExhausted(kOverloaded, kNoFreeDialog) : kDialogNotMade;
    request.Refuse(WithError(answer, result));
    return nullptr;
  }
  if (older != nullptr) SipUaDlmAddDlgToSpiralChain(*older, *dialog);
  if (TakeOver(*dialog, request) == nullptr) {
    // TakeOver has already refused the request, so what remains is to remove the dialog, which
    // holds no record.
    SipUaDlmDeleteDialog(*dialog, kRefusedDialogSite);
    return nullptr;
  }
  SipDsmSwapNwInfo(request.network, dialog->stNwInfo);
  return dialog;
}

// The user may already have answered the request, or deleted the dialog.
void RefuseDialog(Watch<SipUaDlgCb> dialog, Watch<SipUaDlgTxnInfo> txn, const ErrorAnswer& answer) {
  // Sending the answer may itself end the dialog, which is why the dialog is tested only
  // afterwards.
  if (txn) SipUaDlmSendErrRespToTxn(*dialog, *txn, answer);
  if (dialog) SipUaDlmDeleteDialog(*dialog, kRefusedDialogSite);
}

void SipUaDlmNewDlgCreateReqFromNwHdl(const Request& request) {
  SipUaDlgCb* opened = OpenDialog(request, nullptr);
  if (opened == nullptr) return;
  const Watch dialog(*opened);
  // The dialog is new, so the head of its list is the record that OpenDialog has just made.
  const Watch txn(*opened->pstTxnInfoList);
  // The user is reached from here and may free either object, hence the two watches.
  const uint32_t result = SipUaDlmFsmHndlEvntFromNw(*dialog, &*txn, DialogEvent::DlgCreateReq_Nw, request.sdu);
  if (result != kOk) RefuseDialog(dialog, txn, WithError(kUserFailed, result));
}

uint32_t SipUaDlmSendSpiralInd(const SipUaDlgCb& older, const SipUaDlgTxnInfo& txn, bool furtherInvite, SipSdu& sdu) {
  const auto indicate = SipUaDlmUserFns(txn.enOrignator).pfnSpiralInd;
  // This result is told apart by the caller: a missing interface gets a different answer from a
  // user that refuses.
  UA_REFUSE_IF(older, indicate == nullptr, kNoUserSlot, "Interface is not registered");
  // Addressed to the older dialog's user, but with the indexes of the new dialog and its record,
  // so the user can tie the two together.
  return indicate(older.Ua(), SipUaDlmFirstUser(older, txn.enOrignator), furtherInvite,
                  {txn.ulDlgObjId, txn.ulCurrIdx, DialogEvent::DlgCreateReq_Nw, sdu});
}

void SipUaDlmSpiralReqHdl(SipUaDlgCb& older, const Request& request, bool furtherInvite) {
  // Stands before OpenDialog because the new dialog takes its hdlAsd from the SDU, and so gets the
  // older dialog's.
  const LentAsd asd(request.sdu, older.hdlAsd.get());
  SipUaDlgCb* opened = OpenDialog(request, &older);
  if (opened == nullptr) return;
  const Watch dialog(*opened);
  const Watch txn(*opened->pstTxnInfoList);
  if (SipUaDlmKeepBranch(*dialog, request.msg, dialog->pstBufClone, dialog->pstrDlgCreateReqBranchId) != kOk) {
    // A lost branch does not stop the request; the dialog goes on without it.
    UA_LOG_ERROR(older, "String clone failed ");
  }
  // The spiral is indicated to the user directly and does not pass through the state machine, so
  // the state has to be set by hand, before the user hears of it.
  SipUaDlmSetDlgState(*dialog, DialogState::ServerTrying);
  if (const uint32_t result = SipUaDlmSendSpiralInd(older, *txn, furtherInvite, request.sdu)) {
    RefuseDialog(dialog, txn, WithError(result == kNoUserSlot ? kNoSpiralUser : kSpiralRefused, result));
  }
}

void SipUaDlmFullMatchReqHdl(SipUaDlgCb& dialog, const Request& request) {
  // RFC 6665 section 4.1.3: a NOTIFY belongs to a subscription, and this dialog has none.
  if (request.method == SipMethodType::Notify && dialog.ulNumOfSubId == 0) return request.Refuse(kNoSubscription);
  if (request.method == SipMethodType::Ack) {
    // An ACK is never answered, so it gets no record and the result is of no use.
    SipUaDlmFsmHndlEvntFromNw(dialog, nullptr, DialogEvent::ByPassReq_Nw, request.sdu);
  } else if (SipUaDlgTxnInfo* record = TakeOver(dialog, request)) {
    const Watch txn(*record);
    const uint32_t result = SipUaDlmFsmHndlEvntFromNw(dialog, record, EventOf(request.method), request.sdu);
    // The record may be gone because the user has already answered. Unlike the refusal of a new
    // dialog, a failure here leaves the dialog in place.
    if (result != kOk && txn) SipUaDlmSendErrRespToTxn(dialog, *txn, WithError(kUnexpected, result));
  }
}

// Sorts a request that fits a dialog only in part. One that can create a dialog is a spiral and
// opens a second dialog chained to the first; a NOTIFY makes a clone; others get 481. A single
// feature switch, bClone, governs both paths.
void SipUaDlmHalfMatchReqHdl(SipUaDlgCb& dialog, const Request& request, bool furtherInvite) {
  const bool isSpiral = CreatorOf(request.method).has_value();
  if (!isSpiral && request.method != SipMethodType::Notify) return request.Refuse(kStrangeHalfMatch);
  if (!gSipUaFeatureFns.bClone) {
    if (isSpiral) UA_LOG_ERROR(dialog, "SIP_UA_DLM_SPIRAL_REQ_HDL not configured");
    return request.Refuse(isSpiral ? kNoSpirals : kNoClones);
  }
  if (isSpiral) return SipUaDlmSpiralReqHdl(dialog, request, furtherInvite);
  const DialogUserType user = SipUaDlmReqGetReqOriginator(dialog, request.method);
  if (const uint32_t result = SipUaDlmCloneReqHdl(dialog, user, request.txn, DialogEvent::ByPassReq_Nw, request.sdu)) {
    // The failed clone has left the request to this function, which answers it on the bare
    // transaction.
    request.Refuse(WithError(kCloneFailed, result));
  }
}

void HandleWithUnknownCallId(const Request& request) {
  // Must come first: a BYE creates no dialog, so the next check would give it 481 instead of 200.
  // A NOTIFY gets 481 there, and a creating request passes on to the To tag check.
  if (SipUaDlmIsByeOfEndedDialog(request.ua, request.msg)) return request.Refuse(kAlreadyEnded);
  if (!CreatorOf(request.method)) return request.Refuse(kNoSuchCallId);
  if (!TagOf(request.msg.pTo).empty()) return request.Refuse(kToTagInNewDialog);
  SipUaDlmNewDlgCreateReqFromNwHdl(request);
}

void HandleWithKnownCallId(SipUaDlgCb& first, const Request& request) {
  Match match;
  // The mismatch code matters only when nothing fits; it then goes into the diagnostic of the 481.
  const uint32_t mismatch = SipUaDlmDlgMatchReq(first, request.msg, match);
  // Tested before the method, so a request that was seen already is dropped and not answered a
  // second time. Its transaction is ended silently, or it would stay open.
  if (match.pstDialog != nullptr && IsUnwanted(*match.pstDialog, request)) {
    return SipUaTerminateTxn(request.ua, request.txn, kSipNullU32, SipUaTerminateMode::Silent);
  }
  // Such a method gets 403 here, whatever the match said.
  if (EventOf(request.method) == DialogEvent::None) {
    UA_LOG_ERROR(first, "Event undefined for request received with method = %d", Number(request.method));
    return request.Refuse(kNotInDialog);
  }
  switch (match.enMatchStatus) {
    case MatchStatus::Full: return SipUaDlmFullMatchReqHdl(*match.pstDialog, request);
    case MatchStatus::Half: return SipUaDlmHalfMatchReqHdl(*match.pstDialog, request, false);
    case MatchStatus::FurtherInvite: return SipUaDlmHalfMatchReqHdl(*match.pstDialog, request, true);
    case MatchStatus::None:
      // The Call-ID can outlive the dialog that the BYE means, for example while another fork is
      // still there, so the ended dialogs are asked here as well.
      if (SipUaDlmIsByeOfEndedDialog(request.ua, request.msg)) return request.Refuse(kAlreadyEnded);
      return request.Refuse(WithError(kNoMatch, mismatch));
  }
}

SipUaDlgTxnInfo* ServerTransaction(const SipUaDlgCb& dialog, SipMethodType method) {
  return SipUaDlmFindTxnInfoByMethodAndType(dialog, method, TxnType::Server);
}

}  // namespace

uint32_t SipUaMpmDlmReq(SipUaObj& ua, SipUaTxnId txn, uint32_t firstDialog, SipSdu& sdu, const TptNwInfo& network) {
  const Request request{ua, txn, sdu, network};
  SipUaDlgCb* first = SipUaDlmFindDlgCb(ua, firstDialog);
  first != nullptr ? HandleWithKnownCallId(*first, request) : HandleWithUnknownCallId(request);
  return kOk;
}

uint32_t SipUaMpmDlmCancelReq(SipUaObj& ua, uint32_t inviteTxnInfo, SipUaTxnId inviteTxn, SipSdu& sdu,
                              const TptNwInfo& network, SipUaTxnId cancelTxn) {
  const SipUaDlgTxnInfo* invite = SipUaDlmFindDlgTxnInfo(ua, inviteTxnInfo);
  // An index may have been given to another transaction since, so the record must also name the
  // INVITE's transaction.
  UA_REFUSE_IF(ua, invite == nullptr || invite->stTxnId != inviteTxn, kDlmBadArgument, "pstInviteDlgTxnInfo = %p",
               Ptr(invite));
  SipUaDlgCb& dialog = *SipUaDlmFindDlgCb(ua, invite->ulDlgObjId);
  const SipMsg& cancel = *sdu.pstSipMsg;
  // The CANCEL comes from the peer, so its From tag is compared with the remote tag, in any case,
  // while the Call-ID must be equal byte for byte.
  UA_REFUSE_IF(
      ua, CallIdOf(cancel) != dialog.stCallId.View() || !SipSmIsStrEqualNoCase(TagOf(cancel.pFrom), dialog.RemoteTag()),
      kDlmWrongCallId, "Call-Id or From Tag does not match for CANCEL. So CANCEL is dropped ...");
  // The strict check applies only where the CANCEL has a transaction of its own, which can then be
  // ended without an answer.
  if (cancelTxn.IsKnown() && SipUaDlmFailsStrictCheck(dialog, cancel, network)) {
    SipUaTerminateTxn(ua, cancelTxn, kSipNullU32, SipUaTerminateMode::Silent);
    return kOk;
  }
  // Goes to the session without a record and past the state machine.
  return SipUaDlmSendReqInd(dialog, DialogUserType::Session, kSipNullU32, DialogEvent::ByPassReq_Nw, sdu);
}

// Both arguments are changed together or not at all. If dialog A has an INVITE and a BYE pending
// and its fork B an INVITE alone, the caller leaves with B and B's INVITE.
void SipUaMpmDlmGetCancelRequestDlgCb(SipUaDlgCb*& dialog, SipUaDlgTxnInfo*& invite) {
  // No BYE is pending, so the CANCEL can still act on the dialog it came with.
  if (ServerTransaction(*dialog, SipMethodType::Bye) == nullptr) return;
  for (const auto& member : SipUaDlmFamilyOf(*dialog)) {
    SipUaDlgTxnInfo* pending = ServerTransaction(*member, SipMethodType::Invite);
    // A member must have an INVITE left to cancel and must not itself be ending.
    if (pending == nullptr || ServerTransaction(*member, SipMethodType::Bye) != nullptr) continue;
    dialog = &*member;
    invite = pending;
    return;
  }
  UA_LOG_ERROR(*dialog, "can not found cloned dialog cb to process CACNEL request");
}

void SipUaDlmSendServerTimeout(SipUaObj& ua, SipUaTxnId txn, uint32_t txnInfo, SipSdu& sdu) {
  SipUaDlgTxnInfo* record = SipUaDlmFindDlgTxnInfo(ua, txnInfo);
  // Guards against a late timeout: the record may be gone, or its index may belong to another
  // transaction by now.
  UA_REFUSE_IF(ua, record == nullptr || record->IsClient() || record->stTxnId != txn, , "DlgTxn CB = %p", Ptr(record));
  SipUaDlgCb& dialog = *SipUaDlmFindDlgCb(ua, record->ulDlgObjId);
  // Copied because the record is freed before the user is told.
  const DialogUser user = record->User();
  // The copies in clones are cleared while the record that identifies them still exists.
  SipUaDlmClearCloneDlgTxnInfo(dialog, *record);
  SipUaDlmFreeDlgTxnInfo(dialog, *record);
  if (const auto report = SipUaDlmUserFns(user.enType).pfnServerTimeout) {
    // The transaction's index serves only as a name here; its record no longer exists.
    report(ua, user.ulObjId, {dialog.ulDlgCBIndex, txnInfo, DialogEvent::None, sdu});
  }
}
