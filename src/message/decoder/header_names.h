// Finds a header's id from its full or compact name, in any letter case.
#pragma once

#include <string_view>

#include "message/model/header_id.h"

namespace decoder {

// SipHdrId::Extension for a name that the stack does not know. `name` is not empty.
SipHdrId LookUpHeaderName(std::string_view name);

}  // namespace decoder
