/*
 * Reads, writes and edits fmtp attributes, whose parameters take a form that depends on the codec
 * of their format. The decoder finds the codec from the attributes before the line and hands the
 * rest to that codec's decoder, or keeps it as text when there is none. A record thus holds either
 * text or a value, and usCodec tells which; a value may be missing. To build one by hand,
 * SdpAddMediaDescAttrFmtp creates the record and SetFmtpItem then puts items into its list, while
 * GetFmtpItem and SdpGetFmtpValSetCount read that list with the same numbering.
 */
#include "sdp/lines/fmtp.h"

#include <algorithm>

#include "sdp/core/values.h"
#include "sdp/lines/fmtp_list.h"
#include "sdp/lines/line_codecs.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0x2700;
constexpr uint32_t kEncode = 0x2800;

const SdpCodec& CodecOf(uint16_t id) { return SdpCodecOf(SdpLevel::Fmtp, id); }

uint32_t DecodeFormat(SdpCursor& in, SdpNumOrToken& format) {
  if (in.AtEnd()) return Fail(in, kDecode + 1, kSdpEndOfText);
  // The usual payload type, read here; a number that fails is read again below, to report it as it always was.
  if (uint16_t payloadType = 0; SdpIsDigit(in.Peek()) && ReadNumber(in, payloadType) == kSdpOk) {
    format = SdpNumOrToken::Number(payloadType);
    return kSdpOk;
  }
  // The code tells whether a number or a word was expected, and has to be chosen before the read
  // moves the cursor.
  const uint32_t code = SdpIsDigit(in.Peek()) ? kDecode + 2 : kDecode + 3;
  SDP_STEP(in, code, SdpDecodeNumOrToken(in, format));
  return kSdpOk;
}

// <format> <format specific parameters>
uint32_t DecodeFmtp(SdpCursor& in, SdpFmtp& record) {
  SIP_TRY(DecodeFormat(in, record.stFormat));
  in.SkipBlanks();
  // A view of the items decoded so far, with the current index as its count: the fmtp at index 3
  // sees items 0 to 2. An rtpmap that follows its fmtp line is therefore not found here.
  const SdpAttrList linesBefore{{in.stCtx.usItemIndex, in.stCtx.usItemIndex, in.stCtx.ppvItems}};
  SdpGetFmtpCodec(linesBefore, record.stFormat, record.usCodec);
  if (in.AtLineEnd()) {
    // Any codec but "text" says that there are no parameters to write back.
    if (record.usCodec == fmtp::kText) record.usCodec = fmtp::kH261;
    return kSdpOk;
  }
  // Once a codec has a decoder its result is final, and parameters that it rejects are not kept as
  // text instead.
  if (const SdpDecodeFn decode = CodecOf(record.usCodec).pfnDecode) return decode(in, &record);
  record.usCodec = fmtp::kText;
  return SdpDecodeTextLine(in, record.stText);
}

uint32_t EncodeFmtp(const SdpFmtp& record, SdpCursor& out) {
  // The format comes first for text and values alike; the two codes tell whether a number or
  // another kind failed.
  SDP_STEP(out, record.stFormat.enKind == SdpFormatKind::Number ? kEncode : kEncode + 2, Put(out, record.stFormat));
  if (record.usCodec == fmtp::kText) return WriteSteps(out, kEncode + 3, ' ', record.stText);
  // Ends the line after the format without a trailing space. DecodeFmtp relies on this for a line
  // without parameters, which it marks with a codec other than text.
  if (record.pvValue == nullptr) return kSdpOk;
  // The table of the output context is consulted here, whereas DecodeFmtp takes its codec straight
  // from the common table.
  const SdpEncodeFn encode = SdpFmtpCodecOf(out.stCtx.pstFmtpCodecs, record.usCodec).pfnEncode;
  if (encode == nullptr) return kSdpNoCodec;
  SDP_STEP(out, kEncode + 1, Put(out, ' '));
  SDP_STEP(out, kEncode + 6, encode(&record, out));
  return kSdpOk;
}

// What follows the format, " " and the value, with the codec's put, which it calls last.
char* PutValue(const SdpFmtp& record, const SdpCodec& codec, char* at, const char* limit, const SdpCursor& out) {
  // In C++ a character literal has size 1, so this asks for one byte. The space may already be
  // written when the codec's put gives up, but the cursor is const here and does not move past it.
  if (!HasRoom(at, limit, sizeof(' ')) || codec.pfnPut == nullptr) return nullptr;
  *at = ' ';
  return codec.pfnPut(&record, at + 1, limit, out);
}

char* PutTextValue(const SdpFmtp& record, char* at, const char* limit) {
  // One test covers the space and the whole text, so a text of 10 characters needs 11 bytes; the
  // writes below are not checked again.
  if (!HasRoom(at, limit, sizeof(' ') + record.stText.ulLen)) return nullptr;
  RoomWriter value(at);
  value.Put(' ');
  value.Put(record.stText.View());
  return value.At();
}

// Follows the same branches as EncodeFmtp, and the two must stay in step. Null means that the line
// could not be written this way, not that the record is wrong.
char* PutFmtp(const SdpFmtp& record, char* at, const char* limit, const SdpCursor& out) {
  at = PutFormat(record.stFormat, at, limit, out);
  if (at == nullptr) return nullptr;
  if (record.usCodec == fmtp::kText) return PutTextValue(record, at, limit);
  if (record.pvValue == nullptr) return at;
  const SdpCodec* codec = SdpKeptFmtpCodec(out.stCtx.pstFmtpCodecs, record.usCodec);
  return PutValue(record, codec != nullptr ? *codec : SdpCodecOf(SdpLevel::Fmtp, record.usCodec), at, limit, out);
}

uint32_t CodecOfFormat(const SdpPdu& pdu, uint16_t media, SdpNumOrToken format, uint16_t& codec) {
  const SdpAttrList* attrs = Attrs(pdu, media);
  // The count is tested before the list is dereferenced. Unlike DecodeFmtp, this searches the
  // whole list, so an rtpmap placed after the fmtp line counts too.
  return SdpListGetCount(attrs) != 0 ? SdpGetFmtpCodec(*attrs, format, codec) : kSdpNoSuchItem;
}

uint32_t AddTextFmtp(SdpPdu& pdu, uint16_t media, SdpNumOrToken format, std::string_view text, uint16_t* position) {
  SdpFmtp* record = nullptr;
  SIP_TRY(SdpAddMediaDescAttrFmtp(pdu, media, fmtp::kText, format, position, &record));
  return CopyRecord(*pdu.pstOwner, record->stText, SdpStr::Of(text));
}

// Here every failure to find the record counts as its being of the wrong kind.
uint32_t FindList(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, SdpFmtp*& record) {
  // Text records have no item list, so they are refused before the search.
  return codec != fmtp::kText && FindFmtp(pdu, media, index, codec, record) == kSdpOk ? kSdpOk : kSdpWrongKind;
}

// The head of an H.263 list is hidden, unless it is all that the list holds: it may be a command.
uint16_t HiddenItems(uint16_t codec, const SdpAnyList& list, uint16_t nth) {
  // Relies on the H.263 ids being adjacent: an id added between these two is treated as headed.
  // With three items, nth 0 is slot 1 and nth 1 is slot 2. With a single item nth 0 is slot 0, so
  // the head itself is shown.
  const bool headed = codec >= fmtp::kH263 && codec <= fmtp::kH263v2000;
  return headed && (nth > 0 || list.usCount > 1) ? 1 : 0;
}

}  // namespace

uint32_t sdp::RegisterFmtpAttribute() {
  return RegisterCodecs(SdpLevel::Attr, {AttrCodec<DecodeFmtp, EncodeFmtp, PutFmtp>(attr::kFmtp)});
}

SdpNumbers SdpNumbers::Of(std::span<const uint32_t> values) {
  // Only points at the caller's numbers, which must live until OwnTexts has copied them. The count
  // is cut to 16 bits, so of 70000 values the first 65535 are used.
  return {static_cast<uint16_t>(std::min<size_t>(values.size(), UINT16_MAX)), values.data()};
}

uint32_t SdpNumbers::OwnTexts(SdpPool& pool) {
  // Taken before the pointer is cleared, as the view is made from it. Three numbers make a copy of
  // 12 bytes.
  const std::span<const uint32_t> values = View();
  pulValues = nullptr;
  if (values.empty()) return kSdpOk;
  void* copy = SdpPoolAlloc(pool, values.size_bytes());
  if (copy == nullptr) return kSdpNoMemory;
  pool.pfnCopy(copy, values.size_bytes(), values.data(), values.size_bytes());
  pulValues = static_cast<const uint32_t*>(copy);
  return kSdpOk;
}

uint32_t SdpFmtpParam::OwnTexts(SdpPool& pool) {
  // Copies only the member that the kind selects, since the others hold nothing that belongs to
  // the value. A Record here means a list of numbers.
  switch (enKind) {
    case SdpValueKind::Text: return stText.OwnTexts(pool);
    case SdpValueKind::Token: return stToken.OwnTexts(pool);
    case SdpValueKind::Record: return stNumbers.OwnTexts(pool);
    default: return kSdpOk;
  }
}

uint32_t SdpGetMediaDescAttrFmtpEx(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& format, uint16_t& codec,
                                   const SdpFmtp*& fmtp) {
  SIP_TRY(SdpGetMediaDescAttrFmtp(pdu, media, index, fmtp));
  if (!fmtp->stFormat.IsValid()) return kSdpWrongKind;
  // Holds a payload type or a token id alike; SdpGetMediaDescAttrFmtpFmtKind tells which of the
  // two it is.
  format = fmtp->stFormat.usValue;
  codec = fmtp->usCodec;
  return kSdpOk;
}

uint32_t SdpGetMediaDescAttrFmtpType(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& format,
                                     uint16_t& codec) {
  const SdpFmtp* record = nullptr;
  return SdpGetMediaDescAttrFmtpEx(pdu, media, index, format, codec, record);
}

uint32_t SdpGetMediaDescAttrFmtpStr(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& format,
                                    uint16_t& codec, std::string_view& text) {
  const SdpFmtp* record = nullptr;
  SIP_TRY(SdpGetMediaDescAttrFmtpEx(pdu, media, index, format, codec, record));
  // Format and codec are already set at this point, so a caller that gets kSdpNotText can still
  // use them. On success the text is a view into the record, not a copy.
  if (codec != fmtp::kText) return kSdpNotText;
  text = record->stText;
  return kSdpOk;
}

uint32_t SdpGetMediaDescAttrFmtpFmtKind(const SdpPdu& pdu, uint16_t media, uint16_t index, SdpFormatKind& kind) {
  const SdpFmtp* record = nullptr;
  SIP_TRY(SdpGetMediaDescAttrFmtp(pdu, media, index, record));
  kind = record->stFormat.enKind;
  return kSdpOk;
}

uint32_t SdpGetMediaDescAttrFmtpToken(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& token,
                                      uint16_t& codec) {
  SdpFormatKind kind{};
  SIP_TRY(SdpGetMediaDescAttrFmtpFmtKind(pdu, media, index, kind));
  return kind == SdpFormatKind::Number ? kSdpOk : SdpGetMediaDescAttrFmtpType(pdu, media, index, token, codec);
}

uint32_t SdpGetFmtpCodecByPt(const SdpPdu& pdu, uint16_t media, uint16_t payloadType, uint16_t& codec) {
  return CodecOfFormat(pdu, media, SdpNumOrToken::Number(payloadType), codec);
}

uint32_t SdpGetFmtpCodecByToken(const SdpPdu& pdu, uint16_t media, uint16_t token, uint16_t& codec) {
  return CodecOfFormat(pdu, media, SdpNumOrToken::Token(token), codec);
}

uint32_t SdpAddMediaDescAttrFmtp(SdpPdu& pdu, uint16_t media, uint16_t codec, SdpNumOrToken format, uint16_t* position,
                                 SdpFmtp** fmtp) {
  SdpFmtp* record = nullptr;
  SIP_TRY(SdpPoolNew(*pdu.pstOwner, record));
  record->stFormat = format;
  record->usCodec = codec;
  // Set before the record is attached, so the pointer is of use only when the function succeeds.
  // The value is not filled here; until that happens a codec other than text writes just the
  // format.
  if (fmtp != nullptr) *fmtp = record;
  return ReplaceAttr(Scope(pdu, media), attr::kFmtp, record, position);
}

uint32_t SdpSetMediaDescAttrFmtpStr(SdpPdu& pdu, uint16_t media, uint16_t payloadType, std::string_view text,
                                    uint16_t* position) {
  return AddTextFmtp(pdu, media, SdpNumOrToken::Number(payloadType), text, position);
}

uint32_t SdpSetMediaDescAttrFmtpTokStr(SdpPdu& pdu, uint16_t media, uint16_t token, std::string_view text,
                                       uint16_t* position) {
  return AddTextFmtp(pdu, media, SdpNumOrToken::Token(token), text, position);
}

uint32_t SdpGetFmtpValSetCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t& count) {
  SdpFmtp* record = nullptr;
  SIP_TRY(FindList(pdu, media, index, codec, record));
  const SdpAnyList& list = ItemsOf<SdpFmtpParam>(*record);
  // An H.263 list of three items counts as 2 and one of a single item as 1. An empty list hides
  // nothing, so the subtraction cannot go below zero.
  count = static_cast<uint16_t>(list.usCount - HiddenItems(codec, list, 0));
  return kSdpOk;
}

namespace sdp {

uint32_t FindFmtp(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, SdpFmtp*& record) {
  SIP_TRY(GetAttrRecord(Attrs(pdu, media), index, attr::kFmtp, record));
  // The record is already set when the codec differs, so callers must go by the result and not by
  // the pointer.
  return record->usCodec == codec ? kSdpOk : kSdpWrongKind;
}

uint32_t GetFmtpItem(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, uint16_t nth,
                     const void*& item) {
  SdpFmtp* record = nullptr;
  SIP_TRY(FindList(pdu, media, index, codec, record));
  const SdpAnyList& list = ItemsOf<SdpFmtpParam>(*record);
  // Added as size_t, because in 16 bits an nth of 65535 plus the hidden head would wrap to slot 0
  // and return the head.
  const size_t slot = size_t{nth} + HiddenItems(codec, list, nth);
  if (slot >= list.usCount) return kSdpNoSuchItem;
  item = list.ppvItems[slot];
  return kSdpOk;
}

uint32_t SetFmtpItem(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t codec, void* item, uint16_t* position) {
  SdpFmtp* record = nullptr;
  SdpAnyList* list = nullptr;
  SIP_TRY(FindList(pdu, media, index, codec, record));
  SIP_TRY(GetOrCreateValue(*pdu.pstOwner, *record, list));
  uint16_t slot = position != nullptr ? *position : kSdpAppend;
  // The append marker is left alone, as adding to it would turn it into an ordinary position. In a
  // headed list of three, position 0 becomes slot 1, so the head is not overwritten.
  if (slot != kSdpAppend) slot += HiddenItems(codec, *list, slot);
  SIP_TRY(SdpListSetItem(*pdu.pstOwner, *list, item, &slot));
  // Turns the slot that was filled back into the caller's numbering: slot 1 of an H.263 list is
  // reported as 0. Slot 0 is handled apart, since subtracting a hidden head from it would go below
  // zero.
  if (position != nullptr) *position = static_cast<uint16_t>(slot > 0 ? slot - HiddenItems(codec, *list, slot) : 0);
  return kSdpOk;
}

}  // namespace sdp
