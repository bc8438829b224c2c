// The location that requests give in P-Access-Network-Info.
#pragma once

#include "app/core/manager.h"
#include "ua/core/app_message.h"

// For a call's INVITE. Adds nothing unless it is an emergency call or the host asked for it.
uint32_t SipMngMakeUpPAccessNetworkInfo(SipAppMsg& invite, const SipManager& call);

// For REGISTER, which has it only from an IPv6 address.
void SipRegAddAccessNetworkInfo(SipAppMsg& request, const SipManager& registration);
