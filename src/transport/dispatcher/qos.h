// Marks a server's signalling with a DSCP value. One interface and one flow exist at a time; each filter of the flow
// sets the type of service on the server socket that it names. Host's thread only.
//
// The dispatcher also sets the type of service before each send, whatever happens here.
#pragma once

#include <cstdint>
#include <string_view>

#include "socket/core/types.h"

// Whether an address and port are the source or the destination of the marked traffic.
enum class QosHostType : uint32_t { Error = 0, Source = 1, Destination = 2 };

constexpr int32_t kQosOk = 0;
constexpr int32_t kQosFailed = -1;

// Moves the marking to this IPv4 address and port. A failure takes back the steps before it.
int32_t win32SetQos(zant::Protocol protocol, QosHostType hostType, std::string_view ip, uint32_t port, uint32_t dscp);

int32_t QOS_Win32_Init();
int32_t QOS_Win32_Uninit();

int32_t QOS_OpenInterface(QosHostType hostType, std::string_view ip);
void QOS_CloseInterface();
int32_t QOS_CreateFlow(uint32_t dscp);
void QOS_DestroyFlow();
int32_t QOS_AddFilter(zant::Protocol protocol, QosHostType hostType, std::string_view ip, uint32_t port);
int32_t QOS_DelFilter(QosHostType hostType, std::string_view ip, uint32_t port);
