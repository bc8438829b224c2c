/*
 * Passes epoll requests to the platform's net functions and turns their error numbers into the
 * component's results: 0 becomes kSuccess, anything else a logged CallFailed failure. The error
 * number itself reaches only the log, so callers cannot tell one cause from another. The /dev/poll
 * functions touch no descriptor and go straight to the failure.
 */
#include "socket/tli/event_readiness.h"

#include "socket/core/log.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantTli";

}  // namespace

uint32_t ZantTliEpollCreate(int32_t& iEpollFd) {
  const int error = net::EpollCreate(iEpollFd);
  return error == 0 ? kSuccess : ZANT_FAIL(Error::CallFailed, "epoll_create failure iErrNo %d", error);
}

// All arguments go through unchanged; the log names the descriptor, the request and the
// association, so that a failure can be traced to one link.
uint32_t ZantTliEpollCtl(int32_t iEpollFd, net::EpollRequest enRequest, uint32_t ulAssocId, net::EpollEvent sEvent) {
  const int error = net::EpollControl(iEpollFd, enRequest, ulAssocId, sEvent);
  if (error == 0) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "epoll_ctl failure iErrNo %d, epollFd %d, request %u, ulAssocId %u", error,
                   iEpollFd, enRequest, ulAssocId);
}

uint32_t ZantTliEpollWait(int32_t iEpollFd, std::span<net::EpollEvent> events, int32_t iTimeOut, uint32_t& ulEventNum) {
  const int error = net::EpollWait(iEpollFd, events, iTimeOut, ulEventNum);
  if (error == 0) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "epoll_wait failure iErrNo %d, epollFd %d", error, iEpollFd);
}

// The parameter is unnamed because nothing is written to it; the caller's descriptor keeps its old
// value.
uint32_t ZantTliDevpollCreate(int32_t&) {
  return ZANT_FAIL(Error::CallFailed, "ZantTliDevpollCreate is only supported for Hp Unix");
}

// The event count is not set to zero, so it must not be read after the failure.
uint32_t ZantTliDevpollWait(int32_t, uint32_t, std::span<ZantDevpollEntry>, uint32_t&) {
  return ZANT_FAIL(Error::CallFailed, "ZantTliDevpollWait is only supported for HP Unix");
}

// The result is a failed call, not an answer that the entry is unregistered.
uint32_t ZantTliDPIsRegistered(int32_t, uint32_t, const ZantDevpollEntry&) {
  return ZANT_FAIL(Error::CallFailed, "ZantTliDPIsRegistered is only supported for HP Unix");
}

uint32_t ZantTliDevpollSetFd(int32_t, const ZantDevpollEntry&) {
  return ZANT_FAIL(Error::CallFailed, "ZantTliDevpollSetFd is only supported for hp Unix");
}
