/*
 * Wraps Linux epoll and eventfd for the socket layer. EpollControl registers a socket with an
 * event mask and an id, and EpollWait hands that id back with the events that fired. A waker can
 * be registered like a socket: WakerRaise ends a wait from another thread, and WakerLower must
 * follow, since a level-triggered wait would otherwise report the waker again at once.
 */
#include "platform/net/epoll.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

namespace net {
namespace {

constexpr size_t kShortWait = 64;

}  // namespace

// Event masks pass to and from the kernel unconverted, so the numbers must agree.
static_assert(kEpollReadable == EPOLLIN && kEpollWritable == EPOLLOUT && kEpollError == EPOLLERR &&
              kEpollHangUp == EPOLLHUP);
static_assert(static_cast<int>(EpollRequest::Add) == EPOLL_CTL_ADD &&
              static_cast<int>(EpollRequest::Delete) == EPOLL_CTL_DEL &&
              static_cast<int>(EpollRequest::Modify) == EPOLL_CTL_MOD);

int EpollCreate(int32_t& descriptor) {
  descriptor = epoll_create1(EPOLL_CLOEXEC);
  return descriptor < 0 ? errno : 0;
}

int EpollControl(int32_t descriptor, EpollRequest request, Socket socket, EpollEvent event) {
  epoll_event native{};
  native.events = event.ulEvents;
  native.data.u32 = event.ulLinkId;
  return epoll_ctl(descriptor, static_cast<int>(request), static_cast<int>(socket), &native) < 0 ? errno : 0;
}

int EpollWait(int32_t descriptor, std::span<EpollEvent> events, int32_t timeoutMs, uint32_t& count) {
  count = 0;
  // The kernel refuses a wait without room, but the descriptor should be judged all the same. A short wait, which a
  // thread makes many times a second, takes no memory.
  std::array<epoll_event, kShortWait> room;
  std::vector<epoll_event> more(events.size() > kShortWait ? events.size() : 0);
  const std::span<epoll_event> native =
      more.empty() ? std::span(room).first(std::max<size_t>(events.size(), 1)) : std::span(more);
  const int ready = epoll_wait(descriptor, native.data(), static_cast<int>(native.size()), timeoutMs);
  if (ready < 0) return errno == EINTR ? 0 : errno;

  // An empty span still offers the kernel one slot, so ready can be 1 while count must stay 0.
  count = static_cast<uint32_t>(std::min(static_cast<size_t>(ready), events.size()));
  for (uint32_t i = 0; i < count; ++i) events[i] = {native[i].events, native[i].data.u32};
  return 0;
}

int WakerCreate(int32_t& descriptor) {
  descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return descriptor < 0 ? errno : 0;
}

int WakerRaise(int32_t descriptor) {
  const eventfd_t one = 1;
  return eventfd_write(descriptor, one) < 0 ? errno : 0;
}

int WakerLower(int32_t descriptor) {
  eventfd_t count = 0;
  // One read takes the whole counter, so three raises need one lower. EAGAIN means that nothing
  // was raised, which counts as success.
  return eventfd_read(descriptor, &count) < 0 && errno != EAGAIN ? errno : 0;
}

}  // namespace net
