#include "media/sdp_adapter/attributes/h261.h"

#include "media/sdp_adapter/attributes/fmtp.h"
#include "media/sdp_adapter/scanner.h"
#include "sdp/codecs/h261.h"

namespace {

uint8_t& MpiOf(SIPC_CAP_H261_S& h261, SipcPictureSize size) {
  return size == SIPC_FMT_CIF ? h261.ucCifMpi : h261.ucQcifMpi;
}

}  // namespace

uint32_t SipcSdpAdptSetVideoDescAttrH261(media::MediaOut line, const SipcFmt& format, const SIPC_CAP_H261_S& h261) {
  media::FmtpOut fmtp(line);
  SIP_TRY(media::WriteRtpmap(line, format, media::kVideoClock));
  SIP_TRY(fmtp.Open(format.usPayloadType, sdp::fmtp::kH261));
  for (const SipcPictureSize size : h261.aucFmtTable) {
    if (size == SIPC_FMT_QCIF) fmtp.Add(SdpSetAttrFmtpH261Param, sdp::h261::kQcif, h261.ucQcifMpi);
    if (size == SIPC_FMT_CIF) fmtp.Add(SdpSetAttrFmtpH261Param, sdp::h261::kCif, h261.ucCifMpi);
  }
  return kOk;
}

void SipcSdpAdptGetMediaDescFmtpH261(media::AttrIn fmtp, SIPC_CAP_VIDEO_S& video) {
  SIPC_CAP_H261_S& h261 = video.stH261;
  size_t sizes = 0;
  for (const SdpFmtpParam* param : media::FmtpParams(fmtp, sdp::fmtp::kH261)) {
    const auto value = media::NumberOf(*param);
    if (value && (param->usId == sdp::h261::kQcif || param->usId == sdp::h261::kCif)) {
      if (sizes == kSipcMaxH261Sizes) continue;
      const SipcPictureSize size = param->usId == sdp::h261::kCif ? SIPC_FMT_CIF : SIPC_FMT_QCIF;
      MpiOf(h261, size) = static_cast<uint8_t>(*value);
      h261.aucFmtTable[sizes++] = size;
    } else if (value && param->usId == sdp::h261::kMaxBr) {
      h261.ulRate = *value / media::kMaxBrPerKilobit;
      video.ulMaxBitRate = std::max(video.ulMaxBitRate, h261.ulRate);
      APP_LOG_WARNING("-sort- ulBandWidth=[%u], ulRate=[%u]", video.ulMaxBitRate, h261.ulRate);
    } else {
      APP_LOG_WARNING(" unsupport fmtp para[%d] of H261.", param->usId);
    }
  }
}

// Only CIF moves on to the next place of the list, so a QCIF that comes before it is overwritten.
void SipcSdpAdptDecodeFmtpH261AttrString(std::string_view text, SIPC_CAP_H261_S& h261) {
  media::Scanner in(text);
  size_t place = 0;
  const char* const function = __func__;
  const auto readSize = [&](std::string_view name, SipcPictureSize size) {
    if (!in.ReadParam(name, MpiOf(h261, size))) return false;
    HOST_LOG_AS(kAppLogModule, SIP_E_LOG_DEBUG, function, "  %.*s_MPI[%u]", TEXT_ARGS(name), MpiOf(h261, size));
    if (place < kSipcMaxH261Sizes) h261.aucFmtTable[place] = size;
    return true;
  };
  in.Repeat([&] {
    if (readSize("CIF", SIPC_FMT_CIF)) ++place;
    readSize("QCIF", SIPC_FMT_QCIF);
    if (uint32_t maxBr = 0; in.ReadParam("maxbr", maxBr)) {
      h261.ulRate = maxBr / media::kMaxBrPerKilobit;
      HOST_LOG_AS(kAppLogModule, SIP_E_LOG_DEBUG, function, " --->maxbr[%u]", maxBr);
    }
  });
}
