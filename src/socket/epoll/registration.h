// Registering sockets with an epoll or /dev/poll descriptor, and taking their readiness from it without waiting.
// The component never creates its own descriptors: until a user supplies them, every call on them fails.
#pragma once

#include <cstdint>
#include <span>

#include "socket/tli/event_readiness.h"

// On the component's descriptors, under the global lock. The event array has room for every link, or is null.
uint32_t ZantEpollWait(uint32_t& ulEventNum, net::EpollEvent* psEvents);
uint32_t ZantAddToEpollFd(uint32_t ulSocketId, uint32_t ulAssocId, uint32_t ulEvents);
uint32_t ZantModifyInEpollFd(uint32_t ulSocketId, uint32_t ulAssocId, uint32_t ulEvents);
uint32_t ZantDelFromEpollFd(uint32_t ulAssocId);

uint32_t ZantDevpollWait(std::span<ZantDevpollEntry> entries, uint32_t& ulEventNum);
uint32_t ZantAddToDevpollFd(uint32_t ulSocketId, uint32_t ulAssocId, uint16_t usEvents);
uint32_t ZantDelFromDevpollFd(uint32_t ulAssocId);

// On the caller's descriptor.
uint32_t ZantPollEpollFds(int32_t epollFd, uint32_t& ulEventNum, net::EpollEvent& sEvent);
uint32_t ZantSetSocketInEpollFd(int32_t epollFd, uint32_t ulSocketId, uint32_t ulAssocId, uint32_t ulEvents);
uint32_t ZantDelSocketFromEpollFd(int32_t epollFd, uint32_t ulAssocId);

uint32_t ZantPollDevpollFds(int32_t devpollFd, uint32_t ulRequest, std::span<ZantDevpollEntry> entries,
                            uint32_t& ulEventNum);
uint32_t ZantSetSocketInDevpollFd(int32_t devpollFd, uint32_t ulSocketId, uint32_t ulAssocId, uint16_t usEvents);
uint32_t ZantDelSocketFromDevpollFd(int32_t devpollFd, uint32_t ulAssocId);

// Neither mechanism takes memory of the component.
uint32_t ZantSocketAllocEpollResource(uint32_t& ulTotalSize);
uint32_t ZantSocketAllocDevpollResource(uint32_t& ulTotalSize);
