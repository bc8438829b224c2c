// The a=fmtp parameters of H.264 (RFC 6184). Getters answer kSdpWrongKind when the nth parameter is not of the type
// named, and getters and the text setter when the value's form is not that type's. profile-level-id, the two sprop
// parameter sets and any name that another module registers are texts; all others are numbers.
#pragma once

#include "sdp/lines/fmtp.h"

// clang-format off
namespace sdp::h264 {
enum : uint16_t {
  kProfileLevelId = 1, kMaxMbps, kMaxFs, kMaxCpb, kMaxDpb, kMaxBr, kRedundantPicCap, kSpropParameterSets,
  kParameterAdd = 9, kPacketizationMode, kSpropInterleavingDepth, kSpropDeintBufReq, kDeintBufCap, kSpropInitBufTime,
  kSpropMaxDonDiff = 15, kMaxRcmdNaluSize, kMaxSmbps, kMaxRecvLevel, kUseLevelSrcParameterSets, kInBandParameterSets,
  kLevelAsymmetryAllowed = 21, kSarUnderstood, kSarSupported, kSpropLevelParameterSets,
};
}
// clang-format on

uint32_t SdpRegH264();

uint32_t SdpGetAttrFmtpH264ItemCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count);
uint32_t SdpGetAttrFmtpH264ItemType(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t& type);
uint32_t SdpGetAttrFmtpH264NumParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                    uint32_t& value);
uint32_t SdpGetAttrFmtpH264ByteParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                     uint8_t& value);
uint32_t SdpGetAttrFmtpH264StrParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                    std::string_view& text);

// kSdpBadSyntax for a type that is not a number.
uint32_t SdpSetAttrFmtpH264NumParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, uint32_t min,
                                    uint32_t max, uint32_t value, uint16_t* position = nullptr);
uint32_t SdpSetAttrFmtpH264StrParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, std::string_view text,
                                    uint16_t* position = nullptr);
