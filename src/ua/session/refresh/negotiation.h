// How the two ends of an INVITE or UPDATE agree on the session interval and on who refreshes (RFC 4028).
#pragma once

#include "ua/session/input.h"

namespace ua::ssm {

constexpr uint32_t kTimerCheckFailed = 5617;
constexpr uint32_t kTimerValuesConflict = 5624;
constexpr uint32_t kMinSeTooLow = 5639;

// What was wrong with a received message, as `ulSsnTimerCase` tells the application.
enum class TimerFault : uint32_t {
  None = 0,
  MinSeTooLow = 2,
  ExpiresBelowMinSe = 3,
  ExpiresTooLow = 4,
  RefresherWithoutSupport = 5,
  TimerNotRequired = 6,
  ExpiresRaised = 7,
  NoRefresher = 8,
  RefresherChanged = 9,
  NoRefresherUnasked = 10,
};

}  // namespace ua::ssm

// We ask: the initial INVITE, a later INVITE or UPDATE, and the peer's 2xx. The last needs the session-timer block.
uint32_t SipUaSsm_SessionTimerSetupReq_App(SipUaSsmData& session, SipMsg& request);
uint32_t SipUaSsm_SessionTimerMidInv_App(SipUaSsmData& session, SipMsg& request);
uint32_t SipUaSsm_SessionTimerMid2XX_Nw(SipUaSsmData& session, ua::ssm::Input& input);

// The peer asks. A request that fails the check is answered and consumed, and a session that it made is destroyed.
void SipUaSsmSessionTimerHandleRequest(SipUaSsmData& session, ua::ssm::Input& input);
// Needs the block. A refusal changes nothing.
uint32_t SipUaSsm_SessionTimerMid2XX_App(SipUaSsmData& session, SipMsg& response);
