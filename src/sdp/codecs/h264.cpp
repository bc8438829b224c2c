/*
 * Describes the a=fmtp parameters of H.264 in one table, kParams, and leaves decoding, encoding
 * and lookup to the shared parameter functions, which receive either kCodec or the codec id.
 * SdpRegH264 makes the codec known. Getters address a parameter by its place in the list and,
 * where they return a value, name the type they expect. Setters take only a type, check the value
 * against its row or the codec, and pass the result to AddVideoParam.
 */
#include "sdp/codecs/h264.h"

#include "sdp/codecs/parameters.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0x3300;
constexpr uint32_t kEncode = 0x3400;
constexpr uint32_t kOtherNotWritten = 0xCE06;
constexpr uint32_t kUnknownNotSet = 259;
constexpr uint32_t kEmptyTextNotSet = 260;

// Also serves as a limit in SdpSetAttrFmtpH264NumParam, which treats number rows up to this
// maximum as bytes.
constexpr uint32_t kLastPacketizationMode = 2;
constexpr ValueForm kNumber = form::Numeric();
constexpr ValueForm kFlag = form::Numeric(0, 1);
constexpr ValueForm kDepth = form::Numeric(0, INT16_MAX);
// Spelled out field by field to give the base: the digits are hexadecimal, so "e00a" reads as
// 57354, within the limit of 65535.
constexpr ValueForm kLevel = {SdpValueKind::Number, ReadNumberValue, WriteValue, 0, UINT16_MAX, SdpBase::Hex};

// Rows of the same form mostly share a decode step, so an error code often names the kind of value
// rather than the parameter. Note that sar-understood may be 0 while sar-supported starts at 1.
constexpr Param kParams[] = {
    {h264::kProfileLevelId, "profile-level-id", form::Text(chars::kHexDigit), kDecode + 3, kEncode + 2},
    {h264::kMaxMbps, "max-mbps", kNumber, kDecode + 4, kEncode + 3},
    {h264::kMaxFs, "max-fs", kNumber, kDecode + 4, kEncode + 3},
    {h264::kMaxCpb, "max-cpb", kNumber, kDecode + 4, kEncode + 3},
    {h264::kMaxDpb, "max-dpb", kNumber, kDecode + 4, kEncode + 3},
    {h264::kMaxBr, "max-br", kNumber, kDecode + 4, kEncode + 3},
    {h264::kRedundantPicCap, "redundant-pic-cap", kFlag, kDecode + 6, kEncode + 4},
    {h264::kSpropParameterSets, "sprop-parameter-sets", form::Text(), kDecode + 5, kEncode + 2},
    {h264::kParameterAdd, "parameter-add", kFlag, kDecode + 6, kEncode + 4},
    {h264::kPacketizationMode, "packetization-mode", form::Numeric(0, kLastPacketizationMode), kDecode + 7,
     kEncode + 4},
    {h264::kSpropInterleavingDepth, "sprop-interleaving-depth", kDepth, kDecode + 8, kEncode + 3},
    {h264::kSpropDeintBufReq, "sprop-deint-buf-req", kNumber, kDecode + 4, kEncode + 3},
    {h264::kDeintBufCap, "deint-buf-cap", kNumber, kDecode + 4, kEncode + 3},
    {h264::kSpropInitBufTime, "sprop-init-buf-time", kNumber, kDecode + 4, kEncode + 3},
    {h264::kSpropMaxDonDiff, "sprop-max-don-diff", kDepth, kDecode + 8, kEncode + 3},
    {h264::kMaxRcmdNaluSize, "max-rcmd-nalu-size", kNumber, kDecode + 4, kEncode + 3},
    {h264::kMaxSmbps, "max-smbps", kNumber, kDecode + 4, kEncode + 3},
    {h264::kMaxRecvLevel, "max-recv-level", kLevel, kDecode + 9, kEncode + 5},
    {h264::kUseLevelSrcParameterSets, "use-level-src-parameter-sets", kFlag, kDecode + 10, kEncode + 4},
    {h264::kInBandParameterSets, "in-band-parameter-sets", kFlag, kDecode + 11, kEncode + 4},
    {h264::kLevelAsymmetryAllowed, "level-asymmetry-allowed", kFlag, kDecode + 12, kEncode + 4},
    {h264::kSarUnderstood, "sar-understood", form::Numeric(0, UINT8_MAX), kDecode + 13, kEncode + 3},
    {h264::kSarSupported, "sar-supported", form::Numeric(1, UINT8_MAX), kDecode + 14, kEncode + 3},
    {h264::kSpropLevelParameterSets, "sprop-level-parameter-sets", form::Text(), kDecode + 15, kEncode + 2},
};

// The separators are not set here, unlike in the H.263 codecs, so the defaults of ParamCodec
// apply.
constexpr ParamCodec kCodec = {
    .usCodec = fmtp::kH264,
    .enNames = SdpTable::H264Param,
    .params = kParams,
    .stOther = OtherParam(kDecode + 10, kOtherNotWritten),
    .ulNameClass = chars::kByteString,
    .ulBadName = kDecode,
    .ulUnknownName = kDecode + 16,
    .ulNameNotWritten = kEncode,
    .ulUnknownNotSet = kUnknownNotSet,
};

// Wraps EncodeParams so that a record without a value fails with a code of its own, kEncode + 6.
uint32_t Encode(const SdpFmtp& record, SdpCursor& out) {
  SDP_CHECK(out, kEncode + 6, record.pvValue != nullptr);
  return EncodeParams(kCodec, record, out, kEncode + 7);
}

}  // namespace

uint32_t SdpRegH264() {
  SIP_TRY(RegisterWord(SdpTable::Encoding, {"H264", encoding::kH264}));
  return RegisterParamCodec<kCodec, DecodeParamsOf<kCodec>, Encode, Putter<PutParamsOf<kCodec>>>(SdpCase::Ignore,
                                                                                                 {encoding::kH264});
}

uint32_t SdpGetAttrFmtpH264ItemCount(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t& count) {
  return CountParams(pdu, media, index, fmtp::kH264, count);
}

uint32_t SdpGetAttrFmtpH264ItemType(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t& type) {
  return GetParamType(pdu, media, index, fmtp::kH264, nth, type);
}

uint32_t SdpGetAttrFmtpH264NumParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                    uint32_t& value) {
  // The type of the output argument selects the form of GetParamValue; the number, byte and text
  // getters are otherwise the same call.
  return GetParamValue(pdu, media, index, fmtp::kH264, nth, type, value);
}

uint32_t SdpGetAttrFmtpH264ByteParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                     uint8_t& value) {
  return GetParamValue(pdu, media, index, fmtp::kH264, nth, type, value);
}

// The result is a view and owns no characters, so it must not outlive the storage it points to.
uint32_t SdpGetAttrFmtpH264StrParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                    std::string_view& text) {
  return GetParamValue(pdu, media, index, fmtp::kH264, nth, type, text);
}

uint32_t SdpSetAttrFmtpH264NumParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, uint32_t min,
                                    uint32_t max, uint32_t value, uint16_t* position) {
  // The range is the caller's, not the row's, and a min above max refuses any value. The row's own
  // limits are not compared with the value in this function.
  if (value < min || value > max) return kSdpBadArgument;
  const ValueForm& valueForm = kCodec.RowOf(type).stForm;
  // Turns away the text parameters, such as profile-level-id, which go through
  // SdpSetAttrFmtpH264StrParam.
  if (valueForm.enKind != SdpValueKind::Number) return kSdpBadSyntax;
  // True for the flags (maximum 1) and packetization-mode (maximum 2). The cast keeps the low
  // eight bits, so 257 is stored as 1.
  if (valueForm.ulMax <= kLastPacketizationMode)
    value = static_cast<uint8_t>(value);  // The flags and the mode are bytes.
  return AddVideoParam(pdu, media, index, kCodec, SdpFmtpParam::Number(type, value), position);
}

uint32_t SdpSetAttrFmtpH264StrParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, std::string_view text,
                                    uint16_t* position) {
  const SdpFmtpParam param = SdpFmtpParam::Text(type, text);
  // Comes before the test for empty text, so when both would fail, the error of this check is the
  // one returned.
  SIP_TRY(CheckParam(pdu, kCodec, param));
  // Empty text is never stored. The error depends on the type: 260 for an unknown name or an id
  // from kMaxSmbps up, kSdpBadArgument for the ids below.
  if (text.empty()) return type == kSdpUnknownToken || type >= h264::kMaxSmbps ? kEmptyTextNotSet : kSdpBadArgument;
  return AddVideoParam(pdu, media, index, kCodec, param, position);
}
