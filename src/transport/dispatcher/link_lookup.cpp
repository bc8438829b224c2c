/*
 * Chooses the link that a message to a peer travels on: the preferred one if it still serves, else
 * an existing one to the same remote address, else a new one. A new TCP link is created, marked as
 * plain, asked for its local port and then announced to the link manager, which can turn it down.
 * A link that is returned may still be connecting; siptptdIsGoodTcpLink tells separately when it
 * can be used. The search and the creation run under the dispatcher's mutex, which
 * SipTptDGetTCPLocalPort takes for itself.
 */
#include "transport/dispatcher/link_lookup.h"

#include <cerrno>
#include <vector>

#include "platform/os/directory.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/registry.h"
#include "transport/dispatcher/service_marks.h"
#include "transport/dispatcher/thread.h"
#include "transport/link_manager/links.h"

namespace {

// Only the first guess at the room needed; LinksTo grows its buffer when there are more.
constexpr uint32_t kUsualLinksPerPeer = 5;
constexpr uint32_t kCreateAttempts = 3;

struct EndPoints {
  ZantSockAddr sLocal;
  ZantSockAddr sRemote;
};

uint32_t Convert(const TptAddr& local, const TptAddr& remote, EndPoints& out) {
  if (TptDConvertTptDAddrtoZantAddr(local, out.sLocal) != kSipOk) {
    TPTD_LOG_ERROR("convert srcaddr error!");
    return kSipFailure;
  }
  if (TptDConvertTptDAddrtoZantAddr(remote, out.sRemote) != kSipOk) {
    TPTD_LOG_ERROR("convert dstaddr error!");
    return kSipFailure;
  }
  return kSipOk;
}

// Both ids must have been assigned before the socket component is asked. The time stamp goes along
// because a later link can take over the same place.
bool IsValid(const TptDLink& link) {
  return link.ulLinkId != kSipNullU32 && link.ulAppConnectId != kSipNullU32 &&
         SS_ZantJudgeLinkValid(link.ulAppConnectId, link.ulLinkId, link.ulLinkTimeStamp) == zant::kSuccess;
}

// An accepted link qualifies once its peer has shown that it speaks plain SIP. One whose stream was lost since is
// closing: it still carries the answers to what it brought, but nothing new.
bool CanCarry(const TptDLink& link, SipTransportType transport, bool mayBeClosing = false) {
  const auto state = tptd::ReadLink<tptd::StreamState>(link, zant::LinkInfo::SigCompState);
  // A state that could not be read equals neither value, so such a link is refused, as are Unknown
  // and Compressed ones.
  return SipHllmGetLinkTransport(link) == transport &&
         (state == tptd::StreamState::Plain || (mayBeClosing && state == tptd::StreamState::Abandoned));
}

std::vector<TptDLink> LinksTo(zant::Protocol protocol, const ZantSockAddr& remote) {
  std::vector<ZantLinkIdInfo> found;
  uint32_t count = kUsualLinksPerPeer;
  // `count` goes in as the room available and comes back as the number of links. If 5 goes in and
  // 8 comes back, the buffer grows to 8 and the query runs again; if 3 comes back, the loop ends.
  // It therefore never exceeds the buffer's size afterwards, which first(count) below relies on. A
  // failed query looks like a peer without links.
  while (count > found.size()) {
    found.resize(count);
    if (SS_ZantGetLinkIdFromAddr(protocol, nullptr, &remote, &count, found.data()) != zant::kSuccess) return {};
  }
  TPTD_LOG_DEBUG("SS_ZantGetConnectInfo LinkNum : %u", count);
  std::vector<TptDLink> links;
  for (const ZantLinkIdInfo& info : std::span(found).first(count)) {
    links.push_back({info.ulAppConnectId, info.ulSocketId, info.ulLinkEstTime});
  }
  return links;
}

// The first link that qualifies wins, and `link` stays as it was when none does. The search names
// only the remote end, so the local port may differ from the wanted one and the caller has to read
// it back.
bool TptDFindTcpLink(const ZantSockAddr& remote, SipTransportType transport, const TptDTlsPeer& peer, TptDLink& link) {
  for (const TptDLink& candidate : LinksTo(zant::Protocol::Tcp, remote)) {
    if (!CanCarry(candidate, transport) || !SipHllmProvesPeer(candidate, peer)) continue;
    link = candidate;
    TPTD_LOG_DEBUG("Find The exist tcp link! linkid=%u, timestamp=%u", link.ulLinkId, link.ulLinkTimeStamp);
    return true;
  }
  return false;
}

uint32_t Connect(zant::Protocol protocol, const EndPoints& ends, TptDLink& link) {
  // Clears what an earlier link left behind. The call below fills in only the id and the time
  // stamp, so the index stays kSipNullU32 until the link manager assigns one.
  link = {};
  const uint32_t result =
      SS_ZantCreatConnect(tptd::SocketUser(), kSipNullU32, ZANT_LINK_CONFIG_CLIENT, protocol, tptd::kNonBlocking,
                          &ends.sLocal, &ends.sRemote, nullptr, &link.ulLinkId, &link.ulLinkTimeStamp);
  // Within one tick the new link may take the place and stamp of one that the dispatcher marked, before that one's
  // loss has come through the queue.
  if (result == zant::kSuccess) tptd::ForgetServiceMarks();
  return result;
}

// The wanted local port is often that of our own listener, which cannot be shared; then any port will do.
uint32_t ConnectTcp(EndPoints ends, TptDLink& link) {
  for (uint32_t attempt = 0; attempt < kCreateAttempts; ++attempt) {
    const uint32_t result = Connect(zant::Protocol::Tcp, ends, link);
    if (result == zant::kSuccess) {
      TPTD_LOG_INFO("Create connecting localport=%d", ends.sLocal.usPort);
      return kSipOk;
    }
    // Saved at once, since the logging that follows may change errno.
    const int error = errno;
    TPTD_LOG_ERROR("SS_ZantCreatConnect FAIL %u: %s", result, OsErrorText(error).c_str());
    // Port 0 lets the system choose. If 5060 is wanted and refused, the second and third attempts
    // both go out with 0. `ends` is a copy, so the caller's wanted port is unchanged.
    ends.sLocal.usPort = 0;
  }
  link = {};
  return kSipFailure;
}

uint32_t OpenTcpLink(const EndPoints& ends, TptDConnEvent& event) {
  // Refers into the event, so the ids that ConnectTcp fills in reach the link manager with it, and
  // the caller afterwards.
  TptDLink& link = event.stLink;
  SIP_TRY(ConnectTcp(ends, link));
  // CanCarry accepts a new message only on a Plain link. Without this mark later searches would
  // pass the link over and open another to the same peer.
  tptd::ControlLink(link, zant::LinkRequest::SigCompState, tptd::StreamState::Plain);
  // The port that was really bound, which may not be the wanted one. It has to be in the event
  // before the link manager gets it.
  event.stLocalAddr.iPort = tptd::LocalPortOf(link).value_or(0);
  if (tptd::LinkManager().pfnConnectEventInd(event, SipHllmEvent::LinkCreated) == kSipOk) return kSipOk;
  // The link manager did not take the link, so nobody else would close its socket. Clearing `link`
  // keeps the caller from using the deleted one.
  tptd::DeleteConnect(link);
  link = {};
  return kSipFailure;
}

}  // namespace

uint32_t TptDFindOrCreatTcpLink(TptDLink& link, TptAddr& local, const TptAddr& remote, const TptDTlsPeer& peer) {
  EndPoints ends;
  SIP_TRY(Convert(local, remote, ends));
  // The preferred link comes first and may be closing, because answers still go back on the link
  // that brought the request. A link found by the search must be fully usable.
  if ((IsValid(link) && CanCarry(link, local.enProtocol, true)) ||
      TptDFindTcpLink(ends.sRemote, local.enProtocol, peer, link)) {
    local.iPort = tptd::LocalPortOf(link).value_or(0);
    tptd::LinkManager().pfnOnLinkReUsed(link.ulAppConnectId, link.ulLinkTimeStamp);
    return kSipOk;
  }
  TptDConnEvent event = {.stRemoteAddr = remote, .stLocalAddr = local, .stTlsPeer = peer};
  const uint32_t result = OpenTcpLink(ends, event);
  // Copied on failure too, when it is an empty link that replaces the preferred one. `local` keeps
  // its wanted port in that case.
  link = event.stLink;
  if (result == kSipOk) local.iPort = event.stLocalAddr.iPort;
  return result;
}

uint32_t TptDFindOrCreatSctpLink(TptDLink& link, const TptAddr& local, const TptAddr& remote) {
  // A preferred link that still serves is kept before any address is converted. Otherwise the
  // first SCTP link to the remote address is taken, and a new one is made only when there is none.
  if (IsValid(link) && SipHllmGetLinkTransport(link) == SipTransportType::Sctp) return kSipOk;
  EndPoints ends;
  SIP_TRY(Convert(local, remote, ends));
  const std::vector<TptDLink> links = LinksTo(zant::Protocol::Sctp, ends.sRemote);
  if (links.empty()) return Connect(zant::Protocol::Sctp, ends, link);
  link = links.front();
  return kSipOk;
}

tptd::LinkCondition siptptdIsGoodTcpLink(const TptDLink& link, bool isTls) {
  // An unreadable state counts as Free and so ends as Unusable, which keeps a caller from waiting
  // for a link that is gone.
  const auto state = tptd::ReadLink<zant::LinkState>(link, zant::LinkInfo::State).value_or(zant::LinkState::Free);
  if (state == zant::LinkState::Allocated || state == zant::LinkState::Connecting) {
    TPTD_LOG_DEBUG("socket is createing! state=%u", Number(state));
    return tptd::LinkCondition::Connecting;
  }
  if (state != zant::LinkState::Connected) return tptd::LinkCondition::Unusable;
  if (!isTls) return tptd::LinkCondition::Ready;
  // TCP is up but TLS has not been switched on yet. That is a stage on the way, so the caller is
  // told to wait, not to give up.
  if (!tptd::RunsTls(link)) {
    TPTD_LOG_DEBUG("tls is createing!");
    return tptd::LinkCondition::Connecting;
  }
  // Here an unreadable state becomes None, which falls to the default case and makes the link
  // Unusable.
  const auto tlsState = tptd::ReadLink<zant::TlsState>(link, zant::LinkInfo::TlsState).value_or(zant::TlsState::None);
  switch (tlsState) {
    case zant::TlsState::Established: return tptd::LinkCondition::Ready;
    case zant::TlsState::WaitSend:
    case zant::TlsState::Connecting:
    case zant::TlsState::Accepting:
      TPTD_LOG_DEBUG("tls state is creating! state=%u", Number(tlsState));
      return tptd::LinkCondition::Connecting;
    default: TPTD_LOG_ERROR("tls state is fault! state=%u", Number(tlsState)); return tptd::LinkCondition::Unusable;
  }
}

uint32_t SipTptDGetTCPLocalPort(TptAddr& local, const TptAddr& remote, TptDLink* link, const TptDTlsPeer& peer) {
  // Held until return, so that no other holder of the mutex can open a second link to the peer
  // between the search and the creation. The lock itself can fail, hence the test of both
  // conditions.
  const auto lock = tptd::LockDispatcher();
  if (!lock || !tptd::TakesTraffic()) {
    TPTD_LOG_ERROR("TPTD thread has not been initialed");
    return kSipFailure;
  }
  // Starts empty, so there is no preferred link and the choice is between a search and a new link.
  TptDLink found;
  const uint32_t result = TptDFindOrCreatTcpLink(found, local, remote, peer);
  // Written on failure as well; the caller then gets an empty link.
  if (link != nullptr) {
    *link = found;
    TPTD_LOG_DEBUG("Get localPort=%d, appid=%u linkid=%u timestamp=%u", local.iPort, found.ulAppConnectId,
                   found.ulLinkId, found.ulLinkTimeStamp);
  }
  return result;
}
