// a=label (RFC 4574) and a=content (RFC 4796), which tell the main video stream from the presentation.
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/lines/attribute_scope.h"

namespace sdp::content {
enum : uint16_t { kSlides = 1, kSpeaker, kSignLanguage, kMain, kAlt };
}

uint32_t SdpRegLabel(SdpCase letterCase);
uint32_t SdpRegContent(SdpCase letterCase);

uint32_t SdpGetMediaAttrLabel(const SdpPdu& pdu, uint16_t media, uint16_t index, std::string_view& label);
uint32_t SdpSetMediaAttrLabel(SdpPdu& pdu, uint16_t media, std::string_view label, uint16_t* position = nullptr);

inline uint32_t SdpGetMediaAttrContent(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                       const SdpToken*& content) {
  return sdp::GetAttrListItem(sdp::Attrs(pdu, media), index, sdp::attr::kContent, nth, content);
}

// Adds one value to the a=content at the position, or to a new one.
uint32_t SdpSetMediaAttrContent(SdpPdu& pdu, uint16_t media, const SdpToken& content, uint16_t* position = nullptr,
                                uint16_t* itemPosition = nullptr);
