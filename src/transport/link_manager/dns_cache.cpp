/*
 * Answers host lookups from a fixed table of blocks, keyed by name, transport and whether the
 * target gave its port, and starts DNS queries for what is not there. AnswerOrEnqueue gives a hit,
 * joins a lookup in progress or claims a block. Each DNS answer comes back to SipHllmDNSAnswer,
 * which merges it, rebuilds the address list and answers the waiters. gMutex guards the whole
 * table and is not recursive, so callers' functions are run or posted only after Access has let go
 * of it. CreateDnsBlocks must run first: without blocks every lookup is refused.
 */
#include "transport/link_manager/dns_cache.h"

#include <algorithm>
#include <mutex>

#include "host/log.h"
#include "host/post.h"
#include "platform/dns/resolver.h"
#include "platform/os/clock.h"
#include "platform/util/immortal.h"
#include "platform/util/number.h"
#include "platform/util/text.h"
#include "transport/link_manager/dns_query.h"
#include "transport/link_manager/local_addresses.h"

namespace {

using hllm::QueryRef;
using hllm::QueryType;

// Applies to each target, not to the whole name: two targets of 40 addresses each give 64.
constexpr size_t kMaxTargetAddresses = 32;
constexpr uint32_t kMaxAgeSeconds = 3600;  // However long the records say they last.
constexpr uint64_t kMsPerSecond = 1000;
constexpr uint64_t kNoExpiry = UINT64_MAX;

struct Waiter {
  SipHllmDnsDoneFn pfnDone;
  uint16_t usPort;
};

// One name, for one transport. It counts as cached from its first address on.
struct SipHllmDNSCB {
  uint16_t ulIndex = 0;
  uint32_t ulGeneration = 0;  // Tells this name's answers from those of the block's earlier names.
  std::string strName;        // Empty while the block is free.
  uint16_t usPort = 0;
  SipTransportType enProtocol = SipTransportType::None;
  bool bPortGiven = false;        // Then it has no SRV records.
  uint64_t ulLastUse = 0;         // When it was last asked for, on the clock of gUses.
  std::vector<TptAddr> pstAddrs;  // In their order of use. Port 0 stands for the port of whoever asks.
  // Index into pstAddrs. It may lie past the end after a move beyond the last address, so check it
  // before calling Address().
  uint32_t ulCurrentTuple = 0;
  // Queries in flight, by QueryType value. Address queries for an SRV target count under Srv, not
  // under A or Aaaa.
  uint32_t aulQuerying[hllm::kQueryTypes] = {};
  uint32_t ulAnswerTime = 0;
  // When the answer runs out: the shortest time to live of its records (RFC 1035 section 3.2.1, RFC 2181 section 8).
  uint64_t ulExpiryMs = kNoExpiry;
  bool bSrvFound = false;           // Then only the SRV targets are used, never the name's own addresses.
  bool bFailedThrough = false;      // Every address has failed, so the next query asks again.
  bool bAskedAfterFailure = false;  // The answer came from asking again for that reason.
  std::vector<Waiter> stArgList;
  std::vector<SipHllmSrvTarget> stSrvTargets;

  bool IsUsed() const { return !strName.empty(); }
  bool IsCached() const { return !pstAddrs.empty(); }
  bool Holds(std::string_view name) const { return IsUsed() && EqualsNoCase(strName, name); }
  bool AwaitsSrv() const { return aulQuerying[Number(QueryType::Srv)] != 0; }
  bool IsQuerying() const { return std::ranges::any_of(aulQuerying, std::identity()); }
  bool IsSettled() const { return IsCached() && !AwaitsSrv(); }
  // What the domain's own A and AAAA records may still bring counts for nothing once an SRV record has come.
  bool HasHope() const { return bSrvFound ? AwaitsSrv() : IsQuerying(); }
  bool HasExpired() const { return ulExpiryMs < OsMonotonicMs(); }

  bool Serves(const SipHllmHostQuery& query) const {
    return Holds(query.strName) && enProtocol == query.enProtocol && bPortGiven == query.bPortGiven;
  }

  // `tuple` must be below pstAddrs.size(). A port from an SRV record wins. With a stored 0, an
  // asker's 5070 gives 5070, and an asker's 0 gives the port of the query that claimed the block.
  TptAddr Address(uint32_t tuple, int32_t askersPort) const {
    TptAddr address = pstAddrs[tuple];
    if (address.iPort == 0) address.iPort = askersPort > 0 ? askersPort : usPort;
    return address;
  }
};

std::mutex gMutex;
// The vector is resized by CreateDnsBlocks alone, so a pointer to a block stays valid while the
// lock is held.
Immortal<std::vector<SipHllmDNSCB>> gBlocks;
uint64_t gUses;  // Counts the times that a block was asked for. Under gMutex.

// Holds the lock, and posts the results that come up meanwhile once it has let go.
class Access {
 public:
  Access() : lock_(gMutex) {}
  Access(const Access&) = delete;
  Access& operator=(const Access&) = delete;
  // Unlocks first, so that no work is handed to the host while gMutex is held.
  ~Access() {
    lock_.unlock();
    for (auto& [result, work] : results_) HostPostWork(HostMsgId::DnsResult, result, std::move(work));
  }

  void Post(uint32_t result, std::function<void()> work) { results_.emplace_back(result, std::move(work)); }

 private:
  std::unique_lock<std::mutex> lock_;
  std::vector<std::pair<uint32_t, std::function<void()>>> results_;
};

void Touch(SipHllmDNSCB& cb) { cb.ulLastUse = ++gUses; }

// A match counts as a use and so puts off the block's eviction. Lookups that walk gBlocks
// themselves, such as SipHllmCacheCheckup, leave its age alone.
SipHllmDNSCB* Find(const SipHllmHostQuery& query) {
  const auto cb = std::ranges::find_if(*gBlocks, [&](const SipHllmDNSCB& block) { return block.Serves(query); });
  if (cb == gBlocks->end()) return nullptr;
  Touch(*cb);
  return &*cb;
}

std::vector<TptAddr> AddressesOf(const SipHllmDNSCB& cb, int32_t port) {
  std::vector<TptAddr> addresses;
  for (uint32_t tuple = 0; tuple < cb.pstAddrs.size(); ++tuple) addresses.push_back(cb.Address(tuple, port));
  return addresses;
}

SipHllmDnsResultMsg ResultMessage(const SipHllmDNSCB& cb, uint32_t result, uint16_t port) {
  SipHllmDnsResultMsg message{};
  CopyText(message.acHostName, cb.strName);
  // A failure returns before any address is read, because the block may have none. For kSipOk the
  // current tuple must be in range.
  if (result != kSipOk) return message;
  message.ulDnsCbIdx = cb.ulIndex;
  message.stAddr = cb.Address(cb.ulCurrentTuple, port);
  ADPT_LOG_DEBUG("The record type=%d", Number(message.stAddr.enAddressType));
  return message;
}

void sipHllmSendQueryResultMsg(Access& access, SipHllmDNSCB& cb, uint32_t result) {
  // Emptying the list first means that no waiter is answered twice. Each message is built now and
  // captured by value, as the block may be reused before the host runs the work.
  for (Waiter& waiter : std::exchange(cb.stArgList, {})) {
    access.Post(result, [done = std::move(waiter.pfnDone), result, message = ResultMessage(cb, result, waiter.usPort)] {
      done(result, message);
    });
  }
}

// The waiters come first, because their messages copy the name that the reset wipes. The index
// survives, and the next generation makes late answers to the old name fail the check in
// SipHllmDNSAnswer. The generation stays within the 14 bits that QueryRef has for it: 16383 is
// followed by 0.
void FreeBlock(Access& access, SipHllmDNSCB& cb) {
  sipHllmSendQueryResultMsg(access, cb, kSipFailure);
  cb = {cb.ulIndex, (cb.ulGeneration + 1) % QueryRef::kGenerations};
}

// A block whose query is in flight has callers waiting on it, and is never the one to give way.
SipHllmDNSCB* SipHllmAllocDNSCB(Access& access) {
  const auto unused = std::ranges::find_if_not(*gBlocks, &SipHllmDNSCB::IsUsed);
  // The block still counts as free until the caller sets strName.
  if (unused != gBlocks->end()) return &*unused;
  SipHllmDNSCB* oldest = nullptr;
  for (SipHllmDNSCB& cb : *gBlocks) {
    if (!cb.IsQuerying() && (oldest == nullptr || cb.ulLastUse < oldest->ulLastUse)) oldest = &cb;
  }
  if (oldest == nullptr) return nullptr;
  ADPT_LOG_WARNING("DNS CB over flow! now free the least recently used %u", oldest->ulIndex);
  FreeBlock(access, *oldest);
  return oldest;
}

void SipHllm3263CacheAgeing(Access& access, std::string_view name) {
  const uint32_t now = ZELM_GetSysRunTimeSec();
  // Covers the name's blocks for every transport, not only the one being asked for.
  for (SipHllmDNSCB& cb : *gBlocks) {
    if (!cb.Holds(name) || !cb.IsCached() || !cb.HasExpired()) continue;
    ADPT_LOG_WARNING("Too old![%s] curtime=%u , dnscbTime=%u", cb.strName.c_str(), now, cb.ulAnswerTime);
    FreeBlock(access, cb);
  }
}

// The library only queues the query, so this can be done under the lock.
void StartQuery(SipHllmDNSCB& cb, const std::string& name, QueryType type, QueryType countAs,
                hllm::SrvNameIdx srvName = hllm::kFirstSrvName) {
  // The library is asked for `type`, but the reference carries `countAs`, which comes back as
  // enType and tells SipHllmDNSAnswer which counter to lower. An A query for an SRV target thus
  // raises and later lowers aulQuerying[3].
  const uint32_t result =
      SipHllmDNSQueryReq({cb.ulIndex, countAs, cb.ulGeneration}, name, cb.enProtocol, type, srvName);
  if (result == kSipOk) {
    ++cb.aulQuerying[Number(countAs)];
    return;
  }
  const char* kind = type == QueryType::A ? "A" : "AAAA";
  if (type == QueryType::Srv) {
    ADPT_LOG_ERROR("Start SRV Query failed lret=%u", result);
  } else if (countAs == QueryType::Srv) {
    ADPT_LOG_ERROR("Start %s query failed %u", kind, result);  // For the target of an SRV record.
  } else {
    ADPT_LOG_ERROR("Start %s record Query failed lret=%u", kind, result);
  }
}

void StartAddressQueries(SipHllmDNSCB& cb, const std::string& name, bool forSrv) {
  for (const auto& [family, type] :
       {std::pair(SipHostType::Ipv4, QueryType::A), {SipHostType::Ipv6, QueryType::Aaaa}}) {
    // A family without a local address is not asked for; with neither family, no address query
    // starts.
    if (hllm::HasLocalAddress(family)) StartQuery(cb, name, type, forSrv ? QueryType::Srv : type);
  }
}

void AddWaiter(SipHllmDNSCB& cb, Waiter waiter) {
  cb.stArgList.push_back(std::move(waiter));
  ADPT_LOG_DEBUG("Add to arglist now : pParam=0x%p", static_cast<void*>(&cb.stArgList.back()));
}

uint32_t StartResolving(Access& access, const SipHllmHostQuery& query, Waiter waiter, bool afterFailure) {
  SipHllmDNSCB* cb = SipHllmAllocDNSCB(access);
  if (cb == nullptr) {
    ADPT_LOG_ERROR("SipHllmAllocDNSCB failed! ret=%u", kSipFailure);
    return kSipFailure;
  }
  cb->strName = query.strName;
  cb->usPort = query.usPort;
  cb->enProtocol = query.enProtocol;
  cb->bPortGiven = query.bPortGiven;
  cb->bAskedAfterFailure = afterFailure;
  Touch(*cb);
  ADPT_LOG_DEBUG("DNScb %u start querying:%s", cb->ulIndex, cb->strName.c_str());
  if (!cb->bPortGiven) StartQuery(*cb, cb->strName, QueryType::Srv, QueryType::Srv);
  StartAddressQueries(*cb, cb->strName, false);
  // If nothing started, no answer would ever come to free the block. The waiter is not on the list
  // yet, so FreeBlock does not call it and the caller learns of the failure from the return value
  // alone.
  if (!cb->IsQuerying()) {
    ADPT_LOG_ERROR("Start failed %u", cb->ulIndex);
    FreeBlock(access, *cb);
    return kSipFailure;
  }
  AddWaiter(*cb, std::move(waiter));
  return kSipOk;
}

// Several SRV records may name one host, each with its own port; that host's addresses belong to all of them.
void Merge(SipHllmDNSCB& cb, const SipHllmSrvTarget& entry) {
  bool merged = false;
  for (SipHllmSrvTarget& target : cb.stSrvTargets) {
    // Port 0 marks the answer to an address query for a target. If two SRV records name one host
    // with ports 5060 and 5070, its addresses are copied into both targets. An entry that fills
    // none becomes a target of its own.
    const bool fillsTarget = entry.usPort == 0 && entry.bFromSrv && target.bFromSrv && target.strName == entry.strName;
    if (!fillsTarget) continue;
    target.astAddrs.insert(target.astAddrs.end(), entry.astAddrs.begin(), entry.astAddrs.end());
    merged = true;
  }
  if (!merged) cb.stSrvTargets.push_back(entry);
}

void StartSubQueries(SipHllmDNSCB& cb, const std::vector<SipHllmSrvTarget>& answer) {
  std::vector<std::string_view> queried;
  for (const SipHllmSrvTarget& entry : answer) {
    // A target that came with its address needs no query, and a host named by several records is
    // asked for once. Answers to these sub-queries pass through here too, but their entries have
    // addresses and start nothing more.
    if (!entry.astAddrs.empty() || std::ranges::count(queried, entry.strName) != 0) continue;
    queried.push_back(entry.strName);
    ADPT_LOG_DEBUG("Start sub querying:%s", entry.strName.c_str());
    StartAddressQueries(cb, entry.strName, true);
  }
}

// RFC 3263 section 4.2: the name's own A and AAAA records count only when it has no SRV record.
void RebuildAddresses(SipHllmDNSCB& cb) {
  // Lowest key first, so SRV priority 10 goes before 20; the stable sort keeps targets of equal
  // key in order of arrival.
  std::ranges::stable_sort(cb.stSrvTargets, {}, &SipHllmSrvTarget::ulSortKey);
  // Built anew on each answer, so the name's own addresses drop out again once an SRV record has
  // come.
  cb.pstAddrs.clear();
  for (const SipHllmSrvTarget& target : cb.stSrvTargets) {
    if (cb.bSrvFound && !target.bFromSrv) continue;
    for (TptAddr address : std::span(target.astAddrs).first(std::min(target.astAddrs.size(), kMaxTargetAddresses))) {
      address.iPort = target.usPort;
      address.enProtocol = target.enProtocol != SipTransportType::None ? target.enProtocol : cb.enProtocol;
      cb.pstAddrs.push_back(address);
    }
  }
}

// The name's own addresses answer nobody before its SRV records, or their failure, are in (RFC 3263 section 4.2).
void AnswerWaiters(Access& access, SipHllmDNSCB& cb, const QueryRef& reference) {
  if (!cb.IsCached()) {
    if (cb.HasHope()) return;
    ADPT_LOG_DEBUG("Dns query failed free %u cb", cb.ulIndex);
    FreeBlock(access, cb);
  } else if (cb.AwaitsSrv()) {
    ADPT_LOG_DEBUG("querytype(%u),queryref=%u, still querying", Number(reference.enType), reference.Word());
  } else if (!cb.stArgList.empty()) {
    // ResultMessage reads the address at this index, and a rebuilt list may be shorter than the
    // index expects.
    if (cb.ulCurrentTuple >= cb.pstAddrs.size()) cb.ulCurrentTuple = 0;
    sipHllmSendQueryResultMsg(access, cb, kSipOk);
  }
}

// Fills `hit` when the cache has the answer; otherwise `done` is taken over.
uint32_t AnswerOrEnqueue(const SipHllmHostQuery& query, SipHllmDnsDoneFn& done,
                         std::optional<SipHllmDnsResultMsg>& hit) {
  Access access;
  if (query.bAgeing) SipHllm3263CacheAgeing(access, query.strName);
  SipHllmDNSCB* cb = Find(query);
  if (cb != nullptr && cb->bFailedThrough) {
    ADPT_LOG_INFO("every address of %s has failed: asking again", cb->strName.c_str());
    FreeBlock(access, *cb);
    return StartResolving(access, query, {std::move(done), query.usPort}, true);
  }
  if (cb != nullptr) {
    const bool isSettled = cb->IsSettled();
    // A tuple past the end skips the hit, so the block is freed below and the name is resolved
    // afresh.
    if (isSettled && cb->ulCurrentTuple < cb->pstAddrs.size()) {
      ADPT_LOG_DEBUG("3263Cache hit %u", cb->ulIndex);
      // `done` is left unmoved on this path, because SipHllmResolveHostAsyn still has to call it.
      hit = ResultMessage(*cb, kSipOk, query.usPort);
      return kSipOk;
    }
    if (!isSettled && cb->IsQuerying()) {
      ADPT_LOG_DEBUG("Add new query request to %u", cb->ulIndex);
      AddWaiter(*cb, {std::move(done), query.usPort});
      return kSipOk;
    }
    ADPT_LOG_DEBUG("Free idle DNScb %u", cb->ulIndex);
    FreeBlock(access, *cb);
  }
  return StartResolving(access, query, {std::move(done), query.usPort}, false);
}

bool MarkFailedThrough(SipHllmDNSCB& cb) {
  // The second condition ends the cycle: a first failure brings one new lookup, whose block has
  // bAskedAfterFailure set, and the failure of that answer is refused here.
  if (!cb.IsSettled() || cb.bAskedAfterFailure) return false;
  cb.bFailedThrough = true;
  return true;
}

// An answer that brings records cuts the name's life to theirs.
void TakeFacts(SipHllmDNSCB& cb, const hllm::AnswerFacts& facts) {
  const DnsStatus status = facts.stOutcome.enStatus;
  // NotOffered counts as well: from an SRV query it sets bSrvFound, which shuts out the name's own
  // addresses.
  if (status != DnsStatus::Found && status != DnsStatus::NotOffered) return;
  cb.bSrvFound = cb.bSrvFound || facts.bSrvRecords;
  const uint64_t lifeMs = std::min(facts.stOutcome.ulTtlSeconds, kMaxAgeSeconds) * kMsPerSecond;
  // The earliest end wins. A first answer with 7200 seconds is cut to 3600 and ends 3600000 ms
  // from now; a later one with 60 seconds brings the end down to 60000 ms after its own arrival.
  cb.ulExpiryMs = std::min(cb.ulExpiryMs, OsMonotonicMs() + lifeMs);
}

}  // namespace

uint32_t SipHllmResolveHostAsyn(const SipHllmHostQuery& query, SipHllmDnsDoneFn done) {
  // The longest accepted name has 255 characters, which leaves room for the terminator in
  // acHostName.
  if (query.strName.empty() || query.strName.size() >= kSipHllmNameSize || !done) {
    ADPT_LOG_ERROR("param is invalid!");
    return kSipFailure;
  }
  std::optional<SipHllmDnsResultMsg> hit;
  const uint32_t result = AnswerOrEnqueue(query, done, hit);
  // The lock went with AnswerOrEnqueue's return, so `done` may call back into the cache.
  if (hit) done(kSipOk, *hit);
  return result;
}

uint32_t SipHllmDNSAnswer(const QueryRef& reference, const std::vector<SipHllmSrvTarget>& answer,
                          const hllm::AnswerFacts& facts) {
  Access access;
  SipHllmDNSCB* cb = reference.usDnsCbIdx < gBlocks->size() ? &(*gBlocks)[reference.usDnsCbIdx] : nullptr;
  // Turns away an answer whose block has been freed since, even if another name has it now.
  if (cb == nullptr || !cb->IsUsed() || cb->ulGeneration != reference.ulGeneration) {
    ADPT_LOG_ERROR("Invaild dns cb %x", reference.Word());
    return kSipFailure;
  }
  ADPT_LOG_DEBUG("DNScb %u answer querytype=%u", cb->ulIndex, Number(reference.enType));
  for (const SipHllmSrvTarget& entry : answer) Merge(*cb, entry);
  cb->ulAnswerTime = ZELM_GetSysRunTimeSec();
  TakeFacts(*cb, facts);
  if (facts.ulNextSrvName != hllm::kNoSrvName) {
    StartQuery(*cb, cb->strName, QueryType::Srv, QueryType::Srv, facts.ulNextSrvName);
  }
  // The next SRV query above and the sub-queries below are both counted before AnswerWaiters
  // looks. One target without an address, with both families local, takes the Srv counter from 1
  // to 0 and then to 2, so the waiters keep waiting.
  --cb->aulQuerying[Number(reference.enType)];
  if (reference.enType == QueryType::Srv) StartSubQueries(*cb, answer);
  RebuildAddresses(*cb);
  AnswerWaiters(access, *cb, reference);
  return kSipOk;
}

uint32_t SipHllmCacheCheckup(std::string_view name, std::vector<TptAddr>& addresses, SipTransportType preferred,
                             uint16_t port) {
  const Access access;
  // Transport weighs 2 and the lack of a given port 1, so a port-given block of the preferred
  // transport (2) beats a block of another transport without one (1). On a tie the lower index
  // stays.
  const auto rank = [preferred](const SipHllmDNSCB& cb) { return (cb.enProtocol == preferred) * 2 + !cb.bPortGiven; };
  const SipHllmDNSCB* best = nullptr;
  for (const SipHllmDNSCB& cb : *gBlocks) {
    if (cb.Holds(name) && cb.IsCached() && (best == nullptr || rank(cb) > rank(*best))) best = &cb;
  }
  addresses = best != nullptr ? AddressesOf(*best, port) : std::vector<TptAddr>();
  if (!addresses.empty()) return kSipOk;
  ADPT_LOG_ERROR("SipHllmCacheCheckup-> look up failed  \n");
  return kSipFailure;
}

bool SipHllmLookUpAgain(std::string_view name, SipTransportType protocol) {
  const Access access;
  bool marked = false;
  for (SipHllmDNSCB& cb : *gBlocks) {
    // The call stands left of ||, so that a block already marked does not keep the next match from
    // being marked.
    if (cb.Holds(name) && cb.enProtocol == protocol) marked = MarkFailedThrough(cb) || marked;
  }
  return marked;
}

void SipHllm3263CacheClear() {
  Access access;
  for (SipHllmDNSCB& cb : *gBlocks) {
    // A name still waiting for its first address is left to its queries.
    if (cb.IsCached()) FreeBlock(access, cb);
  }
  ADPT_LOG_DEBUG("JOV_NETB_DnsCleanBuffer");
  JOV_NETB_DnsCleanBuffer();
}

namespace hllm {

std::optional<CachedAddress> UseCurrentAddress(const SipHllmHostQuery& query, uint32_t tuple) {
  const Access access;
  SipHllmDNSCB* cb = Find(query);
  if (cb == nullptr || !cb->IsSettled() || cb->bFailedThrough || (query.bAgeing && cb->HasExpired())) {
    return std::nullopt;
  }
  // Stored before the range check, so a move past the end sticks: with 2 addresses, tuple 2 gives
  // nothing and is what AnswerOrEnqueue later finds out of range.
  if (tuple != kSipNullU32) cb->ulCurrentTuple = tuple;
  if (cb->ulCurrentTuple >= cb->pstAddrs.size()) return std::nullopt;
  ADPT_LOG_DEBUG("ulCurrentTuple=%u, AddressCount=%zu. \n", cb->ulCurrentTuple, cb->pstAddrs.size());
  return CachedAddress{cb->ulIndex, cb->ulCurrentTuple, cb->Address(cb->ulCurrentTuple, query.usPort)};
}

std::optional<CachedAddress> UseAddress(const SipHllmHostQuery& query, uint32_t tuple) {
  const Access access;
  SipHllmDNSCB* cb = Find(query);
  if (cb == nullptr || tuple >= cb->pstAddrs.size()) {
    ADPT_LOG_ERROR("SipHllmCacheLookup-> look up failed  \n");
    // Unlike in UseCurrentAddress, the index in use stays where it was; the flag brings on the new
    // lookup.
    if (cb != nullptr) MarkFailedThrough(*cb);
    return std::nullopt;
  }
  cb->ulCurrentTuple = tuple;
  return CachedAddress{cb->ulIndex, tuple, cb->Address(tuple, query.usPort)};
}

std::vector<TptAddr> AllCachedAddresses(std::string_view name, int32_t port) {
  const Access access;
  std::vector<TptAddr> all;
  for (const SipHllmDNSCB& cb : *gBlocks) {
    if (cb.Holds(name)) std::ranges::copy(AddressesOf(cb, port), std::back_inserter(all));
  }
  return all;
}

std::vector<std::string> CachedNamesOf(const TptAddr& peer) {
  const Access access;
  const auto isPeer = [&peer](const TptAddr& address) { return SipDsmIsIpAddrEqual(address, peer); };
  std::vector<std::string> names;
  for (const SipHllmDNSCB& cb : *gBlocks) {
    // A name cached for two transports can be listed twice. Free blocks hold no addresses, so they
    // add no empty name.
    if (std::ranges::any_of(cb.pstAddrs, isPeer)) names.push_back(cb.strName);
  }
  return names;
}

// A block's index has 16 bits here and in QueryRef, so `count` may be at most 65535.
void CreateDnsBlocks(uint32_t count) {
  const Access access;
  *gBlocks = std::vector<SipHllmDNSCB>(count);
  for (uint16_t index = 0; index < count; ++index) (*gBlocks)[index].ulIndex = index;
}

void DestroyDnsBlocks() { CreateDnsBlocks(0); }

}  // namespace hllm
