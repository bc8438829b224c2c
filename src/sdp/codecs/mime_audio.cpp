#include "sdp/codecs/mime_audio.h"

#include "sdp/codecs/parameters.h"

using namespace sdp;

namespace {

constexpr uint32_t kDecode = 0xCF00;
constexpr uint32_t kEncode = 0xD000;
constexpr uint32_t kRefused = 259;  // Each setter numbers its refusals from here.
constexpr uint32_t kLastMpaLayer = 3;
constexpr ValueForm kPrintable = form::Text(chars::kValue);

uint32_t ReadMpaLayer(SdpCursor& in, const ParamCodec& codec, const Param& row, SdpFmtpParam& param) {
  SIP_TRY(ReadNumberOrWhole(in, codec, row, param));
  SDP_CHECK(in, kDecode, in.stCtx.bKeepUnknown || (param.ulNumber >= 1 && param.ulNumber <= kLastMpaLayer));
  return kSdpOk;
}

constexpr Param kG723Params[] = {
    {g723::kBitrate, "bitrate", kPrintable, kDecode + 1, kEncode + 2},
    {g723::kAnnexA, "annexa", form::Choice(SdpTable::G723Value, chars::kLetter), kDecode + 2, kEncode + 3},
};
constexpr Param kG729Params[] = {
    {g729::kAnnexB, "annexb", form::Choice(SdpTable::G729Value, chars::kLetter), kDecode + 1, kEncode + 2},
};
constexpr Param kL16Params[] = {
    {l16::kEmphasis, "emphasis", form::Choice(SdpTable::L16Emphasis), kDecode + 2, kEncode + 2},
    {l16::kChannelOrder, "channel-order", form::Choice(SdpTable::L16ChannelOrder), kDecode + 3, kEncode + 3},
};
constexpr Param kMpaParams[] = {
    {mpa::kLayer, "layer", form::Numeric(0, UINT16_MAX, ReadMpaLayer), kDecode + 1, kEncode + 2},
    {mpa::kSampleRate, "samplerate", kPrintable, kDecode + 2, kEncode + 3},
    {mpa::kMode, "mode", form::Choice(SdpTable::MpaMode), kDecode + 3, kEncode + 4},
    {mpa::kBitrate, "bitrate", kPrintable, kDecode + 4, kEncode + 5},
};
constexpr Param kSmvParams[] = {
    {smv::kMaxInterleave, "maxinterleave", form::NumericOrWhole(UINT16_MAX), kDecode + 1, kEncode + 2},
};
constexpr Param kRtxParams[] = {
    {rtx::kApt, "apt", form::NumericOrWhole(), kDecode + 3, kEncode + 2},
    {rtx::kRtxTime, "rtx-time", form::NumericOrWhole(), kDecode + 4, kEncode + 3},
};

constexpr ParamCodec CodecOf(uint16_t codec, SdpTable names, std::span<const Param> params, Param other,
                             uint32_t unknownNotSet, uint32_t nameClass = chars::kToken, uint32_t badName = kDecode) {
  return {
      .usCodec = codec,
      .enNames = names,
      .params = params,
      .stOther = other,
      .ulNameClass = nameClass,
      .stValueEnds = until::kBlankSemicolonOrLineEnd,
      .ulBadName = badName,
      .ulNameNotWritten = kEncode,
      .ulUnknownNotSet = unknownNotSet,
      .ulEmptyTextNotSet = unknownNotSet + 1,
  };
}

constexpr ParamCodec kG723 = CodecOf(fmtp::kG723, SdpTable::G723Param, kG723Params,
                                     OtherParam(kDecode + 3, kEncode + 4), kRefused + 2, chars::kLetter);
constexpr ParamCodec kG729 = CodecOf(fmtp::kG729, SdpTable::G729Param, kG729Params,
                                     OtherParam(kDecode + 8, kEncode + 3), kRefused + 1, chars::kLetter);
constexpr ParamCodec kL16 =
    CodecOf(fmtp::kL16, SdpTable::L16Param, kL16Params, OtherParam(kDecode + 4, kEncode + 4), kRefused + 2);
constexpr ParamCodec kMpa =
    CodecOf(fmtp::kMpa, SdpTable::MpaParam, kMpaParams, OtherParam(kDecode + 5, kEncode + 6), kRefused + 2);
constexpr ParamCodec kSmv =
    CodecOf(fmtp::kSmv, SdpTable::SmvParam, kSmvParams, OtherParam(kDecode + 2, kEncode + 3), kRefused);
constexpr ParamCodec kRtx = CodecOf(fmtp::kRtx, SdpTable::RtxParam, kRtxParams, OtherParam(kDecode + 5, kEncode + 4),
                                    kRefused, chars::kToken, kDecode + 2);

bool IsEmptyText(const SdpFmtpParam& param, uint16_t id) {
  return param.usId == id && param.enKind == SdpValueKind::Text && param.stText.ulLen == 0;
}

uint32_t RegisterValues(SdpCase letterCase) {
  SIP_TRY(RegisterSeries(SdpTable::G723Value, {"yes", "no"}, letterCase));
  SIP_TRY(RegisterSeries(SdpTable::G729Value, {"yes", "no"}, letterCase));
  SIP_TRY(RegisterSeries(SdpTable::L16Emphasis, {"50-15"}, letterCase));
  SIP_TRY(RegisterSeries(SdpTable::L16ChannelOrder,
                         {"DV.LRLsRs", "DV.LRCS", "DV.LRCWo", "DV.LRLsRsC", "DV.LRLsRsCS", "DV.LmixRmixTWoQ1Q2",
                          "DV.LRCWoLsRsLmixRmix", "DV.LRCWoLs1Rs1Ls2Rs2", "DV.LRCWoLsRsLcRc"},
                         letterCase));
  return RegisterSeries(SdpTable::MpaMode, {"stereo", "joint_stereo", "single_channel", "dual_channel"}, letterCase);
}

}  // namespace

uint32_t SdpRegMime(SdpCase letterCase) {
  SIP_TRY(RegisterValues(letterCase));
  SIP_TRY(RegisterWords(SdpTable::Encoding,
                        {{"SMV", encoding::kSmv}, {"SMV0", encoding::kSmv0}, {"rtx", encoding::kRtx}}, letterCase));
  SIP_TRY(RegisterParamCodec<kG723>(letterCase, {encoding::kG723}));
  SIP_TRY(RegisterParamCodec<kG729>(letterCase, {encoding::kG729, encoding::kG729d, encoding::kG729e}));
  SIP_TRY(RegisterParamCodec<kL16>(letterCase, {encoding::kL16}));
  SIP_TRY(RegisterParamCodec<kMpa>(letterCase, {encoding::kMpa}));
  SIP_TRY(RegisterParamCodec<kSmv>(letterCase, {encoding::kSmv}));
  return RegisterParamCodec<kRtx>(letterCase, {encoding::kRtx});
}

uint32_t SdpSetMediaAttrFmtpG723Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                      uint16_t* position) {
  if (IsEmptyText(param, g723::kBitrate)) return kRefused;
  const bool annex = param.usId == g723::kAnnexA && param.enKind == SdpValueKind::Token;
  if (annex && param.stToken.usId != yes_no::kYes && param.stToken.usId != yes_no::kNo) return kRefused + 1;
  return AddParam(pdu, media, index, kG723, param, position);
}

uint32_t SdpSetMediaAttrFmtpG729Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                      uint16_t* position) {
  return AddParamOrReplaceFirst(pdu, media, index, kG729, param, position);
}

uint32_t SdpSetMediaAttrFmtpL16Param(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                     uint16_t* position) {
  return AddParam(pdu, media, index, kL16, param, position);
}

uint32_t SdpSetMediaAttrFmtpMpaParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                     uint16_t* position) {
  if (IsEmptyText(param, mpa::kSampleRate)) return kRefused;
  if (IsEmptyText(param, mpa::kBitrate)) return kRefused + 1;
  return AddParam(pdu, media, index, kMpa, param, position);
}

uint32_t SdpSetMediaAttrFmtpSmvParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                     uint16_t* position) {
  return AddParamOrReplaceFirst(pdu, media, index, kSmv, param, position);
}

uint32_t SdpSetMediaAttrFmtpRtxParam(SdpPdu& pdu, uint16_t media, uint16_t index, const SdpFmtpParam& param,
                                     uint16_t* position) {
  return AddParam(pdu, media, index, kRtx, param, position);
}
