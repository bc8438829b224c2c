#include "sdp/codecs/mpeg4.h"

#include "sdp/codecs/parameters.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0x3500;
constexpr uint32_t kEncode = 0x3600;
constexpr uint32_t kLastStreamType = 63;

// An unknown mode stays a mode, with its name as text.
uint32_t ReadMode(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  SDP_STEP(in, row.ulDecodeCode, in.Expect('='));
  SDP_STEP(in, row.ulDecodeCode,
           SdpDecodeToken(in, row.stForm.ulClass, codec.stValueEnds, row.stForm.enWords, SdpUnknown::ByOption,
                          param.stToken));
  return kSdpOk;
}

constexpr Param Numeric(uint16_t id, std::string_view name, uint32_t max = UINT32_MAX, uint32_t step = 1) {
  return {id, name, form::Numeric(0, max), kDecode + step, kEncode + 2};
}

constexpr Param kParams[] = {
    Numeric(mpeg4::kProfileLevelId, "profile-level-id"),
    Numeric(mpeg4::kBitrate, "bitrate"),
    Numeric(mpeg4::kObject, "object"),
    {mpeg4::kConfig, "config", form::Text(chars::kHexDigit | chars::kQuote), kDecode + 3, kEncode + 3},
    Numeric(mpeg4::kCpresent, "cpresent", 1, 4),
    Numeric(mpeg4::kPtime, "ptime"),
    Numeric(mpeg4::kStreamType, "streamtype", kLastStreamType, 6),
    {mpeg4::kMode, "mode", form::Choice(SdpTable::Mpeg4Mode, chars::kByteString, ReadMode), kDecode + 7, kEncode + 4},
    Numeric(mpeg4::kConstantSize, "constantSize", UINT8_MAX, 5),
    Numeric(mpeg4::kConstantDuration, "constantDuration"),
    Numeric(mpeg4::kMaxDisplacement, "maxDisplacement"),
    Numeric(mpeg4::kDeinterleaveBufferSize, "de-interleaveBufferSize", UINT8_MAX, 5),
    Numeric(mpeg4::kSizeLength, "sizeLength"),
    Numeric(mpeg4::kIndexLength, "indexLength"),
    Numeric(mpeg4::kIndexDeltaLength, "indexDeltaLength"),
    Numeric(mpeg4::kCtsDeltaLength, "CTSDeltaLength"),
    Numeric(mpeg4::kDtsDeltaLength, "DTSDeltaLength"),
    Numeric(mpeg4::kRandomAccessIndication, "randomAccessIndication", 1, 4),
    Numeric(mpeg4::kStreamStateIndication, "streamStateIndication"),
    Numeric(mpeg4::kAuxiliaryDataSizeLength, "auxiliaryDataSizeLength"),
    Numeric(mpeg4::kObjectType, "objectType", UINT8_MAX, 2),
};

constexpr ParamCodec kCodec = {
    .usCodec = fmtp::kMpeg4,
    .enNames = SdpTable::Mpeg4Param,
    .params = kParams,
    .stOther = OtherParam(kDecode + 8, kEncode + 5),
    .ulNameClass = chars::kByteString,
    .ulBadName = kDecode,
    .ulNameNotWritten = kEncode,
    .ulUnknownNotSet = kEncode + 1,
    .ulEmptyTextNotSet = kSdpBadArgument,
};

// The list may end in ";".
uint32_t DecodeItem(SdpCursor& in, SdpFmtpParam& param) {
  SIP_TRY(DecodeParam(in, kCodec, param));
  const uint16_t end = in.usOffset;
  if (SdpCursorExpectChar(in, ';') != kSdpOk) return kSdpOk;
  in.SkipBlanks();
  if (in.AtEnd()) return Fail(in, kDecode + 9, kSdpEndOfText);
  return in.AtLineEnd() ? kSdpOk : SdpCursorSetPos(in, end);
}

uint32_t Decode(SdpCursor& in, SdpFmtp& record) {
  if (in.stCtx.bStrictOrder) return DecodeFmtpItems<SdpFmtpParam>(in, record, {" ;"}, DecodeItem);
  return DecodeFmtpItems<SdpFmtpParam>(in, record, {" ;", " "}, DecodeItem);
}

uint32_t Encode(const SdpFmtp& record, SdpCursor& out) {
  SDP_CHECK(out, kEncode, record.pvValue != nullptr);
  return EncodeParams(kCodec, record, out, kSdpOk);
}

}  // namespace

uint32_t SdpRegMpeg4() {
  SIP_TRY(RegisterSeries(SdpTable::Mpeg4Mode, {"generic", "CELP-cbr", "CELP-vbr", "AAC-lbr", "AAC-hbr"}));
  SIP_TRY(RegisterWords(SdpTable::Encoding, {{"MP4A-LATM", encoding::kMp4aLatm},
                                             {"MP4V-ES", encoding::kMp4vEs},
                                             {"mpeg4-generic", encoding::kMpeg4Generic}}));
  return RegisterParamCodec<kCodec, Decode, Encode>(SdpCase::Ignore,
                                                    {encoding::kMp4aLatm, encoding::kMp4vEs, encoding::kMpeg4Generic});
}

uint32_t SdpGetAttrFmtpMpeg4ItemType(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t& type) {
  return GetParamType(pdu, media, index, fmtp::kMpeg4, nth, type);
}

uint32_t SdpGetAttrFmtpMpeg4NumParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                     uint32_t& value) {
  if (type != mpeg4::kMode) return GetParamValue(pdu, media, index, fmtp::kMpeg4, nth, type, value);
  const SdpToken* mode = nullptr;
  SIP_TRY(SdpGetAttrFmtpMpeg4StrParam(pdu, media, index, nth, type, mode));
  value = mode->usId;
  return kSdpOk;
}

uint32_t SdpGetAttrFmtpMpeg4StrParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                     std::string_view& text) {
  return GetParamValue(pdu, media, index, fmtp::kMpeg4, nth, type, text);
}

uint32_t SdpGetAttrFmtpMpeg4StrParam(const SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t nth, uint16_t type,
                                     const SdpToken*& mode) {
  const SdpFmtpParam* param = nullptr;
  SIP_TRY(GetParam(pdu, media, index, fmtp::kMpeg4, nth, param));
  if (param->usId != type || param->enKind != SdpValueKind::Token) return kSdpWrongKind;
  mode = &param->stToken;
  return kSdpOk;
}

uint32_t SdpSetAttrFmtpMpeg4NumParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, uint32_t min,
                                     uint32_t max, uint32_t value, uint16_t* position) {
  if (value < min || value > max) return kSdpBadArgument;
  const SdpFmtpParam param = type == mpeg4::kMode ? SdpFmtpParam::Token(type, static_cast<uint16_t>(value))
                                                  : SdpFmtpParam::Number(type, value);
  return AddVideoParam(pdu, media, index, kCodec, param, position);
}

uint32_t SdpSetAttrFmtpMpeg4StrParam(SdpPdu& pdu, uint16_t media, uint16_t index, uint16_t type, std::string_view text,
                                     uint16_t* position) {
  if (text.empty()) return kSdpBadArgument;
  return AddVideoParam(pdu, media, index, kCodec, SdpFmtpParam::Text(type, text), position);
}

uint32_t SdpSetMediaAttrFmtpMpeg4Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                       uint16_t* position) {
  return AddParam(pdu, media, index, kCodec, param, position);
}
