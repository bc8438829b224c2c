// Masks arbitrary text. Only asterisks may be written, and no inline key may stay readable.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "transport/trace/masking.h"

namespace {

// The lambda given to SipLmMaskTrace captures nothing, so the loop hands it the current mode
// through this variable.
SipLmNumPrintMode gMode;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view plain(reinterpret_cast<const char*>(data), size);
  for (const SipLmNumPrintMode mode :
       {SipLmNumPrintMode::MaskFeatureCodes, SipLmNumPrintMode::MaskNumbers, SipLmNumPrintMode::Readable}) {
    gMode = mode;
    // Masking overwrites the text in place, so each mode starts from a fresh copy and `plain`
    // stays intact for the comparison.
    std::vector<char> text(plain.begin(), plain.end());
    SipLmMaskDirectoryBody(text);
    SipLmMaskTrace(text, [] { return gMode; });

    const std::string_view masked(text.data(), text.size());
    for (size_t i = 0; i < size; ++i) {
      if (masked[i] != plain[i] && masked[i] != '*') std::abort();
    }
    constexpr std::string_view kKey = "inline:";
    for (size_t at = masked.find(kKey); at != std::string_view::npos; at = masked.find(kKey, at + 1)) {
      const std::string_view value = masked.substr(at + kKey.size());
      // Holds in every mode, Readable included. Only the first character after the key is tested:
      // "inline:abc" left as it is aborts, while a key at the end of the input or right before a
      // carriage return has no value to hide.
      if (!value.empty() && value[0] != '*' && value[0] != '\r') std::abort();
    }
  }
  return 0;
}
