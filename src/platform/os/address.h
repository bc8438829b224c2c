// IP addresses to and from text. Address bytes are in network order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class OsIpFamily { V4, V6 };

inline constexpr size_t kIpv4Size = 4;
inline constexpr size_t kIpv6Size = 16;
inline constexpr uint32_t kOsNoAddress = 0xFFFFFFFF;

// A dotted IPv4 address in network order, or kOsNoAddress.
uint32_t ZELM_InetAddr(std::string_view text);

// Returns false, with `address` untouched, when the text is no address of that family or `address` is too short.
bool ZELM_Inet_Pton(OsIpFamily family, std::string_view text, std::span<uint8_t> address);

// The usual short form, without brackets. Empty when `address` is too short.
std::string ZELM_Inet_Ntop(OsIpFamily family, std::span<const uint8_t> address);

// The machine's name, or an empty text.
std::string OsHostName();
