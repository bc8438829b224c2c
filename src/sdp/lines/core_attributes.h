// a=rtpmap, a=ptime and a=maxptime (RFC 4566), a=mid and a=group (RFC 5888). The token-valued attributes (orient,
// type, setup, connection) and a=quality need only the generic accessors.
#pragma once

#include <span>

#include "sdp/lines/attribute_scope.h"

inline uint32_t SdpGetMediaDescAttrRtpmap(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpRtpmap*& rtpmap) {
  return sdp::GetAttrRecord(sdp::Attrs(pdu, media), index, sdp::attr::kRtpmap, rtpmap);
}
uint32_t SdpSetMediaDescAttrRtpmap(SdpPdu& pdu, uint16_t media, uint16_t payloadType, const SdpToken& encoding,
                                   std::optional<uint32_t> clockRate, std::optional<uint32_t> encodingParam = {},
                                   uint16_t* position = nullptr);

struct SdpPacketTime {
  SdpFormatKind enKind;  // Milliseconds, or a word of SdpTable::PacketTime.
  uint32_t ulValue;

  static constexpr SdpPacketTime Milliseconds(uint32_t value) { return {SdpFormatKind::Number, value}; }
};

uint32_t SdpSetMediaAttrPtime(SdpPdu& pdu, uint16_t media, const SdpPacketTime& time, uint16_t* position = nullptr);

// `id` is that of ptime or of maxptime.
uint32_t SdpSetSessionAttrPtime(SdpPdu& pdu, uint16_t id, const SdpPacketTime& time, uint16_t* position = nullptr);

struct SdpGroup {
  SdpToken stSemantics;
  SdpList<SdpStr> stTags;
};

uint32_t SdpSetMediaAttrMid(SdpPdu& pdu, uint16_t media, std::string_view tag, uint16_t* position = nullptr);
uint32_t SdpSetSessionAttrGroup(SdpPdu& pdu, const SdpToken& semantics, std::span<const std::string_view> tags,
                                uint16_t* position = nullptr);
