// The a=fmtp parameters of H.261 (RFC 4587). Getters answer kSdpWrongKind when the nth parameter is not of the type
// named, and both getters and setters when the value's form is not that type's.
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/lines/fmtp.h"

namespace sdp::h261 {
enum : uint16_t { kQcif = 1, kCif, kD, kMaxBr };
}

// The value of an H.261 or H.263 flag that stands without "=".
constexpr uint32_t kSdpH26xBareFlag = 65535;

uint32_t SdpRegH261();

// "=" and a decimal number within [min, max].
uint32_t SdpH26xReadEqNum(SdpCursor& in, uint32_t min, uint32_t max, uint32_t& value);
uint32_t SdpH26xPrintEqNum(uint32_t min, uint32_t max, uint32_t value, SdpCursor& out);

uint32_t SdpGetAttrFmtpH261ItemCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count);
uint32_t SdpGetAttrFmtpH261ItemType(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t& type);

// QCIF, CIF and D.
uint32_t SdpGetAttrFmtpH261NumParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                    uint16_t& value);
uint32_t SdpGetAttrFmtpH261MaxBr(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                 uint32_t& value);
uint32_t SdpGetAttrFmtpH261StrParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                    std::string_view& text);

uint32_t SdpSetAttrFmtpH261NumParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, uint32_t value,
                                    uint16_t* position = nullptr);
inline uint32_t SdpSetAttrFmtpH261Param(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, uint16_t value,
                                        uint16_t* position = nullptr) {
  return SdpSetAttrFmtpH261NumParam(pdu, media, index, type, value, position);
}
uint32_t SdpSetAttrFmtpH261StrParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, std::string_view text,
                                    uint16_t* position = nullptr);
