// The text of hosts, URIs, parameters and name-addresses.
#pragma once

#include <cstdint>
#include <span>

#include "message/encoder/writer.h"
#include "message/model/header_values.h"

constexpr uint32_t kSipEncIpv6TextSize = 48;

// Both give the length of the text, which is not terminated. The soft configuration picks the form of IPv6.
uint32_t SipEncIpv4Text(const uint8_t* address, std::span<char> text);
uint32_t SipEncIpv6Text(const uint8_t* address, std::span<char, kSipEncIpv6TextSize> text);

namespace encoder {

enum class Ipv6Form { InBrackets, Bare };

void SipEncHost(Writer& out, const SipHost& host, Ipv6Form form = Ipv6Form::InBrackets);
void SipEncHostPort(Writer& out, const SipHostPort& hostPort, Ipv6Form form = Ipv6Form::InBrackets);
// With the host as `spelling` has it, while that still names the address held.
void SipEncHostPortAsSpelled(Writer& out, const SipHostPort& hostPort, const SipString* spelling);
void SipEncAddrSpec(Writer& out, const SipAddrSpec& uri);
// Inline, as the methods of an Allow are many.
inline void SipEncMethod(Writer& out, const SipMethod& method) {
  out.Token(method.iMethodType, method.pstrMethodType, kSipEncBadMethod);
}

// The name, and "=" and the value when there is one.
void WriteNameValue(Writer& out, const SipNameValue& param);
// Each with ";" before it.
void SipEncGenericParams(Writer& out, const SipGenericParamList* params);
// Inline, as it is written for nearly every URI and Via and is seldom there.
inline void WriteComp(Writer& out, const SipComp& comp) {
  if (comp.iCompType == SipCompType::Sigcomp) out.Put(";comp=sigcomp");
  if (comp.iCompType == SipCompType::Other) out.Optional(";comp=", comp.pstrCompType);
}
// "." and `value` as a decimal fraction of that many digits; nothing when `value` is absent.
void SipEncFraction(Writer& out, uint16_t value, uint32_t digits);
void WriteQValue(Writer& out, const SipQValue& q);

// [display-name] "<" URI ">". A failure of the URI is reported as `uriCode`, or with its own code for kSipOk.
void WriteNameAddr(Writer& out, const SipString* displayName, const SipAddrSpec& uri, uint32_t uriCode);

}  // namespace encoder
