// The header block of one part of a multipart body: the content headers are decoded, and all others kept as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "message/model/mime_headers.h"

namespace decoder {

// `text` has no terminator. Leaves `position` at the empty line, or where the reading failed.
uint32_t DecodePartHeaders(SipMemCp* memCp, std::string_view text, size_t& position, SipMimeHdrs& headers);

}  // namespace decoder
