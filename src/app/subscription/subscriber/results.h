// Telling the host how a subscription has fared. Each returns the host's result, or 1 for an event type that has no
// such report; the manager may be gone afterwards.
#pragma once

#include <ucsip/shared_appearance.h>

#include <span>
#include <string_view>

#include "app/core/manager.h"

uint32_t SipMngSubscriberResultProc(SipManager& manager, uint32_t result);
uint32_t SipMngUnSubscriberResultProc(const SipManager& manager, uint32_t result);

uint32_t SipMngLineSeizeNotifyProc(const SipManager& manager, bool terminated);
uint32_t SipMngCallInfoNotifyProc(const SipManager& manager, std::span<const SipScaCallInfo> records);
uint32_t SipMngCallCompletionProc(const SipManager& manager, bool terminated, std::string_view body);

// Nothing more will be heard of the party of a dialog subscription.
uint32_t SipSubReportPartyOffline(const SipManager& manager);
