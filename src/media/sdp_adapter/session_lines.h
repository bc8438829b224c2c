// The session-level lines of a body, to and from SipcSessionInfo.
#pragma once

#include <ucsip/media_caps.h>

#include "sdp/core/model.h"

uint32_t SipcSdpAdptSetSessionInfo(SdpPdu& pdu, const SipcSessionInfo& info);

// Fails only for a c= line that is not of IP. The o= and t= lines are not reported.
uint32_t SipcSdpAdptGetSessionInfo(const SdpPdu& pdu, SipcSessionInfo& info);

namespace media {

// Of sdp::addr_type.
uint16_t AddrTypeOf(const SipcIpAddr& addr);

// Nothing unless the line holds an IPv4 or IPv6 address.
std::optional<SipcIpAddr> AddressOf(const SdpConnection& connection);

}  // namespace media
