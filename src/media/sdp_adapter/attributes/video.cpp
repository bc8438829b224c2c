/*
 * Writes and reads the codec attributes of a video m= line. On the write side each format goes to
 * the writer for its capability id. The read side fills one fresh SIPC_CAP_VIDEO_S: rates are
 * preset from the line's bandwidth, a first pass over the attributes settles ids and parameters, a
 * second grants feedback, and ids and payload types are then gathered into the record, which the
 * node receives last. a=rtpmap and a=fmtp may come in either order, as both can give a format its
 * id.
 */
#include "media/sdp_adapter/attributes/video.h"

#include <string>

#include "media/log_failure.h"
#include "media/sdp_adapter/attributes/bfcp.h"
#include "media/sdp_adapter/attributes/content.h"
#include "media/sdp_adapter/attributes/fmtp.h"
#include "media/sdp_adapter/attributes/h261.h"
#include "media/sdp_adapter/attributes/h263.h"
#include "media/sdp_adapter/attributes/h264.h"
#include "media/sdp_adapter/attributes/multistream.h"
#include "media/sdp_adapter/attributes/optional.h"
#include "media/sdp_adapter/attributes/rtcp_feedback.h"
#include "media/sdp_adapter/library.h"
#include "media/sdp_adapter/scanner.h"
#include "media/sdp_adapter/type_maps.h"
#include "sdp/lines/attributes.h"

using media::AttrIn;

namespace {

// H.264 ids are tested ahead of the switch, since one writer serves whatever IsH264Cap accepts.
uint32_t WriteFormat(media::MediaOut line, const SipcFmt& format, const SIPC_CAP_VIDEO_S& video) {
  if (media::IsH264Cap(format.enCapId)) return SipcSdpAdptSetVideoDescAttrH264(line, format, video);
  switch (format.enCapId) {
    case SIPC_CAP_H261: return SipcSdpAdptSetVideoDescAttrH261(line, format, video.stH261);
    case SIPC_CAP_H263: return SipcSdpAdptSetVideoDescAttrH263(line, format, video.stH263);
    case SIPC_CAP_H263_1998: return SipcSdpAdptSetVideoDescAttrH263Extend1998(line, format, video.stH263v1998);
    case SIPC_CAP_MSRTV: return SipSdpEncodeMsRtv(line, format, video.stRtv);
    case SIPC_CAP_MSH264UC: return SipSdpEncodeMsH264UC(line, format, video.stH264Uc);
    case SIPC_CAP_H264EC: return SipSdpEncodeH264EC(line, format, video.stH264Ec);
    default: APP_LOG_WARNING("unsupported fmt[%u].", format.enCapId); return kFailed;
  }
}

// A codec that states no rate has the line's.
void PresetRates(uint32_t bandwidth, SIPC_CAP_VIDEO_S& video) {
  // Has to run before any attribute is read, or it would overwrite rates that the peer stated.
  // ulMaxBitRate gets the bandwidth too, so with 512 on the line and no other rate the node ends
  // up with 512.
  for (uint32_t* rate : {&video.ulMaxBitRate, &video.stH261.ulRate, &video.stH263.ulRate, &video.stH263v1998.ulRate,
                         &video.stH263v2000.ulRate, &video.stH264Base.ulMaxBr, &video.stH264Main.ulMaxBr,
                         &video.stH264Svc.ulMaxBr, &video.stH264High.ulMaxBr, &video.stH264Uc.ulBandWidth}) {
    *rate = bandwidth;
  }
}

// A number in the dynamic range means what its a=rtpmap says, whatever we use it for ourselves.
void SipcSdpAdptGetMediaDescRtpmapList(const SdpRtpmap& rtpmap, SipcFmtList& formats) {
  SipcFmt* format = media::FindFormat(formats, rtpmap.stFormat);
  if (!format) return;
  format->ulClockRate = rtpmap.ulClockRate;
  const bool isGuess = format->enCapId == SIPC_CAP_MSRTV || format->enCapId == SIPC_CAP_MSH264UC;
  // An id that is already settled stays, for example one that an earlier a=fmtp gave. Only an
  // empty id or one of the two guesses is replaced by what the encoding name says.
  if (format->enCapId == media::kNoCap || isGuess) format->enCapId = SipcSdpAdptGetCapTypeByEncName(rtpmap.stEncoding);
}

// Parameters that the library has not parsed: it does not know their codec, or they broke its grammar.
void SipcSdpAdptDecodeVideoFmtpString(std::string_view text, SipcFmt& format, SIPC_CAP_VIDEO_S& video) {
  APP_LOG_DEBUG(" pstStr = %.*s.", TEXT_ARGS(text));
  switch (format.enCapId) {
    case SIPC_CAP_H261: return SipcSdpAdptDecodeFmtpH261AttrString(text, video.stH261);
    case SIPC_CAP_H263: return SipcSdpAdptDecodeFmtpH263AttrString(text, video.stH263);
    case SIPC_CAP_H263_1998:
      SipcSdpAdptDecodeFmtpH263PlusAttrString(text, video.stH263v1998);
      // Raises the ceiling and never lowers it: from a preset of 1000, a decoded rate of 2000
      // gives 2000, while 384 leaves 1000.
      video.ulMaxBitRate = std::max(video.ulMaxBitRate, video.stH263v1998.ulRate);
      return;
    case SIPC_CAP_MSH264UC: return SipcSdpAdptDecodeFmtpH264UCAttrString(text, format, video);
    case SIPC_CAP_H264EC: return SipcSdpAdptDecodeFmtpH264ECAttrString(text, format, video);
    default:
      // A dynamic type whose id has no decoder above is tried as H.264, which covers formats still
      // at kNoCap. For a static type the parameters are dropped with a warning.
      if (format.usPayloadType >= media::kFirstDynamicPayload)
        return SipcSdpAdptDecodeFmtpH264AttrString(text, format, video);
      APP_LOG_WARNING(" unknow Param[%u].", format.usPayloadType);
  }
}

// A whole line that the library has kept as text. It is never logged: it may be a malformed a=crypto.
void SipcSdpAdptDecodeVideoFmtpAttrString(std::string_view line, SipcFmtList& formats, SIPC_CAP_VIDEO_S& video) {
  media::Scanner in(line);
  uint32_t payloadType = 0;
  if (!in.Match("fmtp:") || !in.Read(payloadType)) return;
  if (SipcFmt* format = media::FindFormat(formats, payloadType)) {
    SipcSdpAdptDecodeVideoFmtpString(in.Rest(), *format, video);
  } else {
    APP_LOG_ERROR("fmtp pt[%u] not in m-line,stop!", payloadType);
  }
}

void SipcSdpAdptGetMediaDescFmtpList(AttrIn attr, const SdpFmtp& fmtp, SipcFmtList& formats, SIPC_CAP_VIDEO_S& video) {
  SipcFmt* format = media::FindFormat(formats, fmtp.stFormat);
  if (!format) {
    APP_LOG_ERROR(" fmtp pt[%d] not in m-line,stop!", fmtp.stFormat.usValue);
    return;
  }
  // Only fills a gap: an id that the format already has wins over the one derived from the
  // parameters.
  if (format->enCapId == media::kNoCap) format->enCapId = SipcSdpAdptGetCapTypeByFmtpType(fmtp.usCodec);
  switch (fmtp.usCodec) {
    case sdp::fmtp::kH261: return SipcSdpAdptGetMediaDescFmtpH261(attr, video);
    case sdp::fmtp::kH263: return SipcSdpAdptGetMediaDescFmtpH263(attr, video);
    case sdp::fmtp::kH263v1998: return SipcSdpAdptGetMediaDescFmtpH263Extend1998(attr, video.stH263v1998);
    // These parameters are not read, but the format has been through the id step above and can
    // still reach the capability table.
    case sdp::fmtp::kH263v2000: return;
    case sdp::fmtp::kH264: return SipcSdpAdptGetMediaDescFmtpH264(attr, *format, video);
    // The library kept the parameters as text, so the format's id and not usCodec picks the
    // decoder. An a=rtpmap further up can therefore change which decoder runs.
    case sdp::fmtp::kText: return SipcSdpAdptDecodeVideoFmtpString(fmtp.stText, *format, video);
    default: APP_LOG_WARNING(" unknown caps [%d]attr.", fmtp.usCodec);
  }
}

// Only the name: a misspelt a=crypto would bring its key.
void SipcSdpAdptGetMediaDescAttrUnknow(const SdpAttr& attr) {
  // Cuts at the first blank, tab or equals sign: of a name text like crypt 1 inline:abc only crypt
  // reaches the log.
  const std::string_view name = media::Scanner(attr.stName.stText).Until(" \t=");
  APP_LOG_WARNING(":%.*s.", TEXT_ARGS(name));
}

// The attributes that mean nothing on an aux line.
uint32_t ReadMainVideoAttribute(AttrIn attr, SipcSdpMediaNode& node, SIPC_CAP_VIDEO_S& video) {
  // A result other than kOk makes the whole m= line fail, since the loop in
  // SipcSdpAdptGetVideoDescAttr stops at it.
  switch (attr.Id()) {
    case sdp::attr::kOrient:
      if (attr.Attr().enKind != SdpValueKind::Token) {
        APP_LOG_WARNING("SdpGetMediaDescAttrToken error[%u]!", kSdpWrongKind);
        return kFailed;
      }
      video.enOrientType = attr.Attr().usToken;
      APP_LOG_WARNING("SdpGetMediaDescAttrOrient pstVideoCap->enOrientType:%u", video.enOrientType);
      return kOk;
    case media::attr::kImsWarning:
      node.ulImsWarning = SipcSdpDecodeImsWarning(attr.Text().value_or("")).value_or(node.ulImsWarning);
      return kOk;
    case media::attr::kXSsrcRange:
      return WARN_IF_FAILED("SipcSdpAdptGetMsVidSSRC error[%u]!", media::ReadStreamInfo(attr, node.stRemoteStream));
    default:
      // ReadAttribute lets just four ids in, so what arrives here is kEcSsrcRange. It counts only
      // once stH264Ec.bPresent is set in this record; a range that comes earlier in the body is
      // passed over without an error.
      if (!video.stH264Ec.bPresent) return kOk;
      return WARN_IF_FAILED("SipcSdpAdptGetH264ECSSRC error[%u]!",
                            SipcSdpAdptGetH264ECSSRC(attr.Text(), video.stH264Ec));
  }
}

uint32_t ReadAttribute(AttrIn attr, SipcSdpMediaNode& node, SIPC_CAP_VIDEO_S& video) {
  // Has to come before the switch, which needs a parsed id. The branch gives kOk, so one malformed
  // attribute does not cost the peer its video.
  if (!attr.IsParsed()) {
    APP_LOG_WARNING("SdpGetMediaDescAttrEx is failed:0X:%X. ,usValType[%u] ", kSdpNotParsed, 0);
    SipcSdpAdptDecodeVideoFmtpAttrString(attr.Element().stText, node.pRmtFmt, video);
    return kOk;
  }
  switch (attr.Id()) {
    case kSdpUnknownToken: SipcSdpAdptGetMediaDescAttrUnknow(attr.Attr()); break;
    case sdp::attr::kRtpmap:
      if (const auto* rtpmap = attr.As<SdpRtpmap>(attr.Id())) SipcSdpAdptGetMediaDescRtpmapList(*rtpmap, node.pRmtFmt);
      break;
    case sdp::attr::kFmtp:
      if (const auto* fmtp = attr.As<SdpFmtp>(attr.Id()))
        SipcSdpAdptGetMediaDescFmtpList(attr, *fmtp, node.pRmtFmt, video);
      break;
    case sdp::attr::kContent: video.ucContent = SipcSdpAdptGetMediaDescAttrContent(attr); break;
    case sdp::attr::kLabel: video.ucLabel = SipcSdpAdptGetMediaDescAttrLabel(attr); break;
    // A bad x-caps is logged and the reading goes on, unlike a bypassMaxbw without text, which
    // fails the line.
    case media::attr::kXCaps:
      if (SipcSdpAdptGetMsVidFmtpList(attr.Text(), video) != kOk) APP_LOG_ERROR("SipcSdpAdptGetMsVidFmtpList error");
      break;
    case media::attr::kBypassMaxbw:
      if (!attr.Text()) {
        APP_LOG_WARNING(" error[%u][%p]!", kSdpWrongKind, static_cast<const void*>(nullptr));
        return kFailed;
      }
      video.ulBypassBandWidth = media::sipcSdpAtol(*attr.Text());
      break;
    case media::attr::kIceUfrag:
    case media::attr::kIcePwd: return media::ReadStreamInfo(attr, node.stRemoteStream);
    case sdp::attr::kOrient:
    case media::attr::kImsWarning:
    case media::attr::kXSsrcRange:
    case media::attr::kEcSsrcRange:
      return node.ucChanType == SIP_E_CHAN_VIDEO ? ReadMainVideoAttribute(attr, node, video) : kOk;
    // Feedback waits for the second pass in SipcSdpAdptGetVideoDescAttr, and a=crypto is not read
    // here; both are listed so that they raise no warning.
    case sdp::attr::kRtcpFb:
    case sdp::attr::kCrypto: break;
    default:
      if (!media::IsDirectionAttr(attr.Id())) APP_LOG_WARNING(" unsupported attr type ");
  }
  return kOk;
}

void sipcSdpAdptSetVideoCapsByFmtList(const SipcFmtList& formats, SIPC_CAP_VIDEO_S& video) {
  for (const SipcFmt& format : formats) {
    if (!media::IsVideoCap(format.enCapId)) {
      APP_LOG_WARNING("unknown fmt type[%u]", format.enCapId);
      continue;
    }
    // A refused id ends the loop, so formats behind it get neither a table entry nor a payload
    // type.
    if (!video.aucCapTable.Add(format.enCapId)) return;
    const uint16_t type = format.usPayloadType;
    switch (format.enCapId) {
      case SIPC_CAP_H261: video.stH261.usPayloadType = type; break;
      case SIPC_CAP_H263: video.stH263.usPayloadType = type; break;
      case SIPC_CAP_H263_1998: video.stH263v1998.usPayloadType = type; break;
      case SIPC_CAP_H263_2000: video.stH263v2000.usPayloadType = type; break;
      case SIPC_CAP_H264EC: video.stH264Ec.ucPayloadType = static_cast<uint8_t>(type); break;
      case SIPC_CAP_MSRTV:
        video.stRtv.ulPayloadType = type;
        video.stRtv.ulClockRate = format.ulClockRate;
        break;
      case SIPC_CAP_MSH264UC:
        video.stH264Uc.ulPayloadType = type;
        video.stH264Uc.ulClockRate = format.ulClockRate;
        break;
      default: break;
    }
  }
}

}  // namespace

uint32_t SipcSdpAdptSetVideoDescAttr(media::MediaOut line, std::span<const SipcFmt> formats,
                                     const SIPC_CAP_VIDEO_S& video) {
  if (video.ulBypassBandWidth != 0) {
    SIP_TRY(SAY_IF_FAILED("SdpSetMediaDescAttr : bypassmaxbw linefailed.",
                          SdpSetMediaDescAttr(line.pdu, line.usIndex, media::attr::kBypassMaxbw,
                                              std::to_string(video.ulBypassBandWidth))));
  }
  // One format that cannot be written leaves the others; only the last one's result is reported.
  uint32_t result = kFailed;
  for (const SipcFmt& format : formats) result = WriteFormat(line, format, video);
  // The formats' result is only logged. An empty list thus logs a failure, as result starts at
  // kFailed, and the function still gives kOk.
  LOG_IF_FAILED("SipcSdpAdptSetVideoDescAttr failed ulRet=%u.", result);
  SipcSdpAdptSetVideoDescAttrRtcpfb(line, formats, video);
  if (video.enSetup != 0) SipcSdpAdptSetTcpSetupAndConnection(line, video.enSetup, video.enConnection);
  return kOk;
}

// The node must already have its remote formats and its direction. If an attribute fails, the
// function returns before bHasCap and pTemp are set, though formats and stream data read so far
// stay changed in the node.
uint32_t SipcSdpAdptGetVideoDescAttr(media::MediaIn line, uint32_t bandwidth, SipcSdpMediaNode& node) {
  SIPC_CAP_VIDEO_S video;
  PresetRates(bandwidth, video);
  const media::AttrList attrs = line.Attrs();
  for (const AttrIn attr : attrs) SIP_TRY(ReadAttribute(attr, node, video));
  // An H.264 format has its capability only after its a=fmtp, which many peers put behind its a=rtcp-fb.
  for (const AttrIn attr : attrs) {
    if (attr.IsParsed() && attr.Id() == sdp::attr::kRtcpFb)
      SipcSdpAdptGetMediaDescAttrRtcpFb(attr, node.pRmtFmt, video);
  }
  // Runs after both passes, when ids and clocks are final. Without attributes it is skipped and
  // the table stays empty, so bHasCap becomes false.
  if (!attrs.empty()) sipcSdpAdptSetVideoCapsByFmtList(node.pRmtFmt, video);

  video.enDir = node.enDir;
  if (video.ulMaxBitRate != 0) {
    node.ulBandWidth = video.ulMaxBitRate;
    APP_LOG_DEBUG("get max-br bHasBandWidth=[%u], ulBandWidth=[%u]", true, video.ulMaxBitRate);
  }
  node.bHasCap = !video.aucCapTable.empty();
  // Stored last, because the node receives a copy: later changes to video would not reach it.
  node.pTemp = video;
  return kOk;
}
