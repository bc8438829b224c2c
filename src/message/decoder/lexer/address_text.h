// Host names and IP addresses as text: their forms (RFC 3261, section 25.1) and their conversion to bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace decoder {

inline constexpr size_t kIpV4Bytes = 4;
inline constexpr size_t kIpV6Bytes = 16;

// Each gives the length of the longest such form at the start of `text`, or 0. Neither the size of a number nor the
// count of IPv6 groups is looked at.
size_t MatchHostName(std::string_view text);
size_t MatchIpV4Address(std::string_view text);
size_t MatchIpV6Address(std::string_view text);
size_t MatchIpV6Reference(std::string_view text);
size_t MatchLooseIpV6Reference(std::string_view text);  // "[", hexadecimal digits and colons in any order, "]"

// Convert a text of the matching form to network order. False when it names no address.
bool IpV4FromText(std::string_view text, std::span<uint8_t, kIpV4Bytes> out);
bool IpV6FromText(std::string_view text, std::span<uint8_t, kIpV6Bytes> out);

}  // namespace decoder
