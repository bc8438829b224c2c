// The user agent's records for the layer manager's interface-trace hook. Host's thread only.
#pragma once

#include "base/hooks.h"
#include "transport/trace/interface_trace.h"

// Whether a record of that kind is worth making: the hook that bring-up registers keeps almost none of them.
inline bool SipUaIntfTraceWanted(SipTraceKind kind) { return SipLmIntfTraceWanted(SipComponent::UserAgent, kind); }

template <typename Record>
void SipUaTraceIntf(uint32_t context, SipTraceKind kind, const Record& record) {
  if (SipUaIntfTraceWanted(kind)) SipLmTraceIntf(SipComponent::UserAgent, context, kind, &record, sizeof record);
}
