// The transport-layer interface to epoll and /dev/poll. The latter does not exist here, so its calls always fail.
#pragma once

#include <cstdint>
#include <span>

#include "platform/net/epoll.h"

uint32_t ZantTliEpollCreate(int32_t& iEpollFd);
uint32_t ZantTliEpollCtl(int32_t iEpollFd, net::EpollRequest enRequest, uint32_t ulAssocId, net::EpollEvent sEvent);
// The return value tells only whether the wait itself worked; the number of events comes back in
// ulEventNum.
uint32_t ZantTliEpollWait(int32_t iEpollFd, std::span<net::EpollEvent> events, int32_t iTimeOut, uint32_t& ulEventNum);

// The members follow the order of the POSIX pollfd. With the default for the last one, an entry
// can be built from a descriptor and its events alone.
struct ZantDevpollEntry {
  int32_t iFd;
  uint16_t usEvents;
  uint16_t usReturnedEvents = 0;
};

namespace zant {

inline constexpr uint32_t kDevpollWait = 0xD001;
inline constexpr uint32_t kDevpollIsPolled = 0xD002;
// Sixteen bits wide like usEvents, while the two above have the width of ulRequest.
inline constexpr uint16_t kDevpollRemove = 0x0800;

}  // namespace zant

uint32_t ZantTliDevpollCreate(int32_t& iDevpollFd);
uint32_t ZantTliDevpollWait(int32_t iDevpollFd, uint32_t ulRequest, std::span<ZantDevpollEntry> entries,
                            uint32_t& ulEventNum);
uint32_t ZantTliDPIsRegistered(int32_t iDevpollFd, uint32_t ulRequest, const ZantDevpollEntry& sEntry);
uint32_t ZantTliDevpollSetFd(int32_t iDevpollFd, const ZantDevpollEntry& sEntry);
