/*
 * Forwards the layer's events to the stack's SipLm functions: counters, interface records and
 * whole messages. It keeps no state and needs only the context's number, not the context itself.
 * Interface records share one template, which first asks whether that kind of trace is wanted.
 */
#include "transport/layer/log.h"

#include <algorithm>

#include "platform/util/number.h"
#include "transport/trace/interface_trace.h"

namespace tpt {
namespace {

// The order must match that of the values after each counter ending in "Udp", because the position
// found here is added to the counter's number.
constexpr SipTransportType kCounterOrder[] = {SipTransportType::Udp, SipTransportType::Tcp, SipTransportType::Sctp,
                                              SipTransportType::Tls};

template <typename Record>
void Trace(uint16_t tptCxtId, SipTraceKind kind, const Record& record) {
  // Just the record's own bytes are passed, so texts and messages inside it go as pointers into
  // the caller's data.
  if (SipLmIntfTraceWanted(SipComponent::Transport, kind))
    SipLmTraceIntf(SipComponent::Transport, tptCxtId, kind, &record, sizeof record);
}

}  // namespace

void Count(uint16_t tptCxtId, Counter counter) { SipLmStat(SipComponent::Transport, tptCxtId, Number(counter)); }

void Count(uint16_t tptCxtId, Counter udpCounter, SipTransportType transport) {
  // ReceivedUdp is 21, so TLS, at position 3, is counted as 24. A transport outside the table is
  // not counted.
  const auto* position = std::ranges::find(kCounterOrder, transport);
  if (position == std::end(kCounterOrder)) return;
  SipLmStat(SipComponent::Transport, tptCxtId, Number(udpCounter) + static_cast<uint32_t>(position - kCounterOrder));
}

void TraceInterface(uint16_t tptCxtId, const InterfaceTrace& record) {
  Trace(tptCxtId, SipTraceKind::InterfaceCall, record);
}

void TraceTimer(uint16_t tptCxtId, uint32_t timerName, uint32_t tptObjId) {
  const uint32_t record[] = {timerName, tptObjId};
  Trace(tptCxtId, SipTraceKind::TimerExpiry, record);
}

void TraceErroneous(uint16_t tptCxtId, std::string_view text, const SipMsg* msg, const TptNwInfo& network) {
  const struct {
    SipLmRawTextTrace stText;
    const SipMsg* pstMsg;
    TptAddr stLocalAddr;
    TptAddr stPeerAddr;
    uint32_t ulAppConnectId;
  } record = {{text.data(), static_cast<uint32_t>(text.size())},
              msg,
              network.stDstAddr,
              network.stSrcAddr,
              network.ulAppConnectId};
  Trace(tptCxtId, SipTraceKind::ReceivedMessage, record);
}

void TraceMessage(uint16_t tptCxtId, SipTraceDirection direction, std::string_view text, const TptNwInfo& network,
                  SipRefString* asd, const SipSdu& sdu) {
  const SipString string = SipSmBorrow(text);
  SipLmTraceMsg(tptCxtId, &string, &network, asd, &sdu, direction);
}

}  // namespace tpt
