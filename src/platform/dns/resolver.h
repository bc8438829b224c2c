// Asynchronous DNS look-ups over c-ares. One thread, started with the first query, does all the work and runs the
// callbacks. A query that was started is answered exactly once: with no records after an error or its time-out.
//
// The environment variable SIP_DNS_SERVERS ("192.0.2.1,127.0.0.1:5353") replaces the system's name servers.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

enum class DnsFamily : uint32_t { Ipv4 = 0, Ipv6 = 1 };

struct DnsIpRecord {
  DnsFamily enFamily;
  uint8_t aucAddr[16];  // Network order; IPv4 uses the first four bytes.
};

struct DnsSrvRecord {
  char szTargetName[256];
  uint16_t usPriority;
  DnsIpRecord stAddress;  // All zero when the target still has to be looked up.
  uint16_t usPort;
  uint16_t usWeight;
};

// What the name servers said, beside the records.
enum class DnsStatus : uint32_t {
  Found,
  NoRecords,      // The name exists, without records of the type (NODATA).
  NoSuchName,     // NXDOMAIN.
  ServerFailure,  // SERVFAIL or REFUSED from every name server, or none could be reached.
  NotOffered,     // An SRV record whose target is ".": the service is decidedly not offered (RFC 2782).
  NoAnswer,       // Time-out, refusal, or an answer that could not be read.
};

struct DnsOutcome {
  DnsStatus enStatus;
  uint32_t ulTtlSeconds;  // The shortest time to live of the records given (RFC 2181 section 8); 0 without records.
};

// `name` is the name as it was queried; for SRV it includes the service and protocol labels.
using DnsIpCallback = void (*)(std::string_view name, std::span<const DnsIpRecord> records, const DnsOutcome& outcome,
                               uint32_t reference);
using DnsSrvCallback = void (*)(std::string_view name, std::span<const DnsSrvRecord> records, const DnsOutcome& outcome,
                                uint32_t reference);

// Its name in the log, as the name servers spell it.
const char* DnsStatusText(DnsStatus status);

constexpr uint32_t kDnsStarted = 0;
constexpr uint32_t kDnsRefused = 1;

// Looks in the hosts file, then asks for A or AAAA records.
uint32_t JOV_NETB_DnsGetIpByAsynResolve(std::string_view name, DnsFamily family, uint32_t timeoutSeconds,
                                        DnsIpCallback callback, uint32_t reference);

// Asks for the SRV records of "_service._protocol.name" and keeps the first `maxRecords` in the order in which they are
// to be tried: by priority, and by weight among equals (RFC 2782).
uint32_t JOV_NETB_DnsGetSrvByAsynResolve(std::string_view service, std::string_view protocol, std::string_view name,
                                         uint32_t timeoutSeconds, uint32_t maxRecords, DnsSrvCallback callback,
                                         uint32_t reference);

// Makes the next query go to the network. Every query does, since no answer is kept at this level.
inline void JOV_NETB_DnsCleanBuffer() {}

// Abandons the open queries without answering them and joins the thread. Not to be called from a callback.
void JOV_NETB_DnsStop();
