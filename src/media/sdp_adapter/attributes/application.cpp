#include "media/sdp_adapter/attributes/application.h"

#include "media/log_failure.h"
#include "media/sdp_adapter/attributes/fmtp.h"
#include "media/sdp_adapter/library.h"
#include "media/sdp_adapter/type_maps.h"

namespace {

constexpr uint32_t kH224Clock = 4800;

void sipcsdpAdptGetAppMediaRtpmapList(const SdpRtpmap& rtpmap, SipcFmtList& formats) {
  SipcFmt* format = media::FindFormat(formats, rtpmap.stFormat);
  if (!format) return;
  if (format->usPayloadType == media::kH224Payload) {
    APP_LOG_DEBUG("get pt: 100, add it as h224!");
    format->enCapId = SIPC_CAP_H224;
  } else {
    format->enCapId = SipcSdpAdptGetCapTypeByEncName(rtpmap.stEncoding);
  }
}

SIPC_CAP_APP_S sipcSdpAdptSetAppCapsByFmtList(const SipcSdpMediaNode& node) {
  for (const SipcFmt& format : node.pRmtFmt) {
    if (format.enCapId == SIPC_CAP_H224) return {true, node.enDir, format.usPayloadType};
    APP_LOG_WARNING("unknown fmt type[%d].", format.enCapId);
  }
  return {};
}

}  // namespace

uint32_t SipcSdpAdptSetAppDescAttr(media::MediaOut line, std::span<const SipcFmt> formats) {
  for (const SipcFmt& format : formats) {
    SIP_TRY(LOG_IF_FAILED("SdpSetMediaDescAttrRtpmap set rtpmap for h224 failed, ret=%u",
                          media::WriteRtpmap(line, format, kH224Clock)));
  }
  return kOk;
}

void SipcSdpAdptGetAppDescAttr(media::MediaIn line, SipcSdpMediaNode& node) {
  for (const media::AttrIn attr : line.Attrs()) {
    if (!attr.IsParsed()) {
      APP_LOG_ERROR("SdpGetMediaDescAttr return error:0x%x\r\n", kSdpNotParsed);
    } else if (const auto* rtpmap = attr.As<SdpRtpmap>(sdp::attr::kRtpmap)) {
      sipcsdpAdptGetAppMediaRtpmapList(*rtpmap, node.pRmtFmt);
    } else if (!media::IsDirectionAttr(attr.Id()) && attr.Id() != sdp::attr::kFmtp &&
               attr.Id() != media::attr::kEncryption) {
      APP_LOG_WARNING(" unsupported attr type ");
    }
  }
  node.bHasCap = node.pTemp.emplace<SIPC_CAP_APP_S>(sipcSdpAdptSetAppCapsByFmtList(node)).bH224_HDLC;
}
