// The TIAS bandwidth type and a=maxprate (RFC 3890).
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/lines/attribute_scope.h"

uint32_t SdpRegTias(SdpCase letterCase);

// The rate comes as text, not as a number. A maxprate without a text value, such as a bare
// a=maxprate, gives kSdpNotParsed instead of kSdpWrongKind.
inline uint32_t SdpGetSessionAttrMaxprate(const SdpPdu& pdu, uint16_t index, std::string_view& rate) {
  return sdp::GetAttrStr(sdp::Attrs(pdu), index, sdp::attr::kMaxprate, rate, kSdpNotParsed);
}
inline uint32_t SdpGetMediaAttrMaxprate(const SdpPdu& pdu, uint16_t media, uint16_t index, std::string_view& rate) {
  return sdp::GetAttrStr(sdp::Attrs(pdu, media), index, sdp::attr::kMaxprate, rate, kSdpNotParsed);
}
