#include "platform/net/epoll.h"

#include <sys/epoll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace net {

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
  // The kernel refuses a wait without room, but the descriptor should be judged all the same.
  std::vector<epoll_event> native(std::max<size_t>(events.size(), 1));
  const int ready = epoll_wait(descriptor, native.data(), static_cast<int>(native.size()), timeoutMs);
  if (ready < 0) return errno == EINTR ? 0 : errno;

  count = static_cast<uint32_t>(std::min(static_cast<size_t>(ready), events.size()));
  for (uint32_t i = 0; i < count; ++i) events[i] = {native[i].events, native[i].data.u32};
  return 0;
}

}  // namespace net
