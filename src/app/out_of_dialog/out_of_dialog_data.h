// The part of a manager that only a request outside a dialog has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "message/model/tokens.h"

// The number that a probe of a server's link registers. No server has it, so a 404 shows that the link is up.
inline constexpr char kSipProbeNumber[] = "#####*****$$$$$";

// What a request is for: it decides the Content-Type, and who hears of the result.
enum class SipDimOpType : uint32_t { None = 0, InfoEvent = 86 };

struct SipDimManager {
  SipMethodType enMethod = SipMethodType::None;
  SipDimOpType ulDimOpType = SipDimOpType::None;
  std::string pcBody;  // Of the request to send, or of the answer.
  std::optional<uint8_t> ucProbeSvrIndex;  // The server that the request probes, if it is a probe.
  uint32_t ulDimOpParam = 0;  // The host's handle of the operation, handed back with its result.
  // Of a received invitation to a data conference: the answer confirms this conference.
  std::optional<std::string> strRspConfId;
};
