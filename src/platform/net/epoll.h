// Level-triggered readiness of many sockets in one wait. Every call returns 0 or an errno value.
#pragma once

#include <cstdint>
#include <span>

#include "platform/net/socket.h"

namespace net {

inline constexpr uint32_t kEpollReadable = 0x1;
inline constexpr uint32_t kEpollWritable = 0x4;
inline constexpr uint32_t kEpollError = 0x8;
inline constexpr uint32_t kEpollHangUp = 0x10;
inline constexpr int32_t kEpollNoLimit = -1;  // A time-out that waits for ever.

enum class EpollRequest : uint32_t { Add = 1, Delete = 2, Modify = 3 };

struct EpollEvent {
  uint32_t ulEvents;
  uint32_t ulLinkId;  // The registering side's own name for the socket.
};

// The descriptor is close-on-exec; release it with Close().
int EpollCreate(int32_t& descriptor);
int EpollControl(int32_t descriptor, EpollRequest request, Socket socket, EpollEvent event);
// An interrupted wait reports no events. A negative time-out waits for ever.
int EpollWait(int32_t descriptor, std::span<EpollEvent> events, int32_t timeoutMs, uint32_t& count);

// A descriptor that any thread makes readable, to end another's wait on it; release it with Close(). Raising a raised
// one changes nothing, and Lower takes it back down.
int WakerCreate(int32_t& descriptor);
int WakerRaise(int32_t descriptor);
int WakerLower(int32_t descriptor);

}  // namespace net
