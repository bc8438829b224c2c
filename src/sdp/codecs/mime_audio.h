// The a=fmtp parameters of G.723, G.729, L16 and MPA (RFC 4856), SMV (RFC 3558) and rtx (RFC 4588). A setter answers
// kSdpWrongKind for a value that is not of its parameter's form.
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/lines/fmtp.h"

// clang-format off
namespace sdp::g723 {
enum : uint16_t { kBitrate = 1, kAnnexA };  // A text; a token of sdp::yes_no.
}
namespace sdp::g729 {
enum : uint16_t { kAnnexB = 1 };  // A token of sdp::yes_no.
}
namespace sdp::l16 {
enum : uint16_t { kEmphasis = 1, kChannelOrder };  // Tokens.
}
namespace sdp::mpa {
enum : uint16_t { kLayer = 1, kSampleRate, kMode, kBitrate };  // A number; a text; a token; a text.
}
namespace sdp::smv {
enum : uint16_t { kMaxInterleave = 1 };  // A number.
}
namespace sdp::rtx {
enum : uint16_t { kApt = 1, kRtxTime };  // Numbers.
}
// clang-format on

uint32_t SdpRegMime(SdpCase letterCase);

inline uint32_t SdpGetMediaAttrFmtpG723Param(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                             const SdpFmtpParam*& param) {
  return SdpGetFmtpValSetItem(pdu, media, index, sdp::fmtp::kG723, nth, param);
}
inline uint32_t SdpGetMediaAttrFmtpG729Param(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                             const SdpFmtpParam*& param) {
  return SdpGetFmtpValSetItem(pdu, media, index, sdp::fmtp::kG729, nth, param);
}
inline uint32_t SdpGetMediaAttrFmtpL16Param(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                            const SdpFmtpParam*& param) {
  return SdpGetFmtpValSetItem(pdu, media, index, sdp::fmtp::kL16, nth, param);
}
inline uint32_t SdpGetMediaAttrFmtpMpaParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                            const SdpFmtpParam*& param) {
  return SdpGetFmtpValSetItem(pdu, media, index, sdp::fmtp::kMpa, nth, param);
}
inline uint32_t SdpGetMediaAttrFmtpSmvParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                            const SdpFmtpParam*& param) {
  return SdpGetFmtpValSetItem(pdu, media, index, sdp::fmtp::kSmv, nth, param);
}
inline uint32_t SdpGetMediaAttrFmtpRtxParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                            const SdpFmtpParam*& param) {
  return SdpGetFmtpValSetItem(pdu, media, index, sdp::fmtp::kRtx, nth, param);
}
inline uint32_t SdpGetMediaAttrFmtpRtxCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count) {
  return SdpGetFmtpValSetCount(pdu, media, index, sdp::fmtp::kRtx, count);
}

uint32_t SdpSetMediaAttrFmtpG723Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                      uint16_t* position = nullptr);
uint32_t SdpSetMediaAttrFmtpL16Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                     uint16_t* position = nullptr);
uint32_t SdpSetMediaAttrFmtpMpaParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                     uint16_t* position = nullptr);
uint32_t SdpSetMediaAttrFmtpRtxParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                     uint16_t* position = nullptr);

// Without a position the parameter replaces the first one.
uint32_t SdpSetMediaAttrFmtpG729Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                      uint16_t* position = nullptr);
uint32_t SdpSetMediaAttrFmtpSmvParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                     uint16_t* position = nullptr);
