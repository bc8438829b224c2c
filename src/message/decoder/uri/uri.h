// URIs of every scheme. sip, sips, im and pres share the grammar of RFC 3261; an unknown scheme keeps its text whole.
#pragma once

#include <string_view>

#include "message/decoder/lexer/cursor.h"
#include "message/model/uri.h"

namespace decoder {

inline constexpr Syntax kUriSyntax{66, kSipParseBadUri};

// A URI that ends at the end of the text, a line end, a single blank or ">".
bool SipDecodeUriBuf(Cursor& in, SipAddrSpec& out);
// The same for a piece of the text that `outer` reads.
bool SipDecodeUri(Cursor& outer, std::string_view text, SipAddrSpec& out);

}  // namespace decoder
