// a=gpmd and a=maxmptime (ITU-T V.152). Until SdpRegGpmd is called, gpmd parameters are kept as text and "maxmptime"
// is not a known name.
#pragma once

#include "sdp/core/cursor.h"
#include "sdp/lines/fmtp.h"

namespace sdp::gpmd {
// Also the id under which SdpRegGpmd registers the name "vbd".
enum : uint16_t { kVbd = 1 };  // Its value is a token of sdp::yes_no.
}

struct SdpGpmd {
  SdpNumOrToken stFormat;
  SdpValueKind enKind;  // Text or Record.
  // The members overlap, so read only the one enKind names, and clear stParams before turning a
  // text record into a list.
  union {
    SdpStr stText;
    SdpList<SdpFmtpParam> stParams;
  };
};

// Stops at the first registration that fails and returns its code. The letter case applies to the
// names and to the values yes and no.
uint32_t SdpRegGpmd(SdpCase letterCase);

uint32_t SdpGetMediaAttrGpmd(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpGpmd*& gpmd);
uint32_t SdpGetMediaAttrGpmdKind(const SdpPdu& pdu, uint16_t media, uint16_t index, SdpValueKind& kind);
uint32_t SdpGetMediaAttrGpmdStr(const SdpPdu& pdu, uint16_t media, uint16_t index, std::string_view& text);
uint32_t SdpGetMediaAttrGpmdCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count);
// Answers kSdpNotParsed for a record held as text.
uint32_t SdpGetMediaAttrGpmdParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                  const SdpFmtpParam*& param);
uint32_t SdpSetMediaAttrGpmd(SdpPdu& pdu, uint16_t media, SdpNumOrToken format, uint16_t* position = nullptr);
// Replaces a parameter list, if the record had one.
uint32_t SdpSetMediaAttrGpmdStr(SdpPdu& pdu, uint16_t media, std::string_view text, uint16_t* position = nullptr);
// `index` picks an existing a=gpmd, while `position` concerns the parameter within it.
uint32_t SdpSetMediaAttrGpmdParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                  uint16_t* position = nullptr);

uint32_t SdpGetMediaAttrMaxMptime(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                  const SdpSizedNum*& time);
// `position` concerns the attribute, `itemPosition` the time in its list.
uint32_t SdpSetMediaAttrMaxMptime(SdpPdu& pdu, uint16_t media, const SdpSizedNum& time, uint16_t* position = nullptr,
                                  uint16_t* itemPosition = nullptr);
