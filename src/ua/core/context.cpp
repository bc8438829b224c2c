/*
 * Passes a context's statistics and timer expiries on to the layer manager's hooks, marked with
 * the context's id.
 */
#include "ua/core/context.h"

#include "base/hooks.h"
#include "ua/core/interface_trace.h"

void SipUaStat(const SipUaObj& ua, uint32_t statistic) { SipLmStat(SipComponent::UserAgent, ua.usUaCxtId, statistic); }

void SipUaTraceTimer(const SipUaObj& ua, uint32_t name, uint32_t index) {
  const uint32_t record[] = {name, index};
  SipUaTraceIntf(ua.usUaCxtId, SipTraceKind::TimerExpiry, record);
}
