#include "message/decoder/lexer/char_set.h"

namespace decoder {

// Most of the decoder's time is spent here, so one bounds check serves several bytes, and the last few bytes before
// `end` are looked at without a check each.
const char* CharSet::Skip(const char* at, const char* end) const {
  constexpr ptrdiff_t kStride = 8;
  for (; end - at >= kStride; at += kStride) {
#pragma GCC unroll 8
    for (ptrdiff_t i = 0; i < kStride; ++i) {
      if (!Has(at[i])) return at + i;
    }
  }
  // Counted back from `end`, each case falls through to the next byte: a case for each byte short of a stride.
  static_assert(kStride == 8);
  switch (end - at) {
    case 7:
      if (!Has(end[-7])) return end - 7;
      [[fallthrough]];
    case 6:
      if (!Has(end[-6])) return end - 6;
      [[fallthrough]];
    case 5:
      if (!Has(end[-5])) return end - 5;
      [[fallthrough]];
    case 4:
      if (!Has(end[-4])) return end - 4;
      [[fallthrough]];
    case 3:
      if (!Has(end[-3])) return end - 3;
      [[fallthrough]];
    case 2:
      if (!Has(end[-2])) return end - 2;
      [[fallthrough]];
    case 1:
      if (!Has(end[-1])) return end - 1;
      [[fallthrough]];
    default: return end;
  }
}

}  // namespace decoder
