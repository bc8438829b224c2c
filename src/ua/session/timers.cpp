/*
 * Runs the session timers on timer groups in which a session owns one slot per group, found by its
 * index. ulTimerGroupsInUse has a bit for each group: a start sets it, a stop or an expiry clears
 * it, and a stop does nothing where it is clear. An expiry brings back just an index and a packed
 * parameter, from which SipUaSsmGroupTimeout finds the context, the session and the timer before
 * it calls the extension or state handler. SipUaSsmInitTimerGrp has to create the groups before a
 * timer can start.
 */
#include "ua/session/timers.h"

#include "ua/core/features.h"
#include "ua/session/extensions.h"
#include "ua/session/log.h"
#include "ua/session/machine/expiry.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kTimersFileId;

// Timers that share a group can't run side by side in one session. Starting Storage takes the
// Primary slot from OkRetransmission, for example, while OkProtection runs beside either of them
// in Secondary.
constexpr std::optional<TimerGroup> GroupOf(Timer timer) {
  switch (timer) {
    case Timer::Cancel:
    case Timer::Storage:
    case Timer::Progress:
    case Timer::OkRetransmission: return TimerGroup::Primary;
    case Timer::OkProtection:
    case Timer::Rel1xxLong: return TimerGroup::Secondary;
    case Timer::Rel1xxRetransmission: return TimerGroup::Third;
    case Timer::SessionExpires: return TimerGroup::Fourth;
    case Timer::StateProtection:
    case Timer::Intercheck:
    case Timer::RestoredIntercheck: return TimerGroup::StateTransition;
    case Timer::SessionInterval: return TimerGroup::Sixth;
    default: return std::nullopt;
  }
}

SipTimerGroup HandleOf(const SipUaSsmData& session, Timer timer) {
  if (const std::optional<TimerGroup> group = GroupOf(timer)) return session.Ua().pstSsmCxt->Group(*group);
  UA_LOG(session, Error, LogId::InvalidTimer, "Timer name = %u", Number(timer));
  return nullptr;
}

constexpr uint32_t BitOf(TimerGroup group) { return 1U << Number(group); }
// Shifting a 32-bit one by 32 or more places is undefined.
static_assert(kTimerGroupCount <= 32, "a bit for each group");

void StopInGroup(SipUaSsmData& session, TimerGroup group) {
  if ((session.ulTimerGroupsInUse & BitOf(group)) == 0) return;
  session.ulTimerGroupsInUse &= ~BitOf(group);
  SS_StopRelTimerOfGrp(SipComponent::UserAgent, session.Ua().pstSsmCxt->Group(group), session.ulIndex);
}

// The expiry function of every group but SmoothIntercheck.
void SipUaSsmGroupTimeout(uint32_t index, uint32_t parameter) {
  const uint16_t context = SipUaTimerContext(parameter);
  const SipUaObj* ua = SipUaFindObj(context);
  SipUaSsmData* session = ua != nullptr ? SipUaSsmFindSession(*ua, index) : nullptr;
  // The context or the session may have gone while the expiry was on its way.
  if (session == nullptr) {
    UA_LOG(context, Error, kSipLogBadArgument, "usUaCtxId = %u, ulSessionIndex = %u", context, index);
    return;
  }
  const Timer timer{SipUaTimerName(parameter)};
  // The bit is cleared before the handler runs. A handler may start a timer in the same group, and
  // clearing the bit afterwards would make a later stop skip that timer. The handler may also end
  // the session.
  if (const std::optional<TimerGroup> group = GroupOf(timer)) session->ulTimerGroupsInUse &= ~BitOf(*group);
  SipUaTraceTimer(*ua, Number(timer), index);
  if (timer == Timer::Rel1xxRetransmission || timer == Timer::Rel1xxLong) {
    // With the feature switched off, the expiry is dropped here and does not reach the state
    // machine.
    if (gSipUaFeatureFns.b1xxRel) SipUaSsm1xxRelGroupTimeout(*session, timer);
  } else if (timer == Timer::SessionInterval || timer == Timer::SessionExpires) {
    if (gSipUaFeatureFns.bSessionTimer) SipUaSsmSessionTimerTimeoutHdl(*session, timer);
  } else {
    SipUaSsmStateTimerExpired(*session, timer);
  }
}

}  // namespace

uint32_t SipUaSsmStartTimer(SipUaSsmData& session, Timer timer, uint32_t lengthMs) {
  const SipTimerGroup group = HandleOf(session, timer);
  if (group == nullptr) return kFailed;
  // HandleOf gave a handle, so GroupOf is sure to have a value here.
  session.ulTimerGroupsInUse |= BitOf(*GroupOf(timer));
  return SS_StartRelTimerOfGrp(SipComponent::UserAgent, group, session.ulIndex,
                               SipUaTimerParameter(session.usUaCxtId, Number(timer)), lengthMs);
}

void SipUaSsmStopTimer(SipUaSsmData& session, Timer timer) {
  if (const std::optional<TimerGroup> group = GroupOf(timer)) {
    StopInGroup(session, *group);
  } else {
    UA_LOG(session, Error, LogId::InvalidTimer, "Timer name = %u", Number(timer));
  }
}

void SipUaSsmStopAllTimers(SipUaSsmData& session) {
  // Relies on SmoothIntercheck being numbered after the groups that sessions use. A session group
  // placed behind it would keep running.
  for (uint32_t group = 0; group < Number(TimerGroup::SmoothIntercheck); ++group) {
    StopInGroup(session, TimerGroup{group});
  }
}

SipUaSsmExtraCfgEntry SipUaSsmTimerValues(const SipUaSsmData& session) {
  const SipUaObj& ua = session.Ua();
  // An index past the end of the table means that the session has no extra configuration. The
  // fallback then uses 64 x T1 for all four timers: a T1 of 500 ms gives 32000 ms.
  if (session.ulExtraCfgIdx < ua.astExtraCfg.size()) return ua.astExtraCfg[session.ulExtraCfgIdx];
  const uint32_t life = kTransactionLifeInT1 * ua.ulT1;
  return {.bIsUsed = false, .ulT1 = ua.ulT1, .ulT2 = ua.ulT2, .stTimers = {life, life, life, life}};
}

void SipUaSsmStartProgressTimer(SipUaSsmData& session) {
  const MsgRef& last = session.pstLast1xxUnreliableSent;
  // A provisional response that requires 100rel has its own interval. With no kept response the
  // ordinary one applies.
  const bool reliable = last && SipDsmIsOptionTagInHdr(SipHdrId::Require, SipOptionTagType::Rel100, *last);
  const SipUaObj& ua = session.Ua();
  SipUaSsmStartTimer(session, Timer::Progress, reliable ? ua.ulSsnRelProgressTimer : ua.ulSsnProgressTimer);
}

uint32_t SipUaSsmInitTimerGrp(SipUaObj& ua) {
  SipUaSsmCxt& context = *ua.pstSsmCxt;
  for (uint32_t group = 0; group < kTimerGroupCount; ++group) {
    const SipTimerExpiryFn onExpiry =
        TimerGroup{group} == TimerGroup::SmoothIntercheck ? SipUaSsmSmoothIntercheckTimeout : SipUaSsmGroupTimeout;
    // Each group gets a slot for every session block, as the session's index is the slot number. A
    // failure ends the loop and leaves the earlier groups in place for SipUaSsmFreeTimerGrp.
    const uint32_t result =
        SS_InitReltimerGrp(SipComponent::UserAgent, context.ahdlTimerGrp[group], context.ulNumOfUaSsnCb, onExpiry);
    if (result != kOk) {
      UA_LOG(ua, Error, LogId::TimerGroupFailed, "ret=%u", result);
      return ua::kTimerGroupFailed;
    }
  }
  return kOk;
}

void SipUaSsmFreeTimerGrp(SipUaObj& ua) {
  for (SipTimerGroup& group : ua.pstSsmCxt->ahdlTimerGrp) {
    if (group != nullptr) SS_FreeReltimerGrp(SipComponent::UserAgent, group);
  }
}
