// Resolves host names by SRV, A and AAAA records (RFC 3263) and keeps the answers of 50 names. Changed on the host's
// thread only; any thread may look into the cache.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "message/model/transport_address.h"

constexpr uint32_t kSipHllmNameSize = 256;  // With the terminator.

struct SipHllmHostQuery {
  std::string_view strName;
  uint16_t usPort;  // For addresses that no SRV record gives a port.
  SipTransportType enProtocol;
  bool bAgeing;  // An answer that has outlived its records' time to live, or an hour, is asked for again.
  // The target itself named the port, so the name is resolved by A and AAAA records alone (RFC 3263 section 4.2).
  bool bPortGiven = false;
};

struct SipHllmDnsResultMsg {
  uint32_t ulDnsCbIdx;
  char acHostName[kSipHllmNameSize];
  TptAddr stAddr;  // The address in use; zero after a failure.
};

// `result` is kSipOk or kSipFailure. What the caller needs later goes into the function's captures, by value.
using SipHllmDnsDoneFn = std::function<void(uint32_t result, const SipHllmDnsResultMsg& message)>;

// After kSipOk, `done` runs once on the host's thread: inside this call when the name is cached, else later. After
// kSipFailure it never runs. A name that has SRV records is not answered before them, or before their failure, so that
// every request to it goes to the same place. When all blocks are in use, the least recently used one without a query
// in flight is given up; when every block has one in flight, the query is refused.
uint32_t SipHllmResolveHostAsyn(const SipHllmHostQuery& query, SipHllmDnsDoneFn done);

// The addresses of a cached name, in their order of use; kSipFailure and none when it is not cached. A name is cached
// once for each transport, and once more for targets that gave their port: the entry of `preferred` is taken if there
// is one, and one looked up by SRV before one that was not. An address to which no SRV record gives
// a port gets `port`, or else that of whoever asked for the name first.
uint32_t SipHllmCacheCheckup(std::string_view name, std::vector<TptAddr>& addresses,
                             SipTransportType preferred = SipTransportType::None, uint16_t port = 0);

// Callers that still wait for one of the names get a failure.
void SipHllm3263CacheClear();

// Every address that the cache gave for the name, looked up for `protocol`, has failed. Unless that answer came from
// asking again for this reason already, the next query of the name asks the name servers again, however long its
// records would last; then true. So a server that moved is found before its line or request gives up on it.
bool SipHllmLookUpAgain(std::string_view name, SipTransportType protocol);

namespace hllm {

// One address of a cached name.
struct CachedAddress {
  uint32_t ulDnsCbIdx;
  uint32_t ulTuple;
  TptAddr stAddr;
};

// The address in use, after moving to `tuple` unless that is kSipNullU32. A move beyond the last address gives
// nothing, and makes the next query of the name start afresh. A name whose SRV answer is still to come gives nothing
// either: SipHllmResolveHostAsyn waits for it; nor does one that is to be looked up again, or, for a query that asks
// for ageing, one that has expired.
std::optional<CachedAddress> UseCurrentAddress(const SipHllmHostQuery& query, uint32_t tuple);
// Moves to that address if the name has it. A move beyond the last one is taken for the failure of all of them, and
// has the name looked up again as SipHllmLookUpAgain does.
std::optional<CachedAddress> UseAddress(const SipHllmHostQuery& query, uint32_t tuple);

// The addresses of a name for every transport that it is cached for.
std::vector<TptAddr> AllCachedAddresses(std::string_view name, int32_t port);
// The cached names that resolved to this IP address.
std::vector<std::string> CachedNamesOf(const TptAddr& peer);

void CreateDnsBlocks(uint32_t count);
// Nobody who still waits is answered.
void DestroyDnsBlocks();

}  // namespace hllm
