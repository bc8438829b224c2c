/*
 * Converts media addresses between their binary form and text, and compares them. The version
 * field decides how many bytes count and which text form applies.
 */
#include "media/capability/address.h"

#include <algorithm>

#include "host/log.h"
#include "media/capability/text_writer.h"
#include "platform/os/address.h"

namespace {

// Everything but IPv4 counts as IPv6, which is why SipcSdpAdptChangeIpToStr checks the range
// first.
OsIpFamily FamilyOf(uint32_t version) { return version == SIP_E_MEDIA_IPV4 ? OsIpFamily::V4 : OsIpFamily::V6; }

}  // namespace

std::string SipcSdpAdptChangeIpToStr(const SipcIpAddr& addr) {
  if (addr.enVersion > SIP_E_MEDIA_IPV6) {
    APP_LOG_ERROR(" eIpVesion if error [%u].", addr.enVersion);
    return {};
  }
  return ZELM_Inet_Ntop(FamilyOf(addr.enVersion), addr.aucAddr);
}

std::string SipcCallSetIpToStr(const SipcIpAddr& addr) {
  if (addr.enVersion != SIP_E_MEDIA_IPV6) return SipcSdpAdptChangeIpToStr(addr);
  char text[sizeof "0000:0000:0000:0000:0000:0000:0000:0000"];
  media::TextWriter out(text);
  // No zeros are shortened, so 2001:db8::1 gives 2001:0db8:0000:0000:0000:0000:0000:0001, which
  // fills the buffer exactly.
  for (size_t i = 0; i < kIpv6Size; i += 2) out.Add("%s%02x%02x", i ? ":" : "", addr.aucAddr[i], addr.aucAddr[i + 1]);
  APP_LOG_INFO("SipcSdpAdptChangeIpToStr pszStr=%s.", text);
  return text;
}

std::optional<SipcIpAddr> media::ParseAddress(uint32_t version, std::string_view text) {
  std::string bare(text);
  // Blanks go wherever they stand, so "10.0. 0.1" is read as 10.0.0.1.
  std::erase_if(bare, [](char c) { return c == ' ' || c == '\t'; });
  SipcIpAddr addr{version};
  if (!ZELM_Inet_Pton(FamilyOf(version), bare, addr.aucAddr)) return std::nullopt;
  return addr;
}

bool media::IsSameAddress(const SipcIpAddr& a, const SipcIpAddr& b) {
  // For IPv4 only the leading bytes are compared, and whatever lies behind them in the array
  // cannot make equal addresses differ.
  const size_t size = a.enVersion == SIP_E_MEDIA_IPV4 ? kIpv4Size : kIpv6Size;
  return a.enVersion == b.enVersion && std::equal(a.aucAddr, a.aucAddr + size, b.aucAddr);
}
