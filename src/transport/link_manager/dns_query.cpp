/*
 * Sends A, AAAA and SRV queries to the DNS library and turns the records that come back into
 * targets for the cache. SipHllmDNSQueryReq packs the QueryRef into one word, which the library
 * hands back to the callback. The callback builds the targets and PostAnswer passes them to
 * SipHllmDNSAnswer on the host's thread. No changing state is kept here: the word says whom an
 * answer is for, and the queried name says which SRV name was used.
 */
#include "transport/link_manager/dns_query.h"

#include <algorithm>

#include "host/log.h"
#include "host/post.h"
#include "platform/dns/resolver.h"
#include "platform/util/number.h"
#include "platform/util/text.h"
#include "transport/link_manager/local_addresses.h"
#include "transport/trace/signal_trace.h"

namespace {

using hllm::QueryRef;
using hllm::QueryType;

constexpr uint32_t kTimeoutSeconds = 3;
constexpr uint32_t kMaxSrvRecords = 10;
// Above any SRV priority, which has 16 bits and so ends at 65535.
constexpr uint32_t kAfterEverySrvTarget = 0xFF000000;
constexpr size_t kAddressTextSize = 40;

struct SrvName {
  std::string_view strService;
  std::string_view strProtocol;
  SipTransportType enProtocol;
};

// By transport, in the order of asking (RFC 3263 section 4.1). TLS falls back to the older name that servers publish
// beside it.
constexpr SrvName kSrvNames[] = {{"sip", "udp", SipTransportType::Udp},
                                 {"sip", "tcp", SipTransportType::Tcp},
                                 {"sips", "tcp", SipTransportType::Tls},
                                 {"sip", "tls", SipTransportType::Tls},
                                 {"sip", "sctp", SipTransportType::Sctp}};

// SRV answers arrive under the full name, such as "_sips._tcp.example.com". The dot after the
// service keeps "_sip._tcp." from matching it.
bool IsQueriedAs(std::string_view name, const SrvName& srv) {
  const std::string prefix = "_" + std::string(srv.strService) + "._" + std::string(srv.strProtocol) + ".";
  return name.starts_with(prefix);
}

// Both TLS names, "_sips._tcp." and "_sip._tls.", give Tls. For None, the cache puts in the
// transport of the block.
SipTransportType TransportOfSrvName(std::string_view name) {
  for (const SrvName& srv : kSrvNames) {
    if (IsQueriedAs(name, srv)) return srv.enProtocol;
  }
  return SipTransportType::None;
}

// SCTP, and any other transport, is looked up as UDP.
const SrvName* FindSrvName(SipTransportType protocol, hllm::SrvNameIdx index) {
  if (protocol != SipTransportType::Tcp && protocol != SipTransportType::Tls) protocol = SipTransportType::Udp;
  for (const SrvName& srv : kSrvNames) {
    // The index counts down only on rows of the right transport, since && skips the decrement on
    // the others. For Tls, index 1 passes over "sips"/"tcp" and returns "sip"/"tls"; index 2 finds
    // nothing.
    if (srv.enProtocol == protocol && index-- == 0) return &srv;
  }
  return nullptr;
}

// The name to ask under after an empty answer under `name`, if its transport has another.
hllm::SrvNameIdx NextSrvName(std::string_view name) {
  const SipTransportType protocol = TransportOfSrvName(name);
  // The position is worked out from the name, as the reference does not carry it.
  // "_sips._tcp.example.com" is index 0 of Tls and gives 1; "_sip._tls.example.com" is index 1,
  // the last, and gives kNoSrvName.
  for (hllm::SrvNameIdx index = 0; const SrvName* srv = FindSrvName(protocol, index); ++index) {
    if (IsQueriedAs(name, *srv)) return FindSrvName(protocol, index + 1) != nullptr ? index + 1 : hllm::kNoSrvName;
  }
  return hllm::kNoSrvName;
}

TptAddr ToAddress(const DnsIpRecord& record) {
  TptAddr address = {record.enFamily == DnsFamily::Ipv6 ? SipHostType::Ipv6 : SipHostType::Ipv4};
  // The number of bytes follows from the address type, so the type has to be set before this.
  std::copy_n(record.aucAddr, SipDsmIpBytes(address).size(), address.aucIpAddr);
  return address;
}

std::string Describe(const TptAddr& address) {
  char text[kAddressTextSize];
  SipLmGetAddrStr(address, text);
  return (address.enAddressType == SipHostType::Ipv6 ? "4A record= " : "A record= ") + std::string(text);
}

void PostAnswer(uint32_t reference, std::vector<SipHllmSrvTarget> answer, const hllm::AnswerFacts& facts) {
  // Everything is captured by value, because the work runs after the library's callback has
  // returned.
  HostPostWork(HostMsgId::DeferredCall, reference, [reference, answer = std::move(answer), facts] {
    SipHllmDNSAnswer(QueryRef::From(reference), answer, facts);
  });
}

// A name without records is not told from another in what the callers get, but the log says why.
void NoteEmpty(std::string_view name, const DnsOutcome& outcome) {
  // A string_view need not end in a zero, which %s relies on.
  const std::string text(name);
  if (outcome.enStatus == DnsStatus::NoRecords || outcome.enStatus == DnsStatus::NoSuchName) {
    ADPT_LOG_INFO("no records for %s: %s", text.c_str(), DnsStatusText(outcome.enStatus));
  } else if (outcome.enStatus != DnsStatus::Found) {
    ADPT_LOG_WARNING("no records for %s: %s", text.c_str(), DnsStatusText(outcome.enStatus));
  }
}

// False when the record comes with an address that we could not reach.
bool TakeSrvAddress(const DnsSrvRecord& record, SipHllmSrvTarget& target) {
  const TptAddr address = ToAddress(record.stAddress);
  // An all-zero address means that the record came without one. The target is kept with an empty
  // list, which makes the cache query its addresses.
  if (std::ranges::all_of(SipDsmIpBytes(address), [](uint8_t byte) { return byte == 0; })) return true;
  if (!hllm::HasLocalAddress(address.enAddressType)) {
    ADPT_LOG_WARNING("no %s local! skip it", address.enAddressType == SipHostType::Ipv6 ? "ipv6" : "ipv4");
    // Drops the whole target, not just the address, so the cache does not ask for its addresses
    // either.
    return false;
  }
  ADPT_LOG_INFO("SRV-subDomain=%s, %s:%u", target.strName.c_str(), Describe(address).c_str(), record.usPort);
  target.astAddrs.push_back(address);
  return true;
}

void sipHllmDnsSrvQueryResultInd(std::string_view name, std::span<const DnsSrvRecord> records,
                                 const DnsOutcome& outcome, uint32_t reference) {
  std::vector<SipHllmSrvTarget> answer;
  for (const DnsSrvRecord& record : records) {
    SipHllmSrvTarget target = {
        std::string(TextOf(record.szTargetName)), {}, record.usPort, TransportOfSrvName(name), record.usPriority, true};
    // The name is tested first, so a record without a target name is passed over before its
    // address is looked at.
    if (!target.strName.empty() && TakeSrvAddress(record, target)) answer.push_back(std::move(target));
  }
  ADPT_LOG_DEBUG("Receivedtype:%u Domaincount:%zu", Number(QueryRef::From(reference).enType), answer.size());
  NoteEmpty(name, outcome);
  // A name that says it offers no service here is asked under no other SRV name.
  const bool askFurther = records.empty() && outcome.enStatus != DnsStatus::NotOffered;
  // Whether to ask further depends on the records received, not on the targets kept: if every
  // target was dropped, no other SRV name is tried. An empty answer is posted too, since the cache
  // has to lower its count.
  PostAnswer(reference, std::move(answer), {outcome, true, askFurther ? NextSrvName(name) : hllm::kNoSrvName});
}

void OnAddresses(const char* family, std::string_view name, std::span<const DnsIpRecord> records,
                 const DnsOutcome& outcome, uint32_t reference) {
  // Type Srv on an address answer means that the query was for an SRV record's target, not for the
  // name being resolved.
  const bool fromSrv = QueryRef::From(reference).enType == QueryType::Srv;
  // The port stays 0, by which Merge knows an address answer and adds it to the targets of that
  // name.
  SipHllmSrvTarget target = {
      .strName = std::string(name), .ulSortKey = fromSrv ? 0 : kAfterEverySrvTarget, .bFromSrv = fromSrv};
  for (const DnsIpRecord& record : records) {
    target.astAddrs.push_back(ToAddress(record));
    ADPT_LOG_INFO("%s", Describe(target.astAddrs.back()).c_str());
  }
  ADPT_LOG_DEBUG("Received:%zu %s:%zu", records.size(), family, target.astAddrs.size());
  NoteEmpty(name, outcome);
  // With no records the answer is empty but still posted; otherwise the cache would count the
  // query as in flight for good.
  PostAnswer(reference, records.empty() ? std::vector<SipHllmSrvTarget>() : std::vector{target}, {outcome});
}

void sipHllmDnsARecordInd(std::string_view name, std::span<const DnsIpRecord> records, const DnsOutcome& outcome,
                          uint32_t reference) {
  OnAddresses("IPV4", name, records, outcome, reference);
}

void sipHllmDnsAAAARecordInd(std::string_view name, std::span<const DnsIpRecord> records, const DnsOutcome& outcome,
                             uint32_t reference) {
  OnAddresses("IPV6", name, records, outcome, reference);
}

}  // namespace

uint32_t SipHllmDNSQueryReq(const QueryRef& reference, const std::string& name, SipTransportType protocol,
                            QueryType type, hllm::SrvNameIdx srvName) {
  const uint32_t word = reference.Word();
  switch (type) {
    case QueryType::A:
      return JOV_NETB_DnsGetIpByAsynResolve(name, DnsFamily::Ipv4, kTimeoutSeconds, sipHllmDnsARecordInd, word);
    case QueryType::Aaaa:
      return JOV_NETB_DnsGetIpByAsynResolve(name, DnsFamily::Ipv6, kTimeoutSeconds, sipHllmDnsAAAARecordInd, word);
    case QueryType::Srv:
      // An index beyond the transport's last SRV name starts no query and ends in kSipFailure, so
      // no answer follows.
      if (const SrvName* srv = FindSrvName(protocol, srvName)) {
        return JOV_NETB_DnsGetSrvByAsynResolve(srv->strService, srv->strProtocol, name, kTimeoutSeconds, kMaxSrvRecords,
                                               sipHllmDnsSrvQueryResultInd, word);
      }
      break;
  }
  return kSipFailure;
}
