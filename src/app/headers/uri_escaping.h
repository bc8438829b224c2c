// Percent escapes in URI texts, and putting such a text together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Leaves the delimiters of a URI as they are, "@" and "=" among them.
std::string SipUriEscape(std::string_view text);
// For a user part on its own.
std::string SipUriEscapeUser(std::string_view user);
// For the value of a URI's header field.
std::string SipUriEscapeHeaderValue(std::string_view value);
// A malformed escape, and "%00", stay as they are.
std::string SipUriUnescape(std::string_view text);

struct SipUriParts {
  std::string_view strUser;  // When it is "user@host" already, `strHost` is not used.
  std::string_view strHost;
  uint16_t usPort = 0;
  std::optional<uint32_t> enTransport;  // SipTransportKind.
  std::string_view strTail;
};

std::string SipCreateSipUriStr(const SipUriParts& parts);
