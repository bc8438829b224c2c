// SIP text as a test reads and writes it. It shares no code with the library, so that one cannot excuse the other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using HeaderLines = std::vector<std::string>;  // Each "Name: value", without a line end.

// A whole message, with Content-Length added.
std::string SipText(std::string_view startLine, const HeaderLines& headers, std::string_view body = {});

// The value of ";name=" in a header value, or an empty text.
std::string ParameterOf(std::string_view headerValue, std::string_view name);
// The URI in a header value, without its angle brackets.
std::string UriOf(std::string_view headerValue);

struct PeerMessage {
  explicit operator bool() const { return !text.empty(); }

  std::string StartLine() const;
  // The request's method, or that of a response's CSeq.
  std::string Method() const;
  std::string RequestUri() const;
  // 0 for a request.
  int Status() const;
  uint32_t Sequence() const;
  // The values of the header's lines, unfolded and in order; the first of them, or an empty text.
  std::vector<std::string> Headers(std::string_view name) const;
  std::string Header(std::string_view name) const;
  std::string Body() const;

  // `what` is a method ("INVITE"), a status ("200"), both ("200 BYE"), or empty for any message.
  bool Is(std::string_view what) const;

  // The answer to this request. `status` is like "180 Ringing"; To gets `toTag` when it has no tag.
  std::string Response(std::string_view status, const HeaderLines& headers = {}, std::string_view body = {},
                       std::string_view toTag = "peer") const;

  std::string text;
  uint64_t arrivalMs = 0;  // By the clock that drives the timers.
  uint16_t sourcePort = 0;
  int connection = -1;  // The peer's TCP connection, or -1 for UDP.
};
