/*
 * Sleeps in epoll_wait on one set and turns its events into the flags of a Ready. Each descriptor
 * is registered with its Source as the event's data, and Wait uses that number as an index into
 * kFlags: Input is 1 and sets Ready::input. Input that epoll refuses stays out of the set and is
 * reported by every Wait until WatchQueueOnly.
 */
#include "wait.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <span>

namespace {

enum class Source : uint32_t { Queue, Input, Interrupt };

// In the order of Source.
constexpr bool Ready::*kFlags[] = {&Ready::queue, &Ready::input, &Ready::interrupt};
constexpr int kSourceCount = std::size(kFlags);

bool Watch(int set, int descriptor, Source source, uint32_t events) {
  epoll_event event{};
  event.events = events;
  event.data.u32 = static_cast<uint32_t>(source);
  return epoll_ctl(set, EPOLL_CTL_ADD, descriptor, &event) == 0;
}

}  // namespace

// The queue's descriptor is never read (see queue.h), so it is watched for each new signal rather than its level.
Waiter::Waiter(int queue, int input, int signals)
    : set_(epoll_create1(EPOLL_CLOEXEC)), input_(input), signals_(signals) {
  if (set_ < 0) return;
  if (!Watch(set_, queue, Source::Queue, EPOLLIN | EPOLLET) || !Watch(set_, signals, Source::Interrupt, EPOLLIN)) {
    // close can overwrite errno, which must still say why Watch failed.
    const int fault = errno;
    close(set_);
    set_ = -1;
    errno = fault;
    return;
  }
  inputAlwaysReady_ = !Watch(set_, input, Source::Input, EPOLLIN);
}

Waiter::~Waiter() {
  if (set_ >= 0) close(set_);
}

Ready Waiter::Wait(int timeoutMs) {
  std::fflush(stdout);
  epoll_event events[kSourceCount];
  const int count = epoll_wait(set_, events, kSourceCount, inputAlwaysReady_ ? 0 : timeoutMs);
  Ready ready{.input = inputAlwaysReady_};
  // A failed wait, such as one that a signal interrupts, gives -1. That counts as no events, for a
  // negative span length would overrun the array.
  for (const epoll_event& event : std::span(events, std::max(count, 0))) ready.*kFlags[event.data.u32] = true;
  return ready;
}

void Waiter::WatchQueueOnly() {
  if (!inputAlwaysReady_) epoll_ctl(set_, EPOLL_CTL_DEL, input_, nullptr);
  epoll_ctl(set_, EPOLL_CTL_DEL, signals_, nullptr);
  inputAlwaysReady_ = false;
}
