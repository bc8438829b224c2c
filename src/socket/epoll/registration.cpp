#include "socket/epoll/registration.h"

#include "socket/core/lock.h"
#include "socket/core/log.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantDb";

uint32_t ControlEpoll(const LogSite& site, int32_t epollFd, net::EpollRequest request, uint32_t socket,
                      net::EpollEvent event = {0, kNone}) {
  if (BeginTrace(site, Switch::Db)) {
    ZANT_PRINT(Trace, "Entry %s.epollFd=%d, ulSocketId=%u, ulAssocId=%u, ulEvents=0x%X.", site.pcFunction, epollFd,
               event.ulLinkId, socket, event.ulEvents);
  }
  const uint32_t result = ZantTliEpollCtl(epollFd, request, socket, event);
  if (result != kSuccess) ZANT_ERROR_AT(site, Error::CallFailed, "Call ZantTliEpollCtl Fail!ulRetVal %u", result);
  return result;
}

ZantDevpollEntry EntryOf(uint32_t socket, uint16_t events) { return {static_cast<int32_t>(socket), events}; }

uint32_t WriteDevpoll(const LogSite& site, int32_t devpollFd, uint32_t linkId, uint32_t socket, uint16_t events) {
  if (BeginTrace(site, Switch::Db)) {
    ZANT_PRINT(Trace, "Entry %s.DevpollFd=%d, ulSocketId=%u, ulAssocId=%u, usEvents=0x%X.", site.pcFunction, devpollFd,
               linkId, socket, events);
  }
  const uint32_t result = ZantTliDevpollSetFd(devpollFd, EntryOf(socket, events));
  if (result != kSuccess) ZANT_ERROR_AT(site, Error::CallFailed, "Call ZantTliDevpollSetFd Fail!ulRetVal %u", result);
  return result;
}

}  // namespace

uint32_t ZantEpollWait(uint32_t& ulEventNum, net::EpollEvent* psEvents) {
  const GlobalLock lock;
  const std::span events(psEvents, psEvents != nullptr ? MaxSocketNum() : 0);
  if (ZantTliEpollWait(gsZantDbSocketGlobal.iEpfd, events, 0, ulEventNum) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "Call ZantTliEpollWait Fail!gsZantDbSocketGlobal.iEpfd(%d)",
                   gsZantDbSocketGlobal.iEpfd);
}

uint32_t ZantAddToEpollFd(uint32_t ulSocketId, uint32_t ulAssocId, uint32_t ulEvents) {
  const GlobalLock lock;
  return ControlEpoll(ZANT_SITE, gsZantDbSocketGlobal.iEpfd, net::EpollRequest::Add, ulAssocId, {ulEvents, ulSocketId});
}

uint32_t ZantModifyInEpollFd(uint32_t ulSocketId, uint32_t ulAssocId, uint32_t ulEvents) {
  const GlobalLock lock;
  return ControlEpoll(ZANT_SITE, gsZantDbSocketGlobal.iEpfd, net::EpollRequest::Modify, ulAssocId,
                      {ulEvents, ulSocketId});
}

uint32_t ZantDelFromEpollFd(uint32_t ulAssocId) {
  const GlobalLock lock;
  return ControlEpoll(ZANT_SITE, gsZantDbSocketGlobal.iEpfd, net::EpollRequest::Delete, ulAssocId);
}

uint32_t ZantDevpollWait(std::span<ZantDevpollEntry> entries, uint32_t& ulEventNum) {
  const GlobalLock lock;
  if (ZantTliDevpollWait(gsZantDbSocketGlobal.iDevPollfd, kDevpollWait, entries, ulEventNum) == kSuccess) {
    return kSuccess;
  }
  return ZANT_FAIL(Error::CallFailed, "Call ZantTliDevpollWait Fail!gsZantDbSocketGlobal.iDevPollfd(%d)",
                   gsZantDbSocketGlobal.iDevPollfd);
}

uint32_t ZantAddToDevpollFd(uint32_t ulSocketId, uint32_t ulAssocId, uint16_t usEvents) {
  const GlobalLock lock;
  const int32_t devpollFd = gsZantDbSocketGlobal.iDevPollfd;
  if (WriteDevpoll(ZANT_SITE, devpollFd, ulSocketId, ulAssocId, usEvents) != kSuccess) return kFailure;
  const uint32_t result = ZantTliDPIsRegistered(devpollFd, kDevpollIsPolled, EntryOf(ulAssocId, usEvents));
  return result == kSuccess ? kSuccess
                            : ZANT_FAIL(Error::CallFailed, "Call ZantTliDPIsRegistered Fail!ulRetVal %u", result);
}

uint32_t ZantDelFromDevpollFd(uint32_t ulAssocId) {
  const GlobalLock lock;
  return WriteDevpoll(ZANT_SITE, gsZantDbSocketGlobal.iDevPollfd, kNone, ulAssocId, kDevpollRemove);
}

uint32_t ZantPollEpollFds(int32_t epollFd, uint32_t& ulEventNum, net::EpollEvent& sEvent) {
  if (ZantTliEpollWait(epollFd, {&sEvent, 1}, 0, ulEventNum) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "Call ZantTliEpollWait Fail!epollFd(%d)", epollFd);
}

uint32_t ZantSetSocketInEpollFd(int32_t epollFd, uint32_t ulSocketId, uint32_t ulAssocId, uint32_t ulEvents) {
  return ControlEpoll(ZANT_SITE, epollFd, net::EpollRequest::Add, ulAssocId, {ulEvents, ulSocketId});
}

uint32_t ZantDelSocketFromEpollFd(int32_t epollFd, uint32_t ulAssocId) {
  return ControlEpoll(ZANT_SITE, epollFd, net::EpollRequest::Delete, ulAssocId);
}

uint32_t ZantPollDevpollFds(int32_t devpollFd, uint32_t ulRequest, std::span<ZantDevpollEntry> entries,
                            uint32_t& ulEventNum) {
  if (ZantTliDevpollWait(devpollFd, ulRequest, entries, ulEventNum) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "Call ZantTliDevpollWait Fail! DevpollFd(%d)", devpollFd);
}

uint32_t ZantSetSocketInDevpollFd(int32_t devpollFd, uint32_t ulSocketId, uint32_t ulAssocId, uint16_t usEvents) {
  return WriteDevpoll(ZANT_SITE, devpollFd, ulSocketId, ulAssocId, usEvents);
}

uint32_t ZantDelSocketFromDevpollFd(int32_t devpollFd, uint32_t ulAssocId) {
  return WriteDevpoll(ZANT_SITE, devpollFd, kNone, ulAssocId, kDevpollRemove);
}

uint32_t ZantSocketAllocEpollResource(uint32_t& ulTotalSize) {
  ZANT_TRACE(Socket, "Entry ZantSocketAllocEpollResource.");
  ulTotalSize = 0;
  return kSuccess;
}

uint32_t ZantSocketAllocDevpollResource(uint32_t& ulTotalSize) {
  ZANT_TRACE(Socket, "Entry ZantSocketAllocDevpollResource.");
  ulTotalSize = 0;
  return kSuccess;
}
