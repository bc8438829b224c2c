// RFC 3407 writes a space between the colon and each of these values.
#include "sdp/extensions/capability_declaration.h"

#include "sdp/core/values.h"
#include "sdp/lines/line_codecs.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0x5700;
constexpr uint32_t kEncode = 0x5800;
// Shares its value, 0x5700, with the first decode step; SdpAddMediaAttrCdscFmt returns it
// directly.
constexpr uint32_t kNoCdsc = kDecode;
constexpr uint32_t kBadCparKind = 0x1F00;

uint32_t DecodeSqn(SdpCursor& in, SdpAttr& attr) {
  uint32_t number = 0;
  SDP_STEP(in, kDecode, ReadNumber(in, number));
  // The range is a step of its own, so 256 fails as 0x5701 and text that is no number as 0x5700.
  // The attribute is set only after both have passed.
  SDP_CHECK(in, kDecode + 1, number <= UINT8_MAX);
  attr.SetNumber(number);
  return kSdpOk;
}

uint32_t EncodeSqn(uint32_t number, SdpCursor& out) {
  // The number is held in 32 bits, so the limit has to be checked again when writing: 255 is
  // printed, 256 gives kSdpBadArgument.
  return number <= UINT8_MAX ? Write(out, ' ', number) : kSdpBadArgument;
}

// <cap-num> <media> <transport> <fmt list>
uint32_t DecodeCdsc(SdpCursor& in, SdpCapdecCdsc& capability) {
  uint32_t number = 0;
  // Capability numbers start at 1, so 0 is refused here. The upper bound makes the cast below
  // exact.
  SDP_STEP(in, kDecode, SdpCursorReadUlRange(in, SdpBase::Decimal, 1, UINT8_MAX, number));
  capability.ucNumber = static_cast<uint8_t>(number);
  SDP_STEP(in, kDecode + 1, SdpCursorSkipWs(in));
  SDP_STEP(in, kDecode + 2,
           SdpDecodeToken(in, chars::kByteString, until::kSpace, SdpTable::Media, SdpUnknown::Keep, capability.stMedia,
                          SdpDelimiters::Skip));
  // For "1 audio RTP/AVP 0 18" the steps above take the number and "audio" with the space after
  // it, leaving "RTP/AVP 0 18" to the transport.
  SDP_STEP(in, kDecode + 3, DecodeTransport(in, capability.stTransport));
  return kSdpOk;
}

uint32_t EncodeCdsc(const SdpCapdecCdsc& capability, SdpCursor& out) {
  // Write puts its pieces out under one code, whereas WriteSteps below counts one per piece: media
  // and space take 2 and 3, so the transport is step 4. A further piece there would need the later
  // offset moved.
  SDP_STEP(out, kEncode + 1, Write(out, ' ', capability.ucNumber, ' '));
  SIP_TRY(WriteSteps(out, kEncode + 2, Name(SdpTable::Media, capability.stMedia), ' '));
  SDP_STEP(out, kEncode + 4, EncodeTransport(capability.stTransport, out));
  return kSdpOk;
}

uint32_t DecodeAttributeParam(SdpCursor& in, SdpCapdecCpar& param) {
  // The letter has already been taken by DecodeCpar, so reading starts at the equals sign. The
  // value is kept as text and not parsed by the named attribute's own codec.
  param.enKind = SdpCparKind::Attribute;
  SDP_STEP(in, kDecode + 1, in.Expect('='));
  SDP_STEP(in, kDecode + 2,
           SdpDecodeToken(in, chars::kByteString, until::kColonOrLineEnd, SdpTable::AttrName, SdpUnknown::Keep,
                          param.stName));
  // The value is optional: "a=ptime:20" gives the name ptime and the value 20, while "a=sendrecv"
  // has no colon and leaves stValue alone.
  if (in.Accept(':')) SDP_STEP(in, kDecode + 3, ReadToLineEnd(in, param.stValue));
  return kSdpOk;
}

uint32_t DecodeBandwidthParam(SdpCursor& in, SdpCapdecCpar& param) {
  param.enKind = SdpCparKind::Bandwidth;
  SDP_STEP(in, kDecode + 4, in.Expect('='));
  SDP_STEP(in, kDecode + 5,
           SdpDecodeToken(in, chars::kByteString, until::kColon, SdpTable::Bandwidth, SdpUnknown::Keep, param.stName,
                          SdpDelimiters::Skip));
  // "b=AS:64" arrives here as "64", since the colon was skipped along with the name.
  SDP_STEP(in, kDecode + 6, ReadNumber(in, param.ulBandwidth));
  return kSdpOk;
}

// A whole b= or a= line.
uint32_t DecodeCpar(SdpCursor& in, SdpCapdecCpar& param) {
  // Running out of text has its own cause, kSdpEndOfText; a line that starts with neither letter
  // fails at step 7 instead.
  if (in.AtEnd()) return Fail(in, kDecode, kSdpEndOfText);
  if (in.Accept('a')) return DecodeAttributeParam(in, param);
  SDP_STEP(in, kDecode + 7, in.Expect('b'));
  return DecodeBandwidthParam(in, param);
}

uint32_t EncodeCpar(const SdpCapdecCpar& param, SdpCursor& out) {
  if (param.enKind == SdpCparKind::Bandwidth) {
    return WriteSteps(out, kEncode + 6, " b=", Name(SdpTable::Bandwidth, param.stName), ':', param.ulBandwidth);
  }
  SDP_CHECK(out, kEncode + 9, param.enKind == SdpCparKind::Attribute);
  SIP_TRY(WriteSteps(out, kEncode + 1, " a=", Name(SdpTable::AttrName, param.stName)));
  // Only text values can be printed; any other kind fails with step 5. An empty one is written
  // without a colon, matching how the decoder reads a bare attribute name.
  SDP_CHECK(out, kEncode + 5, param.enValueKind == SdpValueKind::Text);
  return param.stValue.ulLen != 0 ? WriteSteps(out, kEncode + 3, ':', param.stValue) : kSdpOk;
}

}  // namespace

namespace sdp {

// Besides the two attributes this registers udptl and t38, which lets a fax capability such as
// "image udptl t38" resolve to ids.
uint32_t RegisterSqnAndCdsc(SdpCase letterCase) {
  SIP_TRY(RegisterWords(SdpTable::AttrName, {{"sqn", attr::kSqn}, {"cdsc", attr::kCdsc}}, letterCase));
  SIP_TRY(RegisterWord(SdpTable::Protocol, {"udptl", protocol::kUdptl}, letterCase));
  SIP_TRY(RegisterWord(SdpTable::Format, {"t38", format::kT38}, letterCase));
  return RegisterCodecs(SdpLevel::Attr,
                        {AttrCodec<DecodeSqn, EncodeSqn>(attr::kSqn), AttrCodec<DecodeCdsc, EncodeCdsc>(attr::kCdsc)});
}

uint32_t SetCdsc(Scope scope, uint32_t number, const SdpToken& mediaType, const SdpTransport& transport,
                 uint16_t* position) {
  // Checked before the record is fetched, so a refused number adds no attribute, and the cast
  // below loses nothing.
  if (number > UINT8_MAX) return kSdpBadArgument;
  SdpCapdecCdsc* capability = nullptr;
  SIP_TRY(GetOrAddAttrRecord(scope, attr::kCdsc, capability, position));
  capability->ucNumber = static_cast<uint8_t>(number);
  SIP_TRY(SdpCopyToken(scope.Pool(), capability->stMedia, mediaType));
  return SdpCopyTokenRecord(*scope.pdu.pstOwner, capability->stTransport, transport);
}

uint32_t SetCpar(Scope scope, uint16_t id, const SdpCapdecCpar& param, uint16_t* position) {
  // Refuses up front a kind that EncodeCpar could not print. The id says which of the three cpar
  // attributes is meant, as they share one record type.
  if (param.enKind != SdpCparKind::Bandwidth && param.enKind != SdpCparKind::Attribute) return kBadCparKind;
  return SetAttrValue(scope, id, param, position);
}

}  // namespace sdp

uint32_t SdpCapdecRegister(SdpCase letterCase) {
  SIP_TRY(RegisterSqnAndCdsc(letterCase));
  // The ids count up from kCpar, so the names must stay in the order kCpar, kCparMin, kCparMax.
  // All three use the same codec below.
  SIP_TRY(RegisterSeries(SdpTable::AttrName, {"cpar", "cparmin", "cparmax"}, letterCase, attr::kCpar));
  SIP_TRY(RegisterWord(SdpTable::Protocol, {"tcp", protocol::kTcp}, letterCase));
  constexpr auto kCodec = AttrCodec<DecodeCpar, EncodeCpar>;
  return RegisterCodecs(SdpLevel::Attr, {kCodec(attr::kCpar), kCodec(attr::kCparMin), kCodec(attr::kCparMax)});
}

uint32_t SdpAddMediaAttrCdscFmt(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFormat& format,
                                uint16_t* position) {
  SdpCapdecCdsc* capability = nullptr;
  // Whatever the reason for the failed lookup, the caller sees kNoCdsc; only a failure to add the
  // format comes back with its own code.
  if (GetAttrRecord(Attrs(pdu, media), index, attr::kCdsc, capability) != kSdpOk) return kNoCdsc;
  return SdpListSetCopy(*pdu.pstOwner, capability->stTransport.stFormats, format, position);
}
