// The text of one value of each header, without its name and its line end.
#pragma once

#include "message/encoder/writer.h"
#include "message/model/header_id.h"
#include "platform/util/number.h"

namespace encoder {

// `value` is one item of a list header, or the whole value of a single-instance one.
using SipEncHdrValueFn = void (*)(Writer& out, const void* value);

// The whole value of a header, as for one line: the items of a list with commas between them, and "*" for a Contact
// that is one. `missingItemCode` is the failure for a list that holds a null item.
using SipEncHdrLineFn = void (*)(Writer& out, const void* value, uint32_t missingItemCode);

// The writers of one header.
struct WriterRow {
  SipHdrId id;
  SipEncHdrValueFn write;
  SipEncHdrLineFn writeLine;
};

// A row for each header, in id order. Every header line goes through it.
extern const WriterRow kWriters[kSipHdrCount];

// `id` must be valid.
inline SipEncHdrValueFn ValueWriterOf(SipHdrId id) { return kWriters[Number(id) - 1].write; }
inline SipEncHdrLineFn LineWriterOf(SipHdrId id) { return kWriters[Number(id) - 1].writeLine; }

}  // namespace encoder
