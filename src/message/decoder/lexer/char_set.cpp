#include "message/decoder/lexer/char_set.h"

namespace decoder {

// Most of the decoder's time is spent here, so one bounds check serves several bytes.
const char* CharSet::Skip(const char* at, const char* end) const {
  constexpr ptrdiff_t kStride = 8;
  for (; end - at >= kStride; at += kStride) {
#pragma GCC unroll 8
    for (ptrdiff_t i = 0; i < kStride; ++i) {
      if (!Has(at[i])) return at + i;
    }
  }
  while (at != end && Has(*at)) ++at;
  return at;
}

}  // namespace decoder
