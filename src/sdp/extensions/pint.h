// The attributes of the PINT service protocol (RFC 2848), and the a=fmtp of a format that is a MIME sub-type.
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/lines/attribute_scope.h"

namespace sdp::pint {
enum : uint16_t { kUri = 1, kOpr, kSpr };
}

struct SdpPintParam {
  uint16_t usName;
  SdpStr stValue;  // May be empty for opr.

  uint32_t OwnTexts(SdpPool& pool) { return stValue.OwnTexts(pool); }
};

// One of the attribute-style parameters after ";".
struct SdpPintAttr {
  SdpToken stName;
  SdpValueKind enKind;  // Text or None.
  SdpStr stValue;

  uint32_t OwnTexts(SdpPool& pool) { return sdp::Own(pool, stName, stValue); }
};

struct SdpPintFmtp {
  SdpList<SdpPintParam> stParams;
  SdpList<SdpPintAttr> stAttrs;
};

uint32_t SdpRegPint(SdpCase letterCase);

namespace sdp {

// The attributes, address types and transports, without the formats and their a=fmtp codec.
uint32_t RegisterPintAttributes(SdpCase letterCase);

}  // namespace sdp

uint32_t SdpGetAttrFmtpPintItemCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& paramCount,
                                     uint16_t& attrCount);
uint32_t SdpGetAttrFmtpPintParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                 const SdpPintParam*& param);
uint32_t SdpGetAttrFmtpPintAttr(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                const SdpPintAttr*& attr);
uint32_t SdpSetAttrFmtpPintParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpPintParam& param,
                                 uint16_t* position = nullptr);
uint32_t SdpSetAttrFmtpPintAttr(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpToken& name,
                                std::string_view value, uint16_t* position = nullptr);

inline uint32_t SdpAddSessionAttrRequireItem(SdpPdu& pdu, const SdpToken& name, uint16_t* position = nullptr,
                                             uint16_t* itemPosition = nullptr) {
  return sdp::AddAttrListItem(sdp::Scope(pdu), sdp::attr::kRequire, name, position, itemPosition);
}
inline uint32_t SdpAddMediaAttrRequireItem(SdpPdu& pdu, uint16_t media, const SdpToken& name,
                                           uint16_t* position = nullptr, uint16_t* itemPosition = nullptr) {
  return sdp::AddAttrListItem(sdp::Scope(pdu, media), sdp::attr::kRequire, name, position, itemPosition);
}
