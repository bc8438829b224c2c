// The parts of the stack, as the porting table, log records and alarms name them.
#pragma once

#include <cstdint>

enum class SipComponent : uint32_t {
  Transport = 0,
  Transaction = 1,
  UserAgent = 2,
  Proxy = 3,
  TransportDaemon = 4,
  Sigcomp = 5,
  Serialization = 6,
  Resolver = 7,
  Hllm = 8,
  HllmLink = 9,
  Parser = 10,
  TptTptdUpperGlue = 11,
  TptTptdLowerGlue = 12,
  TxnTptUpperGlue = 13,
  TxnTptLowerGlue = 14,
  UaTxnUpperGlue = 15,
  UaTxnLowerGlue = 16,
  Base = 17,  // Also the message model and the encoder.
  Random = 18,
  TransportDaemonLib = 19,
};

constexpr uint32_t kSipComponentCount = 20;
