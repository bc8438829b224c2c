#include "message/model/transport_address.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/log.h"
#include "platform/util/result.h"

namespace {

constexpr uint32_t kLogFileId = 198;
constexpr uint32_t kHexWordLength = 4;

std::span<const uint8_t> IpBytes(SipHostType type, const uint8_t* bytes) {
  switch (type) {
    case SipHostType::Ipv4: return {bytes, kSipIpv4Length};
    case SipHostType::Ipv6: return {bytes, kSipIpv6Length};
    default: return {};
  }
}

uint32_t CopyIpBytes(std::span<const uint8_t> source, uint8_t* target) {
  if (source.empty()) return kSipFailure;
  std::memmove(target, source.data(), source.size());
  return kSipOk;
}

uint32_t IpBytesToString(SipMemCp* memCp, std::span<const uint8_t> bytes, SipString*& out) {
  out = nullptr;
  if (bytes.empty()) return kSipFailure;
  char text[kSipIpv6TextLength];
  uint32_t length = kSipIpv6TextLength;
  bytes.size() == kSipIpv4Length ? SipDsmIpV4Toa(bytes.data(), text, length) : SipDsmIpV6Toa(bytes.data(), text);
  return SipSmCloneString(memCp, {text, length}, out) == kSipOk ? kSipOk : kSipNoMemory;
}

// An octet in decimal with a dot before it.
struct OctetText {
  char acText[sizeof ".255" - 1];
  uint8_t ucLength;
};

constexpr auto kOctetTexts = [] {
  std::array<OctetText, UINT8_MAX + 1> texts{};
  for (unsigned octet = 0; octet <= UINT8_MAX; ++octet) {
    auto& [text, length] = texts[octet];
    text[length++] = '.';
    for (const unsigned place : {100U, 10U, 1U}) {
      if (octet >= place || place == 1) text[length++] = static_cast<char>('0' + octet / place % 10);
    }
  }
  return texts;
}();

}  // namespace

std::span<const uint8_t> SipDsmIpBytes(const TptAddr& address) {
  return IpBytes(address.enAddressType, address.aucIpAddr);
}

std::span<const uint8_t> SipDsmIpBytes(const SipHost& host) { return IpBytes(host.iHostType, host.aucIpV6Addr); }

bool SipDsmIsIpAddrEqual(const TptAddr& a, const TptAddr& b) {
  const auto bytes = SipDsmIpBytes(a);
  return !bytes.empty() && std::ranges::equal(bytes, SipDsmIpBytes(b));
}

bool SipDsmIsTptAddrEqual(const TptAddr& a, const TptAddr& b) {
  return SipDsmIsIpAddrEqual(a, b) && a.iPort == b.iPort && a.enProtocol == b.enProtocol;
}

uint32_t SipDsmCopyIpAddr(const TptAddr& source, TptAddr& target) {
  target.enAddressType = source.enAddressType;
  return CopyIpBytes(SipDsmIpBytes(source), target.aucIpAddr);
}

uint32_t SipDsmCopyTptAddr(const TptAddr& source, TptAddr& target) {
  SIP_TRY(SipDsmCopyIpAddr(source, target));
  target.iPort = source.iPort;
  target.enProtocol = source.enProtocol;
  return kSipOk;
}

uint32_t SipDsmCopyHostPortToTptAddr(const SipHostPort& source, TptAddr& target) {
  target.iPort = source.iPort;
  SIP_TRY(CopyIpBytes(SipDsmIpBytes(source.stHost), target.aucIpAddr));
  target.enAddressType = source.stHost.iHostType;
  return kSipOk;
}

uint32_t SipDsmCopyTptAddrToHostPort(const TptAddr& source, SipHostPort& target) {
  target.iPort = source.iPort;
  SIP_TRY(CopyIpBytes(SipDsmIpBytes(source), target.stHost.aucIpV6Addr));
  target.stHost.iHostType = source.enAddressType;
  return kSipOk;
}

void SipDsmSwapNwInfo(const TptNwInfo& source, TptNwInfo& target) {
  target = source;
  std::swap(target.stSrcAddr, target.stDstAddr);
}

void SipDsmIpV4Toa(const uint8_t* address, std::span<char> text, uint32_t& length) {
  if (address == nullptr || text.size() < kSipIpv4TextLength) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "pcIpV4Addr = %p, buf = %p, buflen = %u, pulBytesCopied = %p",
                 static_cast<const void*>(address), static_cast<void*>(text.data()), static_cast<uint32_t>(text.size()),
                 static_cast<void*>(&length));
    return;
  }
  length = static_cast<uint32_t>(SipDsmPutIpV4Text(text.data(), address) - text.data());
}

// Each octet's whole entry is moved and the text goes on after its digits, so an octet may write past the text, never
// past kSipIpv4TextLength. The first has no dot before it.
char* SipDsmPutIpV4Text(char* at, const uint8_t* address) {
  const OctetText& first = kOctetTexts[address[0]];
  std::memcpy(at, first.acText + 1, sizeof first.acText - 1);
  at += first.ucLength - 1;
  for (uint32_t i = 1; i < kSipIpv4Length; ++i) {
    const OctetText& octet = kOctetTexts[address[i]];
    std::memcpy(at, octet.acText, sizeof octet.acText);
    at += octet.ucLength;
  }
  return at;
}

void SipDsmIpV6Toa(const uint8_t* address, std::span<char, kSipIpv6TextLength> text) {
  char* next = text.data();
  for (uint32_t i = 0; i < kSipIpv6Length; i += 2) {
    *next++ = i == 0 ? '[' : ':';
    SipDsmHexWord(address[i], address[i + 1], next);
    next += kHexWordLength;
  }
  *next = ']';
}

void SipDsmHexWord(uint8_t high, uint8_t low, char* text) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (uint8_t byte : {high, low}) {
    *text++ = kDigits[byte / kDigits.size()];
    *text++ = kDigits[byte % kDigits.size()];
  }
}

uint32_t SipDsmIpAddrToString(SipMemCp* memCp, const TptAddr& address, SipString*& out) {
  return IpBytesToString(memCp, SipDsmIpBytes(address), out);
}

uint32_t SipDsmIpAddrToString(SipMemCp* memCp, const SipHost& host, SipString*& out) {
  return IpBytesToString(memCp, SipDsmIpBytes(host), out);
}
