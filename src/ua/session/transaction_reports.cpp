// What became of a session's transactions and sends: time-outs, the texts to repeat, and transport failures.
#include "transaction/function_tables.h"
#include "ua/dialog/records.h"
#include "ua/session/dialog_entries.h"
#include "ua/session/dispatch.h"
#include "ua/session/ending.h"
#include "ua/session/extensions.h"
#include "ua/session/indications.h"
#include "ua/session/log.h"
#include "ua/session/statistics.h"
#include "ua/session/timers.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kEntriesFileId;
constexpr ua::Site kUnreachableSite = {kEntriesFileId, 4600};
constexpr ua::Site kAckUnsentSite = {kEntriesFileId, 4762};

// What follows when the application leaves a request unanswered.
struct Unanswered {
  SipMethodType enMethod;
  uint32_t ulStates;
  std::optional<Statistic> enStatistic;
  Cause enCause;  // None when the session lives on.
};

// For any state at most one INVITE row fits, so the order of the rows has no effect. An unanswered
// first INVITE ends the session, whereas an unanswered re-INVITE leaves the call as it was before.
// An INVITE still open when the peer's BYE came ends the session too, but is not counted.
constexpr Unanswered kUnanswered[] = {
    {SipMethodType::Invite, In(State::InviteRecvd), Statistic::InviteUnanswered, Cause::InviteUnanswered},
    {SipMethodType::Invite, In(State::ProvisionalSent), Statistic::InviteUnansweredAfter1xx,
     Cause::InviteUnansweredAfter1xx},
    {SipMethodType::Invite, In(State::ModifyInviteRecvd), Statistic::ReInviteUnanswered, Cause::None},
    {SipMethodType::Invite, In(State::Modify1xxSent), Statistic::ReInviteUnansweredAfter1xx, Cause::None},
    {SipMethodType::Invite, In(State::ByeRecvd), std::nullopt, Cause::InviteUnansweredAfterBye},
    {SipMethodType::Bye, kAnyState, Statistic::ByeUnanswered, Cause::ByeUnanswered},
};

// Finds the row for the method and state and acts on it. An INVITE that times out in Modify1xxSent
// matches the fourth row: statistic 144 is counted, the session returns to Connected and the
// application gets a time-out indication. In InviteRecvd, statistic 141 is counted and the session
// is destroyed with cause 13.
void InviteOrByeTimedOut(SipUaSsmData& session, const Input& input) {
  for (const Unanswered& row : kUnanswered) {
    if (row.enMethod != input.Msg().MethodType() || !(row.ulStates & In(session.enState))) continue;
    if (row.enStatistic) Count(session, *row.enStatistic);
    if (row.enCause != Cause::None) {
      // The session is gone after this call, so nothing may follow it.
      return SipUaSsmDestroySsmDisassociateAndRelComInd(session, nullptr, input.InfoWith(row.enCause));
    }
    // The state changes before the report, so that code run by the indication already finds the
    // session Connected.
    SipUaSsmSetState(session, State::Connected);
    Report(session, &input.Msg(), input.stInfo).Send(ua::kServerTimeoutInd, input.ulTxnId);
    return;
  }
  // An INVITE in a state without a row changes nothing and is not reported to the application.
  UA_LOG_ERROR(session, "session state = %u", Number(session.enState));
}

// A session keeps one text at a time, so the ACK of a later exchange replaces an earlier 2xx. The
// three fields must change together, because SipUaSsmResendKeptText picks its hook by the flag and
// sends the text with the network data.
void KeepText(SipUaSsmData& session, SipRefString* text, const TptNwInfo& network, bool is2xx) {
  session.hdlEncoded200OrAckOKMsg = SipSmShareRefString(text);
  session.pst200OKOrAckNetworkInfo = network;
  session.bIs200OKMsg = is2xx;
}

// Tells an index outside the table, kBadArgument, from one within it that has no session,
// kInvalidSession. With 100 blocks, 99 is the last valid index.
uint32_t FindForFailure(const SipUaObj& ua, uint32_t index, SipUaSsmData*& session) {
  UA_TRACE_ENTRY(ua);
  UA_REFUSE_IF(ua, index >= ua.pstSsmCxt->ulNumOfUaSsnCb, kBadArgument, "usUaCtxId = %u, ulDlgUId = %u", ua.usUaCxtId,
               index);
  session = SipUaSsmFindSession(ua, index);
  return session != nullptr ? kOk : kInvalidSession;
}

bool IsUnreachable(uint32_t failureKind) { return failureKind == Number(SipTxnFailureKind::Unreachable); }

SipUaIndInfo SendFailureInfo(SipRefString* asd) { return {.hdlAsd = asd, .ulRelCause = Number(Cause::SendFailure)}; }

// Handles the loss of an INVITE transaction. Just the four states in which a re-INVITE is pending
// return to Connected; a first INVITE, or a re-INVITE that already has its 2xx or is being
// cancelled, keeps its state.
void ReInviteDropped(SipUaSsmData& session) {
  // Noted before the state changes, as the test below needs it too.
  const bool hadProvisional = IsAnyOf(session.enState, State::Modify1xxRecvd, State::Modify1xxSent);
  if (hadProvisional && gSipUaFeatureFns.b1xxRel) SipUaSsm1xxRelResetInfo(session);
  if (hadProvisional || IsAnyOf(session.enState, State::ModifyInviteSent, State::ModifyInviteRecvd)) {
    SipUaSsmSetState(session, State::Connected);
  }
}

}  // namespace

void SipUaDlmSsmServerTimeout(SipUaObj& ua, uint32_t index, const SipUaDlgInd& ind) {
  SipUaSsmData* session = SipUaSsmFindSessionOfDialog(ua, index, ind.ulDlgObjId);
  if (session == nullptr) return;
  const SipMethodType method = ind.stSdu.pstSipMsg->MethodType();
  // UpdateTimeout also stands in for the remaining methods, where it has no effect: further down,
  // only PRACK and UPDATE are dispatched by event.
  Input input = NetworkInput(method == SipMethodType::Prack ? Event::PrackTimeout : Event::UpdateTimeout, ind.ulSpTxnId,
                             ind.stSdu);
  if (method == SipMethodType::Invite || method == SipMethodType::Bye) return InviteOrByeTimedOut(*session, input);
  // The extensions handle the time-out first, and then the application is told. Other methods,
  // such as INFO, get just the report.
  if (method == SipMethodType::Prack || method == SipMethodType::Update) SipUaSsmDispatchToFeatures(*session, input);
  Report(*session, &input.Msg(), input.stInfo).Send(ua::kServerTimeoutInd, ind.ulSpTxnId);
}

void SipUaDlmSsmRecvEnc200OkMsg(SipUaObj& ua, uint32_t index, SipRefString* text, const TptNwInfo& network) {
  SipUaSsmData* session = SipUaSsmFindSession(ua, index);
  if (session == nullptr || text == nullptr) return;
  // The text is of use while the peer's ACK is awaited. In other states it is counted and dropped,
  // so that it can't overwrite a kept ACK.
  if (!IsAnyOf(session->enState, State::PeerAckWaiting, State::ByeCached, State::ModifyPeerAckWaiting)) {
    return Count(*session, Statistic::UnexpectedEncoded2xx);
  }
  KeepText(*session, text, network, true);
}

void SipUaDlmSsmRecvEncAckMsg(SipUaObj& ua, uint32_t index, SipRefString* text, const TptNwInfo& network) {
  SipUaSsmData* session = SipUaSsmFindSession(ua, index);
  if (session == nullptr || text == nullptr) return;
  if (session->enState != State::Connected) return Count(*session, Statistic::UnexpectedEncodedAck);
  KeepText(*session, text, network, false);
  // Limits how long the ACK is kept for answering a repeated 2xx. Without extra configuration this
  // is 64 x T1, so 32 seconds for a T1 of 500 ms. Storage runs in the Primary group and replaces
  // whatever timer the session has there.
  SipUaSsmStartTimer(*session, Timer::Storage, SipUaSsmTimerValues(*session).stTimers.ulAuxTimer);
}

uint32_t SipUaDlmSsmRetransFailure(SipUaObj& ua, uint32_t index, uint32_t failureKind, SipRefString* asd) {
  SipUaSsmData* session = nullptr;
  SIP_TRY(FindForFailure(ua, index, session));
  // The report comes late: by now the session may be ending, or the block may serve a new call.
  const State state = session->enState;
  // Relies on the order of State: the range runs from PeerAckWaiting to
  // AwaitingFinalRespToModifyInv. A new state put between them would be included. Failures of
  // another kind are ignored and still give kOk.
  if (!IsUnreachable(failureKind) || state < State::PeerAckWaiting || state >= State::ByeSent) return kOk;
  // The application has already asked to end this session, so its held BYE goes out now instead of
  // waiting for an ACK. In the other states the stack sends a BYE of its own.
  if (state == State::ByeCached) {
    SipUaSsmSendCachedBye(*session, kStackByeTxnId, Cause::HeldByeUnsentAfterSendFailure);
  } else {
    SipUaSsmEndWithBye(*session, ua::Reason::RetransmissionFailed, kUnreachableSite, SendFailureInfo(asd));
  }
  return kOk;
}

uint32_t SipUaDlmSsmAckSendErr(SipUaObj& ua, uint32_t index, uint32_t failureKind, SipRefString* asd) {
  SipUaSsmData* session = nullptr;
  SIP_TRY(FindForFailure(ua, index, session));
  // The test on the kind is the reverse of the one in SipUaDlmSsmRetransFailure: here an
  // Unreachable failure is passed over and the others end the session. Outside Connected nothing
  // is done, and the result is kOk all the same.
  if (!IsUnreachable(failureKind) && session->enState == State::Connected) {
    SipUaSsmEndWithBye(*session, ua::Reason::AckSendFailed, kAckUnsentSite, SendFailureInfo(asd));
  }
  return kOk;
}

// Clears what the session still remembers of a transaction that no longer exists, so that it does
// not go on waiting for it. Nothing is sent from here, and methods other than INVITE, PRACK and
// UPDATE need no clearing.
void SipUaDlmSsmTxnDropped(SipUaObj& ua, uint32_t index, const SipUaDlgTxnInfo& txn) {
  SipUaSsmData* session = SipUaSsmFindSession(ua, index);
  if (session == nullptr) return;
  if (txn.Method() == SipMethodType::Invite) {
    ReInviteDropped(*session);
  } else if (txn.Method() == SipMethodType::Prack && gSipUaFeatureFns.b1xxRel) {
    SipUaSsm1xxRelDeletePrackTxn(*session, txn.ulCurrIdx, txn.ulSuTxnId, txn.enTxntype);
  } else if (txn.Method() == SipMethodType::Update && session->pstUpdateInfo) {
    session->pstUpdateInfo->enUpdateStatus = UpdateStatus::None;
  }
}
