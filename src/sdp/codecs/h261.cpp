/*
 * Describes the a=fmtp parameters of H.261 in one table, kCodec, and builds registration,
 * encoding, getters and setters around it. Decoding and the setters fill a parameter list in the
 * fmtp record, and the getters address it by position and type. Numbers and texts have separate
 * functions, and the form in the table decides which of them a type belongs to. MaxBR stands apart
 * from the other numbers because its values may need 32 bits.
 */
#include "sdp/codecs/h261.h"

#include "sdp/codecs/h26x_values.h"
#include "sdp/core/pdu.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0x2B00;
constexpr uint32_t kEncode = 0x2C00;
constexpr uint32_t kLargestMpi = 4;

constexpr Param kParams[] = {
    {h261::kQcif, "QCIF", form::H26xNumber(1, kLargestMpi), kDecode + 1, kEncode},
    {h261::kCif, "CIF", form::H26xNumber(1, kLargestMpi), kDecode + 1, kEncode + 1},
    {h261::kD, "D", form::kH26xFlag, kDecode + 2, kEncode + 2},
    {h261::kMaxBr, "MaxBR", form::H26xNumber(0, UINT32_MAX), kDecode + 3, kEncode + 3},
};

constexpr ParamCodec kCodec = {
    .usCodec = fmtp::kH261,
    .enNames = SdpTable::H261Param,
    .params = kParams,
    .stOther = OtherParam(kDecode + 5, kEncode + 4, form::Text(chars::kValue, ReadTextInTwoSteps)),
    .ulNameClass = chars::kLetter,
    .stNameEnds = "= ;\r\n",
    .stValueEnds = until::kSpaceSemicolonOrLineEnd,
    .ulBadName = kDecode,
    .ulUnknownName = kDecode + 4,
    .ulBadWhole = kDecode + 6,
    .ulNameNotWritten = kEncode + 4,
    .ulWholeNotWritten = kEncode + 6,
    .ulUnknownNotWritten = kEncode + 5,
    .ulUnknownNotSet = kEncode + 1,
    .ulEmptyTextNotSet = kSdpBadArgument,
};

uint32_t Encode(const SdpFmtp& record, SdpCursor& out) {
  // A record without a list is refused here, before EncodeParams runs.
  SDP_CHECK(out, kEncode + 7, record.pvValue != nullptr);
  return EncodeParams(kCodec, record, out, kEncode + 8, " ");
}

// The answer comes from the table, so a new row with a number form needs no change here.
bool IsNumeric(uint16_t type) { return kCodec.RowOf(type).stForm.enKind == SdpValueKind::Number; }

}  // namespace

uint32_t SdpRegH261() {
  SIP_TRY(RegisterWord(SdpTable::Encoding, {"H261", encoding::kH261}));
  return RegisterParamCodec<kCodec, DecodeParamsOf<kCodec>, Encode>(SdpCase::Ignore, {encoding::kH261});
}

uint32_t SdpGetAttrFmtpH261ItemCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count) {
  return CountParams(pdu, media, index, fmtp::kH261, count);
}

uint32_t SdpGetAttrFmtpH261ItemType(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t& type) {
  return GetParamType(pdu, media, index, fmtp::kH261, nth, type);
}

uint32_t SdpGetAttrFmtpH261NumParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                    uint16_t& value) {
  // MaxBR is refused because value has 16 bits.
  return type != h261::kMaxBr ? GetParamValue(pdu, media, index, fmtp::kH261, nth, type, value) : kSdpWrongKind;
}

uint32_t SdpGetAttrFmtpH261MaxBr(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                 uint32_t& value) {
  // A wrong type answers kSdpBadSyntax here, but kSdpWrongKind in the 16-bit getter.
  return type == h261::kMaxBr ? GetParamValue(pdu, media, index, fmtp::kH261, nth, type, value) : kSdpBadSyntax;
}

uint32_t SdpGetAttrFmtpH261StrParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                    std::string_view& text) {
  // The unknown token has a text to give only where the PDU keeps unknown words.
  if (type == kSdpUnknownToken && !KeepsUnknown(pdu)) return kDecode + 1;
  return IsNumeric(type) ? kDecode + 2 : GetParamValue(pdu, media, index, fmtp::kH261, nth, type, text);
}

uint32_t SdpSetAttrFmtpH261NumParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, uint32_t value,
                                    uint16_t* position) {
  if (!IsNumeric(type)) return kSdpWrongKind;
  // The flag test must see the full value. Cut to 16 bits first, 131071 would become 65535, which
  // is kSdpH26xBareFlag.
  if (type == h261::kD && !IsH26xFlagValue(value)) return kSdpBadArgument;
  // The range is checked on what is left after the cut: 65538 for QCIF becomes 2.
  if (type != h261::kMaxBr) value = static_cast<uint16_t>(value);
  return AddVideoParam(pdu, media, index, kCodec, SdpFmtpParam::Number(type, value), position);
}

uint32_t SdpSetAttrFmtpH261StrParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, std::string_view text,
                                    uint16_t* position) {
  if (IsNumeric(type)) return kEncode + 2;
  return AddVideoParam(pdu, media, index, kCodec, SdpFmtpParam::Text(type, text), position);
}
