// What was registered with the dispatcher, as its own modules read it. From any thread.
#pragma once

#include <cstdint>

#include "transport/dispatcher/dispatcher.h"

namespace tptd {

// The stack's id as a user of the socket component.
uint32_t SocketUser();

// True while the link manager is up. Only then may LinkManager() be called.
bool TakesTraffic();
const SipTptDHllmFns& LinkManager();

// Each does nothing when no function is registered.
void DeliverUp(std::string_view text, const TptAddr& local, const TptAddr& remote, const TptDLink& link,
               SipTptDArrival arrival = SipTptDArrival::Message);
void NotifyPortChanged(uint32_t serverIndex, uint16_t newPort);
void NotifyDebugEvent(const TptDConnEvent& event);

void SetLastSendFailReason(TptDFailClass reason);

}  // namespace tptd
