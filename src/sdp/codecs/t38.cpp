#include "sdp/codecs/t38.h"

#include "sdp/codecs/parameters.h"

using namespace sdp;

namespace {

constexpr uint32_t kRateDecode = 0x4100;
constexpr uint32_t kCorrectionDecode = 0x410A;
constexpr uint32_t kRateEncode = 0x4200;
constexpr uint32_t kCorrectionEncode = 0x420A;
constexpr uint32_t kDecode = 0xEB00;
constexpr uint32_t kEncode = 0xEC00;

uint32_t DecodeNumberOrText(SdpCursor& in, SdpAttr& attr) {
  return SdpDecodeAttrNum(in, attr) == kSdpOk ? kSdpOk : SdpDecodeAttrText(in, attr);
}

constexpr CodecRow NumberAttr(uint16_t id) { return AttrCodec<DecodeNumberOrText, SdpEncodeAttrNum>(id); }

// Every parameter may stand without a value, and keeps a value that it cannot read as text.
bool StartValue(SdpCursor& in, SdpFmtpParam& param) {
  param.enKind = SdpValueKind::None;
  if (!in.Accept('=')) return false;
  in.SkipBlanks();
  return true;
}

uint32_t KeepValue(SdpCursor& in, uint32_t code, SdpFmtpParam& param) {
  param.enKind = SdpValueKind::Text;
  SDP_STEP(in, code, SdpCursorReadStr(in, chars::kByteString, until::kSemicolonOrLineEnd, param.stText));
  return kSdpOk;
}

uint32_t ReadRateManagement(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  if (!StartValue(in, param)) return kSdpOk;
  SdpToken word{};
  SDP_STEP(in, row.ulDecodeCode,
           SdpDecodeToken(in, row.stForm.ulClass, codec.stValueEnds, row.stForm.enWords, SdpUnknown::ByOption, word));
  param = word.IsKnown() ? SdpFmtpParam::Token(row.usId, word.usId) : SdpFmtpParam::Text(row.usId, word.stText);
  return kSdpOk;
}

uint32_t ReadNumberOrText(SdpCursor& in, const ParamCodec&, const Param& row, SdpFmtpParam& param) {
  if (!StartValue(in, param)) return kSdpOk;
  const uint16_t start = in.usOffset;
  if (ReadNumber(in, param.ulNumber) != kSdpOk) return KeepValue(in, row.ulDecodeCode + 2, param);
  param.enKind = SdpValueKind::Number;
  in.SkipBlanks();
  if (in.AtEnd()) return Fail(in, row.ulDecodeCode, kSdpEndOfText);
  if (in.Peek() == ';' || in.AtLineEnd()) return kSdpOk;
  in.usOffset = start;
  return KeepValue(in, row.ulDecodeCode + 1, param);
}

uint32_t ReadOther(SdpCursor& in, const ParamCodec&, const Param& row, SdpFmtpParam& param) {
  return StartValue(in, param) ? KeepValue(in, row.ulDecodeCode, param) : kSdpOk;
}

constexpr ValueForm kRate = form::Choice(SdpTable::T38ParamValue, chars::kByteString, ReadRateManagement);
constexpr ValueForm kNumber = form::Numeric(0, UINT32_MAX, ReadNumberOrText);

constexpr Param kParams[] = {
    {t38::kRateManagement, "T38FaxRateManagement", kRate, kDecode + 1, kEncode + 2},
    {t38::kFillBitRemoval, "T38FaxFillBitRemoval", kNumber, kDecode + 3, kEncode + 4},
    {t38::kTranscodingMmr, "T38FaxTranscodingMMR", kNumber, kDecode + 3, kEncode + 5},
    {t38::kTranscodingJbig, "T38FaxTranscodingJBIG", kNumber, kDecode + 3, kEncode + 6},
    {t38::kVersion, "T38FaxVersion", kNumber, kDecode + 3, kEncode + 7},
    {t38::kMaxBuffer, "T38FaxMaxBuffer", kNumber, kDecode + 3, kEncode + 8},
    {t38::kMaxDatagram, "T38FaxMaxDatagram", kNumber, kDecode + 3, kEncode + 9},
};

constexpr ParamCodec kCodec = {
    .usCodec = fmtp::kT38,
    .enNames = SdpTable::T38Param,
    .params = kParams,
    .stOther = OtherParam(kDecode + 6, kEncode + 10, form::Text(chars::kByteString, ReadOther)),
    .ulNameClass = chars::kByteString,
    .stNameEnds = "=;\r\n",
    .ulBadName = kDecode,
    .ulNameNotWritten = kEncode,
    .ulUnknownNotSet = kEncode + 1,
};

}  // namespace

uint32_t SdpRegT38() {
  using enum SdpTable;
  SIP_TRY(RegisterSeries(
      AttrName,
      {"T38FaxVersion", "T38MaxBitRate", "T38FaxFillBitRemoval", "T38FaxTranscodingMMR", "T38FaxTranscodingJBIG",
       "T38FaxRateManagement", "T38FaxMaxBuffer", "T38FaxMaxDatagram", "T38FaxUdpEC"},
      SdpCase::Ignore, attr::kT38FaxVersion));
  SIP_TRY(RegisterSeries(AttrName, {"fax", "X-fax", "modem", "X-modem"}, SdpCase::Ignore, attr::kFax));
  SIP_TRY(RegisterSeries(T38RateManagement, {"localTCF", "transferredTCF"}));
  SIP_TRY(RegisterSeries(T38UdpErrorCorrection, {"t38UDPFEC", "t38UDPRedundancy"}));
  SIP_TRY(RegisterWords(Protocol, {{"tcp", protocol::kTcp}, {"udptl", protocol::kUdptl}}));
  SIP_TRY(RegisterWord(Format, {"t38", format::kT38}));
  return RegisterCodecs(SdpLevel::Attr,
                        {
                            NumberAttr(attr::kT38FaxVersion),
                            NumberAttr(attr::kT38MaxBitRate),
                            NumberAttr(attr::kT38FaxFillBitRemoval),
                            NumberAttr(attr::kT38FaxTranscodingMmr),
                            NumberAttr(attr::kT38FaxTranscodingJbig),
                            NumberAttr(attr::kT38FaxMaxBuffer),
                            NumberAttr(attr::kT38FaxMaxDatagram),
                            WordAttr<T38RateManagement, kRateDecode, kRateEncode>(attr::kT38FaxRateManagement),
                            WordAttr<T38UdpErrorCorrection, kCorrectionDecode, kCorrectionEncode>(attr::kT38FaxUdpEc),
                        });
}

uint32_t SdpRegT38Fmtp(SdpCase letterCase) {
  SIP_TRY(RegisterSeries(SdpTable::T38ParamValue, {"localTCF", "transferredTCF"}, letterCase));
  SIP_TRY(RegisterWord(SdpTable::Encoding, {"t38", encoding::kT38}, letterCase));
  return RegisterParamCodec<kCodec>(letterCase, {encoding::kT38});
}

uint32_t SdpSetMediaAttrFmtpT38Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                     uint16_t* position) {
  const bool anyMayHold = param.enKind == SdpValueKind::Text || param.enKind == SdpValueKind::None;
  if (param.usId == kSdpUnknownToken || !anyMayHold) SIP_TRY(CheckParam(pdu, kCodec, param));
  return SdpAddFmtpValSetItem(pdu, media, index, fmtp::kT38, param, position);
}
