// Acting on what the registrar says of the line's own registration (RFC 3680).
#pragma once

#include <string_view>

#include "app/core/manager.h"

// Returns 1 for a document that is malformed, out of date, or not about this line.
uint32_t sipXmlProcessReginfo(SipManager& subscription, std::string_view body);
