// Which line an incoming request is for.
#pragma once

#include <optional>

#include "message/model/message.h"
#include "message/model/transport_address.h"

// By the user of the Request-URI, or else of To. With the prevent-attack switch on, a registered line is passed over
// when `sender`, if given, is none of its servers.
std::optional<uint32_t> SipMngLookupLineId(const SipMsg& request, const TptAddr* sender);
