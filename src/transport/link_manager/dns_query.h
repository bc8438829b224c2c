// One query of the DNS library on behalf of a name that is being resolved. The library answers on its own thread; the
// answer is turned into targets there and handed to the host's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "message/model/transport_address.h"
#include "platform/dns/resolver.h"

// An SRV record, or the queried name itself, with the addresses found for it.
struct SipHllmSrvTarget {
  std::string strName;
  std::vector<TptAddr> astAddrs;  // Without port and transport.
  uint16_t usPort = 0;            // 0 unless an SRV record gave it.
  SipTransportType enProtocol = SipTransportType::None;
  uint32_t ulSortKey = 0;
  bool bFromSrv = false;
};

namespace hllm {

enum class QueryType : uint32_t { A = 0, Aaaa = 1, Srv = 3 };
constexpr uint32_t kQueryTypes = 4;

// Which of a transport's SRV names a query asks under. A later one is asked only when the one before has no record.
using SrvNameIdx = uint32_t;
constexpr SrvNameIdx kFirstSrvName = 0;
constexpr SrvNameIdx kNoSrvName = 0xFFFFFFFF;

// Whom a query is for. It crosses the DNS library as one word, with the generation above type and index.
struct QueryRef {
  static constexpr uint32_t kTypeShift = 16;
  static constexpr uint32_t kGenerationShift = 18;
  static constexpr uint32_t kGenerations = 1U << (32 - kGenerationShift);

  uint16_t usDnsCbIdx;
  QueryType enType;  // Srv also for the address queries of an SRV record's target.
  uint32_t ulGeneration;

  uint32_t Word() const {
    return ulGeneration << kGenerationShift | static_cast<uint32_t>(enType) << kTypeShift | usDnsCbIdx;
  }
  static QueryRef From(uint32_t word) {
    return {static_cast<uint16_t>(word), QueryType{(word >> kTypeShift) % kQueryTypes}, word >> kGenerationShift};
  }
};

// What came with an answer besides its targets.
struct AnswerFacts {
  DnsOutcome stOutcome = {DnsStatus::Found, 0};
  bool bSrvRecords = false;               // The answer of an SRV query itself, not of the address query of a target.
  SrvNameIdx ulNextSrvName = kNoSrvName;  // The SRV name to ask under next, after an empty answer under an earlier one.
};

}  // namespace hllm

// After kSipOk, SipHllmDNSAnswer follows once. `srvName` is read for an SRV query only.
uint32_t SipHllmDNSQueryReq(const hllm::QueryRef& reference, const std::string& name, SipTransportType protocol,
                            hllm::QueryType type, hllm::SrvNameIdx srvName = hllm::kFirstSrvName);

// The cache's side, on the host's thread.
uint32_t SipHllmDNSAnswer(const hllm::QueryRef& reference, const std::vector<SipHllmSrvTarget>& answer,
                          const hllm::AnswerFacts& facts = {});
