/*
 * Picks the host that a message goes to and fills in its destination, its source and, over a
 * link-oriented transport, its link. A literal address or a name in the DNS cache is settled
 * within the call; any other name is parked in gWaiting under a fresh key until the DNS result
 * brings that key back. The source is set before its reachable port goes into the sent-by and the
 * local target. A new resolution starts by cancelling the one that the same requester still has
 * waiting.
 */
#include "transport/link_manager/target_resolution.h"

#include <algorithm>
#include <map>
#include <string>

#include "host/log.h"
#include "platform/util/immortal.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/link_lookup.h"
#include "transport/layer/send.h"
#include "transport/link_manager/account_hosts.h"
#include "transport/link_manager/dns_cache.h"
#include "transport/link_manager/local_addresses.h"

namespace {

using hllm::CachedAddress;
using hllm::Host;

// Tuples 0 to 3 are usable; UseNext refuses 4 and above.
constexpr uint32_t kMaxAddressesTried = 4;
constexpr uint32_t kBlockShift = 16;
// Lies above kMaxAddressesTried, so UseNext refuses it, yet fits the low 16 bits of a query index
// without touching the block number.
constexpr uint32_t kNoFurtherTuple = 0xFFFF;

constexpr char kFirstFailed[] = " SipHllmResolveRemoteTarget>> failed at  output first  lookup cache\n";
constexpr char kNextFailed[] = " SipHllmResolveRemoteTarget>> failed at  output netxtstandby  lookup cache \n";
constexpr char kQueriedFailed[] = " SipHllmMsgProc>> failed at sipHllmFillHllmOutputData \n";

// A message that waits for its host's name to be resolved.
struct SipHllmQueryReq {
  // A copy, like the network and auxiliary data below, so the caller's arguments may go out of
  // scope while the query runs. What stAux points to is still the caller's.
  SipHllmRequester stRequester;
  SipRefStringPtr hdlAsd;  // Keeps the requester's handle alive.
  TptNwInfo stNwInfo;
  uint32_t ulQueryIdx;  // As it was before the query.
  SipHllmAuxData stAux;
  std::string strName;
};

// The DNS cache knows a waiter only by its key here, so removing the entry cancels it.
Immortal<std::map<uint64_t, SipHllmQueryReq>> gWaiting;
// Not reset by CancelAllResolutions, so a late result of a dropped query cannot match a newer
// entry. The first key is 1.
uint64_t gLastKey;
// While this is null, FillSourcePort skips the Contact update.
hllm::UpdateContactPortFn gUpdateContactPort;

// 0x00050002 gives 2. The result is 32 bits wide, so adding 1 to 0xFFFF gives 0x10000, which is
// still refused, instead of wrapping round to address 0.
constexpr uint32_t TupleOf(uint32_t queryIdx) { return static_cast<uint16_t>(queryIdx); }

// A request keeps the address that it used, and a response the one to use next.
uint32_t QueryIdxFor(SipHllmCaller caller, const CachedAddress& used) {
  uint32_t tuple = used.ulTuple;
  // For block 5, address 0 gives a Dialog caller 0x00050000 and a Transport caller 0x00050001;
  // after address 3 a Transport caller gets 0x0005FFFF. SipHllmResolveRemoteTarget adds the 1
  // itself, while SipHllmResolveVia uses the tuple as it stands.
  if (caller == SipHllmCaller::Transport) tuple = tuple + 1 < kMaxAddressesTried ? tuple + 1 : kNoFurtherTuple;
  return used.ulDnsCbIdx << kBlockShift | tuple;
}

// Neither an empty record nor the wildcard address passes. A source whose port is 0 fails too, so
// sipHllmFillHllmOutputData fills it anew.
bool IsComplete(const TptAddr& address) {
  return address.iPort > 0 && address.enProtocol != SipTransportType::None &&
         std::ranges::any_of(SipDsmIpBytes(address), [](uint8_t byte) { return byte != 0; });
}

bool RunsUnregistered(const SipAsdInfo* asd) { return asd != nullptr && asd->ulDialogFlag != 0; }

// A call without registration follows its peer's Contact: its address, its port where it names one, and its
// transport (RFC 3261 section 12.2.1.1). The port that a request came from is no place to send to.
bool HasTargetChanged(const Host& host, const TptNwInfo& network, const SipAsdInfo* asd) {
  // A name has no address to compare yet.
  if (!RunsUnregistered(asd) || host.IsName()) return false;
  const TptAddr& used = network.stDstAddr;
  // With 5080 in use, a host that names no port is still the same target, while one that names
  // 5070 is not.
  const bool otherPort = host.stAddr.iPort > 0 && host.stAddr.iPort != used.iPort;
  return otherPort || host.stAddr.enProtocol != used.enProtocol || !SipDsmIsIpAddrEqual(used, host.stAddr);
}

// The host's own port comes first, then the one configured for it on the first line, then the port
// in use, then the transport's default. Whoever needs to know whether the target named a port must
// look before this call.
void FillPort(Host& host, int32_t portInUse) {
  int32_t& port = host.stAddr.iPort;
  if (port > 0) return;
  if (const std::optional<int32_t> configured = hllm::FindPortOnFirstLine(host)) {
    port = *configured;
    ADPT_LOG_INFO("pstResolvingTarget->iPort = %d", port);
    return;
  }
  ADPT_LOG_INFO("pstNwInfo->stDstAddr.iPort : %d", portInUse);
  port = portInUse > 0 ? portInUse : SipTptDefaultPort(host.stAddr.enProtocol);
}

// Needs a filled stSrcAddr, from which the reachable port is worked out. It writes through the
// caller's pointers, and a URI that is neither sip nor sips keeps its port.
void FillSendByPort(const TptNwInfo& network, SipHllmAuxData& aux) {
  const int32_t port = SipHllmGetReachablePort(network.stSrcAddr);
  if (aux.pstSentBy != nullptr) aux.pstSentBy->iPort = port;
  const SipAddrSpec* target = aux.pstLocalTarget;
  if (target == nullptr || target->AsSipUri() == nullptr) return;
  if (target->iURISchemeType == SipUriScheme::Sip || target->iURISchemeType == SipUriScheme::Sips) {
    target->AsSipUri()->stHostPort.iPort = port;
  }
}

// The message is to take the link found here, which proves its peer where that is wanted. A link that cannot be opened
// is no failure here: the send tries again and reports it.
void FillSourcePort(TptNwInfo& network, const SipAsdInfo* asd, const TptDTlsPeer& peer) {
  TptAddr& source = network.stSrcAddr;
  if (tptd::IsLinkOriented(network.stDstAddr.enProtocol)) {
    // Without an ASD the port is 0, which leaves the choice to the link.
    source.iPort = asd != nullptr ? static_cast<uint16_t>(asd->ulLocalPort) : 0;
    TptDLink link;
    if (SipTptDGetTCPLocalPort(source, network.stDstAddr, &link, peer) == kSipOk) {
      network.ulAppConnectId = link.ulAppConnectId;
      network.ulLinkTimeStamp = link.ulLinkTimeStamp;
      network.ulLinkId = link.ulLinkId;
    }
  }
  // Comes last because the branch above replaces the source port.
  if (asd != nullptr && gUpdateContactPort != nullptr) {
    gUpdateContactPort(asd->ulManagerId, static_cast<uint16_t>(SipHllmGetReachablePort(source)));
  }
}

uint32_t FillSource(TptNwInfo& network) {
  const TptAddr& destination = network.stDstAddr;
  if (hllm::FindLocalServer(destination.enAddressType, destination.enProtocol, network.stSrcAddr)) return kSipOk;
  ADPT_LOG_ERROR("get local addr failed!");
  return kSipFailure;
}

// `name` led to the address.
uint32_t sipHllmFillHllmOutputData(const TptAddr& address, const std::string& name, TptNwInfo& network,
                                   const SipAsdInfo* asd) {
  // Set before the source, because FillSource picks the local server by the destination's family
  // and transport. When that fails, the new destination stays in `network`.
  network.stDstAddr = address;
  if (address.iPort <= 0) network.stDstAddr.iPort = SipTptDefaultPort(address.enProtocol);
  const TptAddr& source = network.stSrcAddr;
  // A source from an earlier address is kept only if it suits the new one: after an IPv4 address,
  // an IPv6 one needs another local server.
  if (!IsComplete(source) || source.enAddressType != address.enAddressType || source.enProtocol != address.enProtocol) {
    SIP_TRY(FillSource(network));
  }
  FillSourcePort(network, asd, {.bVerify = true, .strName = name});
  return kSipOk;
}

void sipFillPortProtocol4IpCase(const Host& host, TptNwInfo& network, const SipAsdInfo* asd) {
  if (HasTargetChanged(host, network, asd)) {
    ADPT_LOG_WARNING("Target changed");
    network = kTptEmptyNwInfo;  // The old port and link belong to the old peer.
  } else if (IsComplete(network.stDstAddr) && IsComplete(network.stSrcAddr)) {
    // The link ids stay as well, and the application is not told the Contact port again.
    ADPT_LOG_DEBUG("Nw addr are all vaild IP address keep them original");
    return;
  }
  TptAddr& destination = network.stDstAddr;
  const int32_t portInUse = destination.iPort;
  destination = host.stAddr;
  // A port already in the record outranks the host's: with 5070 in the record and 5060 in the
  // host, the message goes to 5070.
  if (portInUse > 0) destination.iPort = portInUse;
  if (destination.enAddressType == SipHostType::Ipv4) {
    ADPT_LOG_DEBUG("The IPV4 Remote Target:Port:%d.%d.%d.%d:%d", TPTD_IPV4_ARGS(destination), destination.iPort);
  }
  FillSource(network);
  // The peer has to prove itself except in an unregistered call. No name is passed, since the host
  // is a literal address.
  FillSourcePort(network, asd, {.bVerify = !RunsUnregistered(asd)});
}

// A host where the target gave no port is looked up by SRV first; the ports of a line's servers count as given by
// nobody, since every server has one. A line's server is looked up again when its line registers, which is where
// its calls go; any other name once its records have expired.
struct Target {
  Host stHost;
  // Taken from the target before FillPort gives the host a port. Read afterwards, it would be true
  // for a URI without a port, and the SRV lookup would be lost.
  bool bPortGiven;
  bool bLineServer = false;
};

SipHllmHostQuery QueryFor(const Target& target) {
  const Host& host = target.stHost;
  return {host.strName, static_cast<uint16_t>(host.stAddr.iPort), host.stAddr.enProtocol, !target.bLineServer,
          target.bPortGiven};
}

// One caller's arguments, for the length of its call.
struct Resolution {
  const SipHllmRequester& stRequester;
  // These references let the const methods below write straight into the caller's variables, or
  // into a waiting query's copies.
  uint32_t& ulQueryIdx;
  TptNwInfo& stNwInfo;
  SipHllmAuxData& stAux;

  const SipAsdInfo* Asd() const { return SipDsmGetAsdInfo(stRequester.hdlAsd); }

  uint32_t UseLiteral(const Host& host) const {
    sipFillPortProtocol4IpCase(host, stNwInfo, Asd());
    FillSendByPort(stNwInfo, stAux);
    // A literal address has no successor. For a response, 0xFFFF sends the next SipHllmResolveVia
    // into UseNext, which fails; kSipNullU32 would make it start again with the same address.
    ulQueryIdx = stRequester.enCaller == SipHllmCaller::Transport ? kNoFurtherTuple : kSipNullU32;
    return kSipHllmResolved;
  }

  uint32_t UseResolved(const CachedAddress& address, const std::string& name, const char* failureText) const {
    if (const uint32_t result = sipHllmFillHllmOutputData(address.stAddr, name, stNwInfo, Asd()); result != kSipOk) {
      ADPT_LOG_ERROR("sipHllmFillHllmOutputData fail, Error = %u", result);
      if (stRequester.enCaller != SipHllmCaller::Transport) ADPT_LOG_ERROR("%s", failureText);
      return kSipHllmFailed;
    }
    FillSendByPort(stNwInfo, stAux);
    ulQueryIdx = QueryIdxFor(stRequester.enCaller, address);
    return kSipHllmResolved;
  }

  // Starts no DNS query: when UseAddress has nothing for the tuple, the call fails at once.
  uint32_t UseNext(const Target& target, uint32_t tuple) const {
    if (!target.stHost.IsName() || tuple >= kMaxAddressesTried) {
      ADPT_LOG_ERROR(" SipHllmResolveRemoteTarget>> failed at step 3 \n");
      return kSipHllmFailed;
    }
    const std::optional<CachedAddress> address = hllm::UseAddress(QueryFor(target), tuple);
    if (address) return UseResolved(*address, target.stHost.strName, kNextFailed);
    ADPT_LOG_ERROR("sipHllmCacheLookup fail, Error = %u", kSipFailure);
    return kSipHllmFailed;
  }
};

// When the name cannot be resolved, a message that has a destination from earlier still goes there.
void SipHllmSendMsgAfterDnsQuery(uint64_t key, uint32_t dnsResult, const SipHllmDnsResultMsg& message) {
  // Taking the entry out of the map first lets the result function start or cancel a resolution
  // for the same object, while this query's data lives until the function returns. An empty node
  // means that the query was cancelled.
  auto node = gWaiting->extract(key);
  if (node.empty()) return;
  SipHllmQueryReq& query = node.mapped();
  const SipHllmRequester& requester = query.stRequester;
  // If DNS failed, this value stands, and the result function gets the network data and the query
  // index from before the query.
  uint32_t result = IsComplete(query.stNwInfo.stDstAddr) ? kSipHllmResolved : kSipHllmFailed;
  if (dnsResult == kSipOk) {
    // Refers to the waiter's own copies, so the outcome is written into the node and handed on
    // from there. The address in the message counts as tuple 0.
    const Resolution resolution = {requester, query.ulQueryIdx, query.stNwInfo, query.stAux};
    result = resolution.UseResolved({message.ulDnsCbIdx, 0, message.stAddr}, query.strName, kQueriedFailed);
  }
  // Only lent for the call: the node gives up its share of the handle on return.
  if (query.stAux.hdlAsd == nullptr) query.stAux.hdlAsd = query.hdlAsd.get();
  requester.pfnResult(requester.usCxtId, requester.ulObjId, requester.ulTimeStamp, result, query.ulQueryIdx,
                      query.stNwInfo, query.stAux);
}

// Only for a name that the cache cannot serve, so the result never comes inside this call.
uint32_t sipHllmSendMsgToDnsThread(const Resolution& resolution, const Target& target) {
  const SipHllmRequester& requester = resolution.stRequester;
  if (requester.pfnResult == nullptr) {
    ADPT_LOG_ERROR("param is null!");
    return kSipFailure;
  }
  const uint64_t key = ++gLastKey;
  // If the query cannot be started, nothing is stored and the caller's query index is unchanged,
  // so the caller can still fall back.
  SIP_TRY(SipHllmResolveHostAsyn(QueryFor(target), [key](uint32_t result, const SipHllmDnsResultMsg& message) {
    SipHllmSendMsgAfterDnsQuery(key, result, message);
  }));
  // Must come before the index is overwritten below, or the entry would hold the pending mark
  // instead of the earlier index.
  gWaiting->emplace(key, SipHllmQueryReq{requester, SipSmShareRefString(requester.hdlAsd), resolution.stNwInfo,
                                         resolution.ulQueryIdx, resolution.stAux, target.stHost.strName});
  resolution.ulQueryIdx = kSipHllmQueryIdxPending;
  return kSipOk;
}

// The host comes with the transport to use.
std::optional<Target> ChooseHost(const SipAddrSpec& target, const SipAsdInfo* asd, const TptNwInfo& network) {
  const bool isSipUri = target.iURISchemeType == SipUriScheme::Sip || target.iURISchemeType == SipUriScheme::Sips;
  const SipUri* uri = isSipUri ? target.AsSipUri() : nullptr;
  SipTransportType transport = asd != nullptr ? asd->stLocalAddr.enProtocol : network.stSrcAddr.enProtocol;
  std::optional<Target> chosen;
  if (asd != nullptr && !RunsUnregistered(asd)) {
    // If the line has no server, the URI's host is used below, but still with the ASD's transport:
    // the URI's own is read only in the other branch.
    if (std::optional<Host> server = hllm::FindLineServer(asd->ulLineId, asd->ucServerIndex)) {
      chosen = {std::move(*server), false, true};
    }
  } else if (uri != nullptr && uri->pTransport != nullptr &&
             uri->pTransport->iTransportType != SipTransportType::Other) {
    transport = uri->pTransport->iTransportType;
  }
  if (asd != nullptr) ADPT_LOG_DEBUG("use asd protocal[%d]", Number(transport));
  if (!chosen && uri != nullptr && uri->stHostPort.stHost.iHostType != SipHostType::None) {
    chosen = {Host::From(uri->stHostPort), uri->stHostPort.iPort > 0};
  }
  if (chosen)
    chosen->stHost.stAddr.enProtocol = transport != SipTransportType::None ? transport : SipTransportType::Udp;
  return chosen;
}

uint32_t FallBackToCurrentServer(const Resolution& resolution, SipTransportType transport) {
  ADPT_LOG_ERROR(" SipHllmResolveRemoteTarget>> failed at  send message to dns thread \n");
  std::optional<Host> server = hllm::CurrentServerOfFirstLine();
  // A server given by name would need the DNS query that could not be started, so only a literal
  // address helps.
  if (!server || server->IsName()) return kSipHllmFailed;
  server->stAddr.enProtocol = transport;
  FillPort(*server, kSipNoPort);
  return resolution.UseLiteral(*server);
}

}  // namespace

uint32_t SipHllmResolveRemoteTarget(const SipHllmRequester& requester, const SipAddrSpec& target,
                                    uint32_t previousQueryIdx, bool nextAddress, uint32_t& queryIdx, TptNwInfo& network,
                                    SipHllmAuxData& aux) {
  // Comes first, so that even a call that fails below leaves no older query to report later.
  SipHllmCancelResolve(requester.enCaller, requester.usCxtId, requester.ulObjId);
  const Resolution resolution = {requester, queryIdx, network, aux};
  const SipAsdInfo* asd = resolution.Asd();
  // A null handle is a request without an ASD; a handle that yields none is an error.
  if (requester.hdlAsd != nullptr && asd == nullptr) {
    ADPT_LOG_ERROR("get data from refstring failed!");
    return kSipHllmFailed;
  }
  std::optional<Target> chosen = ChooseHost(target, asd, network);
  if (!chosen || chosen->stHost.strName.size() >= kSipHllmNameSize) {
    ADPT_LOG_ERROR(" SipHllmResolveRemoteTarget, failed at step 2 \n");
    return kSipHllmFailed;
  }
  Host& host = chosen->stHost;
  // The comparison sees the host's port as the target gave it, before FillPort changes it. For a
  // changed target, kSipNoPort keeps the old peer's port from being carried over.
  FillPort(host, HasTargetChanged(host, network, asd) ? kSipNoPort : network.stDstAddr.iPort);
  // A previous index of 0x00050001 asks for tuple 2. The pending mark 0xFFFFFFFE gives 0xFFFF,
  // which is refused.
  if (nextAddress) return resolution.UseNext(*chosen, TupleOf(previousQueryIdx) + 1);
  if (!host.IsName()) return resolution.UseLiteral(host);

  const uint32_t wantedTuple = asd != nullptr ? asd->ulDomainAddrIdx : kSipNullU32;
  if (const auto address = hllm::UseCurrentAddress(QueryFor(*chosen), wantedTuple)) {
    return resolution.UseResolved(*address, host.strName, kFirstFailed);
  }
  if (sipHllmSendMsgToDnsThread(resolution, *chosen) == kSipOk) return kSipHllmPending;
  return FallBackToCurrentServer(resolution, host.stAddr.enProtocol);
}

// RFC 3263 section 5: a sent-by that names its port is looked up by A and AAAA records alone, like a request's target.
uint32_t SipHllmResolveVia(const SipHllmRequester& requester, const SipVia& via, uint32_t& queryIdx, TptNwInfo& network,
                           SipHllmAuxData& aux) {
  SipHllmCancelResolve(requester.enCaller, requester.usCxtId, requester.ulObjId);
  const Resolution resolution = {requester, queryIdx, network, aux};
  Target target = {Host::From(via.stSentBy), via.stSentBy.iPort > 0};
  Host& host = target.stHost;
  const SipTransportType transport = via.transport.iTransportType;
  host.stAddr.enProtocol = transport != SipTransportType::None ? transport : SipTransportType::Udp;
  FillPort(host, network.stDstAddr.iPort);
  // The index already names the address to use: 0x00050001 asks for address 1. Tuple 0 takes the
  // ordinary way below, which may query DNS.
  if (queryIdx != kSipNullU32 && TupleOf(queryIdx) != 0) return resolution.UseNext(target, TupleOf(queryIdx));
  if (!host.IsName()) return resolution.UseLiteral(host);

  if (const auto address = hllm::UseCurrentAddress(QueryFor(target), kSipNullU32)) {
    return resolution.UseResolved(*address, host.strName, kFirstFailed);
  }
  // Unlike a request, a response does not fall back to the first line's current server.
  const uint32_t result = sipHllmSendMsgToDnsThread(resolution, target);
  if (result == kSipOk) return kSipHllmPending;
  ADPT_LOG_ERROR("sipHllmSendMsgToDnsThread fail, Error = %u", result);
  return kSipHllmFailed;
}

void SipHllmCancelResolve(SipHllmCaller caller, uint16_t cxtId, uint32_t objId) {
  // The result function is not called for a dropped entry. The DNS result may still arrive, but
  // finds no entry under its key and is ignored.
  std::erase_if(*gWaiting, [=](const auto& entry) {
    const SipHllmRequester& waiter = entry.second.stRequester;
    return waiter.enCaller == caller && waiter.usCxtId == cxtId && waiter.ulObjId == objId;
  });
}

// No waiter is told.
void hllm::CancelAllResolutions() { gWaiting->clear(); }

void SipHllmRegUpdateContactPortFn(hllm::UpdateContactPortFn function) { gUpdateContactPort = function; }
