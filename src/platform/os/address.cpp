/*
 * Converts IP addresses between text and network-order bytes, and reads the host's name. The
 * span-based conversions check the span's length against the family before they touch it.
 */
#include "platform/os/address.h"

#include <arpa/inet.h>
#include <limits.h>
#include <unistd.h>

#include "platform/util/text.h"

namespace {

int NativeFamily(OsIpFamily family) { return family == OsIpFamily::V4 ? AF_INET : AF_INET6; }
size_t AddressSize(OsIpFamily family) { return family == OsIpFamily::V4 ? kIpv4Size : kIpv6Size; }

// The dotted quad as inet_ntop writes it, without its trip through the formatted-output machinery.
std::string DottedQuad(std::span<const uint8_t> address) {
  constexpr int kDecimal = 10;
  char text[INET_ADDRSTRLEN];
  char* end = text;
  for (size_t i = 0; i < kIpv4Size; ++i) {
    if (i > 0) *end++ = '.';
    const int byte = address[i];
    if (byte >= kDecimal * kDecimal) *end++ = static_cast<char>('0' + byte / (kDecimal * kDecimal));
    if (byte >= kDecimal) *end++ = static_cast<char>('0' + byte / kDecimal % kDecimal);
    *end++ = static_cast<char>('0' + byte % kDecimal);
  }
  return std::string(text, end);
}

}  // namespace

uint32_t ZELM_InetAddr(std::string_view text) {
  // This value stands when parsing fails, as ZELM_Inet_Pton then writes nothing.
  uint32_t address = kOsNoAddress;
  ZELM_Inet_Pton(OsIpFamily::V4, text, {reinterpret_cast<uint8_t*>(&address), sizeof address});
  return address;
}

bool ZELM_Inet_Pton(OsIpFamily family, std::string_view text, std::span<uint8_t> address) {
  char terminated[INET6_ADDRSTRLEN];
  // inet_pton needs a terminated string, which a string_view need not be. The comparison refuses
  // text with a NUL inside, which would otherwise be parsed only up to there.
  if (address.size() < AddressSize(family) || !CopyText(terminated, text) || TextOf(terminated) != text) return false;
  return inet_pton(NativeFamily(family), terminated, address.data()) == 1;
}

std::string ZELM_Inet_Ntop(OsIpFamily family, std::span<const uint8_t> address) {
  if (address.size() < AddressSize(family)) return {};
  if (family == OsIpFamily::V4) return DottedQuad(address);
  char text[INET6_ADDRSTRLEN];
  return std::string(TextOrEmpty(inet_ntop(NativeFamily(family), address.data(), text, sizeof text)));
}

std::string OsHostName() {
  // The extra byte holds the terminator after a name of full length.
  char name[HOST_NAME_MAX + 1] = {};
  return gethostname(name, sizeof name) == 0 ? std::string(TextOf(name)) : std::string();
}
