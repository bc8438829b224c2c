// Telling the host of the line's directory servers.
#pragma once

#include <ucsip/registration.h>

#include <span>

#include "app/core/manager.h"
#include "message/model/message.h"

// `id` only has to carry the line. Both return the host's answer.
uint32_t SipMngNetAddrNotifyProc(uint32_t id, std::span<const SipEUANetAddr> servers);
uint32_t SipMngNetAddrNotifyEndProc(uint32_t id);

// Reports those that a 2xx to REGISTER names in its Warning header.
void sipRegNetAddrProc(SipManager& manager, const SipMsg& response);
