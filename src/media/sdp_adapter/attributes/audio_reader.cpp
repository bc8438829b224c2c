#include <algorithm>
#include <utility>

#include "media/sdp_adapter/attributes/aac.h"
#include "media/sdp_adapter/attributes/audio.h"
#include "media/sdp_adapter/attributes/fmtp.h"
#include "media/sdp_adapter/library.h"
#include "media/sdp_adapter/type_maps.h"
#include "platform/util/text.h"
#include "sdp/codecs/audio.h"
#include "sdp/codecs/mime_audio.h"
#include "sdp/lines/core_attributes.h"

using media::AttrIn;
using media::FmtpParams;

namespace {

constexpr uint32_t kDefaultPacketTime = 20;
constexpr size_t kMaxRemoteFormats = 20;
constexpr uint8_t kG719TopRate = 1 << (std::size(media::kG719Rates) - 1);

// What the attributes of one line have said so far.
struct Reading {
  SipcSdpMediaNode& node;
  SIPC_CAP_AUDIO_S& audio;
  bool bLastRtpmapGeneric = false;
  bool bHasPtime = false;
  bool bHasNetate = false;
};

void sipcSdpAdptGetAudioRtpmap(const SdpRtpmap& rtpmap, Reading& reading) {
  SipcFmt* format = media::FindFormat(reading.node.pRmtFmt, rtpmap.stFormat);
  if (!format) {
    APP_LOG_WARNING("the Rtpmap pt valve[pt=%d] is not in the m-line, stop to get!", rtpmap.stFormat.usValue);
    return;
  }
  format->enCapId = SipcSdpAdptGetCapTypeByEncName(rtpmap.stEncoding);
  format->ulClockRate = rtpmap.ulClockRate;
  // RFC 3952 section 5: without a mode, iLBC has 30 ms frames.
  format->ulPacketTime = format->enCapId == SIPC_CAP_ILBC ? media::kIlbcLongFrame : kDefaultPacketTime;
  reading.bLastRtpmapGeneric = rtpmap.stEncoding.usId == sdp::encoding::kMpeg4Generic;
  if (format->enCapId == SIPC_CAP_G719) {
    reading.audio.ucG719Rates |= kG719TopRate;
    reading.audio.usG719ChannelsNum = static_cast<uint16_t>(rtpmap.ulEncodingParam);
    APP_LOG_DEBUG("SIPC_CAP_G719usPayload=%u,ulEncodingParm=%u ,usG719ChannelsNum=%u!!", format->usPayloadType,
                  rtpmap.ulEncodingParam, reading.audio.usG719ChannelsNum);
  }
}

void SipcGetOpusSampleByFmtpSpec(std::string_view text, SipcFmt& format) {
  const auto* known = std::ranges::find(media::kOpusBandwidths, text, &media::OpusBandwidth::fmtp);
  if (known == std::end(media::kOpusBandwidths)) {
    APP_LOG_WARNING(" Fmtp unknown,set 48K!");
  } else {
    format.ulClockRate = known->ulRate;
  }
}

void SipcSdpAdptGetFmtpiLbcParm(AttrIn attr, SipcFmt& format) {
  for (const SdpFmtpParam* param : FmtpParams(attr, sdp::fmtp::kIlbc)) {
    const uint32_t mode = param->usId == sdp::ilbc::kMode ? media::NumberOf(*param).value_or(0) : 0;
    if (mode != media::kIlbcShortFrame && mode != media::kIlbcLongFrame) continue;
    format.ulPacketTime = mode;
    APP_LOG_DEBUG("the ilbc mode:%u!", mode);
  }
}

void sipcSdpAdptGetG729FmtpParam(AttrIn attr, SipcFmt& format) {
  for (const SdpFmtpParam* param : FmtpParams(attr, sdp::fmtp::kG729)) {
    if (param->usId != sdp::g729::kAnnexB || param->enKind != SdpValueKind::Token) continue;
    APP_LOG_DEBUG("Choice = %u, usAnnexb=%u.", param->usId, param->stToken.usId);
    if (param->stToken.usId == sdp::yes_no::kNo) format.enCapId = SIPC_CAP_G729A;
  }
}

void sipcSdpAdptGetG719FmtpParam(AttrIn attr, SIPC_CAP_AUDIO_S& audio) {
  audio.ucG719Rates &= ~kG719TopRate;
  for (const SdpFmtpParam* param : FmtpParams(attr, sdp::fmtp::kG719)) {
    for (size_t bit = 0; bit < std::size(media::kG719Rates); ++bit) {
      if (param->usId == sdp::g719::kCbr && media::NumberOf(*param) == media::kG719Rates[bit]) {
        audio.ucG719Rates |= 1 << bit;
      }
    }
  }
}

void sipcSdpAdptGetG7221FmtpParam(AttrIn attr, SipcFmt& format) {
  for (const SdpFmtpParam* param : FmtpParams(attr, sdp::fmtp::kG7221)) {
    for (const media::G7221Rate& rate : media::kG7221Rates) {
      if (param->usId == sdp::g7221::kBitrate && media::NumberOf(*param) == rate.ulBitRate &&
          format.ulClockRate == media::FindAudioCodec(rate.enId)->ulClockRate) {
        format.enCapId = rate.enId;
      }
    }
  }
}

void ReadAac(AttrIn attr, const SipcFmt& format, Reading& reading) {
  SIPC_CAP_AAC_S aac{format.usPayloadType};
  aac.enTransport = reading.bLastRtpmapGeneric ? SIP_E_AAC_MPEG4_GENERIC : SIP_E_AAC_MP4A_LATM;
  sipcSdpAdptGetAudioMPEG4Param(attr, aac);
  reading.audio.astAac.Add(aac);
}

void sipcSdpAdptGetAudioFmtptype(AttrIn attr, const SdpFmtp& fmtp, Reading& reading) {
  SipcFmt* format = media::FindFormat(reading.node.pRmtFmt, fmtp.stFormat);
  if (!format) {
    APP_LOG_ERROR("pCurFmtNode is NULL");
    return;
  }
  if (format->enCapId == media::kNoCap) format->enCapId = SipcSdpAdptGetCapTypeByFmtpType(fmtp.usCodec);
  if (format->enCapId == SIPC_CAP_OPUS && fmtp.usCodec == sdp::fmtp::kText) {
    return SipcGetOpusSampleByFmtpSpec(fmtp.stText, *format);
  }
  switch (fmtp.usCodec) {
    case sdp::fmtp::kMpeg4: return ReadAac(attr, *format, reading);
    case sdp::fmtp::kIlbc: return SipcSdpAdptGetFmtpiLbcParm(attr, *format);
    case sdp::fmtp::kG729: return sipcSdpAdptGetG729FmtpParam(attr, *format);
    case sdp::fmtp::kG719: return sipcSdpAdptGetG719FmtpParam(attr, reading.audio);
    case sdp::fmtp::kG7221: return sipcSdpAdptGetG7221FmtpParam(attr, *format);
    case sdp::fmtp::kDtmf: return;
    default: APP_LOG_WARNING(" unknown cap attr");
  }
}

// Only the first a=ptime counts.
uint32_t SipcSdpAdptSetFmtListPtime(AttrIn attr, Reading& reading) {
  if (std::exchange(reading.bHasPtime, true)) return kOk;
  const auto* time = attr.As<SdpPacketTime>(sdp::attr::kPtime);
  if (!time) {
    APP_LOG_ERROR("attrtype[%u] Return Error:0x%x", attr.Id(), kSdpWrongKind);
    return kFailed;
  }
  const bool stated = time->enKind == SdpFormatKind::Number && time->ulValue != 0;
  for (SipcFmt& format : reading.node.pRmtFmt) {
    if (format.enCapId != SIPC_CAP_ILBC) format.ulPacketTime = stated ? time->ulValue : kDefaultPacketTime;
  }
  return kOk;
}

uint32_t ReadAttribute(AttrIn attr, Reading& reading) {
  if (!attr.IsParsed()) {
    APP_LOG_ERROR("SdpGetMediaDescAttr Return Error:0x%x", kSdpNotParsed);
  } else if (const auto* rtpmap = attr.As<SdpRtpmap>(sdp::attr::kRtpmap)) {
    sipcSdpAdptGetAudioRtpmap(*rtpmap, reading);
  } else if (const auto* fmtp = attr.As<SdpFmtp>(sdp::attr::kFmtp)) {
    sipcSdpAdptGetAudioFmtptype(attr, *fmtp, reading);
  } else if (attr.Id() == sdp::attr::kPtime) {
    return SipcSdpAdptSetFmtListPtime(attr, reading);
  } else if (attr.Id() == media::attr::kXSsrcRange || attr.Id() == media::attr::kIceUfrag ||
             attr.Id() == media::attr::kIcePwd) {
    if (media::ReadStreamInfo(attr, reading.node.stRemoteStream) == kOk) return kOk;
    APP_LOG_ERROR("attrtype[%u] Return Error:0x%x", attr.Id(), kFailed);
    return kFailed;
  } else if (EqualsNoCase(attr.Attr().stName.stText, media::kNetateAttr)) {
    reading.bHasNetate = true;
  } else if (!media::IsDirectionAttr(attr.Id()) && attr.Id() != media::attr::kEncryption &&
             attr.Id() != sdp::attr::kCrypto) {
    APP_LOG_WARNING("unsupported attr line");
  }
  return kOk;
}

// The RTP clock of the first codec listed that we know, or 8000 when there is none.
uint32_t LeadingCodecClock(const SIPC_CAP_AUDIO_S& audio) {
  for (const SipcFmt& format : audio.astFormat) {
    if (const media::AudioCodec* codec = media::FindAudioCodec(format.enCapId)) return codec->ulClockRate;
  }
  return media::kNarrowbandClock;
}

// RFC 4733 section 2.1: telephone events run at the clock of the codec they go with. Of several formats the one at the
// clock of the leading codec is taken, or else the one at 8000, or else the last.
uint16_t DtmfPayloadType(const SIPC_CAP_AUDIO_S& audio) {
  const uint32_t wanted = LeadingCodecClock(audio);
  std::optional<SipcFmt> chosen;
  for (const SipcFmt& format : audio.astFormat) {
    if (format.enCapId != SIPC_CAP_DTMF) continue;
    if (format.ulClockRate == wanted) return format.usPayloadType;
    if (!chosen || chosen->ulClockRate != media::kNarrowbandClock) chosen = format;
  }
  return chosen ? chosen->usPayloadType : 0;
}

}  // namespace

uint32_t SipcSdpAdptGetAudioDescAttr(media::MediaIn line, uint32_t bandwidth, SipcSdpMediaNode& node) {
  SIPC_CAP_AUDIO_S audio;
  Reading reading{node, audio};
  for (const AttrIn attr : line.Attrs()) SIP_TRY(ReadAttribute(attr, reading));

  for (const SipcFmt& format : node.pRmtFmt) {
    if (media::IsAudioCap(format.enCapId) && audio.astFormat.size() < kMaxRemoteFormats) audio.astFormat.Add(format);
  }
  for (SIPC_CAP_AAC_S& aac : audio.astAac) aac.ulBitRate = aac.ulBitRate.value_or(bandwidth);
  audio.usDtmfPayloadType = DtmfPayloadType(audio);
  audio.bNetate = reading.bHasNetate && std::ranges::count(audio.astFormat, SIPC_CAP_OPUS, &SipcFmt::enCapId) != 0;
  audio.enDir = node.enDir;
  node.bHasCap = !audio.astFormat.empty();
  node.pTemp = audio;
  return kOk;
}
