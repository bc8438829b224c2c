/*
 * Takes each queued request down one of three paths: the firewall-mode socket, a datagram, or a
 * link. The link path first settles on a link, by its id or by finding or creating one, and then
 * either parks the message while the link connects or sends the parked messages followed by this
 * one. Parked messages come back through TptDSendDataOnLink, so they report their results just as
 * direct ones do. The datagram and link paths report to the ticket themselves;
 * SipStackTptToTptDProc only logs the returned code.
 */
#include "transport/dispatcher/sending.h"

#include <algorithm>

#include "platform/util/result.h"
#include "transport/dispatcher/event_handling.h"
#include "transport/dispatcher/glue.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/link_lookup.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/pending_data.h"
#include "transport/dispatcher/registry.h"
#include "transport/dispatcher/servers.h"
#include "transport/dispatcher/service_marks.h"
#include "transport/dispatcher/traversal.h"
#include "transport/link_manager/links.h"

namespace {

constexpr uint32_t kLinkAttempts = 4;
constexpr uint32_t kNoPriority = 0;
// The double CRLF that SIP uses as a keep-alive ping on connections.
constexpr std::string_view kKeepAlive = "\r\n\r\n";

// All ones in the type means no compression. Both the datagram and the link path refuse any other
// value.
bool IsUncompressed(const TptDQueMsg& request) { return request.stCompInfo.ulCompType == kSipNullU32; }

// A source address that has no server of its own is served by the one on every address.
TptAddr PrepareUdpSource(TptAddr source) {
  std::optional<TptDServer> server = tptd::FindUdpServer(source);
  if (!server) {
    // The zeroed address is also what the caller gets back, so the datagram is sent from it even
    // when this second search finds nothing.
    std::ranges::fill(source.aucIpAddr, 0);
    server = tptd::FindUdpServer(source);
  }
  if (!server) {
    // Neither a missing server nor a failed marking stops the send; both are only logged.
    TPTD_LOG_ERROR("siptptdFindTptServerByAddr fail!");
  } else if (const uint32_t result = tptd::MarkTypeOfService(server->stLink); result != kSipOk) {
    TPTD_LOG_ERROR("SS_ZantSetSockOpt fail: %u", result);
  }
  return source;
}

uint32_t TptDSendDataOnUDPNormal(const TptDQueMsg& request) {
  const std::string_view text = SipSmViewRefString(request.hdlText.get());
  if (text.empty()) {
    TPTD_LOG_ERROR("pcMsg is null!");
    return kTptFailSend;
  }
  ZantSockAddr local;
  ZantSockAddr remote;
  uint32_t result = TptDConvertTptDAddrtoZantAddr(PrepareUdpSource(request.stNwInfo.stSrcAddr), local);
  if (result != kSipOk) {
    TPTD_LOG_ERROR("srcaddr Convert to zant addr err Ret=%u", result);
    return kTptFailSend;
  }
  if (result = TptDConvertTptDAddrtoZantAddr(request.stNwInfo.stDstAddr, remote); result != kSipOk) {
    TPTD_LOG_ERROR("dstaddr Convert to zant addr err Ret=%u", result);
    return kTptFailSend;
  }
  if (!IsUncompressed(request)) return kTptFailSend;

  const TptDSendTicket& ticket = request.stTicket;
  result = SS_ZantUDPSendto(ticket.ContextWord(), ticket.ulTptObjId, ticket.ulTimeStamp, kNoPriority, &local, &remote,
                            static_cast<uint32_t>(text.size()), text.data());
  // Only a finished send counts for a datagram. A queued result is a failure here, unlike in
  // TptDSendDataOnLink.
  if (result != zant::kSendDone) {
    TPTD_LOG_ERROR("SS_ZantUDPSendto return fail, Error=%#x", result);
    return kTptFailSend;
  }
  TPTD_LOG_DEBUG("Send to NetWork success! SS_ZantUDPSendto return succ!");
  return kSipOk;
}

// Keeps the reporting in one place, so that each early return of TptDSendDataOnUDPNormal still
// gives the ticket exactly one result.
uint32_t TptDSendDataOnUDP(const TptDQueMsg& request) {
  const uint32_t result = TptDSendDataOnUDPNormal(request);
  if (result == kSipOk) {
    TptDSendSuccResult(request.stTicket, request.stNwInfo.ulAppConnectId, request.stNwInfo.ulLinkTimeStamp);
  } else {
    TptDSendFailResult(request.stTicket, result, TptDFailClass::Datagram);
  }
  return result;
}

// The layers above know a link by its connection id and stamp; both all-ones and 0 mean that they give no link id.
TptDLink RequestedLink(const TptNwInfo& network) {
  TptDLink link = {network.ulAppConnectId, network.ulLinkId, network.ulLinkTimeStamp};
  if (link.ulLinkId != kSipNullU32 && link.ulLinkId != 0) return link;
  // The link manager needs both values to look up an id. Without them an empty link goes back,
  // which leaves the choice to the find-or-create step.
  if (link.ulAppConnectId == kSipNullU32 || link.ulLinkTimeStamp == kSipNullU32) return {};
  TPTD_LOG_DEBUG("old ulLinkId=%u", link.ulLinkId);
  link.ulLinkId = tptd::LinkManager().pfnGetLinkId(link.ulAppConnectId, link.ulLinkTimeStamp);
  TPTD_LOG_DEBUG("new ulLinkId=%u", link.ulLinkId);
  return link;
}

// Messages that wait for the link get their failure first, and then the link manager hears that
// the link is down.
void GiveUpLink(const TptDLink& link, const TptNwInfo& network) {
  TptDFailTcpBuffData(link, TptDFailClass::Link);
  TptDConnEvent event = {link, network.stDstAddr, network.stSrcAddr};
  tptd::LinkManager().pfnConnectEventInd(event, SipHllmEvent::LinkDown);
}

tptd::LinkCondition ChooseTcpLink(const TptNwInfo& network, TptDLink& link) {
  const bool isTls = network.stSrcAddr.enProtocol == SipTransportType::Tls;
  TPTD_LOG_DEBUG("pass to TptDFindOrCreatTcpLink(bIsTls=%u): AppConnId=%u, linkid=%u, TimeStamp=%u %u", isTls,
                 link.ulAppConnectId, link.ulLinkId, link.ulLinkTimeStamp, network.ulLinkTimeStamp);
  // A message that names a link that has gone takes one that proves the same peer.
  const TptDTlsPeer peer = isTls ? SipHllmPeerOfLink(link) : TptDTlsPeer{};
  uint32_t result = kSipOk;
  // Each retry starts with an empty link, so it does not ask again for the one that just failed;
  // the peer was read before the loop for the same reason. After the fourth failure the link is
  // left empty.
  for (uint32_t attempt = 0; attempt < kLinkAttempts; ++attempt, link = {}) {
    // A fresh copy for each attempt, so the request's own address stays as it was.
    TptAddr local = network.stSrcAddr;
    result = TptDFindOrCreatTcpLink(link, local, network.stDstAddr, peer);
    if (result != kSipOk) continue;
    const tptd::LinkCondition condition = siptptdIsGoodTcpLink(link, isTls);
    if (condition != tptd::LinkCondition::Unusable) return condition;
    GiveUpLink(link, network);
  }
  TPTD_LOG_ERROR("TptDFindOrCreatTcpLink fail, ulRetval=%u", result);
  return tptd::LinkCondition::Unusable;
}

tptd::LinkCondition ChooseLink(const TptDQueMsg& request, TptDLink& link) {
  const TptNwInfo& network = request.stNwInfo;
  // This must come before RequestedLink, which may call the link manager, and that is allowed only
  // while traffic is taken.
  if (!request.hdlText || !tptd::TakesTraffic()) {
    TPTD_LOG_ERROR("invalid parameter!");
    return tptd::LinkCondition::Unusable;
  }
  if (SipDsmIpBytes(network.stSrcAddr).empty() || SipDsmIpBytes(network.stDstAddr).empty()) {
    TPTD_LOG_ERROR("Convert tptd addr to zant addr failed! lret=%u", kSipFailure);
    return tptd::LinkCondition::Unusable;
  }
  if (!IsUncompressed(request)) {
    TPTD_LOG_ERROR("NO_COMPRESSION_SUPPORT");
    return tptd::LinkCondition::Unusable;
  }
  link = RequestedLink(network);
  if (network.stSrcAddr.enProtocol != SipTransportType::Sctp) return ChooseTcpLink(network, link);
  const uint32_t result = TptDFindOrCreatSctpLink(link, network.stSrcAddr, network.stDstAddr);
  // SCTP has no connecting state here: its link is ready or unusable, so its messages are never
  // parked.
  return result == kSipOk ? tptd::LinkCondition::Ready : tptd::LinkCondition::Unusable;
}

uint32_t TptDSendOrientlinkData(const TptDQueMsg& request) {
  TptDLink link;
  switch (ChooseLink(request, link)) {
    case tptd::LinkCondition::Unusable:
      TptDSendFailResult(request.stTicket, kTptFailSend, TptDFailClass::Link);
      return kTptFailSend;
    case tptd::LinkCondition::Connecting:
      TptDAddToTcpDataBuff(link, request.stTicket, request.hdlText.get());
      // Success means only that the message was accepted. The ticket gets its result later, when
      // the pending data is sent or failed.
      return kSipOk;
    case tptd::LinkCondition::Ready: break;
  }
  // Parked messages go out first, or this newer text would overtake them on the same link.
  TptDSendTcpBuffData(link);  // The event that would send it may still be queued behind this request.
  if (link.ulAppConnectId != kSipNullU32) {
    TPTD_LOG_DEBUG("SipTptDHllmUpdateKeepAliveTimer: %u[%u]", link.ulAppConnectId, link.ulLinkId);
    tptd::LinkManager().pfnUpdateKeepAliveTimer(link.ulAppConnectId);
  }
  return TptDSendDataOnLink(link, request.stTicket, request.hdlText.get());
}

uint32_t Send(const TptDQueMsg& request) {
  // Firewall mode is checked before the transport, so in that mode every request takes this path.
  if (SipTransferIsFirewallMode()) return SipTransferSendDataOnTSock(request);
  const SipTransportType transport = request.stNwInfo.stSrcAddr.enProtocol;
  if (transport == SipTransportType::Udp) return TptDSendDataOnUDP(request);
  if (tptd::IsLinkOriented(transport)) return TptDSendOrientlinkData(request);
  // A transport that is neither UDP nor link-oriented still owes its ticket a result.
  TptDSendFailResult(request.stTicket, kTptFailSend, TptDFailClass::Datagram);
  return kTptFailSend;
}

uint32_t SendPacket(const TptDLink& link, uint32_t contextWord, uint32_t objId, uint32_t timeStamp,
                    SipRefString* text) {
  // The call wants a place for this count, but only the return code decides what happens next.
  uint32_t sent = 0;
  return SS_ZantSendData(link.ulAppConnectId, link.ulLinkId, link.ulLinkTimeStamp, contextWord, objId, timeStamp,
                         kNoPriority, kSipRefStrPacketLength, text, &sent);
}

}  // namespace

void SipStackTptToTptDProc(const TptDQueMsg& request) {
  if (const uint32_t result = Send(request); result != kSipOk) TPTD_LOG_ERROR("enRetVal =%d", static_cast<int>(result));
}

uint32_t TptDSendDataOnLink(const TptDLink& link, const TptDSendTicket& ticket, SipRefString* text) {
  TPTD_LOG_DEBUG("TptDSendDataOnLink : linkid=%u, linkTimestamp=%u", link.ulLinkId, link.ulLinkTimeStamp);
  uint32_t result = tptd::MarkTypeOfService(link);
  // A failed marking is logged and the send goes on with the socket's present value.
  if (result != kSipOk) TPTD_LOG_ERROR("SS_ZantSetSockOpt return err, ret=%u", result);

  result = SendPacket(link, ticket.ContextWord(), ticket.ulTptObjId, ticket.ulTimeStamp, text);
  // A finished send reports success now and any other error reports failure. A queued one returns
  // kSipOk without a report, because the socket component's callback gives that result; reporting
  // here as well would give the ticket two.
  switch (result) {
    case zant::kSendDone: TptDSendSuccResult(ticket, link.ulAppConnectId, link.ulLinkTimeStamp); return kSipOk;
    case zant::kSendQueued: TPTD_LOG_INFO("Send data return code = send_not_complete"); return kSipOk;
    default:
      TPTD_LOG_ERROR("Send data return code = %u", result);
      TptDSendFailResult(ticket, kTptFailSend, TptDGetLinkFailCause(link));
      return kTptFailSend;
  }
}

void TptPSendCRLF(const TptDLink& link) {
  const bool isTls = SipHllmGetLinkTransport(link) == SipTransportType::Tls;
  // A link that is still connecting gets no keep-alive, and nothing is parked for later.
  if (siptptdIsGoodTcpLink(link, isTls) != tptd::LinkCondition::Ready) return;
  SipRefStringPtr text;
  const uint32_t result = SipSmCreateRefString(&gSipSystemMemCp, kKeepAlive.size(), kKeepAlive.data(), text.out());
  if (result != kSipOk) {
    TPTD_LOG_ERROR("MEMORY_ALLOC_FAILURE ulRetval=%u", result);
    return;
  }
  // A keep-alive has no ticket, so all ones stand in for the three ticket values and the result is
  // not reported.
  SendPacket(link, kSipNullU32, kSipNullU32, kSipNullU32, text.get());
}
