// The description of a call that the host gets on three occasions.
#pragma once

#include <ucsip/call.h>

#include <optional>

#include "app/call/machine/events.h"
#include "app/core/manager.h"

// Nothing when the caller has no usable number.
std::optional<SipConnectionInfo> SipDiaIncomingInfo(const SipManager& call, const SipDiaIncomingCall& incoming);
SipConnectionInfo SipDiaConnectedInfo(const SipManager& call);
SipConnectionInfo SipDiaQueriedInfo(const SipManager& call);

SipRemoteInfo SipDiaRemoteInfo(const SipManager& call);
