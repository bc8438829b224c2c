// The a=fmtp parameters of MP4V-ES, MP4A-LATM (RFC 3016) and mpeg4-generic (RFC 3640). config is a text, mode a token
// that may also be set and read as its id, and all others are numbers; a value of another form gives kSdpWrongKind.
// SdpGetFmtpValSetCount counts the parameters.
#pragma once

#include "sdp/lines/fmtp.h"

// clang-format off
namespace sdp::mpeg4 {
enum : uint16_t {
  kProfileLevelId = 1, kBitrate, kObject, kConfig, kCpresent, kPtime, kStreamType, kMode, kConstantSize,
  kConstantDuration = 10, kMaxDisplacement, kDeinterleaveBufferSize, kSizeLength, kIndexLength, kIndexDeltaLength,
  kCtsDeltaLength = 16, kDtsDeltaLength, kRandomAccessIndication, kStreamStateIndication, kAuxiliaryDataSizeLength,
  kObjectType = 21,
};
}
namespace sdp::mpeg4_mode {
enum : uint16_t { kGeneric = 1, kCelpCbr, kCelpVbr, kAacLbr, kAacHbr };
}
// clang-format on

uint32_t SdpRegMpeg4();

uint32_t SdpGetAttrFmtpMpeg4ItemType(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t& type);
uint32_t SdpGetAttrFmtpMpeg4NumParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                     uint32_t& value);
uint32_t SdpGetAttrFmtpMpeg4StrParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                     std::string_view& text);
uint32_t SdpGetAttrFmtpMpeg4StrParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                     const SdpToken*& mode);

uint32_t SdpSetAttrFmtpMpeg4NumParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, uint32_t min,
                                     uint32_t max, uint32_t value, uint16_t* position = nullptr);
uint32_t SdpSetAttrFmtpMpeg4StrParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, std::string_view text,
                                     uint16_t* position = nullptr);
uint32_t SdpSetMediaAttrFmtpMpeg4Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                       uint16_t* position = nullptr);
