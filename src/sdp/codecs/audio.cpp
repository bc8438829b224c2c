// RED, telephone events, iLBC, G.719 and G.722.1.
#include "sdp/codecs/audio.h"

#include "sdp/codecs/parameters.h"
#include "sdp/core/pdu.h"

using namespace sdp;

namespace {

// RED has no encode base, because EncodeRed hands back the list helper's result as it is.
constexpr uint32_t kRedDecode = 0xC700;
constexpr uint32_t kDtmfDecode = 0x4D00;
constexpr uint32_t kDtmfEncode = 0x4E00;
constexpr uint32_t kIlbcDecode = 0xC900;
constexpr uint32_t kIlbcEncode = 0xCA00;
constexpr uint32_t kG719Decode = 0xEF00;
constexpr uint32_t kG719Encode = 0xF000;
constexpr uint32_t kG7221Decode = 0xFB00;
constexpr uint32_t kG7221Encode = 0xFC00;
constexpr uint32_t kUnknownNotSet = 259;

// <payload type> *("/" <payload type>)
uint32_t DecodeRed(SdpCursor& in, SdpFmtp& record) {
  SDP_STEP(in, kRedDecode, SdpDecodeFmtpList<SdpNumOrToken>(in, fmtp::kRed, "/", SdpDecodeNumOrToken, record));
  return kSdpOk;
}

uint32_t EncodeRed(const SdpFmtp& record, SdpCursor& out) {
  return SdpEncodeFmtpList<SdpNumOrToken>(record, "/", SdpEncodeNumOrToken, out);
}

// <event>["-" <event>]
uint32_t DecodeEvents(SdpCursor& in, SdpDtmfParam& param) {
  SdpDtmfRange& events = param.stEvents;
  if (const uint32_t result = ReadNumber(in, events.ulFirst); result != kSdpOk) {
    // A word that is not a number is kept only where the instance keeps unknown ones. Elsewhere
    // the number reader's result is passed on as the cause.
    if (!in.stCtx.bKeepUnknown) return Fail(in, kDtmfDecode + 4, result);
    // This branch does not set enKind, so the item must arrive with it zero, which is
    // SdpDtmfKind::Text. stText lies over stEvents in the union, so the events mean nothing from
    // here on.
    SDP_STEP(in, kDtmfDecode + 3, SdpCursorReadStr(in, chars::kByteString, until::kCommaOrLineEnd, param.stText));
    return kSdpOk;
  }
  // A dash right behind the first number makes a range: "0-15" gives 0 and 15, while "16" is an
  // event and ulLast is not written. The comma of "0-15,66" is left to DecodeDtmf, which splits
  // the list there.
  param.enKind = in.Accept('-') ? SdpDtmfKind::Range : SdpDtmfKind::Event;
  if (param.enKind == SdpDtmfKind::Event) return kSdpOk;
  SDP_STEP(in, kDtmfDecode + 1, ReadNumber(in, events.ulLast));
  // Equal ends pass, so "5-5" is a range of one event, but "15-0" is refused.
  SDP_CHECK(in, kDtmfDecode + 2, events.ulFirst <= events.ulLast);
  return kSdpOk;
}

// Texts and single events leave early, so whatever remains is written as a range. Its ends are
// compared again because the item may come from SdpSetMediaAttrFmtpDtmfParam, which does not
// compare them.
uint32_t EncodeEvents(const SdpDtmfParam& param, SdpCursor& out) {
  const SdpDtmfRange& events = param.stEvents;
  if (param.enKind == SdpDtmfKind::Text) return WriteSteps(out, kDtmfEncode + 3, param.stText);
  if (param.enKind == SdpDtmfKind::Event) return WriteSteps(out, kDtmfEncode, events.ulFirst);
  SDP_CHECK(out, kDtmfEncode + 1, events.ulFirst <= events.ulLast);
  SDP_STEP(out, kDtmfEncode + 2, Write(out, events.ulFirst, '-', events.ulLast));
  return kSdpOk;
}

// Writes one item straight into memory and returns the place behind it. It answers nullptr, with
// nothing written, for a text, for a range whose ends are reversed and when room is short.
char* PutEvents(const SdpDtmfParam& param, char* at, const char* limit, const SdpCursor&) {
  const SdpDtmfRange& events = param.stEvents;
  const bool range = param.enKind == SdpDtmfKind::Range;
  // Room is asked for once, for the longest case of two numbers and a dash, so the pieces below
  // need no test of their own. A short event near the limit can therefore be turned down although
  // it would fit.
  if ((!range && param.enKind != SdpDtmfKind::Event) || (range && events.ulFirst > events.ulLast) ||
      !HasRoom(at, limit, 2 * kMostDecimalDigits + sizeof('-'))) {
    return nullptr;
  }
  RoomWriter piece(at);
  piece.Put(events.ulFirst);
  if (range) {
    piece.Put('-');
    piece.Put(events.ulLast);
  }
  return piece.At();
}

char* PutDtmf(const SdpFmtp& record, char* at, const char* limit, const SdpCursor& out) {
  return PutList(ItemsOf<SdpDtmfParam>(record), ',', PutEvents, at, limit, out);
}

// DecodeEvents sees one item at a time, so a list may mix events, ranges and kept texts.
uint32_t DecodeDtmf(SdpCursor& in, SdpFmtp& record) {
  return DecodeFmtpItems<SdpDtmfParam>(in, record, {","}, DecodeEvents);
}

uint32_t EncodeDtmf(const SdpFmtp& record, SdpCursor& out) {
  return SdpEncodeFmtpList<SdpDtmfParam>(record, ",", EncodeEvents, out);
}

constexpr Param kIlbcParams[] = {
    {ilbc::kMode, "mode", form::NumericOrWhole(UINT16_MAX), kIlbcDecode + 1, kIlbcEncode + 2},
};

constexpr ParamCodec kIlbc = {
    .usCodec = fmtp::kIlbc,
    .enNames = SdpTable::IlbcParam,
    .params = kIlbcParams,
    .stOther = OtherParam(kIlbcDecode + 2, kIlbcEncode + 3),
    .bWholeKeepsBlanks = true,
    .ulBadName = kIlbcDecode,
    .ulNameNotWritten = kIlbcEncode,
    .ulUnknownNotSet = kIlbcEncode + 1,
    .ulEmptyTextNotSet = kIlbcEncode + 2,
};

// G.719 and G.722.1 allow blanks around "=", and keep as text whatever is not just a number.
uint32_t ReadSpacedNumber(SdpCursor& in, const ParamCodec&, const Param&, SdpFmtpParam& param) {
  // kKeepWhole is not a failure: it asks the caller to keep the parameter as text, so a missing
  // "=" does not reject the line here.
  if (SdpCursorExpectChar(in, '=') != kSdpOk) return kKeepWhole;
  in.SkipBlanks();
  if (ReadNumber(in, param.ulNumber) != kSdpOk) return kKeepWhole;
  in.SkipBlanks();
  // The number must be all there is. "bitrate = 24000 ;" gives 24000, but the x in
  // "bitrate=24000x" turns the parameter into text, although ulNumber is already written.
  return in.Peek() == ';' || in.AtLineEnd() ? kSdpOk : kKeepWhole;
}

// A missing "=" takes the row's code and unreadable text the one after it. With the row that
// SpacedCodec builds for G.719 these are 0xEF01 and 0xEF02, and the second is also its ulBadWhole.
uint32_t ReadSpacedText(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  SDP_STEP(in, row.ulDecodeCode, SdpCursorExpectChar(in, '='));
  in.SkipBlanks();
  SDP_STEP(in, row.ulDecodeCode + 1, SdpCursorReadStr(in, chars::kByteString, codec.stValueEnds, param.stText));
  return kSdpOk;
}

// ReadSpacedNumber does not look at its row, so that reader would not apply a narrower range given
// here.
constexpr ValueForm kSpacedNumber = form::Numeric(0, UINT32_MAX, ReadSpacedNumber);

// Blank and tab end a name because blanks may stand before "=". Without them "bitrate = 24000"
// would give a name with a blank at its end, which matches no row.
constexpr ParamCodec SpacedCodec(uint16_t codec, SdpTable names, std::span<const Param> params, uint32_t decode,
                                 uint32_t encode) {
  return {
      .usCodec = codec,
      .enNames = names,
      .params = params,
      .stOther = OtherParam(decode + 1, encode + 4, form::Text(chars::kByteString, ReadSpacedText)),
      .ulNameClass = chars::kByteString,
      .stNameEnds = " \t=;\r\n",
      .bWholeKeepsBlanks = true,
      .ulBadName = decode,
      .ulBadWhole = decode + 2,
      .ulNameNotWritten = encode + 1,
      .ulUnknownNotSet = kUnknownNotSet,
      .ulEmptyTextNotSet = kSdpBadArgument,
  };
}

// The rows can share the code of a bad name, since ReadSpacedNumber takes no code from its row.
constexpr Param kG719Params[] = {
    {g719::kInterleaving, "interleaving", kSpacedNumber, kG719Decode, kG719Encode + 3},
    {g719::kCbr, "CBR", kSpacedNumber, kG719Decode, kG719Encode + 3},
    {g719::kMaxRed, "max-red", kSpacedNumber, kG719Decode, kG719Encode + 3},
};
constexpr Param kG7221Params[] = {
    {g7221::kBitrate, "bitrate", kSpacedNumber, kG7221Decode, kG7221Encode + 3},
};

constexpr ParamCodec kG719 = SpacedCodec(fmtp::kG719, SdpTable::G719Param, kG719Params, kG719Decode, kG719Encode);
constexpr ParamCodec kG7221 = SpacedCodec(fmtp::kG7221, SdpTable::G7221Param, kG7221Params, kG7221Decode, kG7221Encode);

// Binds the table at compile time, which leaves the plain decoder signature of cursor and record
// that registration needs.
template <const ParamCodec& codec>
uint32_t DecodeSpaced(SdpCursor& in, SdpFmtp& record) {
  return DecodeParams(in, codec, record, {" ;"});
}

}  // namespace

// Registers the codec but no encoding word, as does SdpRegDtmf. The functions after them register
// their word first.
uint32_t SdpRegRed() { return RegisterFmtpCodec(Codec<DecodeRed, EncodeRed>(fmtp::kRed), {encoding::kRed}); }

uint32_t SdpRegDtmf(SdpCase) {
  return RegisterFmtpCodec(Codec<DecodeDtmf, EncodeDtmf, PutDtmf>(fmtp::kDtmf),
                           {encoding::kTelephoneEvent, encoding::kTone});
}

uint32_t SdpRegiLBC(SdpCase letterCase) {
  SIP_TRY(RegisterWord(SdpTable::Encoding, {"iLBC", encoding::kIlbc}, letterCase));
  // No decoder or encoder is named here, so the template's defaults work from the kIlbc table.
  return RegisterParamCodec<kIlbc>(letterCase, {encoding::kIlbc});
}

uint32_t SdpRegG719(SdpCase letterCase) {
  SIP_TRY(RegisterWord(SdpTable::Encoding, {"G719", encoding::kG719}, letterCase));
  return RegisterParamCodec<kG719, DecodeSpaced<kG719>>(letterCase, {encoding::kG719});
}

uint32_t SdpRegG7221(SdpCase letterCase) {
  SIP_TRY(RegisterWord(SdpTable::Encoding, {"G7221", encoding::kG7221}, letterCase));
  return RegisterParamCodec<kG7221, DecodeSpaced<kG7221>>(letterCase, {encoding::kG7221});
}

uint32_t SdpSetMediaAttrFmtpRedParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpNumOrToken& param,
                                     uint16_t* position) {
  // An invalid item is refused before the PDU is touched.
  return param.IsValid() ? SdpAddFmtpValSetItem(pdu, media, index, fmtp::kRed, param, position) : kSdpBadArgument;
}

uint32_t SdpSetMediaAttrFmtpDtmfParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpDtmfParam& param,
                                      uint16_t* position) {
  // Mirrors the test in DecodeEvents: a text can be set only where decoding would keep one too.
  if (param.enKind == SdpDtmfKind::Text && !KeepsUnknown(pdu)) return kDtmfEncode + 1;
  return SdpAddFmtpValSetItem(pdu, media, index, fmtp::kDtmf, param, position);
}

uint32_t SdpSetMediaAttrFmtpiLBCParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                      uint16_t* position) {
  return AddParam(pdu, media, index, kIlbc, param, position);
}

uint32_t SdpSetMediaAttrFmtpG719Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                      uint16_t* position) {
  return AddParamOrReplaceFirst(pdu, media, index, kG719, param, position);
}

uint32_t SdpSetMediaAttrFmtpG7221Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                       uint16_t* position) {
  return AddParamOrReplaceFirst(pdu, media, index, kG7221, param, position);
}
