// The text of one value of each header, without its name and its line end.
#pragma once

#include "message/encoder/writer.h"
#include "message/model/header_id.h"

namespace encoder {

// `value` is one item of a list header, or the whole value of a single-instance one.
using SipEncHdrValueFn = void (*)(Writer& out, const void* value);

// `id` must be valid.
SipEncHdrValueFn ValueWriterOf(SipHdrId id);

}  // namespace encoder
