/*
 * Reads and writes the a=gpmd attribute in two stages: the attribute codec takes the format, then
 * hands the rest of the line to the codec found at SdpLevel::Gpmd, or keeps it as text when there
 * is none. Both ways fill one SdpGpmd record, whose enKind tells which member of the union is
 * live; the encoder and the parameter getters go by it. Getters point into the record, while
 * setters copy text and parameters through the PDU's owner. The a=maxmptime accessors at the end
 * work on a list attribute through shared helpers.
 */
#include "sdp/lines/gpmd.h"

#include "sdp/core/pdu.h"
#include "sdp/core/values.h"
#include "sdp/lines/line_codecs.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0xD100;
constexpr uint32_t kEncode = 0xD200;
constexpr uint32_t kParamRefused = 260;
constexpr uint32_t kNoGpmdRecord = 519;

// Looked up at each use, so the outcome depends on what is registered when a line is decoded or
// encoded.
const SdpCodec& ParamCodec() { return SdpCodecOf(SdpLevel::Gpmd, attr::kGpmd); }

// <format> <parameters>
uint32_t DecodeGpmd(SdpCursor& in, SdpGpmd& record) {
  SDP_STEP(in, kDecode, SdpDecodeNumOrToken(in, record.stFormat));
  SDP_STEP(in, kDecode + 1, SdpCursorSkipWs(in));
  const SdpDecodeFn decode = ParamCodec().pfnDecode;
  // The choice rests on the registration alone, not on the input: when a registered decoder fails,
  // the attribute fails with it and does not fall back to text.
  record.enKind = decode != nullptr ? SdpValueKind::Record : SdpValueKind::Text;
  return decode != nullptr ? decode(in, &record) : SdpDecodeTextLine(in, record.stText);
}

uint32_t EncodeGpmd(const SdpGpmd& record, SdpCursor& out) {
  SDP_STEP(out, record.stFormat.enKind == SdpFormatKind::Number ? kEncode : kEncode + 2, Put(out, record.stFormat));
  if (record.enKind == SdpValueKind::Text) return WriteSteps(out, kEncode + 3, ' ', record.stText);
  // With no parameters the line ends right behind the format, without a trailing space, and no
  // parameter codec is needed.
  if (record.stParams.usCount == 0) return kSdpOk;
  const SdpEncodeFn encode = ParamCodec().pfnEncode;
  SDP_STEP(out, kEncode + 1, Put(out, ' '));
  SDP_STEP(out, kEncode + 5, encode != nullptr ? encode(&record, out) : kSdpNoCodec);
  return kSdpOk;
}

// Reads a name up to "=", then its value. "vbd=yes" becomes a Token parameter with the id of
// "yes". When unknown words are let through, "vbd=maybe" gets the unknown id and the whole
// "vbd=maybe" as its text. Another registered name would keep its id and have only the value as
// text.
uint32_t DecodeParam(SdpCursor& in, SdpFmtpParam& param) {
  in.SkipBlanks();
  const uint16_t start = in.usOffset;
  SdpToken word{};
  SDP_STEP(in, kDecode,
           SdpDecodeToken(in, chars::kToken, until::kEquals, SdpTable::GpmdParam, SdpUnknown::ByOption, word,
                          SdpDelimiters::Skip));
  param.usId = word.usId;
  if (param.usId == gpmd::kVbd) {
    SDP_STEP(in, kDecode + 1,
             SdpDecodeToken(in, chars::kToken, until::kBlankSemicolonOrLineEnd, SdpTable::GpmdValue,
                            SdpUnknown::ByOption, word));
    if (word.IsKnown()) {
      param = SdpFmtpParam::Token(gpmd::kVbd, word.usId);
      return kSdpOk;
    }
    param.usId = kSdpUnknownToken;
  }
  // The name is consumed by now. Without going back, the text would lose it, and EncodeParam
  // writes no name for an unknown id.
  if (param.usId == kSdpUnknownToken) in.usOffset = start;
  SDP_STEP(in, kDecode + 2, SdpCursorReadStr(in, chars::kByteString, until::kSemicolonOrLineEnd, param.stText));
  return kSdpOk;
}

uint32_t EncodeParam(const SdpFmtpParam& param, SdpCursor& out) {
  if (param.usId != kSdpUnknownToken) SIP_TRY(WriteSteps(out, kEncode, Name(SdpTable::GpmdParam, param.usId), '='));
  if (param.enKind == SdpValueKind::Token)
    return WriteSteps(out, kEncode + 2, Name(SdpTable::GpmdValue, param.stToken));
  return WriteSteps(out, kEncode + 3, param.stText);
}

// Accepts more separators than EncodeParams writes, so a decoded list may be spaced differently
// when it is encoded again.
uint32_t DecodeParams(SdpCursor& in, SdpGpmd& record) {
  return SdpDecodeList(in, record.stParams, {" ;", " "}, DecodeParam);
}

uint32_t EncodeParams(const SdpGpmd& record, SdpCursor& out) {
  SDP_STEP(out, kEncode + 2, SdpEncodeList(record.stParams, {";"}, EncodeParam, out));
  return kSdpOk;
}

uint32_t GetParams(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpList<SdpFmtpParam>*& params) {
  const SdpGpmd* record = nullptr;
  SIP_TRY(SdpGetMediaAttrGpmd(pdu, media, index, record));
  params = &record->stParams;
  return record->enKind == SdpValueKind::Record ? kSdpOk : kSdpNotParsed;
}

// Keeps out what EncodeParam could not write properly. Only a Token fits vbd and only non-empty
// text fits the others, so Number and Bare parameters answer kSdpWrongKind. An unknown name, or a
// vbd token other than yes and no, passes only if the PDU keeps unknown words.
uint32_t CheckParam(const SdpPdu& pdu, const SdpFmtpParam& param) {
  const bool vbd = param.usId == gpmd::kVbd;
  if (param.enKind != (vbd ? SdpValueKind::Token : SdpValueKind::Text)) return kSdpWrongKind;
  if (!vbd && param.stText.ulLen == 0) return kParamRefused;
  const bool known =
      vbd ? param.stToken.usId == yes_no::kYes || param.stToken.usId == yes_no::kNo : param.usId != kSdpUnknownToken;
  return known || KeepsUnknown(pdu) ? kSdpOk : kParamRefused;
}

}  // namespace

uint32_t sdp::RegisterGpmdAttribute() {
  return RegisterCodecs(SdpLevel::Attr, {AttrCodec<DecodeGpmd, EncodeGpmd>(attr::kGpmd)});
}

uint32_t SdpRegGpmd(SdpCase letterCase) {
  SIP_TRY(RegisterWord(SdpTable::AttrName, {"maxmptime", attr::kMaxMptime}, letterCase));
  SIP_TRY(RegisterWord(SdpTable::GpmdParam, {"vbd", gpmd::kVbd}, letterCase));
  // The ids given to these words must agree with sdp::yes_no, which CheckParam compares against.
  SIP_TRY(RegisterSeries(SdpTable::GpmdValue, {"yes", "no"}, letterCase));
  // From here on DecodeGpmd yields a list instead of text. The names and values above are
  // registered first, since DecodeParam looks them up.
  SIP_TRY(RegisterCodecs(SdpLevel::Gpmd, {Codec<DecodeParams, EncodeParams>(attr::kGpmd)}));
  return RegisterCodecs(SdpLevel::Attr, {AttrCodec<DecodeMptime, EncodeMptime>(attr::kMaxMptime)});
}

uint32_t SdpGetMediaAttrGpmd(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpGpmd*& gpmd) {
  const uint32_t result = GetAttrRecord(Attrs(pdu, media), index, attr::kGpmd, gpmd);
  // Only this getter, and the parameter getters built on it, turn kSdpWrongKind into
  // kSdpNotParsed; the kind and text getters pass it on.
  return result == kSdpWrongKind ? kSdpNotParsed : result;
}

uint32_t SdpGetMediaAttrGpmdKind(const SdpPdu& pdu, uint16_t media, uint16_t index, SdpValueKind& kind) {
  const SdpGpmd* record = nullptr;
  SIP_TRY(GetAttrRecord(Attrs(pdu, media), index, attr::kGpmd, record));
  kind = record->enKind;
  return kSdpOk;
}

uint32_t SdpGetMediaAttrGpmdStr(const SdpPdu& pdu, uint16_t media, uint16_t index, std::string_view& text) {
  const SdpGpmd* record = nullptr;
  SIP_TRY(GetAttrRecord(Attrs(pdu, media), index, attr::kGpmd, record));
  if (record->enKind != SdpValueKind::Text) return kSdpNotText;
  if (!record->stFormat.IsValid()) return kSdpWrongKind;
  text = record->stText;
  return kSdpOk;
}

uint32_t SdpGetMediaAttrGpmdCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count) {
  const SdpList<SdpFmtpParam>* params = nullptr;
  SIP_TRY(GetParams(pdu, media, index, params));
  count = params->usCount;
  return kSdpOk;
}

uint32_t SdpGetMediaAttrGpmdParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                  const SdpFmtpParam*& param) {
  const SdpList<SdpFmtpParam>* params = nullptr;
  SIP_TRY(GetParams(pdu, media, index, params));
  return SdpListGetItem(*params, nth, param);
}

uint32_t SdpSetMediaAttrGpmd(SdpPdu& pdu, uint16_t media, SdpNumOrToken format, uint16_t* position) {
  if (!format.IsValid()) return kSdpBadArgument;
  SdpGpmd* record = nullptr;
  SIP_TRY(GetOrAddAttrRecord(Scope(pdu, media), attr::kGpmd, record, position));
  // Only the format is written, so a record that was already there keeps its parameters.
  record->stFormat = format;
  return kSdpOk;
}

uint32_t SdpSetMediaAttrGpmdStr(SdpPdu& pdu, uint16_t media, std::string_view text, uint16_t* position) {
  SdpStr copy{};
  SdpGpmd* record = nullptr;
  // Copied before the record is reached, so that a failed copy leaves the PDU's attributes as they
  // were.
  SIP_TRY(SdpPoolStrCopy(*pdu.pstOwner, text, copy));
  SIP_TRY(GetOrAddAttrRecord(Scope(pdu, media), attr::kGpmd, record, position));
  // Text alone cannot be encoded without a format, so a record that has none gets payload type 0.
  if (!record->stFormat.IsValid()) record->stFormat = SdpNumOrToken::Number(0);
  record->enKind = SdpValueKind::Text;
  record->stText = copy;
  return kSdpOk;
}

uint32_t SdpSetMediaAttrGpmdParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                  uint16_t* position) {
  SIP_TRY(CheckParam(pdu, param));
  SdpGpmd* record = nullptr;
  // The record must exist already, because a parameter alone gives no format. Any reason for not
  // finding it is answered with the same code.
  if (GetAttrRecord(Attrs(pdu, media), index, attr::kGpmd, record) != kSdpOk) return kNoGpmdRecord;
  // The list shares its storage with the text. Without clearing it, the bytes of an SdpStr would
  // be taken for a count and items.
  if (record->enKind != SdpValueKind::Record) record->stParams = {};
  record->enKind = SdpValueKind::Record;
  return SdpListSetCopy(*pdu.pstOwner, record->stParams, param, position);
}

uint32_t SdpGetMediaAttrMaxMptime(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                  const SdpSizedNum*& time) {
  return GetAttrListItem(Attrs(pdu, media), index, attr::kMaxMptime, nth, time, kSdpWrongKind);
}

uint32_t SdpSetMediaAttrMaxMptime(SdpPdu& pdu, uint16_t media, const SdpSizedNum& time, uint16_t* position,
                                  uint16_t* itemPosition) {
  // Both ends of the range are allowed, so a time marked Absent can be set too.
  if (time.enWidth < SdpNumWidth::Bits8 || time.enWidth > SdpNumWidth::Absent) return kSdpBadArgument;
  return AddAttrListItem(Scope(pdu, media), attr::kMaxMptime, time, position, itemPosition);
}
