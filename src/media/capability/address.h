// Media addresses to and from text.
#pragma once

#include <ucsip/media_addr.h>

#include <optional>
#include <string>
#include <string_view>

// Empty for an address that is of neither version.
std::string SipcSdpAdptChangeIpToStr(const SipcIpAddr& addr);

// The same, with an IPv6 address written out as eight groups of four digits.
std::string SipcCallSetIpToStr(const SipcIpAddr& addr);

namespace media {

// Blanks in the text are ignored.
std::optional<SipcIpAddr> ParseAddress(uint32_t version, std::string_view text);

bool IsSameAddress(const SipcIpAddr& a, const SipcIpAddr& b);

}  // namespace media
