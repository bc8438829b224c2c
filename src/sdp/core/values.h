// Codecs of plain values, shared by the line and attribute modules. Encoders write the value only.
#pragma once

#include "sdp/core/codec.h"

// The rest of the line, which must not be empty. SdpDecodeTextValue creates the string when there is none.
uint32_t SdpDecodeTextLine(SdpCursor& in, SdpStr& text);
uint32_t SdpDecodeTextValue(SdpCursor& in, bool consumeLineEnd, SdpStr*& text);
uint32_t SdpEncodeStr(const SdpStr& text, SdpCursor& out);

// A whole line; nothing for a null text.
uint32_t SdpEncodePrefixedText(std::string_view prefix, const SdpStr* text, SdpCursor& out);

// An unparsed value behind the prefix of its level: the line's letter and "=", ":" or a space.
uint32_t SdpEncodeTextLine(SdpLevel level, SdpLine line, std::string_view text, SdpCursor& out);
uint32_t SdpWriteLinePrefix(SdpLine line, SdpCursor& out);

// Unlike the other line codecs, these two take in the line end.
uint32_t SdpDecodeVersion(SdpCursor& in, uint32_t& version);
uint32_t SdpEncodeVersion(uint32_t version, SdpCursor& out);

uint32_t SdpDecodeNumOrToken(SdpCursor& in, SdpNumOrToken& value);
uint32_t SdpEncodeNumOrToken(const SdpNumOrToken& value, SdpCursor& out);

uint32_t SdpDecodeAttrNum(SdpCursor& in, SdpAttr& attr);
uint32_t SdpDecodeAttrHex(SdpCursor& in, SdpAttr& attr);
uint32_t SdpDecodeAttrNumRange(SdpCursor& in, uint32_t min, uint32_t max, SdpAttr& attr);  // In SdpBase::Automatic.
uint32_t SdpDecodeAttrText(SdpCursor& in, SdpAttr& attr);
uint32_t SdpDecodeAttrTokenText(SdpCursor& in, SdpAttr& attr);  // A text of token characters.
uint32_t SdpDecodeAttrToken(SdpCursor& in, SdpTable table, SdpToken& token);
uint32_t SdpEncodeAttrNum(uint32_t number, SdpCursor& out);
uint32_t SdpEncodeAttrNumU(uint32_t number, SdpCursor& out);
uint32_t SdpEncodeAttrHex(uint32_t number, SdpCursor& out);
uint32_t SdpEncodeAttrText(const SdpStr& text, SdpCursor& out);
uint32_t SdpEncodeAttrToken(SdpTable table, const SdpToken& token, SdpCursor& out);

enum class SdpNumStyle : uint16_t { Decimal = 10, Hex = 16, PrefixedHex = 22 };

// `max` must be the largest value of a width, and decides the width.
uint32_t SdpDecodeSizedNum(SdpCursor& in, SdpBase base, uint32_t min, uint32_t max, SdpSizedNum& number);
uint32_t SdpEncodeSizedNum(SdpCursor& out, const SdpSizedNum& number, SdpNumStyle style);

// A time without a unit is read as seconds, and so written back with "s".
uint32_t SdpDecodeTypedTime(SdpCursor& in, SdpTypedTime& time);
uint32_t SdpEncodeTypedTime(const SdpTypedTime& time, SdpCursor& out);

namespace sdp {

// The letters of the lines, by SdpLine.
constexpr std::string_view kLineLetters = " vosiuepcbtrzkamicbka";

constexpr uint32_t kMax12Bits = 0xFFF;
constexpr uint32_t kMax24Bits = 0xFFFFFF;

// The value of a=mptime and a=maxmptime.
uint32_t DecodeMptime(SdpCursor& in, SdpList<SdpSizedNum>& times);
uint32_t EncodeMptime(const SdpList<SdpSizedNum>& times, SdpCursor& out);

// A known word becomes the attribute's token, an unknown one its text.
inline void SetTokenOrText(SdpAttr& attr, const SdpToken& word) {
  word.IsKnown() ? attr.SetToken(word.usId) : attr.SetText(word.stText);
}

// The rest of the line as one word. An unknown one is kept as text if the instance keeps unknown words.
template <SdpTable table, uint32_t code>
uint32_t DecodeTokenValue(SdpCursor& in, SdpAttr& attr) {
  SdpToken word{};
  SDP_STEP(in, code, SdpDecodeToken(in, chars::kAny, until::kLineEnd, table, SdpUnknown::ByOption, word));
  SetTokenOrText(attr, word);
  return kSdpOk;
}

// The encoder of a token-valued attribute.
template <SdpTable table, uint32_t code>
uint32_t EncodeTokenValue(uint16_t token, SdpCursor& out) {
  SDP_STEP(out, code, SdpEncodeAttrToken(table, SdpToken::Of(token), out));
  return kSdpOk;
}

template <SdpTable table, uint32_t decodeCode, uint32_t encodeCode>
constexpr CodecRow WordAttr(uint16_t id) {
  return AttrCodec<DecodeTokenValue<table, decodeCode>, EncodeTokenValue<table, encodeCode>>(id);
}

// A value of token characters; blanks after it are skipped.
template <uint32_t code>
uint32_t DecodeIdentifier(SdpCursor& in, SdpStr& text) {
  SDP_STEP(in, code, SdpCursorReadStr(in, chars::kToken, until::kSpaceOrLineEnd, text));
  in.SkipBlanks();
  return kSdpOk;
}

}  // namespace sdp

// The value of a list-valued attribute.
template <class Item, class Decode>
uint32_t SdpDecodeAttrList(SdpCursor& in, SdpList<Item>& list, std::string_view separator, Decode decode) {
  constexpr uint32_t kBadList = 0x1F04;
  SDP_STEP(in, kBadList, SdpDecodeListSep(in, list, separator, decode));
  return kSdpOk;
}

template <class Item, class Encode>
uint32_t SdpEncodeAttrList(const SdpList<Item>& list, std::string_view separator, Encode encode, SdpCursor& out) {
  return SdpEncodeList(list, {separator}, encode, out);
}
