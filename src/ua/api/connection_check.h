// How every function of the interface begins and ends: finding the context and the connection, and counting.
#pragma once

#include <optional>

#include "ua/api/result.h"
#include "ua/core/connections.h"

namespace ua {

// Which application id the record must have.
enum class Owner : uint8_t { Any, Same, SameOrUnset };

// What SipSpConId::None leads to.
enum class WithoutId : uint8_t { BadRecord, BadArgument, Lookup };

struct ConnectionRule {
  std::optional<SipUaCbType> enType;  // Any, when not given.
  uint32_t ulRefusal = kApiBadConnection;
  Owner enOwner = Owner::Any;
  WithoutId enWithoutId = WithoutId::BadRecord;
  uint32_t ulLookupFailure = kApiBadArgument;
  bool bLogsOwner = false;  // The refusal's log names both application ids.
};

// Valid until the next call into a module.
struct Connection {
  SipUaObj* ua = nullptr;
  SipUaSpConnRec* record = nullptr;

  SipUaCbType Type() const { return record->bCbType; }
  uint32_t Index() const { return record->ulCbObjIdx; }
};

// The id before None names no connection either.
constexpr bool NamesNoConnection(SipSpConId id) { return id >= SipSpConId{kSipNullU32 - 1}; }

// kApiBadArgument for a context that is not configured.
uint32_t FindContext(uint16_t context, SipUaObj*& out);
uint32_t FindConnection(uint16_t context, SipSpConId spConId, SipSuConId suConId, const ConnectionRule& rule,
                        Connection& out);

// A counter of the context for an operation's successes, and a statistic for its failures.
struct Tally {
  std::optional<uint32_t> ulCounter;
  std::optional<uint32_t> ulStatistic;
};

// Counts and logs the result, and returns it.
uint32_t Conclude(SipUaObj& ua, const Tally& tally, uint32_t result);

}  // namespace ua

// Of any kind, found by either id, and with this application id or none yet.
uint32_t SipUaApmPreProcAppParam(uint16_t context, SipSpConId spConId, SipSuConId suConId, ua::Connection& out);
