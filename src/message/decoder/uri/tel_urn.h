// What follows the scheme in a telephone URI (RFC 3966) and in a service URN (RFC 5031).
#pragma once

#include <string_view>

#include "message/decoder/lexer/cursor.h"
#include "message/model/uri.h"

namespace decoder {

// `text` is a piece of what `outer` reads, and holds no space and no line end.
bool SipDecodeTelUri(Cursor& outer, std::string_view text, SipTelUri& out);
bool SipDecodeUrnService(Cursor& outer, std::string_view text, SipUrnService& out);

}  // namespace decoder
