/*
 * Reads and writes the plain values that lines and attributes are built from: numbers, words, free
 * text, sized numbers and times with a unit. A decoder advances the input cursor and fills its
 * output or the attribute; an encoder appends at the output cursor, and a few also write the
 * prefix or the line end. Many steps carry a failure code of their own, so that the code tells
 * which value or stage broke. Widths and time units are enumerators that decoders and encoders
 * translate by position in the same two small tables, so a change to a table alters both
 * directions.
 */
#include "sdp/core/values.h"

#include <algorithm>

using namespace sdp;

namespace {

constexpr uint32_t kBadAttrToken = 0x1F0B;
constexpr uint32_t kBadAttrNumber = 0x1F12;
constexpr uint32_t kBadAttrText = 0x1F15;
constexpr uint32_t kAttrTextNotCopied = 0x1F16;
constexpr uint32_t kNumberNotWritten = 0x200E;
constexpr uint32_t kTextNotWritten = 0x2010;
constexpr uint32_t kTokenNotWritten = 0x2013;
constexpr uint32_t kFieldNotWritten = 0x2014;
// A base rather than a code: SdpDecodeNumOrToken adds 1 for exhausted input, 2 for a bad number
// and 3 for a bad word.
constexpr uint32_t kNumOrTokenDecode = 0x5B00;
constexpr uint32_t kBadMptime = 0x5D09;
constexpr uint32_t kMptimeNotWritten = 0x5E0D;
constexpr uint32_t kBadTokenText = 0xAB00;

// Both start at the enumerator with the value 1.
constexpr std::array<uint32_t, 5> kWidthLimits = {UINT8_MAX, kMax12Bits, UINT16_MAX, kMax24Bits, UINT32_MAX};
constexpr std::string_view kUnitLetters = "dhms";

// The bounds are enforced while reading, and the attribute is set last, so a number that is
// malformed or out of range leaves it as it was.
uint32_t DecodeNumberValue(SdpCursor& in, SdpBase base, uint32_t min, uint32_t max, SdpAttr& attr) {
  uint32_t number = 0;
  SDP_STEP(in, kBadAttrNumber, SdpCursorReadUlBound(in, base, min, max, number));
  attr.SetNumber(number);
  return kSdpOk;
}

}  // namespace

uint32_t SdpDecodeTextLine(SdpCursor& in, SdpStr& text) {
  SDP_STEP(in, kSdpBadSyntax, ReadToLineEnd(in, text));
  return kSdpOk;
}

uint32_t SdpDecodeTextValue(SdpCursor& in, bool consumeLineEnd, SdpStr*& text) {
  SDP_STEP(in, kSdpBadSyntax, SdpCursorReadNewStr(in, chars::kByteString, until::kLineEnd, text));
  // Without consumeLineEnd the line end stays unread for the caller; with it, a missing line end
  // fails the call although the text has been read.
  SDP_CHECK(in, kSdpBadSyntax, !consumeLineEnd || in.AcceptLineEnd());
  return kSdpOk;
}

uint32_t SdpEncodeStr(const SdpStr& text, SdpCursor& out) { return WriteSteps(out, kSdpBadSyntax, text); }

uint32_t SdpEncodePrefixedText(std::string_view prefix, const SdpStr* text, SdpCursor& out) {
  if (text == nullptr) return kSdpOk;
  const char* const limit = PutLimit(out);
  char* const at = out.pcOutput + out.usOffset;
  // One check covers the whole line, so the writes below need none. The 2 is for CR and LF: a
  // prefix of 2 bytes and a text of 5 need 9. Without a limit or enough room, the checked Write
  // further down takes over.
  if (limit != nullptr && HasRoom(at, limit, prefix.size() + text->ulLen + 2)) {
    RoomWriter line(at);
    line.Put(prefix);
    line.Put(text->View());
    line.Put('\r', '\n');
    // RoomWriter moves a pointer of its own, so the cursor learns of the written bytes only here.
    out.usOffset = static_cast<uint16_t>(line.At() - out.pcOutput);
    return kSdpOk;
  }
  SDP_STEP(out, kSdpOutputFull, Write(out, prefix, *text, '\r', '\n'));
  return kSdpOk;
}

uint32_t SdpEncodeTextLine(SdpLevel level, SdpLine line, std::string_view text, SdpCursor& out) {
  if (text.empty()) return kSdpNoSuchItem;
  if (level == SdpLevel::Attr) return Write(out, ':', text);
  if (level == SdpLevel::Fmtp) return Write(out, ' ', text);
  // Attr and Fmtp have returned by now. The other levels up to Media start with a line letter, and
  // a higher one is refused before anything is written.
  if (level > SdpLevel::Media) return kSdpBadSyntax;
  SIP_TRY(SdpWriteLinePrefix(line, out));
  return Put(out, text);
}

uint32_t SdpWriteLinePrefix(SdpLine line, SdpCursor& out) {
  // Keeps the index inside kLineLetters. The letters i, c, b, k and a stand there twice, before
  // and after m, so the enumerator tells such lines apart and the letter does not.
  if (line < SdpLine::Version || line > SdpLine::MediaAttr) return kSdpBadSyntax;
  return Write(out, kLineLetters[Number(line)], '=');
}

uint32_t SdpDecodeVersion(SdpCursor& in, uint32_t& version) {
  if (const uint32_t result = ReadNumber(in, version); result != kSdpOk) return Fail(in, result, result);
  SDP_CHECK(in, kSdpBadSyntax, in.AcceptLineEnd());
  return kSdpOk;
}

uint32_t SdpEncodeVersion(uint32_t version, SdpCursor& out) { return Write(out, "v=", version, '\r', '\n'); }

uint32_t SdpDecodeNumOrToken(SdpCursor& in, SdpNumOrToken& value) {
  // Tested before the peek, so that the choice below rests on a character that exists.
  if (in.AtEnd()) return Fail(in, kNumOrTokenDecode + 1, kSdpEndOfText);
  // The first character alone decides. A word that begins with a digit is read as a number and not
  // looked up in SdpTable::Format. usValue holds the number or the word's id, so it means nothing
  // without enKind.
  if (SdpIsDigit(in.Peek())) {
    value.enKind = SdpFormatKind::Number;
    SDP_STEP(in, kNumOrTokenDecode + 2, ReadNumber(in, value.usValue));
  } else {
    value.enKind = SdpFormatKind::Token;
    SDP_STEP(in, kNumOrTokenDecode + 3,
             ReadTokenId(in, chars::kToken, until::kSpaceOrLineEnd, SdpTable::Format, value.usValue));
  }
  return kSdpOk;
}

uint32_t SdpEncodeNumOrToken(const SdpNumOrToken& value, SdpCursor& out) { return Put(out, value); }

uint32_t SdpDecodeAttrNum(SdpCursor& in, SdpAttr& attr) {
  return DecodeNumberValue(in, SdpBase::Decimal, 0, UINT32_MAX, attr);
}

uint32_t SdpDecodeAttrHex(SdpCursor& in, SdpAttr& attr) {
  return DecodeNumberValue(in, SdpBase::Hex, 0, UINT32_MAX, attr);
}

uint32_t SdpDecodeAttrNumRange(SdpCursor& in, uint32_t min, uint32_t max, SdpAttr& attr) {
  return DecodeNumberValue(in, SdpBase::Automatic, min, max, attr);
}

uint32_t SdpDecodeAttrText(SdpCursor& in, SdpAttr& attr) {
  std::string_view line;
  SdpStr text{};
  SDP_STEP(in, kBadAttrText, SdpCursorReadLine(in, chars::kByteString, line));
  // The line is only a view, so the text is copied to the cursor's pool before the attribute takes
  // it. Reading and copying fail with different codes.
  SDP_STEP(in, kAttrTextNotCopied, SdpPoolStrCopy(in.Pool(), line, text));
  attr.SetText(text);
  return kSdpOk;
}

uint32_t SdpDecodeAttrTokenText(SdpCursor& in, SdpAttr& attr) {
  SdpToken word{};
  SDP_STEP(in, kBadTokenText,
           SdpDecodeToken(in, chars::kToken, until::kLineEnd, SdpTable::MediaId, SdpUnknown::Keep, word));
  if (word.IsKnown()) return kSdpBadArgument;  // A registered word has no text to keep.
  attr.SetText(word.stText);
  return kSdpOk;
}

uint32_t SdpDecodeAttrToken(SdpCursor& in, SdpTable table, SdpToken& token) {
  SDP_STEP(in, kBadAttrToken, SdpDecodeToken(in, chars::kAny, until::kLineEnd, table, SdpUnknown::Keep, token));
  return kSdpOk;
}

uint32_t SdpEncodeAttrNum(uint32_t number, SdpCursor& out) { return WriteSteps(out, kNumberNotWritten, number); }
// Differs from SdpEncodeAttrNum only in the failure code, which it shares with the hexadecimal
// encoder.
uint32_t SdpEncodeAttrNumU(uint32_t number, SdpCursor& out) { return WriteSteps(out, kFieldNotWritten, number); }
uint32_t SdpEncodeAttrHex(uint32_t number, SdpCursor& out) { return WriteSteps(out, kFieldNotWritten, Hex{number}); }
uint32_t SdpEncodeAttrText(const SdpStr& text, SdpCursor& out) { return WriteSteps(out, kTextNotWritten, text); }

uint32_t SdpEncodeAttrToken(SdpTable table, const SdpToken& token, SdpCursor& out) {
  return WriteSteps(out, kTokenNotWritten, Name(table, token));
}

uint32_t SdpDecodeSizedNum(SdpCursor& in, SdpBase base, uint32_t min, uint32_t max, SdpSizedNum& number) {
  if (min >= max) return kSdpBadArgument;
  if (in.Accept('-')) {
    number = {SdpNumWidth::Absent, 0};
    // A lone "-" stands for an absent number, while "-5" or "-a" is a mismatch whatever the base.
    // The "-" is consumed and the number marked absent in both cases.
    return SdpIsHexDigit(in.Peek()) ? kSdpMismatch : kSdpOk;
  }
  SIP_TRY(SdpCursorReadUlRange(in, base, min, max, number.ulValue));
  // The width comes from `max`, not from the number read: 5 read with a `max` of UINT16_MAX is
  // found at index 2 and gets the enumerator 3. A `max` of 1000 is no width's limit and is
  // refused, though the number has been read by then.
  const auto limit = std::find(kWidthLimits.begin(), kWidthLimits.end(), max);
  if (limit == kWidthLimits.end()) return kSdpBadArgument;
  number.enWidth = static_cast<SdpNumWidth>(limit - kWidthLimits.begin() + 1);
  return kSdpOk;
}

uint32_t SdpEncodeSizedNum(SdpCursor& out, const SdpSizedNum& number, SdpNumStyle style) {
  if (number.enWidth == SdpNumWidth::Absent) return Put(out, '-');
  // Undoes the + 1 of the decoder. An enumerator of 0 would wrap to a huge value and fail the size
  // test, which must therefore come before the lookup. At index 1 the limit is 0xFFF, so 0x1000 is
  // refused rather than cut.
  const size_t width = Number(number.enWidth) - size_t{1};
  if (width >= kWidthLimits.size() || number.ulValue > kWidthLimits[width]) return kSdpBadArgument;
  switch (style) {
    case SdpNumStyle::Decimal: return Put(out, number.ulValue);
    case SdpNumStyle::Hex: return Put(out, Hex{number.ulValue});
    case SdpNumStyle::PrefixedHex: return Write(out, "0x", Hex{number.ulValue});
  }
  return kSdpOk;
}

uint32_t SdpDecodeTypedTime(SdpCursor& in, SdpTypedTime& time) {
  time.bNegative = in.Accept('-');
  SIP_TRY(ReadNumber(in, time.ulValue));
  // The digits must be followed by something, if only a line end; input that stops right after
  // them is reported as ended, with the sign and value already stored.
  if (in.AtEnd()) return kSdpEndOfText;
  time.enUnit = SdpTimeUnit::Seconds;
  // "-1h" gives bNegative, 1 and the unit 2, as h has index 1. Any other character stays unread
  // and the unit remains seconds.
  if (const size_t unit = kUnitLetters.find(in.Peek()); unit != kUnitLetters.npos) {
    time.enUnit = static_cast<SdpTimeUnit>(unit + 1);
    ++in.usOffset;
  }
  return kSdpOk;
}

uint32_t SdpEncodeTypedTime(const SdpTypedTime& time, SdpCursor& out) {
  if (time.bNegative) SIP_TRY(Put(out, '-'));
  SIP_TRY(Put(out, time.ulValue));
  if (time.enUnit == SdpTimeUnit::None) return kSdpOk;
  // Units 1 to 4 pick the letters at 0 to 3, and the bound keeps the index within them. The sign
  // and digits are already in the output when a unit is refused.
  return time.enUnit <= SdpTimeUnit::Seconds ? Put(out, kUnitLetters[Number(time.enUnit) - 1]) : kSdpBadSyntax;
}

// Each item may be a number or "-", so "20 - 30" holds an absent entry in the middle. The bound
// UINT32_MAX gives every number the widest width.
uint32_t sdp::DecodeMptime(SdpCursor& in, SdpList<SdpSizedNum>& times) {
  const auto decodeTime = [](SdpCursor& from, SdpSizedNum& time) {
    return SdpDecodeSizedNum(from, SdpBase::Automatic, 0, UINT32_MAX, time);
  };
  SDP_STEP(in, kBadMptime, SdpDecodeAttrList(in, times, " ", decodeTime));
  return kSdpOk;
}

uint32_t sdp::EncodeMptime(const SdpList<SdpSizedNum>& times, SdpCursor& out) {
  SDP_STEP(out, kMptimeNotWritten, SdpEncodeAttrList(times, " ", kPutItem, out));
  return kSdpOk;
}
