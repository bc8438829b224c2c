// Sessions that the dialog layer asks for: for a received INVITE, and for each further fork of a call.
#include "base/soft_config.h"
#include "ua/dialog/clones.h"
#include "ua/dialog/match.h"
#include "ua/session/dialog_entries.h"
#include "ua/session/dispatch.h"
#include "ua/session/ending.h"
#include "ua/session/indications.h"
#include "ua/session/log.h"
#include "ua/session/sending.h"
#include "ua/session/statistics.h"

using namespace ua::ssm;
using ua::DialogEvent;
using ua::Warning;

namespace {

constexpr uint32_t kLogFileId = kEntriesFileId;
constexpr ua::Site kNoSessionSite = {kEntriesFileId, 2662};
constexpr ua::Site kNoSessionDeleteSite = {kEntriesFileId, 2679};
constexpr ua::Site kNoAssociationSite = {kEntriesFileId, 2720};
constexpr ua::Site kNoAssociationDeleteSite = {kEntriesFileId, 2736};
constexpr ua::Site kNoOlderSessionSite = {kEntriesFileId, 2767};
constexpr ua::Site kReplacesSite = {kEntriesFileId, 2817};
constexpr ua::Site kDispatchSite = {kEntriesFileId, 2864};

// The session whose Call-ID a new INVITE shares.
struct Spiral {
  // Held by value because OfferInvite puts a pointer to it into the indication. The Spiral
  // therefore has to live until the new session has been offered.
  std::optional<SipUaConnIds> stOlder;  // Absent when it has gone.
  // Chooses the field that names the older session to the application: pstCloneSpiralConn when
  // true, pstSpiralConn when false.
  bool bFurtherInvite;
};

// With the setting off, a new INVITE that finds no session or no association is not answered here.
// The dialog layer gets only an error code.
bool AnswersExhaustionWith503() { return SipSoftConfigValue(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED) != 0; }

// The 503 goes out with kSipNullU32 as the user's index, because no session exists at this point:
// either none could be created, or Attach has already destroyed it.
uint32_t AnswerUnavailable(SipUaObj& ua, const SipUaDlgInd& ind, const ua::Diagnostic& diagnostic,
                           ua::Site deleteSite) {
  UA_TRY(ua, SipUaDlgUSendFailResponse(ua, {ua::DialogUserType::Session, kSipNullU32}, ind.ulDlgObjId, ind.ulSpTxnId,
                                       DialogEvent::DlgCreateRejResp_App, *ind.stSdu.pstSipMsg->pSipMethod,
                                       ind.stSdu.hdlAsd,
                                       {kSipStatusServiceUnavailable, Warning::NoDialogResources, diagnostic}));
  // Looked up by index after the send, so a dialog that went away meanwhile is simply passed over.
  // One that still carries a subscription or a session is kept, because somebody else depends on
  // it; only an unused dialog is deleted.
  const SipUaDlgCb* dialog = SipUaDlmFindDlgCb(ua, ind.ulDlgObjId);
  if (dialog != nullptr && dialog->Subscriptions().empty() && !dialog->HasSession()) {
    SipUaDlmDeleteDialog(ua, ind.ulDlgObjId, deleteSite);
  }
  return kOk;
}

// The session is destroyed when it cannot be attached.
uint32_t Attach(SipUaSsmData& session, uint32_t dialog, uint32_t spTxnId, const SipUaDlgUOpt* options = nullptr) {
  // The caller gets kAssociateFailed whatever the dialog layer returned; the original result is
  // found only in the log. After a failure `session` refers to a destroyed object and must not be
  // touched.
  if (const uint32_t result = SipUaDlgUDlgAssociate(session.Ua(), session.User(), dialog, spTxnId, options)) {
    UA_LOG_ERROR(session, "enResult = %u", result);
    SipUaSsmDestroySsm(session);
    return kAssociateFailed;
  }
  // SipUaSsmFindSessionOfDialog compares against this index, so requests and responses of the
  // dialog reach the session only once it is set.
  session.ulDialogCbIndex = dialog;
  return kOk;
}

// An early dialog can be replaced only by its caller's side, and one that is ending not at all (RFC 3891).
int32_t ReplacesRefusal(State state) {
  using enum State;
  // These states have no dialog yet, or an early one that was received here. A call in
  // ProvisionalSent, for example, is early and came from the peer, so a Replaces that names it
  // gets 481.
  if (IsAnyOf(state, Idle, InviteSent, InviteRecvd, CancelCached, ProvisionalSent)) return kSipStatusCallDoesNotExist;
  // A session past its early stage that takes no other requests any more is on its way out, and
  // the INVITE gets 603.
  return AllowsOtherRequests(state) ? kSipStatusOk : kSipStatusDecline;
}

// After a failure, `status` is the one to refuse the INVITE with.
uint32_t SipUaSsmInvMsgReplaceHdrProcess(const SipUaObj& ua, const SipMsg& invite, int32_t& status, SipUaConnIds& ids) {
  uint32_t index = kSipNullU32;
  UA_TRY_AS(ua, kNoReplacedDialog, SipUaDlmDlgMatchForReplace(ua, invite, index, status));
  const SipUaSsmData* replaced = SipUaSsmFindSession(ua, index);
  // `status` keeps the value the match left in it, which need not be a failure here.
  // ResolveReplaces checks for that before it uses the value.
  if (replaced == nullptr) return kInvalidSession;
  status = ReplacesRefusal(replaced->enState);
  UA_REFUSE_IF(ua, status != kSipStatusOk, kFailed, "pstReplaceSsmCb->enState %u, enRetVal = %u",
               Number(replaced->enState), kFailed);
  ids = replaced->ConnIds();
  return kOk;
}

// `ids` must outlive the indication.
std::optional<ua::ErrorAnswer> ResolveReplaces(const SipUaObj& ua, Input& input, SipUaConnIds& ids) {
  // With this setting on, the header is not matched here at all, and the INVITE goes on without
  // pstReplacedConn.
  if (SipSoftConfigValue(SIP_SOFT_CONFIG_REPLACE_DLG_MATCH_REQ) != 0) return std::nullopt;
  if (SipDsmGetHdrFromMsg(SipHdrId::Replaces, input.Msg()) == nullptr) return std::nullopt;
  // Starts as a failure, so that a path that sets no status still refuses with a usable one.
  int32_t status = kSipStatusServerInternalError;
  const uint32_t result = SipUaSsmInvMsgReplaceHdrProcess(ua, input.Msg(), status, ids);
  if (result == kOk) {
    input.stInfo.pstReplacedConn = &ids;
    return std::nullopt;
  }
  // An INVITE can be refused only with a failure status. If the dialog matched but its session was
  // not found, and `status` reads 200, the peer gets 500 instead.
  if (!SipIsValidStatus(status) || !SipIsFailure(status)) status = kSipStatusServerInternalError;
  // Only 481 is explained as a missing dialog. Any other status, 603 and 500 among them, is
  // explained as a replacement that is not allowed.
  const Warning warning =
      status == kSipStatusCallDoesNotExist ? Warning::NoDialogToReplace : Warning::ReplaceNotAllowed;
  return ua::ErrorAnswer{status, warning, {kReplacesSite, result}};
}

// The answer to refuse the INVITE with, unless it was indicated or otherwise dealt with.
std::optional<ua::ErrorAnswer> OfferInvite(SipUaSsmData& session, Input input, const Spiral* spiral) {
  if (spiral != nullptr) {
    // The new session exists by now, so a vanished older one cannot just be reported as an error
    // to the dialog layer. The INVITE is refused with 500, and SipUaDlmSsmCreateNewSession removes
    // the new session.
    if (!spiral->stOlder) {
      return ua::ErrorAnswer{
          kSipStatusServerInternalError, Warning::InnerProcessFailed, {kNoOlderSessionSite, kInvalidSession}};
    }
    (spiral->bFurtherInvite ? input.stInfo.pstCloneSpiralConn : input.stInfo.pstSpiralConn) = &*spiral->stOlder;
  }
  // input.stInfo may point to this object, so it stays in scope until the dispatch below has
  // returned.
  SipUaConnIds replaced;
  if (const auto refusal = ResolveReplaces(session.Ua(), input, replaced)) return refusal;

  // The dispatch can destroy the session. The watch has to be set up before it, and read before
  // Count and the log use the session again.
  const ua::Watch alive(session);
  SipUaSsmProcessAllowForUpdate(session, input.Msg(), false);
  const uint32_t result = SipUaSsmHandleMsgFromApmOrDlm(session, input);
  // For a session that has gone there is nothing left to refuse. Returning no answer also keeps
  // the caller from using its pointer.
  if (result == kOk || !alive) return std::nullopt;
  Count(session, Statistic::InviteFailed);
  UA_LOG(session, Error, LogId::DispatchFailed, "Event=%u Return Val=%u", Number(input.enEvent), result);
  return ua::ErrorAnswer{kSipStatusServerInternalError, Warning::InnerProcessFailed,
                         DiagnosticAt(kDispatchSite, session, input.enEvent, result)};
}

// Creates the session, ties it to the dialog and offers it the INVITE, in that order, since each
// step needs the one before. `network` is null for a spiral, and `spiral` is null for an ordinary
// INVITE. Once the session is attached, a failure is answered to the peer and the dialog layer
// still gets kOk.
uint32_t SipUaDlmSsmCreateNewSession(SipUaObj& ua, const SipUaDlgInd& ind, const TptNwInfo* network,
                                     const Spiral* spiral) {
  UA_TRACE_ENTRY(ua);
  SipUaSsmData* session = nullptr;
  if (const uint32_t result = SipUaSsmCreateSession(ua, network, false, ind.stSdu, session)) {
    UA_LOG_ERROR(ua, "enResult = %u", result);
    if (!AnswersExhaustionWith503()) return kCreateFailed;
    return AnswerUnavailable(ua, ind, {kNoSessionSite, result}, kNoSessionDeleteSite);
  }
  // Attach has destroyed the session when it fails. That is why the statistic is counted on the
  // context and the 503 is sent without a session.
  if (const uint32_t result = Attach(*session, ind.ulDlgObjId, ind.ulSpTxnId)) {
    SipUaStat(ua, Number(Statistic::AssociateFailed));
    if (AnswersExhaustionWith503()) AnswerUnavailable(ua, ind, {kNoAssociationSite, result}, kNoAssociationDeleteSite);
    return result;
  }
  const Input input = NetworkInput(Event::InviteNw, ind.ulSpTxnId, ind.stSdu);
  // OfferInvite returns an answer only while the session is alive, so it can be used here. The
  // refusal has to come before the destruction, because it is sent through the session and its
  // dialog.
  if (const auto refusal = OfferInvite(*session, input, spiral)) {
    SipUaSsmRefuseRequest(*session, input, DialogEvent::DlgCreateRejResp_App, *refusal);
    SipUaSsmDestroySsmDisassociate(*session);
  }
  return kOk;
}

// The response does not come from the parties of the dialog.
uint32_t EndForeignFork(SipUaSsmData& fork, const Input& input) {
  // A provisional response is not acknowledged, so BYE alone ends this early dialog. A 2xx needs
  // its ACK before the BYE.
  if (input.enEvent == Event::InviteProvisionalNw) {
    return SipUaSsmPrepAndSendByeNRelComInd(fork, nullptr, input.InfoWith(Cause::Forked1xxCheckFailed),
                                            ua::Reason::Cloned1xxStrictCheck);
  }
  // The ACK for a 2xx carries the CSeq number of the INVITE. The response repeats that number, and
  // the fork has to take it over before the ACK is built.
  fork.ulInviteCseqNo = input.CSeq();
  return SipUaSsmPrepAndSendAckByeNRelComInd(fork, nullptr, input.InfoWith(Cause::Forked2xxCheckFailed),
                                             ua::Reason::Cloned2xxStrictCheck);
}

// A 2xx of a branch that nobody can take any more still leaves the peer with a call until it is acknowledged and
// ended (RFC 3261 section 13.2.2.4). The application hears of the branch only as a session that ended.
uint32_t EndLateFork(SipUaSsmData& fork, const Input& input) {
  fork.ulInviteCseqNo = input.CSeq();
  return SipUaSsmPrepAndSendAckByeNRelComInd(fork, nullptr, input.InfoWith(Cause::Forked2xxCheckFailed),
                                             ua::Reason::None);
}

// The features see the response first. The fork gets its state and is reported to the application
// only if none of them fails or drops the message.
uint32_t OfferFork(SipUaSsmData& fork, Input& input, SipSpConId source) {
  const ua::Watch alive(fork);
  SipUaSsmProcessAllowForUpdate(fork, input.Msg(), false);
  const uint32_t result = SipUaSsmDispatchToFeatures(fork, input);
  if (result != kOk || input.bDropMessage) {
    UA_LOG_WARNING(fork, "enResult = %u, enSsmCommonEvent = %u, bDropMessage = %u", result, Number(input.enEvent),
                   input.bDropMessage);
    // A message dropped with kOk leaves the fork in place. After an error the fork is destroyed,
    // unless that has happened during the dispatch.
    if (result != kOk && alive) SipUaSsmDestroySsmDisassociate(fork);
    return result;
  }
  const bool provisional = input.enEvent == Event::InviteProvisionalNw;
  fork.ulInviteCseqNo = input.CSeq();
  fork.bIsPeer3261 = provisional && input.HasToTag();
  // A forked 180 leads to ProvisionalRecvd, a forked 200 to UserAckWaiting. The state is set
  // before the report, so that an application that reacts from within the callback finds it in
  // place.
  SipUaSsmSetState(fork, provisional ? State::ProvisionalRecvd : State::UserAckWaiting);
  Report(fork, &input.Msg(), input.stInfo).SendClone(source);
  return kOk;
}

}  // namespace

uint32_t SipUaDlmSsmNewDlgInd(SipUaObj& ua, const SipUaDlgInd& ind, const TptNwInfo& network) {
  return SipUaDlmSsmCreateNewSession(ua, ind, &network, nullptr);
}

uint32_t SipUaDlmSsmSpiralInd(SipUaObj& ua, uint32_t olderSession, bool furtherInvite, const SipUaDlgInd& ind) {
  const SipUaSsmData* older = ua.pstSsmCxt->stSessions.At(olderSession);
  // An index without a slot is refused outright. A slot that is no longer in use is still
  // accepted, because the INVITE then gets its 500 from OfferInvite.
  UA_REFUSE_IF(ua, older == nullptr, kBadArgument, "usUaCtxId = %u, pstOldSsmCb = %p ", ua.usUaCxtId, nullptr);
  const ua::LentAsd asd(ind.stSdu, older->hdlAsd.get());
  const Spiral spiral = {older->bIsUsed ? std::optional(older->ConnIds()) : std::nullopt, furtherInvite};
  return SipUaDlmSsmCreateNewSession(ua, ind, nullptr, &spiral);
}

// Serves a further branch that answers the INVITE of the source session. The source, the callback
// and the event are checked before anything is cloned, so those refusals have nothing to undo.
uint32_t SipUaDlmSsmCloneInd(SipUaObj& ua, uint32_t sourceSession, uint32_t sourceDialog, const SipUaDlgInd& ind) {
  SipUaSsmData* source = SipUaSsmFindSessionOfDialog(ua, sourceSession, sourceDialog);
  if (source == nullptr) return kBadArgument;
  UA_REFUSE_IF(ua, gSipUaHiFns.pfnSipUaCloneSsnInd == nullptr, ua::kNoLowerSlot, "pfnSipUaCloneSsnInd not registered");
  const bool provisional = ind.enEvent == DialogEvent::DlgCreateProvResp_Nw;
  UA_REFUSE_IF(ua, !provisional && ind.enEvent != DialogEvent::DlgCreateCfmResp_Nw, kInvalidEvent, "event=%u",
               Number(ind.enEvent));

  SipUaSsmData* fork = nullptr;
  UA_TRY_AS(ua, kCloneFailed, SipUaSsmCloneCb(*source, false, ind.stSdu, fork));
  const SipUaDlgUOpt options{.bCloneAssoc = true};
  // If this fails, Attach has already destroyed the fork, and returning at once is all that is
  // left to do.
  SIP_TRY(Attach(*fork, ind.ulDlgObjId, ind.ulSpTxnId, &options));
  fork->bIsInvFrmApp = true;

  Input input =
      NetworkInput(provisional ? Event::InviteProvisionalNw : Event::InviteSuccessNw, ind.ulSpTxnId, ind.stSdu);
  input.bForClone = true;
  // The failed check is tested before lateness, so a fork with both faults is ended as a foreign
  // one. Either way it ends before a feature or SendClone sees it.
  if (ind.stSdu.bCheckFailed) return EndForeignFork(*fork, input);
  if (!SipUaDlmIsTimelyFork(ua, ind.ulDlgObjId)) return EndLateFork(*fork, input);
  return OfferFork(*fork, input, source->ulSpConnId);
}

uint32_t SipUaSsmCloneForApplication(SipUaObj& ua, uint32_t sourceSession, uint32_t dialog, uint32_t spTxnId,
                                     SipSpConId& spConId) {
  SipUaSsmData* source = SipUaSsmFindSession(ua, sourceSession);
  UA_REFUSE_IF(ua, source == nullptr, kSipBadArgument, "ulCBIndex = %u", sourceSession);
  SipUaSsmData* clone = nullptr;
  UA_TRY_AS(ua, kCloneFailed,
            SipUaSsmCloneCb(*source, true, SipDsmMakeSdu(SipUaDlmGetDlgTxnInfoMsg(ua, spTxnId)), clone));
  // The fields of the clone are filled in only after this, since a failed Attach destroys it.
  // `spConId` is written last, so the caller's value stays unchanged after any failure.
  SIP_TRY(Attach(*clone, dialog, spTxnId));
  clone->ulInviteCseqNo = source->ulInviteCseqNo;
  clone->ulInviteRecvdTxn = spTxnId;
  spConId = clone->ulSpConnId;
  return kOk;
}
