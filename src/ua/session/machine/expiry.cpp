/*
 * Carries out what a session does when one of its timers runs out. SipUaSsmStateTimerExpired looks
 * up the timer and the session's current state in kExpiries and runs the first row that matches
 * both. The actions repeat a message, give up a pending exchange or end the session. Those that
 * repeat start their timer again themselves. An action may destroy the session, so a caller must
 * not rely on it afterwards.
 */
#include "ua/session/machine/expiry.h"

#include <algorithm>

#include "ua/core/connections.h"
#include "ua/session/ending.h"
#include "ua/session/indications.h"
#include "ua/session/log.h"
#include "ua/session/sending.h"
#include "ua/session/timers.h"

using namespace ua::ssm;
using ua::Reason;
using ua::Warning;

namespace {

constexpr uint32_t kLogFileId = kTimersFileId;
constexpr ua::Site kCancelReInviteSite = {kTimersFileId, 1035};
constexpr ua::Site kReInviteUnansweredSite = {kTimersFileId, 1069};
constexpr ua::Site kNoPeerAckSite = {kCalleeFileId, 1396};
constexpr ua::Site kCancelledReInviteSite = {kEstablishedFileId, 2768};
constexpr uint32_t kResent2xxCounter = 46;

// The cancelled INVITE got no final response, so the application's release is confirmed without a
// message to show for it.
void SipUaSsm_AwaitingFinalRespToInv_Cancel_Timeout(SipUaSsmData& session) {
  SipUaSsmDestroySsmDisassociateAndRelComCfm(session, kSipNullU32, nullptr,
                                             InfoWithCause(Cause::CancelledInviteUnanswered));
}

void SipUaSsm_AwaitingFinalRespToModifyInv_Cancel_Timeout(SipUaSsmData& session) {
  // Only the re-INVITE has failed, so the session carries on. Set first, this also holds when the
  // transaction lookup below fails and the application cannot be told.
  SipUaSsmSetState(session, State::Connected);
  uint32_t txnId = kSipNullU32;
  if (const uint32_t result =
          SipUaDlgUDlgGetSuTxnID(session.Ua(), session.ulDialogCbIndex, SipMethodType::Invite, txnId)) {
    UA_LOG(session, Error, LogId::NoInviteTxnId, "enRetVal = %u", result);
    return;
  }
  // Stands in for the response that did not come, so that the application sees an ordinary failed
  // re-INVITE.
  const MsgRef outcome = SipUaSsmCreateLocalFailure(session, SipMethodType::Invite,
                                                    Warning::CancelledReInviteUnanswered, {kCancelledReInviteSite});
  Report(session, outcome.get(), InfoWithCause(Cause::CancelledReInviteUnanswered)).Send(kModifyCfm, txnId);
}

// From here on a repeated 2xx of the peer finds no kept ACK and gets no answer.
void SipUaSsm_Connected_Storage_Timeout(SipUaSsmData& session) { session.hdlEncoded200OrAckOKMsg.reset(); }

// Proxies give up on an INVITE that shows no progress (RFC 3261, section 13.3.1.1).
void SipUaSsm_1xxSent_Progress_Timeout(SipUaSsmData& session) {
  // Started before anything can return early, so the repetition goes on even when no 1xx is
  // remembered or the send fails.
  SipUaSsmStartProgressTimer(session);
  // A reference of its own keeps the message alive during the send, even if the session lets go of
  // its one.
  const MsgRef last = SipDsmShareMsg(session.pstLast1xxUnreliableSent.get());
  if (!last) return;
  SipSdu sdu = SipDsmMakeSdu(last.get());
  SipUaSsmSendResponse(session, session.ulInviteRecvdTxn, sdu, ua::DialogEvent::DlgCreateProvResp_App);
}

void SipUaSsm_PeerAckWaiting_200OK_Retrans_Timeout(SipUaSsmData& session) {
  // The interval doubles up to ulT2, in 64 bits so that the product cannot wrap before it is
  // capped. With ulT2 at 4000, a value of 500 grows to 1000, 2000 and 4000 and then stays there.
  const uint64_t doubled = uint64_t{session.ul200OkRetransValue} * 2;
  session.ul200OkRetransValue = static_cast<uint32_t>(std::min<uint64_t>(doubled, SipUaSsmTimerValues(session).ulT2));
  SipUaSsmStartTimer(session, Timer::OkRetransmission, session.ul200OkRetransValue);
  // The timer is already running again at this point, so a text that is missing now can still be
  // sent next time. A kept ACK must not go out in place of the 2xx.
  if (!session.HasKeptText() || !session.bIs200OKMsg) return;
  // Read before the send, so that the count goes by the state in which the timer expired. Repeated
  // answers to a re-INVITE are not counted.
  const bool initialInvite = session.enState != State::ModifyPeerAckWaiting;
  if (const uint32_t result = SipUaSsmResendKeptText(session, session.hdlAsd.get())) {
    UA_LOG(session, Error, LogId::OkResendFailed, "enRetVal = %u", result);
  } else if (initialInvite) {
    SipUaCount(session.Ua(), kResent2xxCounter);
  }
}

void SipUaSsm_PeerAckWaiting_200OK_Timeout(SipUaSsmData& session) {
  SipUaSsmEndWithBye(session, Reason::InviteAckTimeout, kNoPeerAckSite, InfoWithCause(Cause::NoPeerAck));
}

// A BYE was held back while the ACK was awaited. The wait is over, so it is dealt with under the
// transaction id kept for it.
void SipUaSsm_ByeCached_200OK_Timeout(SipUaSsmData& session) {
  SipUaSsmSendCachedBye(session, session.ulByeCacheTxn, Cause::HeldByeUnsentAfterTimeout);
}

void SipUaSsm_ModifyPeerAckWaiting_200OK_Timeout(SipUaSsmData& session) {
  SipUaSsmPrepAndSendByeNRelComInd(session, nullptr, InfoWithCause(Cause::NoPeerAck), Reason::ReInviteAckTimeout);
}

// Lets the application check that it still knows a long-lived session.
void Intercheck(SipUaSsmData& session) {
  const SipUaHiFns::CheckFn slot = gSipUaHiFns.pfnSipUaSsnIntercheckInd;
  // Without a callback the timer is not started again, which ends the checks for this session.
  if (slot == nullptr) return;
  const SipUaSpConnRec* record = SipUaFindSpConnRec(session.Ua(), session.ulSpConnId);
  // The callback needs the application's connection id from this record. Without one there is
  // nobody to ask, and the session is dropped without an indication.
  if (record == nullptr || record->ulCbObjIdx == kSipNullU32) {
    UA_LOG_WARNING(session, "ulSpConnId = %u, Table A Rec = %p", Number(session.ulSpConnId), ua::Ptr(record));
    return SipUaSsmDestroySsmDisassociate(session);
  }
  // Started again before the callback, in which the application may end the session. For the same
  // reason the string below is held by a local reference until the call returns.
  SipUaSsmStartTimer(session, Timer::Intercheck, session.Ua().stAdvCfg.ulSsnInterCheckTimer);
  const SipRefStringPtr asd = SipSmShareRefString(session.hdlAsd.get());
  slot(session.usUaCxtId, record->ulSuConnId, session.ulSpConnId, {.hdlAsd = asd.get()});
}

void DropRestoredSession(SipUaSsmData& session) { SipUaSsmDestroySsmDisassociate(session, true); }

void EndTimedOutSession(SipUaSsmData& session) {
  SipUaSsmDestroySsmDisassociateAndRelComInd(session, nullptr, InfoWithCause(Cause::StateTimeout));
}

// The application has nothing to release if it never took the session.
void EndUnansweredSession(SipUaSsmData& session) {
  if (session.SuConId() == SipSuConId::None) return SipUaSsmDestroySsmDisassociate(session);
  EndTimedOutSession(session);
}

// Stops waiting for the response to our CANCEL or BYE. The confirmation needs the application's
// transaction id, which is looked up by Method while the dialog still exists; if there is none,
// the session goes without a confirmation.
template <SipMethodType Method>
void GiveUpRelease(SipUaSsmData& session) {
  uint32_t txnId = kSipNullU32;
  if (SipUaDlgUDlgGetSuTxnID(session.Ua(), session.ulDialogCbIndex, Method, txnId) != kOk) {
    return SipUaSsmDestroySsmDisassociate(session);
  }
  SipUaSsmDestroySsmDisassociateAndRelComCfm(session, txnId, nullptr, InfoWithCause(Cause::StateTimeout));
}

void SipUaSsm_1xxRecvd_Ringing_Timeout(SipUaSsmData& session) {
  SipUaSsmEndEarlyDialog(session, nullptr, InfoWithCause(Cause::EarlyDialogTimeout), Reason::EarlyDialogTimeout);
}

// The peer repeats its 2xx until it gets an ACK, so one is sent in the application's place before
// the BYE. The BYE follows whether or not the ACK could be sent.
void SipUaSsm_UserAckWaiting_Ack_Timeout(SipUaSsmData& session) {
  SipUaSsmCreateMsgAndDlmReq(session, SipMethodType::Ack);
  SipUaSsmPrepAndSendByeNRelComInd(session, nullptr, InfoWithCause(Cause::NoUserAck), Reason::UserAckTimeout);
}

// A CANCEL gives the peer a last chance to answer the re-INVITE, which is awaited in
// ModifyCancelSent. If it cannot be sent, the re-INVITE is reported as failed and the session
// returns to Connected.
void CancelReInvite(SipUaSsmData& session) {
  if (SipUaSsmCreateMsgAndDlmReq(session, SipMethodType::Cancel, Reason::FinalResponseTimeout, kCancelReInviteSite) ==
      kOk) {
    return SipUaSsmSetState(session, State::ModifyCancelSent);
  }
  if (!session.bIsUsed) return;
  SipUaSsmSetState(session, State::Connected);
  const ua::Diagnostic diagnostic = {kReInviteUnansweredSite, kOk, true, Number(session.enState),
                                     Number(ua::DialogEvent::CancelReq_App)};
  const MsgRef outcome =
      SipUaSsmCreateLocalFailure(session, SipMethodType::Invite, Warning::NoResponseToReInvite, diagnostic);
  // With no message to report the failure with, the whole session is ended instead.
  if (!outcome) return EndTimedOutSession(session);
  Report(session, outcome.get()).Send(kModifyCfm, kSipNullU32);
}

void AbandonReInvite(SipUaSsmData& session) { SipUaSsmSetState(session, State::Connected); }

using enum State;

// A timer and the states in which it leads to the action. ulStates is a mask with the bits that In
// sets for those states.
struct Expiry {
  Timer enTimer;
  uint32_t ulStates;
  void (*pfnAction)(SipUaSsmData& session);
};

// The first match wins, so rows for the same timer must not share a state, or the later one is not
// reached there. OkProtection, for example, has three rows: it ends the call in PeerAckWaiting and
// ModifyPeerAckWaiting, but sees to the held BYE in ByeCached. A new state that uses
// StateProtection needs a place in one of its rows.
constexpr Expiry kExpiries[] = {
    {Timer::Cancel, In(AwaitingFinalRespToInv), SipUaSsm_AwaitingFinalRespToInv_Cancel_Timeout},
    {Timer::Cancel, In(AwaitingFinalRespToModifyInv), SipUaSsm_AwaitingFinalRespToModifyInv_Cancel_Timeout},
    {Timer::Storage, In(Connected), SipUaSsm_Connected_Storage_Timeout},
    {Timer::Progress, In(ProvisionalSent, Modify1xxSent), SipUaSsm_1xxSent_Progress_Timeout},
    {Timer::OkRetransmission, In(PeerAckWaiting, ByeCached, ModifyPeerAckWaiting),
     SipUaSsm_PeerAckWaiting_200OK_Retrans_Timeout},
    {Timer::OkProtection, In(PeerAckWaiting), SipUaSsm_PeerAckWaiting_200OK_Timeout},
    {Timer::OkProtection, In(ByeCached), SipUaSsm_ByeCached_200OK_Timeout},
    {Timer::OkProtection, In(ModifyPeerAckWaiting), SipUaSsm_ModifyPeerAckWaiting_200OK_Timeout},
    {Timer::Intercheck, kAnyState, Intercheck},
    {Timer::RestoredIntercheck, kAnyState, DropRestoredSession},
    {Timer::StateProtection, In(Idle, InviteSent, ProvisionalSent, ByeRecvd, WaitByeReq), EndTimedOutSession},
    {Timer::StateProtection, In(InviteRecvd, CancelCached), EndUnansweredSession},
    {Timer::StateProtection, In(ProvisionalRecvd), SipUaSsm_1xxRecvd_Ringing_Timeout},
    {Timer::StateProtection, In(UserAckWaiting, ModifyUserAckWaiting), SipUaSsm_UserAckWaiting_Ack_Timeout},
    {Timer::StateProtection, In(CancelSent), GiveUpRelease<SipMethodType::Cancel>},
    {Timer::StateProtection, In(ByeSent), GiveUpRelease<SipMethodType::Bye>},
    {Timer::StateProtection, In(ModifyInviteSent, Modify1xxRecvd), CancelReInvite},
    {Timer::StateProtection, In(ModifyInviteRecvd, Modify1xxSent, ModifyCancelSent), AbandonReInvite},
};

}  // namespace

void SipUaSsmStateTimerExpired(SipUaSsmData& session, Timer timer) {
  for (const Expiry& row : kExpiries) {
    // Returns straight after the action, which may have destroyed the session; going on with the
    // loop would read its state again.
    if (row.enTimer == timer && (row.ulStates & In(session.enState))) return row.pfnAction(session);
  }
  UA_LOG(session, Error, LogId::UnexpectedState, "Session Cb = %u, Session state = %u", session.ulIndex,
         Number(session.enState));
}
