/*
 * Carries support for the codec control messages FIR and TMMBR between the capability records of
 * the video codecs and a=rtcp-fb. One table of messages drives both directions. The writer
 * collects, per message, the formats that support it and joins them into one wildcard line if none
 * lacks it. The readers, for parsed and for textual lines, reduce a line to a message and a format
 * and set the flag in the record that the format's enCapId selects, so the formats must have their
 * enCapId first.
 */
#include "media/sdp_adapter/attributes/rtcp_feedback.h"

#include <algorithm>

#include "media/sdp_adapter/attributes/fmtp.h"
#include "media/sdp_adapter/scanner.h"
#include "sdp/extensions/rtcp_feedback.h"

namespace {

// Describes one message for both kinds of line: usParam identifies it in a parsed line, word in a
// textual one. The member pointer lets the same code set or test either flag.
struct Message {
  uint16_t usParam;
  uint8_t SIPC_RTCPFB_CAP_S::*pbSupported;
  std::string_view word;
  const char* pcLogName;
};

constexpr Message kMessages[] = {
    {sdp::feedback_param::kFir, &SIPC_RTCPFB_CAP_S::bSupportFir, "fir", "SDP_ATTR_RTCPFB_PARAM_FIR"},
    {sdp::feedback_param::kTmmbr, &SIPC_RTCPFB_CAP_S::bSupportTmmbr, "tmmbr", "SDP_ATTR_RTCPFB_PARAM_TMMBR"},
};

constexpr SdpNumOrToken kAllFormats = SdpNumOrToken::Token(sdp::format::kAny);

// Null for a format that has no feedback of its own. Video is SIPC_CAP_VIDEO_S, const or not.
template <typename Video>
auto FeedbackOf(SipcCapId id, Video& video) -> decltype(&video.stH261.stRtcpFb) {
  // A const video yields a pointer to const, so the writer cannot change a flag through it.
  if (id == SIPC_CAP_H261) return &video.stH261.stRtcpFb;
  if (id == SIPC_CAP_H263) return &video.stH263.stRtcpFb;
  if (id == SIPC_CAP_H264EC) return &video.stH264Ec.stRtcpFb;
  return media::IsH264Cap(id) ? &video.H264(id).stRtcpFb : nullptr;
}

void sipcSdpAdptSetRtcpFbExToPdu(media::MediaOut line, SdpNumOrToken format, const Message& message) {
  const SdpRtcpFbParam param = SdpRtcpFbParam::Of(message.usParam);
  // A refused line is logged and not reported to the caller, so the remaining ones are still
  // written.
  if (SdpSetMediaAttrRtcpFbEx(line.pdu, line.usIndex, format, SdpToken::Of(sdp::feedback::kCcm), &param) != kSdpOk) {
    APP_LOG_ERROR("SdpSetMediaAttrRtcpFbEx failed![pt:%d, ccm-value: %d]", format.usValue, message.usParam);
  }
}

void sipcSdpAdptSetAllVideoFirTmmbr(const Message& message, SIPC_CAP_VIDEO_S& video) {
  // The wildcard reaches each record listed here, whether or not its codec is among the formats of
  // the line. A new codec with a feedback record of its own has to be added here and in
  // FeedbackOf.
  for (SIPC_RTCPFB_CAP_S* feedback :
       {&video.stH261.stRtcpFb, &video.stH263.stRtcpFb, &video.stH263v1998.stRtcpFb, &video.stH263v2000.stRtcpFb,
        &video.stH264Base.stRtcpFb, &video.stH264Main.stRtcpFb, &video.stH264Svc.stRtcpFb, &video.stH264High.stRtcpFb,
        &video.stH264Ec.stRtcpFb}) {
    feedback->*message.pbSupported = true;
  }
}

void sipcsdpAdptSetVideoCapFirTmmbr(const Message& message, SdpNumOrToken named, SipcFmtList& formats,
                                    SIPC_CAP_VIDEO_S& video) {
  if (named == kAllFormats) return sipcSdpAdptSetAllVideoFirTmmbr(message, video);
  if (named.enKind != SdpFormatKind::Number) return;
  const SipcFmt* format = media::FindFormat(formats, named);
  if (!format) {
    APP_LOG_ERROR(": pCurFmtNode=NULL!");
  } else if (SIPC_RTCPFB_CAP_S* feedback = FeedbackOf(format->enCapId, video)) {
    feedback->*message.pbSupported = true;
  } else {
    APP_LOG_WARNING("unsupported vedio type!");
  }
}

// For a line that the library has kept as text: "rtcp-fb:" format ... "ccm" ... "fir" or "tmmbr".
void sipcSdpAdptGetRtcpFbFromStr(std::string_view text, SipcFmtList& formats, SIPC_CAP_VIDEO_S& video) {
  APP_LOG_DEBUG(" SdpGetMediaDescAttrStr pstStr = %.*s.", TEXT_ARGS(text));
  media::Scanner in(text);
  in.Match("rtcp-fb:");
  SdpNumOrToken named = SdpNumOrToken::Number(0);
  if (in.Match(" *")) {
    APP_LOG_WARNING(" SDP_PAYLOAD_ENUME!");
    named = kAllFormats;
  } else if (!in.Read(named.usValue)) {
    return;
  }
  if (!ContainsText(text, "ccm")) return;
  APP_LOG_WARNING(" SDP_ATTR_RTCPFB_CCM!");
  for (const Message& message : kMessages) {
    // The words are looked for anywhere in the line, so one line that names both messages sets
    // both flags.
    if (!ContainsText(text, message.word)) continue;
    APP_LOG_WARNING(" %s!", message.pcLogName);
    sipcsdpAdptSetVideoCapFirTmmbr(message, named, formats, video);
  }
}

}  // namespace

void SipcSdpAdptSetVideoDescAttrRtcpfb(media::MediaOut line, std::span<const SipcFmt> formats,
                                       const SIPC_CAP_VIDEO_S& video) {
  // Done apart from the loop below, which would give the warning once per message.
  for (const SipcFmt& format : formats) {
    if (!FeedbackOf(format.enCapId, video)) APP_LOG_WARNING("unsupported fmt[%u].", format.enCapId);
  }
  for (const Message& message : kMessages) {
    std::vector<uint16_t> supporting;
    bool all = true;
    for (const SipcFmt& format : formats) {
      const SIPC_RTCPFB_CAP_S* feedback = FeedbackOf(format.enCapId, video);
      if (!feedback) continue;
      if (feedback->*message.pbSupported) supporting.push_back(format.usPayloadType);
      all = all && feedback->*message.pbSupported;
    }
    // `all` also holds when no format was counted, hence the second test. With 96 and 97 both
    // supporting FIR, one line for all formats is written; with 96 alone, a line for 96.
    if (all && !supporting.empty()) {
      sipcSdpAdptSetRtcpFbExToPdu(line, kAllFormats, message);
      continue;
    }
    for (const uint16_t type : supporting) sipcSdpAdptSetRtcpFbExToPdu(line, SdpNumOrToken::Number(type), message);
  }
}

void SipcSdpAdptGetMediaDescAttrRtcpFb(media::AttrIn attr, SipcFmtList& formats, SIPC_CAP_VIDEO_S& video) {
  if (const auto text = attr.Text()) return sipcSdpAdptGetRtcpFbFromStr(*text, formats, video);
  const auto* feedback = attr.As<SdpRtcpFb>(sdp::attr::kRtcpFb);
  if (!feedback) {
    APP_LOG_WARNING("SIPC : SdpGetMediaAttrRtcpFb error[%u]!", kSdpWrongKind);
    return;
  }
  // Other feedback, such as nack, ends here, and so does ccm without a parameter.
  if (feedback->stType.usId != sdp::feedback::kCcm || !feedback->pstParam) {
    APP_LOG_WARNING(" error[%u]!", feedback->stType.usId);
    return;
  }
  const auto* message = std::ranges::find(kMessages, feedback->pstParam->stName.usId, &Message::usParam);
  if (message == std::end(kMessages)) {
    APP_LOG_WARNING("unsupported ccm cap!");
  } else {
    sipcsdpAdptSetVideoCapFirTmmbr(*message, feedback->stFormat, formats, video);
  }
}
