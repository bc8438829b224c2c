// How the user agent names connections and transactions. Every other id is a u32 with kSipNullU32 for none.
#pragma once

#include <cstdint>

#include "base/result.h"

// A connection is a session, a subscription or a request outside any dialog. The stack's id for one is the index of
// its record, so 0 is valid; the application's id is its own.
enum class SipSpConId : uint32_t { None = kSipNullU32 };
enum class SipSuConId : uint32_t { None = kSipNullU32 };

struct SipUaConnIds {
  SipSpConId ulSpConId = SipSpConId::None;
  SipSuConId ulSuConId = SipSuConId::None;
};

constexpr uint16_t kSipUaNoCxtId = 0xFFFF;

// A transaction of the transaction layer.
struct SipUaTxnId {
  uint16_t usTxnCtxId = kSipUaNoCxtId;
  uint32_t ulTxnObjId = kSipNullU32;

  bool IsKnown() const { return ulTxnObjId != kSipNullU32; }
  bool operator==(const SipUaTxnId&) const = default;
};

// The user agent owns a transaction under the index of its dialog-transaction record, or under this bit and the
// index of a dialog-independent block.
constexpr uint32_t kSipUaDimObjectBit = 0x80000000;
