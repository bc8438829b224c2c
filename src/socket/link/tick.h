// The tick. The component has no thread: links connect, accept, fail and move data only while its user calls these
// steps, again and again, from one thread. None of them blocks.
#pragma once

#include <cstdint>
#include <span>

#include "platform/net/epoll.h"

// Advances the tick counter, completes and times out connects, finds broken TCP links and accepts connections.
void ZantCheckSocketTickTask();

// Runs the receive task and then the send task of every set-up link.
void ZantCheckSendRecvTickTask();

// The data step for a user that learns of readiness through events.
void ZantCheckSendRecvEventTask(std::span<const net::EpollEvent> events);

// Serves the links of users in the asynchronous socket mode.
void ZantAsySocketTask();

// One whole pass: the asynchronous task, the socket tick, the TLS tick and the data step.
void ZantTickTask();

namespace zant {

enum class AsyEvent : uint16_t {
  Readable = 1,
  Writable = 2,
  Connected = 3,
  NoAction = 4,
  ConnectionPending = 5,
  PeerClosed = 6,
};

inline constexpr uint32_t kAsyMagic = 0x12345678;

}  // namespace zant

// What a user in the asynchronous socket mode finds on its queue. Something outside the component writes it.
struct ZantAsyMsg {
  uint32_t ulMagic;
  uint32_t ulQueId;
  uint32_t ulReserved;
  uint16_t usFd;
  zant::AsyEvent usEventType;
};
static_assert(sizeof(ZantAsyMsg) == 16);
