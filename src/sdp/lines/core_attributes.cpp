/*
 * Reads, writes and sets a group of common attributes. RegisterCoreAttributes hands the decoders
 * and encoders to the attribute table, through which they are reached when a description is parsed
 * or written; the public setters build the same records by hand and attach them to a session or
 * media scope. Decoders advance a cursor and report a failure with a code for the step that
 * failed. Some encoders also have a one-pass writer, which returns null when it cannot do the job
 * and leaves the line to the stepwise encoder.
 */
#include "sdp/lines/core_attributes.h"

#include "sdp/core/recent_words.h"
#include "sdp/core/values.h"
#include "sdp/lines/checks.h"
#include "sdp/lines/line_codecs.h"

using namespace sdp;

namespace {

// These are bases: the functions below add a small step number to them, so kRtpmapDecode + 6 tells
// that the clock rate failed. Inserting a step must not renumber the others, or the reported codes
// change their meaning.
constexpr uint32_t kRtpmapDecode = 0x2500;
constexpr uint32_t kRtpmapEncode = 0x2600;
constexpr uint32_t kTypeDecode = 0x3900;
constexpr uint32_t kTypeEncode = 0x3A00;
constexpr uint32_t kOrientDecode = 0x3B00;
constexpr uint32_t kOrientEncode = 0x3C00;
constexpr uint32_t kPacketTimeDecode = 0xA700;
constexpr uint32_t kPacketTimeEncode = 0xA800;
constexpr uint32_t kGroupDecode = 0xAD00;
constexpr uint32_t kGroupEncode = 0xAE00;
constexpr uint32_t kSetupDecode = 0xAF00;
constexpr uint32_t kSetupEncode = 0xB000;
constexpr uint32_t kConnectionDecode = 0xB100;
constexpr uint32_t kConnectionEncode = 0xB200;

uint32_t DecodeRtpmapFormat(SdpCursor& in, SdpNumOrToken& format) {
  if (in.AtEnd()) return Fail(in, kRtpmapDecode + 1, kSdpEndOfText);
  // The first character alone decides the kind, so a format that starts with a digit is never
  // tried as a word. The end test above has to come first, as Peek needs a character to look at.
  if (SdpIsDigit(in.Peek())) {
    format.enKind = SdpFormatKind::Number;
    SDP_STEP(in, kRtpmapDecode + 2, ReadNumber(in, format.usValue));
    // After a number the blanks are a step of their own that can fail, while after a word they are
    // skipped without a result to check.
    SDP_STEP(in, kRtpmapDecode + 3, SdpCursorSkipWs(in));
  } else {
    format.enKind = SdpFormatKind::Token;
    SDP_STEP(in, kRtpmapDecode + 4,
             ReadTokenId(in, chars::kByteString, until::kSpace, SdpTable::Format, format.usValue));
    in.SkipBlanks();
  }
  return kSdpOk;
}

// <payload type> <encoding name>[/<clock rate>[/<encoding parameters>]]
uint32_t DecodeRtpmap(SdpCursor& in, SdpRtpmap& rtpmap) {
  SIP_TRY(DecodeRtpmapFormat(in, rtpmap.stFormat));
  SDP_STEP(
      in, kRtpmapDecode + 5,
      DecodeWord<chars::kValue, until::kSlashOrLineEnd>(in, SdpTable::Encoding, SdpUnknown::Keep, rtpmap.stEncoding));
  // Each slash decides whether another number must follow. From "97 L16/8000/2" come format 97,
  // encoding L16, clock rate 8000 and parameter 2; from "0 PCMU" both flags stay false and the two
  // numbers are not touched.
  rtpmap.bHasClockRate = in.Accept('/');
  if (!rtpmap.bHasClockRate) return kSdpOk;
  SDP_STEP(in, kRtpmapDecode + 6, ReadNumber(in, rtpmap.ulClockRate));
  rtpmap.bHasEncodingParam = in.Accept('/');
  if (rtpmap.bHasEncodingParam) SDP_STEP(in, kRtpmapDecode + 7, ReadNumber(in, rtpmap.ulEncodingParam));
  return kSdpOk;
}

// A numbered format with a registered encoding, as nearly every rtpmap has, with one look at the room.
char* PutRtpmap(const SdpRtpmap& rtpmap, char* at, const char* limit, const SdpCursor& out) {
  // The largest line this function can write: three numbers, one short word, a space and two
  // slashes. Since RoomWriter gets no limit, a new field in the line must be added here too. Close
  // to the end of the buffer a line that would just fit is refused as well, and EncodeRtpmap then
  // writes it in steps.
  constexpr size_t kMost = 3 * kMostDecimalDigits + kShortCopyMost + std::string_view(" //").size();
  if (rtpmap.stFormat.enKind != SdpFormatKind::Number || !HasRoom(at, limit, kMost)) return nullptr;
  const TokenEntry* encoding = ShortIndexedWord(SdpTable::Encoding, rtpmap.stEncoding.usId, out);
  if (encoding == nullptr) return nullptr;
  RoomWriter line(at);
  line.Put(rtpmap.stFormat.usValue);
  line.Put(' ');
  line.Put(*encoding);
  if (!rtpmap.bHasClockRate) return line.At();
  line.Put('/');
  line.Put(rtpmap.ulClockRate);
  if (rtpmap.bHasEncodingParam) {
    line.Put('/');
    line.Put(rtpmap.ulEncodingParam);
  }
  return line.At();
}

uint32_t EncodeRtpmap(const SdpRtpmap& rtpmap, SdpCursor& out) {
  // The stepwise code below runs only when the one-pass writer gave up, and must produce the same
  // text for the records that both can write.
  if (PutInWindow(out, PutRtpmap, rtpmap)) return kSdpOk;
  if (rtpmap.stFormat.IsValid()) {
    const bool numeric = rtpmap.stFormat.enKind == SdpFormatKind::Number;
    SDP_STEP(out, numeric ? kRtpmapEncode : kRtpmapEncode + 1, Write(out, rtpmap.stFormat, ' '));
  }
  SDP_STEP(out, kRtpmapEncode + 2, Put(out, Name(SdpTable::Encoding, rtpmap.stEncoding)));
  // An encoding parameter is written only behind a clock rate, as the reader could not tell the
  // two apart otherwise.
  if (!rtpmap.bHasClockRate) return kSdpOk;
  SDP_STEP(out, kRtpmapEncode + 3, Write(out, '/', rtpmap.ulClockRate));
  if (rtpmap.bHasEncodingParam) SDP_STEP(out, kRtpmapEncode + 4, Write(out, '/', rtpmap.ulEncodingParam));
  return kSdpOk;
}

uint32_t DecodePacketTime(SdpCursor& in, SdpPacketTime& time) {
  time.enKind = SdpFormatKind::Number;
  // A failed number is not reported. The text is then read as a word of the table, and if that
  // fails too, the error is that of the word.
  if (ReadNumber(in, time.ulValue) == kSdpOk) return kSdpOk;
  uint16_t token = 0;
  SDP_STEP(in, kPacketTimeDecode, ReadTokenId(in, chars::kByteString, until::kLineEnd, SdpTable::PacketTime, token));
  // Replaces the kind set at the top, so that the record says Number only when a number was read.
  time = {SdpFormatKind::Token, token};
  return kSdpOk;
}

char* PutPacketTime(const SdpPacketTime& time, char* at, const char* limit, const SdpCursor& out) {
  return PutNumberOrWord(time.enKind, time.ulValue, SdpTable::PacketTime, at, limit, out);
}

uint32_t EncodePacketTime(const SdpPacketTime& time, SdpCursor& out) {
  if (time.enKind == SdpFormatKind::Number) return WriteSteps(out, kPacketTimeEncode, time.ulValue);
  if (time.enKind != SdpFormatKind::Token) return Fail(out, kPacketTimeEncode + 2, kPacketTimeDecode);
  // For a word ulValue holds its table id, which DecodePacketTime read as 16 bits, so the cast
  // loses nothing of it.
  return WriteSteps(out, kPacketTimeEncode + 1, Name(SdpTable::PacketTime, static_cast<uint16_t>(time.ulValue)));
}

// A word that is kept as text when it is not in the table.
template <SdpTable table, uint32_t code>
uint32_t DecodeOpenWord(SdpCursor& in, SdpAttr& attr) {
  SdpToken word{};
  SDP_STEP(in, code, SdpDecodeAttrToken(in, table, word));
  SetTokenOrText(attr, word);
  return kSdpOk;
}

// A word that must be in the table.
template <SdpTable table, uint32_t code>
uint32_t DecodeClosedWord(SdpCursor& in, SdpAttr& attr) {
  uint16_t token = 0;
  SDP_STEP(in, code, ReadTokenId(in, chars::kByteString, until::kSpaceOrLineEnd, table, token));
  // The attribute gets only the id, as a word outside the table has already failed and there is no
  // text to keep.
  attr.SetToken(token);
  in.SkipBlanks();
  return kSdpOk;
}

uint32_t DecodeTag(SdpCursor& in, SdpStr& tag) {
  return SdpCursorReadStr(in, chars::kToken, until::kSpaceOrLineEnd, tag);
}

uint32_t EncodeTag(const SdpStr& tag, SdpCursor& out) {
  // Tested before anything is written. A tag with a space in it would be read back as two tags,
  // and an empty one would vanish.
  SIP_TRY(SdpIsTokenStr(tag));
  return Put(out, tag);
}

// <semantics> *(SP <identification tag>)
uint32_t DecodeGroup(SdpCursor& in, SdpGroup& group) {
  SDP_STEP(
      in, kGroupDecode,
      ReadTokenId(in, chars::kByteString, until::kSpaceOrLineEnd, SdpTable::GroupSemantics, group.stSemantics.usId));
  in.SkipBlanks();
  // Semantics without tags are accepted and leave the list empty; calling the list decoder at the
  // line end would ask for a first tag.
  if (!in.AtLineEnd()) SDP_STEP(in, kGroupDecode + 1, SdpDecodeListSep(in, group.stTags, " ", DecodeTag));
  return kSdpOk;
}

uint32_t EncodeGroup(const SdpGroup& group, SdpCursor& out) {
  SDP_STEP(out, kGroupEncode, SdpEncodeToken(SdpTable::GroupSemantics, group.stSemantics, out));
  SDP_STEP(out, kGroupEncode + 1, SdpEncodeList(group.stTags, kEachAfterSpace, EncodeTag, out));
  return kSdpOk;
}

}  // namespace

// The ptime and maxptime entries share their functions, so an error code does not tell which of
// the two failed. Only these two and rtpmap supply a one-pass writer as a third function.
uint32_t sdp::RegisterCoreAttributes() {
  using enum SdpTable;
  return RegisterCodecs(
      SdpLevel::Attr,
      {
          AttrCodec<DecodeRtpmap, EncodeRtpmap, PutRtpmap>(attr::kRtpmap),
          AttrCodec<DecodePacketTime, EncodePacketTime, PutPacketTime>(attr::kPtime),
          AttrCodec<DecodePacketTime, EncodePacketTime, PutPacketTime>(attr::kMaxptime),
          AttrCodec<SdpDecodeAttrNum, SdpEncodeAttrNum>(attr::kQuality),
          AttrCodec<DecodeOpenWord<Orientation, kOrientDecode>, EncodeTokenValue<Orientation, kOrientEncode>>(
              attr::kOrient),
          AttrCodec<DecodeOpenWord<ConferenceType, kTypeDecode>, EncodeTokenValue<ConferenceType, kTypeEncode>>(
              attr::kType),
          AttrCodec<DecodeClosedWord<Setup, kSetupDecode>, EncodeTokenValue<Setup, kSetupEncode>>(attr::kSetup),
          AttrCodec<DecodeClosedWord<Connection, kConnectionDecode>, EncodeTokenValue<Connection, kConnectionEncode>>(
              attr::kConnection),
          AttrCodec<DecodeGroup, EncodeGroup>(attr::kGroup),
          {attr::kMid, AttrDecoder<SdpDecodeAttrTokenText>, nullptr},
      });
}

uint32_t SdpSetMediaDescAttrRtpmap(SdpPdu& pdu, uint16_t media, uint16_t payloadType, const SdpToken& encoding,
                                   std::optional<uint32_t> clockRate, std::optional<uint32_t> encodingParam,
                                   uint16_t* position) {
  SdpRtpmap* rtpmap = nullptr;
  SIP_TRY(SdpPoolNew(*pdu.pstOwner, rtpmap));
  *rtpmap = {.bHasClockRate = clockRate.has_value(),
             .bHasEncodingParam = encodingParam.has_value(),
             .stFormat = SdpNumOrToken::Number(payloadType),
             .ulClockRate = clockRate.value_or(0),
             .ulEncodingParam = encodingParam.value_or(0)};
  // Has to follow the assignment above, which resets the whole record and would wipe the copied
  // encoding. The attribute is attached last, so a failed copy leaves the attribute list as it
  // was.
  SIP_TRY(SdpCopyToken(*pdu.pstOwner, rtpmap->stEncoding, encoding));
  return ReplaceAttr(Scope(pdu, media), attr::kRtpmap, rtpmap, position);
}

uint32_t SdpSetMediaAttrPtime(SdpPdu& pdu, uint16_t media, const SdpPacketTime& time, uint16_t* position) {
  return SetAttrValue(Scope(pdu, media), attr::kPtime, time, position);
}

uint32_t SdpSetSessionAttrPtime(SdpPdu& pdu, uint16_t id, const SdpPacketTime& time, uint16_t* position) {
  // The value stored is an SdpPacketTime. Under another id it would reach an encoder that expects
  // a different record.
  if (id != attr::kPtime && id != attr::kMaxptime) return kSdpBadArgument;
  return SetAttrValue(Scope(pdu), id, time, position);
}

uint32_t SdpSetMediaAttrMid(SdpPdu& pdu, uint16_t media, std::string_view tag, uint16_t* position) {
  // An empty tag gives kSdpBadArgument and a wrong character kSdpMismatch, both before the
  // description is touched.
  SIP_TRY(SdpIsTokenStr(tag));
  return SetAttr(Scope(pdu, media), attr::kMid, tag, position);
}

uint32_t SdpSetSessionAttrGroup(SdpPdu& pdu, const SdpToken& semantics, std::span<const std::string_view> tags,
                                uint16_t* position) {
  // Refused before anything is taken from the pool.
  if (tags.size() > kSdpMaxListItems) return kSdpBadArgument;
  SdpGroup group{};
  SIP_TRY(SdpCopyToken(*pdu.pstOwner, group.stSemantics, semantics));
  // The group is built in a local record and attached only when complete, so a failure halfway
  // adds no attribute. The characters of the tags are tested later, by EncodeTag when the group is
  // written.
  for (const std::string_view tag : tags) SIP_TRY(SdpListSetCopy(*pdu.pstOwner, group.stTags, SdpStr::Of(tag)));
  return SetAttrValue(Scope(pdu), attr::kGroup, group, position);
}
