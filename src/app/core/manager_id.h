// A manager id is the host's handle of a call or subscription, the connection id that the stack keeps for it, and the
// key under which timers and posted messages find their manager: line, type, a random byte and the pool index.
#pragma once

#include <ucsip/config.h>

#include <cstdint>

inline constexpr uint32_t kSipNoManager = 0xFFFFFFFF;
inline constexpr uint32_t kSipManagerCount = 255;

enum class SipMngType : uint32_t { Registration = 1, Subscription = 2, Call = 3, OutOfDialog = 4 };
// The type's bits of an id, and how many values they can hold.
inline constexpr uint32_t kSipMngTypeMask = 0xF;
inline constexpr uint32_t kSipMngTypeCount = kSipMngTypeMask + 1;

inline constexpr uint32_t kSipMngLineShift = 20;
inline constexpr uint32_t kSipMngTypeShift = 16;
inline constexpr uint32_t kSipMngRandomShift = 8;

constexpr uint32_t SipMngLineOf(uint32_t id) { return id >> kSipMngLineShift & 0xFF; }
constexpr SipMngType SipMngTypeOf(uint32_t id) { return SipMngType{id >> kSipMngTypeShift & kSipMngTypeMask}; }
constexpr uint32_t SipMngRandomOf(uint32_t id) { return id >> kSipMngRandomShift & 0xFF; }
constexpr uint32_t SipMngIndexOf(uint32_t id) { return id & 0xFF; }

constexpr uint32_t SipMngMakeId(uint32_t line, SipMngType type, uint32_t random, uint32_t index) {
  return line << kSipMngLineShift | static_cast<uint32_t>(type) << kSipMngTypeShift | random << kSipMngRandomShift |
         index;
}

// Whether the id names a slot of the pool. The slot may hold another manager by now: see SipMngFind.
constexpr bool SIP_D_LINEARMANAGER(uint32_t id) {
  return id != kSipNoManager && SipMngLineOf(id) < SIP_D_MAX_LINE && SipMngIndexOf(id) < kSipManagerCount;
}
