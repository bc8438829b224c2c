// Simple capability declaration (RFC 3407): a=sqn, a=cdsc, a=cpar, a=cparmin and a=cparmax.
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/lines/attribute_scope.h"

struct SdpCapdecCdsc {
  uint8_t ucNumber;
  SdpToken stMedia;
  SdpTransport stTransport;
};

enum class SdpCparKind : uint16_t { Bandwidth = 1, Attribute };

struct SdpCapdecCpar {
  SdpCparKind enKind;
  SdpToken stName;  // The bandwidth type or the attribute's name.
  uint32_t ulBandwidth;
  SdpValueKind enValueKind;  // Always Text.
  SdpStr stValue;            // Of an attribute; may be empty.

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stName, stValue); }
};

uint32_t SdpCapdecRegister(SdpCase letterCase);

namespace sdp {

uint32_t RegisterSqnAndCdsc(SdpCase letterCase);

// Takes no formats over; an attribute that is reused keeps its own.
uint32_t SetCdsc(Scope scope, uint32_t number, const SdpToken& mediaType, const SdpTransport& transport,
                 uint16_t* position);
uint32_t SetCpar(Scope scope, uint16_t id, const SdpCapdecCpar& param, uint16_t* position);

}  // namespace sdp

inline uint32_t SdpGetSessionAttrCdsc(const SdpPdu& pdu, uint16_t index, const SdpCapdecCdsc*& capability) {
  return sdp::GetAttrRecord(sdp::Attrs(pdu), index, sdp::attr::kCdsc, capability, kSdpWrongKind);
}
inline uint32_t SdpGetMediaAttrCdsc(const SdpPdu& pdu, uint16_t media, uint16_t index,
                                    const SdpCapdecCdsc*& capability) {
  return sdp::GetAttrRecord(sdp::Attrs(pdu, media), index, sdp::attr::kCdsc, capability, kSdpWrongKind);
}
inline uint32_t SdpSetSessionAttrCdsc(SdpPdu& pdu, uint32_t number, const SdpToken& mediaType,
                                      const SdpTransport& transport, uint16_t* position = nullptr) {
  return sdp::SetCdsc(sdp::Scope(pdu), number, mediaType, transport, position);
}
inline uint32_t SdpSetMediaAttrCdsc(SdpPdu& pdu, uint16_t media, uint32_t number, const SdpToken& mediaType,
                                    const SdpTransport& transport, uint16_t* position = nullptr) {
  return sdp::SetCdsc(sdp::Scope(pdu, media), number, mediaType, transport, position);
}
uint32_t SdpAddMediaAttrCdscFmt(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFormat& format,
                                uint16_t* position = nullptr);

inline uint32_t SdpSetSessionAttrCpar(SdpPdu& pdu, const SdpCapdecCpar& param, uint16_t* position = nullptr) {
  return sdp::SetCpar(sdp::Scope(pdu), sdp::attr::kCpar, param, position);
}
inline uint32_t SdpSetMediaAttrCpar(SdpPdu& pdu, uint16_t media, const SdpCapdecCpar& param,
                                    uint16_t* position = nullptr) {
  return sdp::SetCpar(sdp::Scope(pdu, media), sdp::attr::kCpar, param, position);
}
inline uint32_t SdpSetSessionAttrCparMin(SdpPdu& pdu, const SdpCapdecCpar& param, uint16_t* position = nullptr) {
  return sdp::SetCpar(sdp::Scope(pdu), sdp::attr::kCparMin, param, position);
}
inline uint32_t SdpSetMediaAttrCparMin(SdpPdu& pdu, uint16_t media, const SdpCapdecCpar& param,
                                       uint16_t* position = nullptr) {
  return sdp::SetCpar(sdp::Scope(pdu, media), sdp::attr::kCparMin, param, position);
}
inline uint32_t SdpSetSessionAttrCparMax(SdpPdu& pdu, const SdpCapdecCpar& param, uint16_t* position = nullptr) {
  return sdp::SetCpar(sdp::Scope(pdu), sdp::attr::kCparMax, param, position);
}
inline uint32_t SdpSetMediaAttrCparMax(SdpPdu& pdu, uint16_t media, const SdpCapdecCpar& param,
                                       uint16_t* position = nullptr) {
  return sdp::SetCpar(sdp::Scope(pdu, media), sdp::attr::kCparMax, param, position);
}
