/*
 * Moves an encoded request off UDP when it is too long for the path, and back to UDP when that is
 * wanted. ApplyLargeRequestRule works on a send on its way down: it checks the length, picks a
 * transport and a port, and has the top Via rewritten so that text and addresses agree.
 * FallBackToUdp does the reverse on a control block and then sends its text again. Both take the
 * port from a hook if there is one, else from ListeningPort, and change text and addresses through
 * SwitchTransport.
 */
#include "transport/layer/large_requests.h"

#include "message/decoder/encoded_message.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "transport/dispatcher/link_access.h"
#include "transport/layer/function_tables.h"
#include "transport/layer/send.h"
#include "transport/link_manager/local_addresses.h"

namespace {

constexpr uint32_t kMtuMargin = 200;

// With a path MTU of 1500, a text of 1300 bytes stays on UDP and one of 1301 is too large.
bool IsTooLargeForUdp(const SipTptCxt& context, const tpt::Outgoing& send, const SipRefString* text) {
  return (context.ulOptFlags & kSipTptOptLargeRequestsOverTcp) != 0 && (send.ulFlags & kSipTptKeepOnUdp) == 0 &&
         send.stNwInfo.stSrcAddr.enProtocol == SipTransportType::Udp &&
         SipSmGetLenFromRefString(text) > context.ulPathMtu - kMtuMargin;
}

// fnGetSwitchedProtocol wins when both hooks are set, and without either the choice is TCP.
SipTransportType ChooseTransport(uint16_t tptCxtId, const SipSdu& sdu, const tpt::Outgoing& send, SipRefString* text) {
  const SipTptHookFns& hooks = tpt::Hooks();
  if (hooks.fnGetSwitchedProtocol != nullptr) return hooks.fnGetSwitchedProtocol(tptCxtId, sdu, send.stNwInfo);
  if (hooks.fnGetSwitchedProtocolEx == nullptr) return SipTransportType::Tcp;
  return hooks.fnGetSwitchedProtocolEx(tptCxtId, sdu, send.stNwInfo, text, send.hdlAsd);
}

// The new text goes into a handle of its own first, so a failed rewriting leaves both text and
// network as they were.
uint32_t SwitchTransport(const SipTptCxt& context, SipTransportType protocol, int32_t port, SipRefStringPtr& text,
                         TptNwInfo& network) {
  SipRefStringPtr rewritten;
  SIP_TRY(SipTptRewriteEncMsgTopVia(text.get(), protocol, rewritten.out(), port, context.stEncOptions));
  text = std::move(rewritten);
  network.stSrcAddr.enProtocol = protocol;
  network.stDstAddr.enProtocol = protocol;
  if (port != kSipNoPort && port != kSipTptKeepViaPort) network.stSrcAddr.iPort = port;
  return kSipOk;
}

// Where we listen on `protocol`, for a Via that moves there and whose port the application does not choose, as that of
// a request sent there at first; the port of the link that will carry it is not known yet. Without a listener the Via
// keeps its port.
int32_t ListeningPort(SipHostType family, SipTransportType protocol) {
  if (tptd::IsLinkOriented(protocol)) {
    return SipHllmGetReachablePort({.enAddressType = family, .iPort = kSipTptKeepViaPort, .enProtocol = protocol});
  }
  TptAddr server;
  // A listener on port 5060 gives 5060; none, or one without a positive port, gives the marker -2.
  return hllm::FindLocalServer(family, protocol, server) && server.iPort > 0 ? server.iPort : kSipTptKeepViaPort;
}

}  // namespace

uint32_t SipTptRewriteEncMsgTopVia(const SipRefString* text, SipTransportType protocol, SipRefString*& out,
                                   int32_t port, const SipEncOptions& options) {
  // The marker is no port number and must not reach SipTptSetTopViaInEncMsg.
  if (port == kSipTptKeepViaPort) return SipTptSetViaTransportInEncMsg(&gSipSystemMemCp, text, protocol, out);
  return SipTptSetTopViaInEncMsg(&gSipSystemMemCp, text, protocol, out, port, options);
}

namespace tpt {

uint32_t ApplyLargeRequestRule(const SipTptCxt& context, const SipSdu& sdu, Outgoing& send, SipRefStringPtr& text) {
  if (!IsTooLargeForUdp(context, send, text.get())) return kSipOk;
  const SipTransportType protocol = ChooseTransport(context.usId, sdu, send, text.get());
  if (protocol == SipTransportType::Udp) return kSipOk;

  Count(context.usId, Counter::MovedToTcp);
  const auto getPort = Hooks().fnGetSwitchedPort;
  const int32_t port = getPort != nullptr ? getPort(context.usId, sdu, send.stNwInfo, send.hdlAsd)
                                          : ListeningPort(send.stNwInfo.stSrcAddr.enAddressType, protocol);
  TPT_LOG(context.usId, Warning, "enTptProtocol %d, port %d", Number(protocol), port);
  const uint32_t result = SwitchTransport(context, protocol, port, text, send.stNwInfo);
  if (result != kSipOk) {
    TPT_LOG(context.usId, Error, "Orginal Protocol = %d, Switched Protocol = %d, port = %d, Error Code = %u",
            Number(SipTransportType::Udp), Number(protocol), port, result);
  }
  // Set for whichever transport replaced UDP, not for TCP alone, and cleared when the rewriting
  // failed.
  send.stKind.bMovedToTcp = result == kSipOk;
  return result;
}

uint32_t FallBackToUdp(SipTptCxt& context, SipTptMsgCb& cb, SipRefString* asd) {
  TptNwInfo network = {cb.stSrcAddr, cb.stDstAddr, kSipNullU32, kSipNullU32, kSipNullU32};
  const auto getPort = Hooks().fnGetUdpPort;
  const int32_t port = getPort != nullptr ? getPort(context.usId, asd, network)
                                          : ListeningPort(network.stSrcAddr.enAddressType, SipTransportType::Udp);
  TPT_LOG(context.usId, Warning, "port %d", port);
  Count(context.usId, Counter::FellBackToUdp);
  // Replaces the block's own text, so SendAgain below picks up the one with the UDP Via.
  SIP_TRY(SwitchTransport(context, SipTransportType::Udp, port, cb.hdlEncMsg, network));

  cb.stKind.bMovedToTcp = false;
  cb.stSrcAddr = network.stSrcAddr;
  cb.stDstAddr = network.stDstAddr;
  // Has to come before SendAgain, which uses the present stamp: a late report of the earlier send
  // then cannot pass for the result of this one.
  Restamp(context, cb);
  SIP_TRY(StartTimer(context, cb, Timer::SendResult));
  TraceMessage(context.usId, SipTraceDirection::Sent, SipSmViewRefString(cb.hdlEncMsg.get()), network, asd);
  return SendAgain(context, cb, network, asd);
}

}  // namespace tpt
