// Checks a decoded message against what the layers above take for granted (RFC 3261 sections 8.1.1 and 18.3).
#pragma once

#include <cstdint>

#include "transport/layer/context.h"

namespace tpt {

// The bits of SipSdu::ulValidErrInfo.
enum Problem : uint32_t {
  kMarkedInvalid = 0x1,  // Never set by this layer.
  kNoFrom = 0x2,
  kNoCallId = 0x4,
  kNoCSeq = 0x8,
  kNoTo = 0x10,
  kNoVia = 0x20,
  kWrongVersion = 0x40,
  kMethodMismatch = 0x80,
  kBodyTooShort = 0x100,
  kBadMaxForwards = 0x800,
  kViaTransportMismatch = 0x1000,
  kViaNotSip = 0x2000,
  kBadRecordRoute = 0x4000,
  kBadVia = 0x8000,  // Beside a good one.
  kBadContentLength = 0x10000,
  kNoEmptyLine = 0x20000,
  kConflictingHeader = 0x40000,  // A header that comes once came again with another value.
};

}  // namespace tpt

// True when the message may go up. Adds what it finds to the unit's ulValidErrInfo, and answers a request that can be
// answered.
bool SipTptValidateMsg(SipTptCxt& context, SipSdu& sdu, const TptNwInfo& network);
