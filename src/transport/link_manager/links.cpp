#include "transport/link_manager/links.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/pool.h"
#include "base/porting.h"
#include "host/log.h"
#include "platform/tls/tls.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "transport/dispatcher/event_handling.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/pending_data.h"
#include "transport/dispatcher/sending.h"
#include "transport/dispatcher/tls_settings.h"
#include "transport/link_manager/account_hosts.h"
#include "transport/link_manager/dns_cache.h"
#include "transport/link_manager/local_addresses.h"

namespace {

constexpr size_t kMaxAcceptedLinks = 40;
// An accepted link must carry a whole message this soon, and a stream that can no longer be framed is closed this
// long after: as long as a transaction waits for its answer (RFC 3261 section 17.1.2.2, 64*T1).
constexpr uint32_t kFirstMessageMs = 32000;
// A message may still name a link that has gone, until its transaction ends: the newest so many are remembered.
constexpr size_t kGoneLinksKept = 64;

// The hosts of which a TLS peer's certificate must name one.
struct PeerIdentity {
  std::vector<std::string> astNames;
  bool bAddress = false;  // The peer's address.

  // Whether a peer that proved to be one of these hosts is also one of `wanted`.
  bool IsWithin(const PeerIdentity& wanted) const {
    const auto isWanted = [&](const std::string& name) {
      return std::ranges::any_of(wanted.astNames, [&](const std::string& other) { return EqualsNoCase(name, other); });
    };
    return (!bAddress || wanted.bAddress) && std::ranges::all_of(astNames, isWanted);
  }
};

// Its index in the pool is the link's connection id.
struct SipHllmConCB {
  TptDLink stLink;
  bool bIsClient = false;
  bool bDelLater = false;
  SipTransportType enProtocol = SipTransportType::None;
  TptAddr stRemoteAddr{};
  TptAddr stLocalAddr{};
  TlsContext* pTlsCtx = nullptr;
  bool bUnverified = false;   // A TLS link that we opened without checking its peer.
  PeerIdentity stProven;      // Whom a TLS link that we opened checked its peer against.
  bool bCarried = false;      // It has brought a whole message.
  bool bAbandoned = false;    // Its stream can no longer be framed, so it closes soon whatever else happens.
  bool bHeld = false;         // A registration or a dialog used it when it last brought a message.
  uint32_t ulOnTheirWay = 0;  // Messages that it brought and the host's thread has not handled yet.
  bool bGivingWay = false;    // Deleted to make room for a new incoming link.
  uint64_t ullSerial = 0;     // Rises with each new link.
  uint64_t ullLastUse = 0;    // The serial when it last brought a message, or when it was made.
};

// A TLS link that proved its peer and has gone since.
struct GoneLink {
  TptDLink stLink;
  PeerIdentity stProven;
};

// A group has one timer for each connection id.
struct LinkTimer {
  const char* pcName;
  uint32_t ulName;
  uint32_t ulLengthMs;
  void (*pfnOnExpiry)(const SipHllmConCB& cb);
  SipTimerGroup hdlGroup = nullptr;
};

void OnIdle(const SipHllmConCB& cb);
void OnKeepAliveDue(const SipHllmConCB& cb);
void OnDelayedDelete(const SipHllmConCB& cb);

std::mutex gMutex;  // Guards the pool, the timer groups and the serial.
SipPool<SipHllmConCB> gConCbs;
LinkTimer gIdleTimer = {"SIP_HLLM_TIMER_CONNECT_PERSISTENT", 0, 600000, OnIdle};
LinkTimer gKeepAliveTimer = {"SIP_HLLM_TIMER_KEEP_ALIVE", 1, 300000, OnKeepAliveDue};
LinkTimer gDeleteTimer = {"SIP_HLLM_TIMER_DELCONNLATER", 3, 5000, OnDelayedDelete};
constexpr LinkTimer* kTimers[] = {&gIdleTimer, &gKeepAliveTimer, &gDeleteTimer};
uint64_t gLastSerial;
std::deque<GoneLink> gGoneLinks;  // The newest last.

std::atomic<SipHllmLinkUnEstablishFn> gLinkLost;
std::atomic<SipHllmLinkInUseFn> gLinkInUse;

// The next three need the lock.
void StartTimer(const LinkTimer& timer, uint32_t appConnId, uint32_t lengthMs) {
  ADPT_LOG_INFO("START %s, idx=%u, len=%u", timer.pcName, appConnId, lengthMs);
  SS_StartRelTimerOfGrp(SipComponent::Hllm, timer.hdlGroup, appConnId, timer.ulName, lengthMs);
}

void StartTimer(const LinkTimer& timer, uint32_t appConnId) { StartTimer(timer, appConnId, timer.ulLengthMs); }

void StopTimer(const LinkTimer& timer, uint32_t appConnId) {
  ADPT_LOG_INFO("STOP %s, idx=%u", timer.pcName, appConnId);
  SS_StopRelTimerOfGrp(SipComponent::Hllm, timer.hdlGroup, appConnId);
}

bool RestartTimer(const LinkTimer& timer, uint32_t appConnId) {
  const std::lock_guard lock(gMutex);
  if (!gConCbs.IsUsed(appConnId)) return false;
  StartTimer(timer, appConnId);
  return true;
}

// An accepted link that has never brought a message has less time, and one that is closing keeps its deadline.
void StartIdleTimer(const SipHllmConCB& cb, uint32_t appConnId) {
  if (cb.bAbandoned) return;
  StartTimer(gIdleTimer, appConnId, cb.bIsClient || cb.bCarried ? gIdleTimer.ulLengthMs : kFirstMessageMs);
}

// The look-ups give copies, which the caller may use without the lock.
std::optional<SipHllmConCB> sipHllmGetConCB(uint32_t appConnId) {
  const std::lock_guard lock(gMutex);
  const SipHllmConCB* cb = gConCbs.Find(appConnId);
  return cb != nullptr ? std::optional(*cb) : std::nullopt;
}

// Changes the block of `link` under the lock; false when it is gone.
template <typename Change>
bool ChangeLink(const TptDLink& link, Change change) {
  const std::lock_guard lock(gMutex);
  SipHllmConCB* cb = gConCbs.Find(link.ulAppConnectId);
  if (cb == nullptr || !cb->stLink.IsSameLink(link)) return false;
  change(*cb);
  return true;
}

template <typename Matches>
std::vector<SipHllmConCB> Select(Matches matches) {
  std::vector<SipHllmConCB> found;
  const std::lock_guard lock(gMutex);
  gConCbs.ForEachUsed([&](uint32_t, const SipHllmConCB& cb) {
    if (matches(cb)) found.push_back(cb);
  });
  return found;
}

std::vector<SipHllmConCB> AllLinks() {
  return Select([](const SipHllmConCB&) { return true; });
}

std::optional<SipHllmConCB> FindByLink(const TptDLink& link) {
  const auto found = Select([&](const SipHllmConCB& cb) { return cb.stLink.IsSameLink(link); });
  return found.empty() ? std::nullopt : std::optional(found.front());
}

// An event can outlive its link, and the connection id then belongs to another.
std::optional<SipHllmConCB> FindByEvent(const TptDConnEvent& event) {
  const TptDLink& link = event.stLink;
  const std::optional<SipHllmConCB> cb = sipHllmGetConCB(link.ulAppConnectId);
  if (!cb || cb->stLink.IsSameLink(link)) return cb;
  ADPT_LOG_ERROR(
      "[WRONG STATE IN HLLM]\nPARAM: ulAppConId=%u, ulLinkId=%u, ulLinkTimeStamp=%u, enProtocol=%d\n"
      "FOUND: ulAppConId=%u, ulLinkId=%u, ulLinkTimeStamp=%u, enProtocol=%d",
      link.ulAppConnectId, link.ulLinkId, link.ulLinkTimeStamp, Number(event.stLocalAddr.enProtocol),
      cb->stLink.ulAppConnectId, cb->stLink.ulLinkId, cb->stLink.ulLinkTimeStamp, Number(cb->enProtocol));
  return std::nullopt;
}

uint32_t sipHllmAllocConCB(TptDConnEvent& event, bool isClient) {
  const std::lock_guard lock(gMutex);
  uint32_t index = kSipNullU32;
  SipHllmConCB* cb = gConCbs.Take(index);
  if (cb == nullptr) {
    ADPT_LOG_ERROR("SipLstmGetFreeElement fail, Error = %u", kSipFailure);
    return kSipFailure;
  }
  event.stLink.ulAppConnectId = index;
  *cb = {event.stLink, isClient, false, event.stLocalAddr.enProtocol, event.stRemoteAddr, event.stLocalAddr};
  cb->ullSerial = ++gLastSerial;
  cb->ullLastUse = cb->ullSerial;
  ADPT_LOG_INFO("Create conn cb Success, appid[%u]", index);
  return kSipOk;
}

void sipHllmFreeConCB(uint32_t appConnId) {
  ADPT_LOG_INFO("Free conn CB now! appid=%u", appConnId);
  std::unique_lock lock(gMutex);
  if (!gConCbs.IsUsed(appConnId)) return;
  const SipHllmConCB cb = std::exchange(*gConCbs.At(appConnId), {});
  for (const LinkTimer* timer : kTimers) StopTimer(*timer, appConnId);
  gConCbs.Free(appConnId);
  if (cb.bIsClient && cb.pTlsCtx != nullptr && !cb.bUnverified) {
    if (gGoneLinks.size() == kGoneLinksKept) gGoneLinks.pop_front();
    gGoneLinks.push_back({cb.stLink, cb.stProven});
  }
  lock.unlock();

  TptDFreeTlsCtx(cb.pTlsCtx);
  TptDClearTcpBuffData(cb.stLink);
  if (cb.bIsClient) hllm::ReleaseLocalPort(cb.stLocalAddr.iPort);
}

// TLS is never taken off a link first: for a moment the link would be plain TCP, and the tick might send on it.
void DeleteLink(const SipHllmConCB& cb) {
  tptd::DeleteConnect(cb.stLink);
  sipHllmFreeConCB(cb.stLink.ulAppConnectId);
}

// After a failure the caller deletes the socket component's link.
uint32_t SipHllmCreateNewLink(TptDConnEvent& event, bool isClient) {
  const SipTransportType transport = event.stLocalAddr.enProtocol;
  if (!tptd::IsLinkOriented(transport)) {
    ADPT_LOG_ERROR("not link Oriented, ulLinkId: %u, enProtocol: %d", event.stLink.ulLinkId, Number(transport));
    return kSipFailure;
  }
  if (const uint32_t result = sipHllmAllocConCB(event, isClient); result != kSipOk) {
    ADPT_LOG_ERROR("sipHllmAllocConCB fail: %u", result);
    return kSipFailure;
  }
  if (isClient) hllm::MarkLocalPort(event.stLocalAddr.iPort);
  if (const uint32_t result = TptPSetAppConnectId(event.stLink); result != kSipOk) {
    ADPT_LOG_ERROR("TptPSetAppConnectId fail: %u", result);
    sipHllmFreeConCB(std::exchange(event.stLink.ulAppConnectId, kSipNullU32));
    return kSipFailure;
  }
  return kSipOk;
}

// Whom a TLS peer must prove to be (RFC 5922 section 7.1): the name that the message was aimed at; else, for a line's
// server, the names that lines give it, and its address where a line gives that or no such name leads there; else its
// address.
PeerIdentity IdentityOf(const TptAddr& peer, const TptDTlsPeer& aim) {
  if (!aim.strName.empty()) return {{aim.strName}};
  std::vector<std::string> names = hllm::ServerNamesOf(peer);
  const bool address = names.empty() || hllm::IsLiteralServerOfAnyLine(peer);
  return {std::move(names), address};
}

// The hello names the server only when it is known by a name (RFC 6066 section 3).
bool ExpectPeer(TlsContext& context, const PeerIdentity& identity, const TptAddr& peer) {
  for (const std::string& name : identity.astNames) {
    if (!tls::AddExpectedName(context, name)) return false;
  }
  if (identity.bAddress) return tls::AddExpectedAddress(context, SipDsmIpBytes(peer));
  return tls::SetServerName(context, identity.astNames.front());
}

// A link that gets no context is failed when its connect completes, together with the messages that wait for it.
void GiveTlsContext(const TptDConnEvent& event, TptDTlsMode mode, bool isClient) {
  TlsContext* context = nullptr;
  if (TptDCreateTlsCtx(mode, context) != kSipOk) return;
  const PeerIdentity identity = isClient ? IdentityOf(event.stRemoteAddr, event.stTlsPeer) : PeerIdentity{};
  if (!isClient || ExpectPeer(*context, identity, event.stRemoteAddr)) {
    const std::lock_guard lock(gMutex);
    SipHllmConCB* cb = gConCbs.Find(event.stLink.ulAppConnectId);
    if (cb != nullptr && cb->stLink.IsSameLink(event.stLink)) {
      std::swap(cb->pTlsCtx, context);
      cb->bUnverified = mode == TptDTlsMode::AnonymousClient;
      cb->stProven = identity;
    }
  }
  TptDFreeTlsCtx(context);
}

uint32_t OnLinkCreated(TptDConnEvent& event) {
  SIP_TRY(SipHllmCreateNewLink(event, true));
  if (event.stLocalAddr.enProtocol != SipTransportType::Tls) return kSipOk;
  const bool verify = event.stTlsPeer.bVerify || hllm::IsServerOfAnyLine(event.stRemoteAddr);
  GiveTlsContext(event, verify ? SipTptDGetTlsVerifyMode() : TptDTlsMode::AnonymousClient, true);
  return kSipOk;
}

// Only an accepted link that no registration or dialog used may go; links that we opened never do. Nor does one whose
// messages are still on their way to the host's thread: a request among them may become a call, whose answers need
// the link.
std::optional<SipHllmConCB> LongestIdleSpareLink() {
  std::vector<SipHllmConCB> spare =
      Select([](const SipHllmConCB& cb) { return !cb.bIsClient && !cb.bHeld && cb.ulOnTheirWay == 0; });
  std::erase_if(spare, [](const SipHllmConCB& cb) { return cb.bGivingWay; });
  if (spare.empty()) return std::nullopt;
  return std::ranges::min(spare, {}, &SipHllmConCB::ullLastUse);
}

// A full table lets the longest-idle spare link give way, so that silent peers cannot shut out new ones.
bool MakeRoomForAcceptedLink() {
  const auto counts = [](const SipHllmConCB& cb) { return !cb.bIsClient && !cb.bGivingWay; };
  if (Select(counts).size() < kMaxAcceptedLinks) return true;
  const std::optional<SipHllmConCB> spare = LongestIdleSpareLink();
  if (!spare) return false;
  if (!ChangeLink(spare->stLink, [](SipHllmConCB& cb) { cb.bGivingWay = true; })) return false;
  ADPT_LOG_INFO("link gives way to a new one, appid=%u", spare->stLink.ulAppConnectId);
  if (TptDDeleteLink(spare->stLink, false) == kSipOk) return true;
  ChangeLink(spare->stLink, [](SipHllmConCB& cb) { cb.bGivingWay = false; });  // The dispatcher's queue is full.
  return false;
}

uint32_t SipHllmOnNewLinkInd(TptDConnEvent& event) {
  if (!MakeRoomForAcceptedLink()) {
    ADPT_LOG_ERROR("srv accept conn over flow!");
    return kSipFailure;
  }
  SIP_TRY(SipHllmCreateNewLink(event, false));
  if (event.stLocalAddr.enProtocol == SipTransportType::Tls)
    GiveTlsContext(event, TptDTlsMode::ServerAuthServer, false);
  return kSipOk;
}

uint32_t SipHllmLinkEstablishSuccess(const TptDConnEvent& event) {
  const std::optional<SipHllmConCB> cb = FindByEvent(event);
  if (!cb) return kSipFailure;
  const TptDLink& link = cb->stLink;
  ChangeLink(link, [](SipHllmConCB& current) { StartIdleTimer(current, current.stLink.ulAppConnectId); });
  RestartTimer(gKeepAliveTimer, link.ulAppConnectId);
  ADPT_LOG_INFO("ulLinkId=%u,ulLinkTimeStamp=%u,enProtocol=%d  ...OK! ulAppConnId=%u", link.ulLinkId,
                link.ulLinkTimeStamp, Number(cb->enProtocol), link.ulAppConnectId);
  return kSipOk;
}

uint32_t SipHllmLinkTlsEstablish(const TptDConnEvent& event) { return FindByEvent(event) ? kSipOk : kSipFailure; }

// A link that never came up is not reported as lost.
uint32_t OnEstablishFailed(const TptDConnEvent& event) {
  if (const std::optional<SipHllmConCB> cb = FindByEvent(event)) DeleteLink(*cb);
  return kSipOk;
}

uint32_t SipHllmLinkUnEstablish(const TptDConnEvent& event) {
  const std::optional<SipHllmConCB> cb = FindByEvent(event);
  if (!cb) return kSipFailure;
  DeleteLink(*cb);
  if (event.bDeleteRequested) return kSipOk;
  const TptDLink& link = cb->stLink;
  ADPT_LOG_WARNING("siplink onlink unestablishd appid=%u, timestamp=%u", link.ulAppConnectId, link.ulLinkTimeStamp);
  if (const SipHllmLinkUnEstablishFn report = gLinkLost) report(link.ulAppConnectId, link.ulLinkTimeStamp);
  return kSipOk;
}

// The link does not live on as plain TCP.
uint32_t SipHllmLinkTlsUnEstablish(const TptDConnEvent& event) { return SipHllmLinkUnEstablish(event); }

uint32_t SipHllmGetStaleConCbIdx() {
  const std::vector<SipHllmConCB> links = AllLinks();
  return links.empty() ? kSipNullU32 : std::ranges::min(links, {}, &SipHllmConCB::ullSerial).stLink.ulAppConnectId;
}

uint32_t DropOldestLink() {
  const std::optional<SipHllmConCB> cb = sipHllmGetConCB(SipHllmGetStaleConCbIdx());
  if (!cb) return kSipOk;
  TptDFailTcpBuffData(cb->stLink, TptDFailClass::Link);
  DeleteLink(*cb);
  return kSipOk;
}

void DeleteThroughDispatcher(const std::vector<SipHllmConCB>& links) {
  for (const SipHllmConCB& cb : links) {
    ADPT_LOG_DEBUG("del the link now, tptconnid=%u, linkid=%u, stamp=%u  protocol=%d", cb.stLink.ulAppConnectId,
                   cb.stLink.ulLinkId, cb.stLink.ulLinkTimeStamp, Number(cb.enProtocol));
    TptDDeleteLink(cb.stLink, true);
  }
}

// We keep our own links for as long as the peer does, unless their stream was lost.
void OnIdle(const SipHllmConCB& cb) {
  if (!cb.bIsClient || cb.bAbandoned) TptDDeleteLink(cb.stLink, false);
}

void OnKeepAliveDue(const SipHllmConCB& cb) {
  TptPSendCRLF(cb.stLink);
  RestartTimer(gKeepAliveTimer, cb.stLink.ulAppConnectId);
}

// The dispatcher may have taken the link into use while the expiry was on its way.
void OnDelayedDelete(const SipHllmConCB& cb) {
  if (!cb.bDelLater) return;
  ADPT_LOG_INFO("del connect delay time out! now delete the connect! appid=%u, ulLinkId=%u, ulLinkTimeStamp=%u",
                cb.stLink.ulAppConnectId, cb.stLink.ulLinkId, cb.stLink.ulLinkTimeStamp);
  TptDDeleteLink(cb.stLink, true);
}

void OnTimerExpiry(uint32_t appConnId, uint32_t name) {
  const std::optional<SipHllmConCB> cb = sipHllmGetConCB(appConnId);
  if (!cb) {
    ADPT_LOG_ERROR("ulTimerIndex = %u NOT found!", appConnId);
    return;
  }
  for (const LinkTimer* timer : kTimers) {
    if (timer->ulName == name) timer->pfnOnExpiry(*cb);
  }
}

}  // namespace

void SipHllmRegLinkUnEstablishFn(SipHllmLinkUnEstablishFn function) { gLinkLost = function; }

void SipHllmDelLinkAll() { DeleteThroughDispatcher(AllLinks()); }

void SipHllmDelAllTlsLink(bool isClient) {
  DeleteThroughDispatcher(Select([isClient](const SipHllmConCB& cb) {
    return cb.enProtocol == SipTransportType::Tls && cb.bIsClient == isClient;
  }));
}

void SipHllmDelUnEstablishLink() {
  std::vector<SipHllmConCB> links = AllLinks();
  std::erase_if(links, [](const SipHllmConCB& cb) { return TptDCheckLinkIsEstablished(cb.stLink); });
  DeleteThroughDispatcher(links);
}

void SipHllmDelAcceptedLinks(const TptAddr& listener) {
  DeleteThroughDispatcher(Select([&listener](const SipHllmConCB& cb) {
    return !cb.bIsClient && cb.stLocalAddr.enAddressType == listener.enAddressType &&
           cb.stLocalAddr.iPort == listener.iPort;
  }));
}

uint32_t SipHllmDisconnect(uint32_t appConnId, uint32_t linkTimeStamp) {
  const std::lock_guard lock(gMutex);
  SipHllmConCB* cb = gConCbs.Find(appConnId);
  if (cb == nullptr) return kSipFailure;
  if (cb->stLink.ulLinkTimeStamp != linkTimeStamp) {
    ADPT_LOG_ERROR("Timestamp not match %u %u", cb->stLink.ulLinkTimeStamp, linkTimeStamp);
    return kSipFailure;
  }
  cb->bDelLater = true;
  StartTimer(gDeleteTimer, appConnId);
  return kSipOk;
}

uint32_t TptPConnectEventIndtoHllm(TptDConnEvent& event, SipHllmEvent code) {
  switch (code) {
    case SipHllmEvent::LinkCreated: return OnLinkCreated(event);
    case SipHllmEvent::LinkAccepted: return SipHllmOnNewLinkInd(event);
    case SipHllmEvent::Established: return SipHllmLinkEstablishSuccess(event);
    case SipHllmEvent::TlsEstablished: return SipHllmLinkTlsEstablish(event);
    case SipHllmEvent::EstablishFailed:
    case SipHllmEvent::TlsFailed: return OnEstablishFailed(event);
    case SipHllmEvent::LinkDown:
    case SipHllmEvent::RecvMaxData:
    case SipHllmEvent::TlsFault: return SipHllmLinkUnEstablish(event);
    case SipHllmEvent::TlsPeerClosed:
    case SipHllmEvent::TlsUnestablished: return SipHllmLinkTlsUnEstablish(event);
    case SipHllmEvent::NoResource:
    case SipHllmEvent::RecvMaxSctpData: return DropOldestLink();
    default: return kSipOk;
  }
}

uint32_t SipHllmGetLinkId(uint32_t appConnId, uint32_t linkTimeStamp) {
  if (appConnId == kSipNullU32) {
    ADPT_LOG_ERROR("ulTptConId is invalid!");
    return kSipNullU32;
  }
  const std::optional<SipHllmConCB> cb = sipHllmGetConCB(appConnId);
  if (cb && cb->stLink.ulLinkTimeStamp == linkTimeStamp) return cb->stLink.ulLinkId;
  ADPT_LOG_ERROR("Fail to find SipHllmConCB!");
  return kSipNullU32;
}

uint32_t SipHllmGetTptConnId(uint32_t linkId, uint32_t linkTimeStamp) {
  const std::optional<SipHllmConCB> cb = FindByLink({kSipNullU32, linkId, linkTimeStamp});
  if (cb) return cb->stLink.ulAppConnectId;
  if (SipHllmGetNumOfAllocConCb() == 0) {
    ADPT_LOG_ERROR("SipLstmGetFirstElement fail, Error = %u", kSipFailure);
  } else {
    ADPT_LOG_ERROR("SipLstmGetNextElement fail!");
  }
  return kSipNullU32;
}

SipTransportType SipHllmGetLinkTransport(const TptDLink& link) {
  const std::optional<SipHllmConCB> cb = FindByLink(link);
  return cb ? cb->enProtocol : SipTransportType::None;
}

TptDTlsPeer SipHllmPeerOfLink(const TptDLink& link) {
  std::optional<PeerIdentity> proven;
  if (const std::optional<SipHllmConCB> cb = FindByLink(link)) {
    if (cb->bIsClient && cb->pTlsCtx != nullptr && !cb->bUnverified) proven = cb->stProven;
  } else {
    // Two links of one tick may have had the same id and stamp; the one that went last is the likelier to be named.
    const std::lock_guard lock(gMutex);
    const auto gone = std::find_if(gGoneLinks.rbegin(), gGoneLinks.rend(),
                                   [&](const GoneLink& old) { return old.stLink.IsSameLink(link); });
    if (gone != gGoneLinks.rend()) proven = gone->stProven;
  }
  if (!proven) return {};
  // Several hosts are those of a line's server, or its address, which the new link finds again.
  const bool byOneName = proven->astNames.size() == 1 && !proven->bAddress;
  return {.bVerify = true, .strName = byOneName ? proven->astNames.front() : std::string()};
}

bool SipHllmProvesPeer(const TptDLink& link, const TptDTlsPeer& peer) {
  const std::optional<SipHllmConCB> cb = FindByLink(link);
  if (!cb || cb->enProtocol != SipTransportType::Tls || SipTptDGetTlsAnonymous()) return true;
  if (!peer.bVerify && !hllm::IsServerOfAnyLine(cb->stRemoteAddr)) return true;
  // A link that the peer opened showed no certificate for a host, whatever port it came from.
  return cb->bIsClient && !cb->bUnverified && cb->pTlsCtx != nullptr &&
         cb->stProven.IsWithin(IdentityOf(cb->stRemoteAddr, peer));
}

TlsContext* SipHllmGetTptTlsCtx(uint32_t appConnId) {
  if (appConnId == kSipNullU32) return nullptr;
  const std::optional<SipHllmConCB> cb = sipHllmGetConCB(appConnId);
  if (!cb) ADPT_LOG_ERROR("sipHllmGetConCB fail, return NULL!");
  return cb ? cb->pTlsCtx : nullptr;
}

void SipHllmLinkUpdateKeepAliveTimer(uint32_t appConnId) {
  if (!RestartTimer(gKeepAliveTimer, appConnId)) ADPT_LOG_ERROR("Input param invalid!");
}

void SipHllmLinkUpdateConnectPersistentTimer(uint32_t appConnId) {
  const std::lock_guard lock(gMutex);
  const SipHllmConCB* cb = gConCbs.Find(appConnId);
  if (cb == nullptr) {
    ADPT_LOG_ERROR("Input param is invalid!");
    return;
  }
  // Keep-alives alone do not hold an accepted link that has never brought a message.
  if (cb->bIsClient || cb->bCarried) StartIdleTimer(*cb, appConnId);
}

void SipHllmLinkCarriedMessage(const TptDLink& link) {
  const bool found = ChangeLink(link, [&](SipHllmConCB& cb) {
    cb.bCarried = true;
    ++cb.ulOnTheirWay;
    cb.ullLastUse = ++gLastSerial;
    StartIdleTimer(cb, cb.stLink.ulAppConnectId);
  });
  if (!found) ADPT_LOG_ERROR("Input param is invalid!");
}

void SipHllmAbandonLink(const TptDLink& link) {
  ChangeLink(link, [](SipHllmConCB& cb) {
    if (std::exchange(cb.bAbandoned, true)) return;
    StartTimer(gIdleTimer, cb.stLink.ulAppConnectId, kFirstMessageMs);
  });
}

void SipHllmRegLinkInUseFn(SipHllmLinkInUseFn function) { gLinkInUse = function; }

// Only accepted links are asked about, since only they may give way.
void SipHllmUpdateLinkUse(uint32_t appConnId, uint32_t linkTimeStamp) {
  const SipHllmLinkInUseFn inUse = gLinkInUse;
  const std::optional<SipHllmConCB> cb = sipHllmGetConCB(appConnId);
  if (inUse == nullptr || !cb || cb->bIsClient || cb->stLink.ulLinkTimeStamp != linkTimeStamp) return;
  const bool held = inUse(appConnId, linkTimeStamp);
  ChangeLink(cb->stLink, [held](SipHllmConCB& current) { current.bHeld = held; });
}

void SipHllmLinkMessageGone(uint32_t appConnId, uint32_t linkTimeStamp) {
  const std::lock_guard lock(gMutex);
  SipHllmConCB* cb = gConCbs.Find(appConnId);
  if (cb != nullptr && cb->stLink.ulLinkTimeStamp == linkTimeStamp && cb->ulOnTheirWay != 0) --cb->ulOnTheirWay;
}

void SipHllmOnLinkReUsed(uint32_t appConnId, uint32_t linkTimeStamp) {
  const std::lock_guard lock(gMutex);
  SipHllmConCB* cb = gConCbs.Find(appConnId);
  if (cb == nullptr) {
    ADPT_LOG_ERROR("link not foud!appid=%u", appConnId);
  } else if (cb->stLink.ulLinkTimeStamp != linkTimeStamp) {
    ADPT_LOG_ERROR("link not match!appid=%u, selftimestamp=%u, remote timestamp=%u", appConnId,
                   cb->stLink.ulLinkTimeStamp, linkTimeStamp);
  } else if (std::exchange(cb->bDelLater, false)) {
    ADPT_LOG_DEBUG("stop the linkg delay del timer!appid=%u", appConnId);
    StopTimer(gDeleteTimer, appConnId);
  }
}

uint32_t SipHllmGetNumOfAllocConCb() {
  const std::lock_guard lock(gMutex);
  return gConCbs.UsedCount();
}

namespace hllm {

uint32_t CreateLinkTable(uint32_t maxLinks) {
  const std::lock_guard lock(gMutex);
  if (const uint32_t result = gConCbs.Create(maxLinks); result != kSipOk) {
    ADPT_LOG_ERROR("SipLstmInitSipListWithArray fail, Error = %u", result);
    return kSipNoMemory;
  }
  for (LinkTimer* timer : kTimers) {
    if (const uint32_t result = SS_InitReltimerGrp(SipComponent::Hllm, timer->hdlGroup, maxLinks, OnTimerExpiry);
        result != kSipOk) {
      ADPT_LOG_ERROR("SS_InitReltimerGrp fail!");
      ADPT_LOG_ERROR("SipHllmLinkInitTimerGrp fail, Error = %u", result);
      return kSipFailure;
    }
  }
  return kSipOk;
}

void DestroyLinkTable() {
  for (const SipHllmConCB& cb : AllLinks()) DeleteLink(cb);
  const std::lock_guard lock(gMutex);
  for (LinkTimer* timer : kTimers) {
    if (timer->hdlGroup != nullptr) SS_FreeReltimerGrp(SipComponent::Hllm, timer->hdlGroup);
  }
  gConCbs.Destroy();
  gGoneLinks.clear();
}

}  // namespace hllm
