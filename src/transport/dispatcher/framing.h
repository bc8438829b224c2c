// Cuts a TCP or TLS byte stream into SIP messages by their Content-Length (RFC 3261 section 18.3). Pure computation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The largest message that a link's receive buffer can hold.
constexpr size_t kTptDMaxStreamMessage = 196606;

enum class TptDFrameKind {
  Message,     // A whole message of `ulLength` bytes.
  Incomplete,  // More must arrive: `ulLength` bytes in all, or an unknown number when it is 0.
  NoLength,    // A header section of `ulLength` bytes without a usable Content-Length.
  TooLarge,    // A message that can never fit the buffer; the stream cannot be resumed.
};

struct TptDFrame {
  TptDFrameKind enKind;
  uint32_t ulLength;
};

// The value of the first Content-Length line of a header section, in its long or compact form.
std::optional<uint64_t> TptDGetContentLength(std::string_view headers);

// Measures the message that starts at the first byte of `data`.
TptDFrame TptDPreparseHndlNormalStream(std::string_view data);

struct TptDStreamProgress {
  uint32_t ulConsumed = 0;
  uint32_t ulNeeded = 0;    // Whole length of the message that is still arriving; 0 when unknown.
  bool bDiscarded = false;  // The last thing framed was a header section without a length: the stream ends there.
  bool bTooLarge = false;
};

// The number of CR and LF bytes that `data` starts with: keep-alives between messages.
size_t TptDCountLeadingLineEnds(std::string_view data);

// Calls `deliver(std::string_view)` for each whole message of `data`. A header section without a usable length is
// delivered as it stands, so that a request can still be answered, and nothing after it is framed: where its body
// ends cannot be known (RFC 3261 section 18.3).
template <typename Deliver>
TptDStreamProgress TptDPreparseHndl(std::string_view data, Deliver deliver) {
  TptDStreamProgress progress;
  std::string_view rest = data;
  for (;;) {
    rest.remove_prefix(TptDCountLeadingLineEnds(rest));
    if (rest.empty()) break;
    const TptDFrame frame = TptDPreparseHndlNormalStream(rest);
    progress.bDiscarded = frame.enKind == TptDFrameKind::NoLength;
    progress.bTooLarge = frame.enKind == TptDFrameKind::TooLarge;
    if (frame.enKind == TptDFrameKind::Incomplete || progress.bTooLarge) {
      progress.ulNeeded = frame.ulLength;
      break;
    }
    if (frame.enKind != TptDFrameKind::Incomplete) deliver(rest.substr(0, frame.ulLength));
    rest.remove_prefix(frame.ulLength);
    if (progress.bDiscarded) break;
  }
  progress.ulConsumed = static_cast<uint32_t>(data.size() - rest.size());
  return progress;
}
