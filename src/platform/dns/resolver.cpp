/*
 * Runs DNS queries on one background thread that owns the c-ares channel. The public functions
 * build a Query, and Submit creates the Resolver when there is none, queues the query and wakes
 * the thread through an eventfd. The thread then loops: it starts what was queued, retires what
 * has timed out or finished, and polls the sockets that c-ares asks for. c-ares hands results to
 * OnAddresses or OnSrvAnswer, which turn them into records and answer the query on that same
 * thread.
 */
#include "platform/dns/resolver.h"

#include <ares.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dns/record_ttl.h"
#include "platform/dns/srv_order.h"
#include "platform/os/thread.h"
#include "platform/util/immortal.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClassInternet = 1;
constexpr int kTypeSrv = 33;
constexpr int kFirstRetryMs = 1000;  // c-ares doubles it, so two tries fill the usual three seconds.
constexpr int kTries = 2;
constexpr int kPollStepMs = 50;  // Granularity of retries and time-outs while queries are open.
constexpr int kWaitForever = -1;

// One look-up from submission to answer. c-ares holds its address while `bInChannel` is set, so it
// must neither move nor be destroyed during that time, even if it has already been answered.
struct Query {
  std::string strName;
  uint32_t ulReference = 0;
  Clock::time_point stDeadline;
  DnsFamily enFamily = DnsFamily::Ipv4;
  uint32_t ulMaxRecords = 0;
  DnsIpCallback pfnIp = nullptr;  // One of the two is set until the query has been answered.
  DnsSrvCallback pfnSrv = nullptr;
  bool bInChannel = false;  // c-ares still holds a pointer to it.

  void Answer(const DnsOutcome& outcome, std::span<const DnsIpRecord> addresses = {},
              std::span<const DnsSrvRecord> targets = {}) {
    if (pfnIp != nullptr) pfnIp(strName, addresses, outcome, ulReference);
    if (pfnSrv != nullptr) pfnSrv(strName, targets, outcome, ulReference);
    // Clearing the callbacks makes a second Answer silent, which is what happens when c-ares
    // reports a query that has already timed out.
    Abandon();
  }

  void Abandon() {
    pfnIp = nullptr;
    pfnSrv = nullptr;
  }
};

constexpr DnsOutcome kNoAnswer = {DnsStatus::NoAnswer, 0};

DnsStatus StatusOf(int status) {
  switch (status) {
    case ARES_SUCCESS: return DnsStatus::Found;
    case ARES_ENODATA: return DnsStatus::NoRecords;
    case ARES_ENOTFOUND: return DnsStatus::NoSuchName;
    case ARES_ESERVFAIL:
    case ARES_EREFUSED:
    case ARES_ECONNREFUSED:  // What c-ares says once every name server has answered SERVFAIL or REFUSED.
      return DnsStatus::ServerFailure;
    // Takes in c-ares's own time-outs and the cancelling of queries when a channel is destroyed.
    default: return DnsStatus::NoAnswer;
  }
}

DnsIpRecord ToRecord(const sockaddr& address) {
  // Zeroed first, so that the twelve bytes after an IPv4 address are defined.
  DnsIpRecord record{};
  if (address.sa_family == AF_INET6) {
    record.enFamily = DnsFamily::Ipv6;
    std::memcpy(record.aucAddr, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, sizeof(in6_addr));
  } else {
    std::memcpy(record.aucAddr, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, sizeof(in_addr));
  }
  return record;
}

// A name reached through aliases lasts as long as the shortest link of the chain.
uint32_t ShortestTtl(const ares_addrinfo& result, uint32_t shortest) {
  for (const ares_addrinfo_cname* alias = result.cnames; alias != nullptr; alias = alias->next) {
    // c-ares gives the time as a signed int; a negative one counts as 0 instead of wrapping to a
    // huge value.
    shortest = std::min(shortest, static_cast<uint32_t>(std::max(alias->ttl, 0)));
  }
  return shortest;
}

void OnAddresses(void* context, int status, int /*timeouts*/, ares_addrinfo* result) {
  Query& query = *static_cast<Query*>(context);
  std::vector<DnsIpRecord> records;
  // Starts at the largest value so that the first minimum takes over. It does not reach the
  // caller, since an empty result sets the time to 0 below.
  DnsOutcome outcome = {StatusOf(status), std::numeric_limits<uint32_t>::max()};
  if (result != nullptr) {
    for (const ares_addrinfo_node* node = result->nodes; node != nullptr; node = node->ai_next) {
      const DnsIpRecord record = ToRecord(*node->ai_addr);
      if (record.enFamily != query.enFamily) continue;
      records.push_back(record);
      outcome.ulTtlSeconds = std::min(outcome.ulTtlSeconds, static_cast<uint32_t>(std::max(node->ai_ttl, 0)));
    }
    outcome.ulTtlSeconds = ShortestTtl(*result, outcome.ulTtlSeconds);
    ares_freeaddrinfo(result);
  }
  // A reply that succeeded but held no address of the wanted family becomes NoRecords, while an
  // error keeps its own status.
  if (records.empty()) outcome = {outcome.enStatus == DnsStatus::Found ? DnsStatus::NoRecords : outcome.enStatus, 0};
  // c-ares gives up the pointer with this callback, so Retire may now erase the query.
  query.bInChannel = false;
  query.Answer(outcome, records);
}

// The target "." says that the service is not offered; it is no record to try.
DnsOutcome ParseSrvAnswer(const unsigned char* answer, int length, std::vector<DnsSrvRecord>& records) {
  ares_srv_reply* replies = nullptr;
  const int status = ares_parse_srv_reply(answer, length, &replies);
  if (status != ARES_SUCCESS) return {status == ARES_ENODATA ? DnsStatus::NoRecords : DnsStatus::NoAnswer, 0};
  bool notOffered = false;
  for (const ares_srv_reply* reply = replies; reply != nullptr; reply = reply->next) {
    const std::string_view target = reply->host;
    DnsSrvRecord record{};
    notOffered = notOffered || target.empty() || target == ".";
    // A name of 255 characters is the longest that fits, as the zeroed last byte must remain to
    // end it.
    if (target.empty() || target == "." || target.size() >= sizeof record.szTargetName) continue;
    target.copy(record.szTargetName, target.size());
    record.usPriority = reply->priority;
    record.usPort = reply->port;
    record.usWeight = reply->weight;
    records.push_back(record);
  }
  ares_free_data(replies);
  // One usable target is enough for Found, even beside a "." entry. NotOffered still carries a
  // time to live, so that callers know how long the refusal holds.
  const DnsStatus found = !records.empty() ? DnsStatus::Found
                          : notOffered     ? DnsStatus::NotOffered
                                           : DnsStatus::NoRecords;
  const auto message = std::span(answer, static_cast<size_t>(length));
  return {found, found == DnsStatus::NoRecords ? 0 : DnsShortestTtl(message, kTypeSrv)};
}

void OnSrvAnswer(void* context, int status, int /*timeouts*/, unsigned char* answer, int length) {
  Query& query = *static_cast<Query*>(context);
  std::vector<DnsSrvRecord> records;
  const DnsOutcome outcome =
      status == ARES_SUCCESS ? ParseSrvAnswer(answer, length, records) : DnsOutcome{StatusOf(status), 0};
  // Sorting comes before the cut, so that the records dropped are the last to be tried: of
  // priorities 20, 10 and 10 with a maximum of 2, both tens stay.
  DnsOrderSrvRecords(records);
  records.resize(std::min<size_t>(records.size(), query.ulMaxRecords));
  query.bInChannel = false;
  query.Answer(outcome, {}, records);
}

class Resolver {
 public:
  static std::unique_ptr<Resolver> Create() {
    const int wakeUp = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeUp < 0) return nullptr;
    auto resolver = std::make_unique<Resolver>(wakeUp);
    // The thread keeps a plain pointer to the object, which stays valid because the object lives
    // on the heap and its destructor joins the thread.
    if (ZELM_PthreadCreate(resolver->thread_, "sip-dns", [self = resolver.get()] { self->Run(); }) != 0) return nullptr;
    return resolver;
  }

  explicit Resolver(int wakeUp) : wakeUp_(wakeUp) {}

  ~Resolver() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    // Wakes a poll that may be waiting without limit. The descriptor is closed only after the
    // join, since the thread polls it until then.
    eventfd_write(wakeUp_, 1);
    thread_.Join();
    close(wakeUp_);
  }

  void Submit(Query query) {
    const std::lock_guard lock(mutex_);
    submitted_.push_back(std::move(query));
    // Several writes before the thread wakes add up in the eventfd's counter, and one read clears
    // them all, so a wake-up may stand for many queries.
    eventfd_write(wakeUp_, 1);
  }

 private:
  void Run() {
    while (StartSubmitted()) {
      Retire();
      Poll();
    }
    // Destroying the channel makes c-ares call back for each pending query; without their
    // callbacks the queries stay silent.
    for (Query& query : open_) query.Abandon();
    CloseChannel();
  }

  // Returns false once the thread is to stop.
  bool StartSubmitted() {
    std::list<Query> queries;
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) return false;
      // The queue is emptied under the lock but started outside it: starting may run a callback at
      // once, and a callback that submits a query needs this mutex.
      queries.swap(submitted_);
    }
    for (Query& query : queries) Start(query);
    // Splicing relinks the list nodes without moving the queries, so the pointers given to c-ares
    // in Start stay good.
    open_.splice(open_.end(), queries);
    return true;
  }

  void Start(Query& query) {
    if (channel_ == nullptr && !OpenChannel()) {
      query.Answer(kNoAnswer);
      return;
    }
    // Set before the call because c-ares may answer before it returns, for instance from the hosts
    // file. Set afterwards, it would undo the handler's reset and keep the query in the list for
    // good.
    query.bInChannel = true;
    if (query.pfnSrv != nullptr) {
      ares_query(channel_, query.strName.c_str(), kClassInternet, kTypeSrv, OnSrvAnswer, &query);
      return;
    }
    ares_addrinfo_hints hints{};
    hints.ai_flags = ARES_AI_NOSORT;
    hints.ai_family = query.enFamily == DnsFamily::Ipv6 ? AF_INET6 : AF_INET;
    ares_getaddrinfo(channel_, query.strName.c_str(), nullptr, &hints, OnAddresses, &query);
  }

  // The channel lives only while it has work, so that each burst of queries sees the name servers of the moment.
  void Retire() {
    const Clock::time_point now = Clock::now();
    for (Query& query : open_) {
      // The query stays in the list while c-ares still points to it, and later passes find its
      // callbacks cleared. New queries from a callback go to `submitted_`, so this loop's list
      // does not change under it.
      if (query.stDeadline <= now) query.Answer(kNoAnswer);
    }
    std::erase_if(open_, [](const Query& query) { return !query.bInChannel; });
    if (open_.empty()) CloseChannel();
  }

  void Poll() {
    std::vector<pollfd> watched{{wakeUp_, POLLIN, 0}};
    for (const auto& [socket, events] : sockets_) watched.push_back({socket, events, 0});
    // With open queries the thread wakes at least every 50 ms, so a time-out may be noticed about
    // that much late.
    poll(watched.data(), watched.size(), open_.empty() ? kWaitForever : kPollStepMs);
    eventfd_t wakeUps = 0;
    // The descriptor is non-blocking, so this returns at once when the poll ended for another
    // reason.
    eventfd_read(wakeUp_, &wakeUps);
    if (channel_ == nullptr) return;
    // Goes over the copied list because ares_process_fd can change `sockets_` through
    // OnSocketState.
    for (const pollfd& entry : std::span(watched).subspan(1)) {
      // Errors and hang-ups count as readable, so that c-ares reads the socket and learns of the
      // failure.
      const bool readable = (entry.revents & (POLLIN | POLLERR | POLLHUP)) != 0;
      const bool writable = (entry.revents & POLLOUT) != 0;
      ares_process_fd(channel_, readable ? entry.fd : ARES_SOCKET_BAD, writable ? entry.fd : ARES_SOCKET_BAD);
    }
    ares_process_fd(channel_, ARES_SOCKET_BAD, ARES_SOCKET_BAD);  // Retries that are due.
  }

  bool OpenChannel() {
    char hostsFileThenDns[] = "fb";
    ares_options options{};
    options.timeout = kFirstRetryMs;
    options.tries = kTries;
    options.lookups = hostsFileThenDns;
    options.sock_state_cb = OnSocketState;
    options.sock_state_cb_data = this;
    const int given = ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_LOOKUPS | ARES_OPT_SOCK_STATE_CB;
    if (ares_init_options(&channel_, &options, given) != ARES_SUCCESS) channel_ = nullptr;
    // secure_getenv gives null in a process with raised privileges, which then keeps the system's
    // servers.
    const char* servers = secure_getenv("SIP_DNS_SERVERS");
    const bool ownServers = channel_ != nullptr && servers != nullptr && *servers != '\0';
    // A server list that cannot be parsed fails the opening instead of falling back to the
    // system's servers. The query is then answered with NoAnswer, and the next one tries to open
    // again.
    if (ownServers && ares_set_servers_ports_csv(channel_, servers) != ARES_SUCCESS) CloseChannel();
    return channel_ != nullptr;
  }

  void CloseChannel() {
    if (channel_ != nullptr) ares_destroy(channel_);
    channel_ = nullptr;
    sockets_.clear();
  }

  static void OnSocketState(void* context, ares_socket_t socket, int readable, int writable) {
    auto& sockets = static_cast<Resolver*>(context)->sockets_;
    sockets[socket] = static_cast<short>((readable != 0 ? POLLIN : 0) | (writable != 0 ? POLLOUT : 0));
    // Neither direction wanted means that c-ares is done with the socket, and its number may soon
    // be reused.
    if (sockets[socket] == 0) sockets.erase(socket);
  }

  const int wakeUp_;
  OsThread thread_;

  std::mutex mutex_;  // Guards the next two.
  std::list<Query> submitted_;
  bool stopping_ = false;

  // The thread's own.
  ares_channel channel_ = nullptr;
  // A list, because its elements keep their addresses while others come and go.
  std::list<Query> open_;
  std::map<int, short> sockets_;
};

std::mutex gResolverMutex;
Immortal<std::unique_ptr<Resolver>> gResolver;

uint32_t Submit(Query query, uint32_t timeoutSeconds) {
  // The time counts from the call, not from when the thread takes the query up. With 0 seconds,
  // the first Retire answers it unless c-ares did so at once.
  query.stDeadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
  // Held until the query is queued, so that JOV_NETB_DnsStop cannot take the resolver away in
  // between.
  const std::lock_guard lock(gResolverMutex);
  if (*gResolver == nullptr) *gResolver = Resolver::Create();
  // The pointer stays null after a failed creation, so a later query tries again. The callback is
  // not run for a refused query.
  if (*gResolver == nullptr) return kDnsRefused;
  (*gResolver)->Submit(std::move(query));
  return kDnsStarted;
}

}  // namespace

uint32_t JOV_NETB_DnsGetIpByAsynResolve(std::string_view name, DnsFamily family, uint32_t timeoutSeconds,
                                        DnsIpCallback callback, uint32_t reference) {
  if (name.empty() || callback == nullptr) return kDnsRefused;
  Query query;
  query.strName = name;
  query.ulReference = reference;
  query.enFamily = family;
  query.pfnIp = callback;
  return Submit(std::move(query), timeoutSeconds);
}

uint32_t JOV_NETB_DnsGetSrvByAsynResolve(std::string_view service, std::string_view protocol, std::string_view name,
                                         uint32_t timeoutSeconds, uint32_t maxRecords, DnsSrvCallback callback,
                                         uint32_t reference) {
  if (name.empty() || callback == nullptr) return kDnsRefused;
  Query query;
  // "sip", "udp" and "example.com" give "_sip._udp.example.com", which is also the name that the
  // callback receives.
  query.strName.append("_").append(service).append("._").append(protocol).append(".").append(name);
  query.ulReference = reference;
  query.ulMaxRecords = maxRecords;
  query.pfnSrv = callback;
  return Submit(std::move(query), timeoutSeconds);
}

const char* DnsStatusText(DnsStatus status) {
  switch (status) {
    case DnsStatus::Found: return "found";
    case DnsStatus::NoRecords: return "NODATA";
    case DnsStatus::NoSuchName: return "NXDOMAIN";
    case DnsStatus::ServerFailure: return "SERVFAIL or REFUSED";
    case DnsStatus::NotOffered: return "no service (target \".\")";
    case DnsStatus::NoAnswer: break;
  }
  return "no answer";
}

void JOV_NETB_DnsStop() {
  std::unique_ptr<Resolver> resolver;  // Joined after the lock is gone: a running callback may start a query.
  const std::lock_guard lock(gResolverMutex);
  // Leaves null behind, so a query after the stop starts a fresh resolver and thread.
  resolver.swap(*gResolver);
}
