/*
 * Takes requests and responses from the upper layer, either as messages to encode or as text that
 * is already encoded, and passes both to SipTptCommonSend. Each public function only packs its
 * arguments into an Outgoing, whose kind flags then choose the path. A message goes through the
 * hook, the encoder and, for a request, the rule for large requests; a string skips all three. The
 * destination of a response message is worked out from its top Via, while the other sends start
 * from the one they are given.
 */
#include "transport/layer/send.h"

#include "platform/util/number.h"
#include "platform/util/result.h"
#include "transport/layer/control_block.h"
#include "transport/layer/function_tables.h"
#include "transport/layer/large_requests.h"
#include "transport/link_manager/links.h"

namespace {

using tpt::Interface;
using tpt::Outgoing;

// The hook can veto the message before any encoding; a vetoed message counts neither as encoded
// nor as failed.
uint32_t Encode(const SipTptCxt& context, const SipSdu& sdu, const Outgoing& send, SipRefStringPtr& text) {
  const auto hook = tpt::Hooks().fnMsgHook;
  if (hook != nullptr && hook(context.usId, SipTraceDirection::Sent, sdu, send.stNwInfo, send.hdlAsd) != kSipOk) {
    return kTptRefusedByHook;
  }
  // Other threads will release this text, so it must not live in the message's own memory.
  const uint32_t result = SipEncSIPMsg(&gSipSysNoMemSetMemCp, context.stEncOptions, *sdu.pstSipMsg, text.out());
  if (result != kSipOk) TPT_LOG(context.usId, Error, "Error Code = %u", result);
  tpt::Count(context.usId, result == kSipOk ? tpt::Counter::Encoded : tpt::Counter::EncodeFailed);
  return result;
}

// The link that the request came on, which its answer must take, has gone since (RFC 3261 section 18.2.2).
bool ConnectionIsGone(const TptNwInfo& network) {
  const SipTransportType transport = network.stSrcAddr.enProtocol;
  // Without both values the caller has named no link, so none can be said to have gone, and the
  // response may still use rport.
  const bool namesLink = network.ulAppConnectId != kSipNullU32 && network.ulLinkTimeStamp != kSipNullU32;
  return (transport == SipTransportType::Tcp || transport == SipTransportType::Tls) && namesLink &&
         SipHllmGetLinkId(network.ulAppConnectId, network.ulLinkTimeStamp) == kSipNullU32;
}

uint32_t TraceAndSend(SipTptCxt& context, const Outgoing& send, const SipSdu& sdu) {
  // Traced before the send, so a message whose send fails is in the trace as well.
  tpt::TraceMessage(context.usId, SipTraceDirection::Sent, SipSmViewRefString(send.hdlEncMsg), send.stNwInfo,
                    send.hdlAsd, sdu);
  return SipTptCommonSend(context, send);
}

// The Outgoing is taken by value because its destination, and for a large request more of it, is
// changed on the way.
uint32_t SendMessage(uint16_t tptCxtId, const SipSdu& sdu, Outgoing send) {
  SipTptCxt* context = tpt::FindContext(tptCxtId);
  const bool isResponse = send.stKind.bResponse;
  if (context == nullptr || sdu.pstSipMsg == nullptr) {
    TPT_LOG(tptCxtId, Error,
            isResponse ? "usTptCxtId = %u, Max Tpt Cxt = %u ,pstSipSdu = %p, pstTptNwInfo = %p"
                       : "usTptCxtId = %u, Max TpT Cxt = %u,pstSipSdu = %p, pstTptNwInfo = %p",
            tptCxtId, tpt::ContextCount(), static_cast<const void*>(&sdu), static_cast<const void*>(&send.stNwInfo));
    return kTptBadArgument;
  }
  if (isResponse) {
    const SipVia* via = SipFirstItem(sdu.pstSipMsg->pViaList);
    if (via == nullptr) return kTptHeaderMissing;
    // Replaces the caller's destination, and keeps the transport of the source address. It is done
    // before the trace and the hook, so both see where the response really goes.
    SIP_TRY(SipTptGetRespDestAddr(*via, send.stNwInfo.stSrcAddr.enProtocol, send.stNwInfo.stDstAddr,
                                  ConnectionIsGone(send.stNwInfo)));
  }
  tpt::TraceInterface(tptCxtId, {isResponse ? Interface::ResponseMessage : Interface::RequestMessage,
                                 send.stUpper,
                                 &send.stNwInfo,
                                 {},
                                 sdu.pstSipMsg});
  // Owns the encoded text until this function returns; hdlEncMsg is only a plain pointer to it, so
  // the owner has to outlive the send.
  SipRefStringPtr text;
  SIP_TRY(Encode(*context, sdu, send, text));
  // May replace the text with one that has a different top Via, so the pointer is stored in
  // hdlEncMsg only afterwards.
  if (!isResponse) SIP_TRY(tpt::ApplyLargeRequestRule(*context, sdu, send, text));
  send.hdlEncMsg = text.get();
  return TraceAndSend(*context, send, sdu);
}

// The text goes out as it is, to the given destination: there is no message from which to read a
// Via. With fromUser false, the interface trace shows no crossing, while the message trace is
// still written.
uint32_t SendString(uint16_t tptCxtId, const Outgoing& send, bool fromUser) {
  SipTptCxt* context = tpt::FindContext(tptCxtId);
  const bool isResponse = send.stKind.bResponse;
  if (context == nullptr || send.hdlEncMsg == nullptr) {
    TPT_LOG(tptCxtId, Error,
            isResponse ? "usTptCxtId = %u, Max TPT Cxt = %u hdlEncMsg = %p, pstTptNwInfo = %p"
                       : "usTptCxtId = %u, Max TPT Cxt = %u, hdlEncMsg = %p, pstTptNwInfo = %p",
            tptCxtId, tpt::ContextCount(), static_cast<void*>(send.hdlEncMsg),
            static_cast<const void*>(&send.stNwInfo));
    return kTptBadArgument;
  }
  if (fromUser) {
    tpt::TraceInterface(tptCxtId, {isResponse ? Interface::ResponseString : Interface::RequestString, send.stUpper,
                                   &send.stNwInfo, SipSmViewRefString(send.hdlEncMsg)});
  }
  if (send.stNwInfo.stDstAddr.enProtocol == SipTransportType::Udp) {
    tpt::Count(tptCxtId, isResponse ? tpt::Counter::UdpResponseString : tpt::Counter::UdpRequestString);
  }
  return TraceAndSend(*context, send, {});
}

}  // namespace

uint32_t SipTptHiSendReqeustMsgReq(uint16_t tptCxtId, uint16_t upperCxtId, uint32_t upperObjId, uint32_t upperTimeStamp,
                                   const SipSdu& sdu, const TptNwInfo& network, uint32_t flags, SipRefString* asd) {
  const tpt::ObjectRef upper = {upperCxtId, upperObjId, upperTimeStamp};
  // The text is left null, since SendMessage fills it in after encoding. The compression settings
  // come from the unit.
  return SendMessage(tptCxtId, sdu, {upper, {.bMessage = true}, nullptr, network, flags, asd, sdu.stCompInfo});
}

// A response is never compressed, whatever its unit inherited from the request.
uint32_t SipTptHiSendResponseMsgReq(uint16_t tptCxtId, uint16_t upperCxtId, uint32_t upperObjId,
                                    uint32_t upperTimeStamp, const SipSdu& sdu, const TptNwInfo& network,
                                    uint32_t flags, SipRefString* asd) {
  const tpt::ObjectRef upper = {upperCxtId, upperObjId, upperTimeStamp};
  return SendMessage(tptCxtId, sdu, {upper, {.bMessage = true, .bResponse = true}, nullptr, network, flags, asd});
}

uint32_t SipTptHiSendRequestStrReq(uint16_t tptCxtId, uint16_t upperCxtId, uint32_t upperObjId, uint32_t upperTimeStamp,
                                   SipRefString* text, const TptNwInfo& network, uint32_t flags, SipRefString* asd) {
  // An empty kind marks this as a request that was handed over as text.
  return SendString(tptCxtId, {{upperCxtId, upperObjId, upperTimeStamp}, {}, text, network, flags, asd}, true);
}

uint32_t SipTptHiSendResponseStrReq(uint16_t tptCxtId, uint16_t upperCxtId, uint32_t upperObjId,
                                    uint32_t upperTimeStamp, SipRefString* text, const TptNwInfo& network,
                                    uint32_t flags, SipRefString* asd) {
  const tpt::ObjectRef upper = {upperCxtId, upperObjId, upperTimeStamp};
  return SendString(tptCxtId, {upper, {.bResponse = true}, text, network, flags, asd}, true);
}

// Differs from SipTptHiSendResponseStrReq only in leaving no interface trace.
uint32_t SipTptFailSendResponseStrReq(uint16_t tptCxtId, uint16_t upperCxtId, uint32_t upperObjId,
                                      uint32_t upperTimeStamp, SipRefString* text, const TptNwInfo& network,
                                      uint32_t flags, SipRefString* asd) {
  const tpt::ObjectRef upper = {upperCxtId, upperObjId, upperTimeStamp};
  return SendString(tptCxtId, {upper, {.bResponse = true}, text, network, flags, asd}, false);
}

// The host is taken from received if present, otherwise from sent-by. The port is rport, then
// sent-by's port, then the transport's default. With rport 40000 and sent-by port 5070 the
// response goes to 40000, but to 5070 once the connection is gone, because the old source port
// belonged to that connection.
uint32_t SipTptGetRespDestAddr(const SipVia& topVia, SipTransportType protocol, TptAddr& destination,
                               bool connectionGone) {
  const SipHostPort& host = topVia.pReceivedIP4IP6 != nullptr ? *topVia.pReceivedIP4IP6 : topVia.stSentBy;
  // A host given by name has no address bytes. It is not looked up here; the call fails and leaves
  // the destination untouched.
  if (SipDsmIpBytes(host.stHost).empty()) {
    TPT_LOG(kSipNoContext, Error);
    return kTptNotAnIpAddress;
  }
  // Resets every other field, so nothing of the caller's earlier destination survives.
  destination = {.enProtocol = protocol};
  SipDsmCopyHostPortToTptAddr(host, destination);
  destination.iPort = topVia.iRport > 0 && !connectionGone ? topVia.iRport : topVia.stSentBy.iPort;
  if (destination.iPort > 0) return kSipOk;
  // Reached only when the Via gave no usable port. With an explicit port, even an unknown
  // transport is accepted.
  if (protocol == SipTransportType::None || protocol == SipTransportType::Other) {
    TPT_LOG(kSipNoContext, Error, "Remote addr protocol = %d", Number(protocol));
    return kTptUnknownProtocol;
  }
  destination.iPort = SipTptDefaultPort(protocol);
  return kSipOk;
}
