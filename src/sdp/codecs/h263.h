// The a=fmtp parameters of H.263: the plain form of payload type 34 (sdp::fmtp::kH263, with the ids of sdp::h263) and
// H263-1998 and H263-2000 (RFC 4629, with the ids of sdp::h263plus; either codec id addresses both).
//
// A parameter list begins with a head item, which the accessors neither count nor index. Getters answer kSdpWrongKind
// when the nth parameter is not of the type named, and both getters and setters when the value's form is not that
// type's.
#pragma once

#include <span>

#include "sdp/codecs/h261.h"

// clang-format off
namespace sdp::h263 {
enum : uint16_t {
  kSqcif = 1, kQcif, kCif, kCif4, kCif16, kXmax, kPar, kCpcf, kMaxBr, kBpp, kHrd,
  kD = 12, kE, kF, kG, kI, kJ, kK, kL, kM, kN, kO, kP, kQ, kR, kS, kT,
  kIUpdate = 28, kGobUpdate, kPlus, kInterlaced,
  kHead = 33,
};
}
namespace sdp::h263plus {
enum : uint16_t {
  kSqcif = 1, kQcif, kCif, kCif4, kCustom, kF, kI, kJ, kK, kN, kP, kT, kPar, kCpcf, kBpp, kHrd, kInterlaced, kProfile,
  kLevel = 19, kInterlace, kCif16,
};
}
// clang-format on

uint32_t SdpRegH263();

uint32_t SdpGetAttrFmtpH263ItemCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec,
                                     uint16_t& count);
uint32_t SdpGetAttrFmtpH263Item(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                uint16_t& type, const SdpFmtpParam** item = nullptr);
uint32_t SdpGetAttrFmtpH263Value(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                 uint16_t type, const SdpFmtpParam*& item);
uint32_t SdpGetAttrFmtpH263NumParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                    uint16_t type, uint32_t& value);
uint32_t SdpGetAttrFmtpH263ShortParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                      uint16_t type, uint16_t& value);
uint32_t SdpGetAttrFmtpH263PlusShortParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                          uint16_t codec, uint16_t type, uint16_t& value);
uint32_t SdpGetAttrFmtpH263ByteParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                     uint16_t type, uint8_t& value);
uint32_t SdpGetAttrFmtpH263Custom(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                  uint16_t& x, uint16_t& y, uint16_t& mpi);
uint32_t SdpGetAttrFmtpH263Par(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                               uint16_t& width, uint16_t& height);

// The values of an annex (none for one that is only named) or of a numeric CPCF.
uint32_t SdpGetAttrFmtpH263Pair(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t codec,
                                uint16_t type, std::span<const uint32_t>& values);

uint32_t SdpSetAttrFmtpH263NumParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t type,
                                    uint32_t value, uint16_t* position = nullptr);
uint32_t SdpSetAttrFmtpH263Custom(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t x, uint16_t y,
                                  uint16_t mpi, uint16_t* position = nullptr);
uint32_t SdpSetAttrFmtpH263Par(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t width,
                               uint16_t height, uint16_t* position = nullptr);
uint32_t SdpSetAttrFmtpH263StrParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t type,
                                    std::string_view text, uint16_t* position = nullptr);

// An annex without a value is set as an empty list.
uint32_t SdpSetAttrFmtpH263ListParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t type,
                                     std::span<const uint32_t> values, uint16_t* position = nullptr);

// The rest serve the plain form only.

// The picture sizes before the first other parameter.
uint32_t SdpGetAttrFmtpH263PicCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count);
uint32_t SdpGetAttrFmtpH263AnnexCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count);

// Whether a space, rather than "/", separates picture sizes, general parameters and annexes.
uint32_t SdpGetAttrFmtpH263GroupSep(const SdpPdu& pdu, uint16_t media, uint16_t index, bool& spaced);
uint32_t SdpSetAttrFmtpH263GroupSep(SdpPdu& pdu, uint16_t media, uint16_t index, bool spaced);

// Either command must be all that its a=fmtp holds.
uint32_t SdpGetAttrFmtpH263GobUpdate(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& first,
                                     uint16_t& second);
uint32_t SdpSetAttrFmtpH263GobUpdate(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t first, uint16_t second);
uint32_t SdpSetAttrFmtpH263IUpdate(SdpPdu& pdu, uint16_t media, uint16_t index);
