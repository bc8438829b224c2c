// The parameters after a URI without angle brackets belong to the header, unless a "?" follows them: only then does it
// turn out that they were the URI's.
#pragma once

#include "message/decoder/lexer/cursor.h"
#include "message/model/uri.h"

namespace decoder {

// Moves `params` into `uri` and leaves the list empty. A repeated parameter replaces the earlier one. Fails with
// kSipFailure for a value that its parameter cannot have.
bool SipParseApplyUriParams(Cursor& in, SipUri& uri, SipGenericParamList*& params);

}  // namespace decoder
