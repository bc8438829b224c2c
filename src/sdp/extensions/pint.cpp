/*
 * Registers the words and codecs of the PINT attributes and handles the a=fmtp value of formats
 * that are MIME sub-types. Registration comes first: it fills the token tables that the decoders
 * and encoders look words up in, and ties the codecs to their ids. An fmtp value consists of two
 * lists, the parameters and, behind a semicolon, the attributes. The getters only look for an
 * existing value, while the setters create it on first use in the pool of the PDU.
 */
#include "sdp/extensions/pint.h"

#include "sdp/lines/fmtp_list.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0x5900;
constexpr uint32_t kEncode = 0x5A00;
// The value after a name is optional, so a blank or the line end must stop the name just as a
// colon does.
constexpr SdpCharSet kNameEnds = ": \r\n";

uint32_t DecodeClir(SdpCursor& in, SdpAttr& attr) {
  uint16_t token = 0;
  // Unlike the decoders that pass SdpUnknown::Keep, this one accepts only words of the PintClir
  // table, since the attribute stores nothing but the id.
  SDP_STEP(in, kDecode, ReadTokenId(in, chars::kByteString, until::kLineEnd, SdpTable::PintClir, token));
  attr.SetToken(token);
  return kSdpOk;
}

uint32_t DecodeInn(SdpCursor& in, SdpAttr& attr) {
  uint32_t indicator = 0;
  SDP_STEP(in, kDecode + 1, ReadNumber(in, indicator));
  // The indicator is a flag: 0 and 1 pass, 2 fails.
  SDP_CHECK(in, kDecode + 2, indicator <= 1);
  attr.SetNumber(indicator);
  return kSdpOk;
}

// The required names are looked up among the attribute names, and unknown ones are kept as text.
// "clir,foo" therefore gives the id of clir and the text foo.
uint32_t DecodeRequire(SdpCursor& in, SdpList<SdpToken>& names) {
  const auto decodeName = [](SdpCursor& from, SdpToken& name) {
    return SdpDecodeToken(from, chars::kByteString, until::kCommaOrLineEnd, SdpTable::AttrName, SdpUnknown::Keep, name);
  };
  SDP_STEP(in, kDecode + 1, SdpDecodeAttrList(in, names, ",", decodeName));
  return kSdpOk;
}

uint32_t EncodeRequire(const SdpList<SdpToken>& names, SdpCursor& out) {
  SDP_STEP(out, kEncode + 1, SdpEncodeAttrList(names, ",", PutName<SdpTable::AttrName>, out));
  return kSdpOk;
}

// "uri:" <value> / "opr:" [<value>] / "spr:" <value>
uint32_t DecodeParam(SdpCursor& in, SdpPintParam& param) {
  // A parameter value also ends at a semicolon, so one may still stand in front of the next
  // parameter.
  in.Accept(';');
  in.SkipBlanks();
  SDP_STEP(in, kDecode + 2,
           ReadTokenId(in, chars::kByteString, until::kColon, SdpTable::PintParam, param.usName, SdpDelimiters::Skip));
  // Only opr may lack a value. The end of the text is ruled out before Peek looks at a character.
  // In "opr: spr:x" the blank after the colon ends opr with an empty value and is left for the
  // list to consume.
  if (param.usName == pint::kOpr) {
    if (in.AtEnd()) return Fail(in, kDecode + 3, kSdpEndOfText);
    if (until::kSpaceSemicolonOrLineEnd.Has(in.Peek())) return kSdpOk;
  }
  SDP_STEP(in, kDecode + 4, SdpCursorReadStr(in, chars::kByteString, until::kSpaceSemicolonOrLineEnd, param.stValue));
  return kSdpOk;
}

uint32_t EncodeParam(const SdpPintParam& param, SdpCursor& out) {
  return WriteSteps(out, kEncode + 2, Name(SdpTable::PintParam, param.usName), ':', param.stValue);
}

// <name> [":" <value>]
uint32_t DecodeAttr(SdpCursor& in, SdpPintAttr& item) {
  in.SkipBlanks();
  SDP_STEP(in, kDecode + 5,
           SdpDecodeToken(in, chars::kByteString, kNameEnds, SdpTable::AttrName, SdpUnknown::Keep, item.stName));
  // The kind records whether a colon was there, and EncodeAttr writes a colon only if it was:
  // "foo" gives None, "foo:bar" gives Text with the value bar.
  item.enKind = in.Accept(':') ? SdpValueKind::Text : SdpValueKind::None;
  if (item.enKind == SdpValueKind::None) return kSdpOk;
  SDP_STEP(in, kDecode + 6, SdpCursorReadStr(in, chars::kByteString, until::kSpaceOrLineEnd, item.stValue));
  return kSdpOk;
}

uint32_t EncodeAttr(const SdpPintAttr& item, SdpCursor& out) {
  SIP_TRY(WriteSteps(out, kEncode + 6, Name(SdpTable::AttrName, item.stName)));
  return item.enKind != SdpValueKind::None ? WriteSteps(out, kEncode + 7, ':', item.stValue) : kSdpOk;
}

// <parameters> [";" <attributes>]
uint32_t DecodeFmtp(SdpCursor& in, SdpFmtp& record) {
  SdpPintFmtp* value = nullptr;
  SIP_TRY(GetOrCreateValue(in.Pool(), record, value));
  // No marker announces the last parameter. EndsList makes text that is not a known parameter
  // finish this list instead of failing the line, and the attributes are then tried. "uri:a ;foo"
  // gives one parameter, uri, and one attribute, foo.
  SDP_STEP(in, kDecode + 6, SdpDecodeList(in, value->stParams, {" ", ";"}, DecodeParam, SdpBadItem::EndsList));
  in.SkipBlanks();
  if (in.Accept(';')) SDP_STEP(in, kDecode + 8, SdpDecodeListSep(in, value->stAttrs, " ", DecodeAttr));
  return kSdpOk;
}

uint32_t EncodeFmtp(const SdpFmtp& record, SdpCursor& out) {
  // pvValue is untyped. The cast holds because this codec is registered for fmtp::kPint alone,
  // whose decoder and setters store an SdpPintFmtp there.
  const auto* value = static_cast<const SdpPintFmtp*>(record.pvValue);
  if (value == nullptr) return kSdpBadArgument;
  // At least one parameter is required, so a value that has attributes only cannot be written.
  SDP_CHECK(out, kEncode + 8, value->stParams.usCount != 0);
  SDP_STEP(out, kEncode + 9, SdpEncodeList(value->stParams, kSpaced, EncodeParam, out));
  if (value->stAttrs.usCount == 0) return kSdpOk;
  // The blank in front of the semicolon is matched by the SkipBlanks before Accept in DecodeFmtp.
  SDP_STEP(out, kEncode + 10, Put(out, " ;"));
  SDP_STEP(out, kEncode + 11, SdpEncodeList(value->stAttrs, kSpaced, EncodeAttr, out));
  return kSdpOk;
}

// Tells two misses apart: kSdpWrongKind if no PINT fmtp is found at that index, whatever the
// cause, and kSdpNoSuchItem if the fmtp is there but has no value yet.
uint32_t FindValue(const SdpPdu& pdu, uint16_t media, uint16_t index, const SdpPintFmtp*& value) {
  SdpFmtp* record = nullptr;
  if (FindFmtp(pdu, media, index, fmtp::kPint, record) != kSdpOk) return kSdpWrongKind;
  value = static_cast<const SdpPintFmtp*>(record->pvValue);
  return value != nullptr ? kSdpOk : kSdpNoSuchItem;
}

// Creates the value but never the fmtp itself, which must already exist at that index. The memory
// comes from the PDU's own pool, so it belongs with the record that points to it.
uint32_t FindOrCreateValue(SdpPdu& pdu, uint16_t media, uint16_t index, SdpPintFmtp*& value) {
  SdpFmtp* record = nullptr;
  if (FindFmtp(pdu, media, index, fmtp::kPint, record) != kSdpOk) return kSdpWrongKind;
  return GetOrCreateValue(*pdu.pstOwner, *record, value);
}

uint32_t RegisterFormats(SdpCase letterCase) {
  SIP_TRY(RegisterSeries(SdpTable::Format,
                         {"plain", "jpeg", "basic", "mpeg", "octet-stream", "postscript", "alternative", "digest",
                          "parallel", "rfc822", "partial", "external-body", "mixed", "tif", "gif", "URI", "-"},
                         letterCase, format::kPlain));
  // The loop relies on the order of the list above. The formats from plain to mixed get the PINT
  // codec for their fmtp. tif, gif, URI and "-" come after mixed and get no mapping here.
  for (uint16_t subtype = format::kPlain; subtype <= format::kMixed; ++subtype)
    SIP_TRY(SdpAddFmtCodecMap(subtype, fmtp::kPint));
  return RegisterFmtpCodec(Codec<DecodeFmtp, EncodeFmtp>(fmtp::kPint), {});
}

}  // namespace

uint32_t sdp::RegisterPintAttributes(SdpCase letterCase) {
  SIP_TRY(RegisterWord(SdpTable::NetType, {"TN", net_type::kTn}, letterCase));
  SIP_TRY(RegisterWord(SdpTable::AddrType, {"RFC2543", addr_type::kRfc2543}, letterCase));
  SIP_TRY(RegisterSeries(SdpTable::Protocol, {"voice", "fax", "pager"}, letterCase, protocol::kVoice));
  // uri, opr and spr are entered as attribute names here. SdpRegPint enters them once more in the
  // PintParam table, the one that DecodeParam searches.
  SIP_TRY(
      RegisterSeries(SdpTable::AttrName,
                     {"phone-context", "clir", "Q763-nature", "Q763-plan", "Q763-INN", "require", "uri", "opr", "spr"},
                     letterCase, attr::kPhoneContext));
  SIP_TRY(RegisterSeries(SdpTable::PintClir, {"true", "false"}, letterCase));
  // Q763-INN shares the number encoder with its neighbours but has its own decoder for the range
  // check.
  return RegisterCodecs(SdpLevel::Attr,
                        {
                            AttrCodec<SdpDecodeAttrText, SdpEncodeAttrText>(attr::kPhoneContext),
                            AttrCodec<DecodeClir, EncodeTokenValue<SdpTable::PintClir, kEncode>>(attr::kClir),
                            AttrCodec<SdpDecodeAttrNum, SdpEncodeAttrNum>(attr::kQ763Nature),
                            AttrCodec<SdpDecodeAttrNum, SdpEncodeAttrNum>(attr::kQ763Plan),
                            AttrCodec<DecodeInn, SdpEncodeAttrNum>(attr::kQ763Inn),
                            AttrCodec<DecodeRequire, EncodeRequire>(attr::kRequire),
                        });
}

uint32_t SdpRegPint(SdpCase letterCase) {
  SIP_TRY(RegisterPintAttributes(letterCase));
  SIP_TRY(RegisterSeries(SdpTable::PintParam, {"uri", "opr", "spr"}, letterCase));
  return RegisterFormats(letterCase);
}

uint32_t SdpGetAttrFmtpPintItemCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& paramCount,
                                     uint16_t& attrCount) {
  const SdpPintFmtp* value = nullptr;
  SIP_TRY(FindValue(pdu, media, index, value));
  // The counts are written only after the look-up succeeds, so on failure the caller's variables
  // stay as they were.
  paramCount = value->stParams.usCount;
  attrCount = value->stAttrs.usCount;
  return kSdpOk;
}

uint32_t SdpGetAttrFmtpPintParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                 const SdpPintParam*& param) {
  const SdpPintFmtp* value = nullptr;
  SIP_TRY(FindValue(pdu, media, index, value));
  return SdpListGetItem(value->stParams, nth, param);
}

uint32_t SdpGetAttrFmtpPintAttr(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth,
                                const SdpPintAttr*& attr) {
  const SdpPintFmtp* value = nullptr;
  SIP_TRY(FindValue(pdu, media, index, value));
  return SdpListGetItem(value->stAttrs, nth, attr);
}

uint32_t SdpSetAttrFmtpPintParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpPintParam& param,
                                 uint16_t* position) {
  SdpPintFmtp* value = nullptr;
  SIP_TRY(FindOrCreateValue(pdu, media, index, value));
  // The parameter is copied into the pool, so the caller's record need not outlive the call.
  return SdpListSetCopy(*pdu.pstOwner, value->stParams, param, position);
}

uint32_t SdpSetAttrFmtpPintAttr(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpToken& name,
                                std::string_view value, uint16_t* position) {
  SdpPintFmtp* record = nullptr;
  SIP_TRY(FindOrCreateValue(pdu, media, index, record));
  // An empty value is taken as no value, so the attribute is written as a bare name without a
  // colon. The item only refers to the caller's text until SdpListSetCopy copies it.
  const SdpPintAttr item = {name, value.empty() ? SdpValueKind::None : SdpValueKind::Text, SdpStr::Of(value)};
  return SdpListSetCopy(*pdu.pstOwner, record->stAttrs, item, position);
}
