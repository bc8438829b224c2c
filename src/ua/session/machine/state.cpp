// What begins and ends with a state.
#include "base/soft_config.h"
#include "platform/util/number.h"
#include "ua/core/interface_trace.h"
#include "ua/session/control_block.h"
#include "ua/session/timers.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kSessionMachine = 1;  // In the interface trace.

void StopRepeating2xx(SipUaSsmData& session) {
  SipUaSsmStopTimer(session, Timer::OkRetransmission);
  SipUaSsmStopTimer(session, Timer::OkProtection);
  session.hdlEncoded200OrAckOKMsg.reset();
}

void LeaveConnected(SipUaSsmData& session, State next) {
  SipUaSsmStopTimer(session, Timer::Intercheck);
  // The 2xx to our previous INVITE may still be repeated during our re-INVITE.
  if (next == State::ModifyInviteSent && session.bIsInvFrmApp) return;
  SipUaSsmStopTimer(session, Timer::Storage);
  session.hdlEncoded200OrAckOKMsg.reset();
  session.pst200OKOrAckNetworkInfo.reset();
}

void Leave(SipUaSsmData& session, State state, State next) {
  switch (state) {
    case State::Idle: break;
    case State::AwaitingFinalRespToInv:
    case State::AwaitingFinalRespToModifyInv: SipUaSsmStopTimer(session, Timer::Cancel); break;
    case State::ProvisionalSent:
    case State::Modify1xxSent:
      SipUaSsmStopTimer(session, Timer::Progress);
      SipUaSsmStopTimer(session, Timer::StateProtection);
      session.pstLast1xxUnreliableSent.reset();
      break;
    case State::PeerAckWaiting:
    case State::ModifyPeerAckWaiting:
      if (next != State::ByeCached) StopRepeating2xx(session);
      break;
    case State::ByeCached:
      StopRepeating2xx(session);
      session.pstByeCache.reset();
      break;
    case State::Connected: LeaveConnected(session, next); break;
    default: SipUaSsmStopTimer(session, Timer::StateProtection);
  }
}

void StartTimersOf(SipUaSsmData& session, State state) {
  const SipUaCxtAdvCfg& config = session.Ua().stAdvCfg;
  const SipUaSsmExtraCfgEntry values = SipUaSsmTimerValues(session);
  switch (state) {
    case State::Idle:
    case State::ByeCached: break;
    case State::AwaitingFinalRespToInv:
    case State::AwaitingFinalRespToModifyInv:
      SipUaSsmStartTimer(session, Timer::Cancel, values.stTimers.ulCancelTimer);
      break;
    case State::PeerAckWaiting:
    case State::ModifyPeerAckWaiting:
      session.ul200OkRetransValue = values.ulT1;
      SipUaSsmStartTimer(session, Timer::OkRetransmission, values.ulT1);
      SipUaSsmStartTimer(session, Timer::OkProtection, values.stTimers.ul200OkProtectTimer);
      break;
    case State::Connected: SipUaSsmStartTimer(session, Timer::Intercheck, config.ulSsnInterCheckTimer); break;
    case State::ProvisionalSent:
    case State::Modify1xxSent: SipUaSsmStartProgressTimer(session); [[fallthrough]];
    default: SipUaSsmStartTimer(session, Timer::StateProtection, config.ulStateTransitionTimer);
  }
}

void NotifyBackupOf(const SipUaSsmData& session, State state) {
  switch (state) {
    case State::Idle:
      if (session.bIsSessionConnected || session.bIsEarlyStateBackedUp) SipUaSsmNotifyBackup(session);
      break;
    case State::InviteSent:
    case State::InviteRecvd:
      if (SipSoftConfigIsOn(SIP_SOFT_CONFIG_EARLY_DLG_TXN_BACKUP)) SipUaSsmNotifyBackup(session);
      break;
    case State::ProvisionalRecvd:
    case State::UserAckWaiting:
    case State::ProvisionalSent:
    case State::PeerAckWaiting: SipUaSsmNotifyEarlyBackup(session); break;
    case State::Connected: SipUaSsmNotifyBackup(session); break;
    default: break;
  }
}

}  // namespace

void SipUaSsmSetState(SipUaSsmData& session, State state) {
  if (!session.bIsUsed || session.enState == state) return;
  const uint32_t record[] = {kSessionMachine, Number(state), session.ulIndex};
  SipUaTraceIntf(session.usUaCxtId, SipTraceKind::StateChange, record);

  Leave(session, std::exchange(session.enState, state), state);
  if (state == State::Connected) session.bIsSessionConnected = true;
  StartTimersOf(session, state);
  NotifyBackupOf(session, state);
}
