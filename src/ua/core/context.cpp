#include "ua/core/context.h"

#include "base/hooks.h"

void SipUaStat(const SipUaObj& ua, uint32_t statistic) { SipLmStat(SipComponent::UserAgent, ua.usUaCxtId, statistic); }

void SipUaTraceTimer(const SipUaObj& ua, uint32_t name, uint32_t index) {
  const uint32_t record[] = {name, index};
  SipLmTraceIntf(SipComponent::UserAgent, ua.usUaCxtId, SipTraceKind::TimerExpiry, record, sizeof record);
}
