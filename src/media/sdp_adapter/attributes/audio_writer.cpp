#include <algorithm>
#include <bit>

#include "media/log_failure.h"
#include "media/sdp_adapter/attributes/aac.h"
#include "media/sdp_adapter/attributes/audio.h"
#include "media/sdp_adapter/attributes/fmtp.h"
#include "sdp/codecs/audio.h"
#include "sdp/codecs/mime_audio.h"
#include "sdp/lines/core_attributes.h"
#include "sdp/lines/editing.h"

using media::FmtpOut;
using media::MediaOut;
using media::WriteRtpmap;

namespace {

constexpr uint32_t kLastDtmfEvent = 15;
constexpr uint32_t kOpusChannels = 2;  // RFC 7587 section 7: always written, whatever is sent.

uint32_t WriteCodecRtpmap(MediaOut line, const SipcFmt& format, std::optional<uint32_t> channels = {}) {
  return WriteRtpmap(line, format, media::FindAudioCodec(format.enCapId)->ulClockRate, channels);
}

// An a=fmtp with one parameter.
template <typename Setter, typename Param>
uint32_t WriteFmtp(MediaOut line, const SipcFmt& format, uint16_t codec, Setter setter, const Param& param) {
  FmtpOut fmtp(line);
  SIP_TRY(fmtp.Open(format.usPayloadType, codec));
  return fmtp.Add(setter, param);
}

uint32_t sipcSdpAdptSetG729Attr(MediaOut line, const SipcFmt& format, const SIPC_CAP_AUDIO_S& audio) {
  if (const uint32_t result = WriteCodecRtpmap(line, format); result != kOk) {
    APP_LOG_WARNING("SdpSetMediaDescAttrRtpmap g.729 fail[%u].", result);
  }
  if (format.enCapId == SIPC_CAP_G729A) {
    SIP_TRY(LOG_IF_FAILED(" set Fmtp for G.729 failed[%x]",
                          WriteFmtp(line, format, sdp::fmtp::kG729, SdpSetMediaAttrFmtpG729Param,
                                    SdpFmtpParam::Token(sdp::g729::kAnnexB, sdp::yes_no::kNo))));
  }
  if (audio.ucPacketTime == 0) return kOk;
  const uint32_t result = SdpSetMediaAttrPtime(line.pdu, line.usIndex, SdpPacketTime::Milliseconds(audio.ucPacketTime));
  if (result != kOk) APP_LOG_WARNING(" SdpSetMediaAttrPtime fail[%u].PTime[%u].", result, audio.ucPacketTime);
  return kOk;
}

uint32_t sipcSdpAdptSetOpusAttr(MediaOut line, const SipcFmt& format) {
  SIP_TRY(LOG_IF_FAILED("set rtpmap for opus failed [%u]", WriteCodecRtpmap(line, format, kOpusChannels)));
  const auto* known = std::ranges::find(media::kOpusBandwidths, format.ulClockRate, &media::OpusBandwidth::ulRate);
  if (known == std::end(media::kOpusBandwidths)) return kOk;
  return SdpSetMediaDescAttrFmtpStr(line.pdu, line.usIndex, format.usPayloadType, known->fmtp);
}

uint32_t sipcSdpAdptSetG719Attr(MediaOut line, const SipcFmt& format, const SIPC_CAP_AUDIO_S& audio) {
  SIP_TRY(WriteCodecRtpmap(line, format, audio.usG719ChannelsNum));
  const unsigned rates = std::bit_width(audio.ucG719Rates);
  return WriteFmtp(line, format, sdp::fmtp::kG719, SdpSetMediaAttrFmtpG719Param,
                   SdpFmtpParam::Number(sdp::g719::kCbr, rates != 0 ? media::kG719Rates[rates - 1] : 0));
}

uint32_t sipSdpAdptSetDTMFAttr(MediaOut line, const SipcFmt& format) {
  const uint32_t clockRate = format.ulClockRate != 0 ? format.ulClockRate : media::kNarrowbandClock;
  SIP_TRY(LOG_IF_FAILED(" set Rtpmap for DTMF failed err[%u] ", WriteRtpmap(line, format, clockRate)));
  return LOG_IF_FAILED(
      "set Fmtp for DTMF failed [%u]",
      WriteFmtp(line, format, sdp::fmtp::kDtmf, SdpSetMediaAttrFmtpDtmfParam, SdpDtmfParam::Range(0, kLastDtmfEvent)));
}

void sipcSdpAdptSetRedPtList(const FmtpOut& fmtp, const SIPC_CAP_AUDIO_S& audio) {
  for (const SipcFmt& carried : audio.astFormat) {
    if (carried.enCapId == SIPC_CAP_DTMF || carried.enCapId == SIPC_CAP_RED) continue;
    LOG_IF_FAILED("set SdpSetMediaAttrFmtpRedParam=%u",
                  fmtp.Add(SdpSetMediaAttrFmtpRedParam, SdpNumOrToken::Number(carried.usPayloadType)));
  }
}

uint32_t sipcSdpAdptSetRedAttr(MediaOut line, const SipcFmt& format, const SIPC_CAP_AUDIO_S& audio) {
  SIP_TRY(WriteRtpmap(line, format, format.ulClockRate, 1));
  FmtpOut fmtp(line);
  SIP_TRY(fmtp.Open(format.usPayloadType, sdp::fmtp::kRed));
  sipcSdpAdptSetRedPtList(fmtp, audio);
  return kOk;
}

uint32_t sipcSdpAdptSetiLBCAttr(MediaOut line, const SipcFmt& format) {
  SIP_TRY(WriteCodecRtpmap(line, format));
  return WriteFmtp(line, format, sdp::fmtp::kIlbc, SdpSetMediaAttrFmtpiLBCParam,
                   SdpFmtpParam::Number(sdp::ilbc::kMode, format.ulPacketTime));
}

uint32_t sipcSdpAdptSetG7221Attr(MediaOut line, const SipcFmt& format, uint32_t bitRate) {
  if (const uint32_t result = WriteCodecRtpmap(line, format); result != kOk) {
    APP_LOG_ERROR(" set Rtpmap for G7221(%u) failed err=%u!", format.ulClockRate, result);
    return result;
  }
  FmtpOut fmtp(line);
  if (const uint32_t result = fmtp.Open(format.usPayloadType, sdp::fmtp::kG7221); result != kOk) {
    APP_LOG_ERROR(" set Fmtp for G7221(%u) failed err=%u!", format.ulClockRate, result);
    return result;
  }
  return LOG_IF_FAILED("SdpSetMediaAttrFmtpG7221Param set Fmtp SDP_ATTR_G7221_BITRATE for G7221 failed err=%u",
                       fmtp.Add(SdpSetMediaAttrFmtpG7221Param, SdpFmtpParam::Number(sdp::g7221::kBitrate, bitRate)));
}

uint32_t WriteCodec(MediaOut line, const SipcFmt& format, const SIPC_CAP_AUDIO_S& audio) {
  if (const media::G7221Rate* rate = media::FindG7221Rate(format.enCapId)) {
    return sipcSdpAdptSetG7221Attr(line, format, rate->ulBitRate);
  }
  switch (format.enCapId) {
    case SIPC_CAP_DTMF: return sipSdpAdptSetDTMFAttr(line, format);
    case SIPC_CAP_RED: return sipcSdpAdptSetRedAttr(line, format, audio);
    case SIPC_CAP_G729:
    case SIPC_CAP_G729A: return sipcSdpAdptSetG729Attr(line, format, audio);
    case SIPC_CAP_OPUS: return sipcSdpAdptSetOpusAttr(line, format);
    case SIPC_CAP_G719: return sipcSdpAdptSetG719Attr(line, format, audio);
    case SIPC_CAP_ILBC: return sipcSdpAdptSetiLBCAttr(line, format);
    default: return WriteCodecRtpmap(line, format);
  }
}

}  // namespace

void SipcSdpAdptSetAudioDescAttr(MediaOut line, std::span<const SipcFmt> formats, const SIPC_CAP_AUDIO_S& audio) {
  const SIPC_CAP_AAC_S* nextAac = audio.astAac.begin();
  for (const SipcFmt& format : formats) {
    if (format.enCapId == SIPC_CAP_AAC && nextAac == audio.astAac.end()) {
      APP_LOG_WARNING("too much AAC!break.");
      continue;
    }
    const uint32_t result =
        format.enCapId == SIPC_CAP_AAC ? sipcSdpAdptSetAACAttr(line, *nextAac++) : WriteCodec(line, format, audio);
    if (result != kOk) APP_LOG_ERROR("set Fmtptype=%u  failed, ulRet=%u", format.enCapId, result);
  }
  if (audio.bNetate && std::ranges::count(formats, SIPC_CAP_OPUS, &SipcFmt::enCapId) != 0) {
    LOG_IF_FAILED("set SDP_NEGO_NETATE_LABEL failed, SdpSetMediaDescAttrManual=%u",
                  SdpSetMediaDescAttrManual(line.pdu, line.usIndex, media::kNetateAttr));
  }
}
