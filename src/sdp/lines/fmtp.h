// a=fmtp: a format, and its parameters either as text or as the items of the format's codec (sdp/codecs/). An a=fmtp
// is parsed only when its a=rtpmap stands before it. Accessors address it by media index and attribute index.
#pragma once

#include <span>

#include "sdp/lines/attribute_scope.h"

struct SdpFmtp {
  SdpNumOrToken stFormat;
  uint16_t usCodec;  // Of sdp::fmtp.
  union {
    SdpStr stText;  // For sdp::fmtp::kText.
    void* pvValue;  // Otherwise the codec's list, or null when there are no parameters.
  };
};

// A short row of numbers in one value, such as an AMR mode set or an H.263 picture size.
struct SdpNumbers {
  uint16_t usCount;
  const uint32_t* pulValues;

  static SdpNumbers Of(std::span<const uint32_t> values);
  std::span<const uint32_t> View() const { return {pulValues, usCount}; }
  uint32_t OwnTexts(SdpPool& pool);
};

// The item of every codec whose parameters are name=value pairs. An unregistered name has id 0, and the whole
// parameter as its text.
struct SdpFmtpParam {
  uint16_t usId;
  bool bEndsGroup;  // H.263 only: no "/" followed.
  SdpValueKind enKind;
  union {
    SdpStr stText;
    SdpToken stToken;
    uint32_t ulNumber;
    SdpNumbers stNumbers;  // SdpValueKind::Record.
  };

  static SdpFmtpParam Text(uint16_t id, std::string_view text) {
    return {id, false, SdpValueKind::Text, {.stText = SdpStr::Of(text)}};
  }
  static SdpFmtpParam Token(uint16_t id, uint16_t token) {
    return {id, false, SdpValueKind::Token, {.stToken = SdpToken::Of(token)}};
  }
  static SdpFmtpParam Number(uint16_t id, uint32_t number) {
    return {id, false, SdpValueKind::Number, {.ulNumber = number}};
  }
  static SdpFmtpParam Numbers(uint16_t id, std::span<const uint32_t> numbers) {
    return {id, false, SdpValueKind::Record, {.stNumbers = SdpNumbers::Of(numbers)}};
  }
  static SdpFmtpParam Bare(uint16_t id) { return {id, false, SdpValueKind::None, {.ulNumber = 0}}; }
  uint32_t OwnTexts(SdpPool& pool);
};

inline uint32_t SdpGetMediaDescAttrFmtp(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtp*& fmtp) {
  return sdp::GetAttrRecord(sdp::Attrs(pdu, media), index, sdp::attr::kFmtp, fmtp);
}

// `format` is the payload type or the format token.
uint32_t SdpGetMediaDescAttrFmtpEx(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& format, uint16_t& codec,
                                   const SdpFmtp*& fmtp);
uint32_t SdpGetMediaDescAttrFmtpType(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& format,
                                     uint16_t& codec);

// kSdpNotText when a codec holds the parameters.
uint32_t SdpGetMediaDescAttrFmtpStr(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& format,
                                    uint16_t& codec, std::string_view& text);
uint32_t SdpGetMediaDescAttrFmtpFmtKind(const SdpPdu& pdu, uint16_t media, uint16_t index, SdpFormatKind& kind);

// Succeeds without writing anything for a numeric format.
uint32_t SdpGetMediaDescAttrFmtpToken(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& token,
                                      uint16_t& codec);

uint32_t SdpGetFmtpCodecByPt(const SdpPdu& pdu, uint16_t media, uint16_t payloadType, uint16_t& codec);
uint32_t SdpGetFmtpCodecByToken(const SdpPdu& pdu, uint16_t media, uint16_t token, uint16_t& codec);

// These add an a=fmtp without parameters; the codec's setters then extend it at the index written to `position`.
uint32_t SdpAddMediaDescAttrFmtp(SdpPdu& pdu, uint16_t media, uint16_t codec, SdpNumOrToken format,
                                 uint16_t* position = nullptr, SdpFmtp** fmtp = nullptr);
inline uint32_t SdpSetMediaDescAttrFmtp(SdpPdu& pdu, uint16_t media, uint16_t payloadType, uint16_t codec,
                                        uint16_t* position = nullptr) {
  return SdpAddMediaDescAttrFmtp(pdu, media, codec, SdpNumOrToken::Number(payloadType), position);
}
inline uint32_t SdpSetMediaDescAttrFmtpTok(SdpPdu& pdu, uint16_t media, uint16_t token, uint16_t codec,
                                           uint16_t* position = nullptr) {
  return SdpAddMediaDescAttrFmtp(pdu, media, codec, SdpNumOrToken::Token(token), position);
}

uint32_t SdpSetMediaDescAttrFmtpStr(SdpPdu& pdu, uint16_t media, uint16_t payloadType, std::string_view text,
                                    uint16_t* position = nullptr);
uint32_t SdpSetMediaDescAttrFmtpTokStr(SdpPdu& pdu, uint16_t media, uint16_t token, std::string_view text,
                                       uint16_t* position = nullptr);

namespace sdp {

uint32_t GetFmtpItem(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t nth,
                     const void*& item);
uint32_t SetFmtpItem(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, void* item, uint16_t* position);

}  // namespace sdp

// The parameter list of any codec; kSdpWrongKind unless the attribute is a parsed a=fmtp of that codec. `Item` must be
// the codec's item type. The head item of an H.263 list is not counted.
uint32_t SdpGetFmtpValSetCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t& count);

template <class Item>
uint32_t SdpGetFmtpValSetItem(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t nth,
                              const Item*& item) {
  const void* found = nullptr;
  SIP_TRY(sdp::GetFmtpItem(pdu, media, index, codec, nth, found));
  item = static_cast<const Item*>(found);
  return kSdpOk;
}

template <class Item>
uint32_t SdpAddFmtpValSetItem(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, const Item& item,
                              uint16_t* position = nullptr) {
  Item* copy = nullptr;
  SIP_TRY(sdp::CloneRecord(*pdu.pstOwner, item, copy));
  return sdp::SetFmtpItem(pdu, media, index, codec, copy, position);
}
