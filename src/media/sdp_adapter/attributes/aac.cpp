#include "media/sdp_adapter/attributes/aac.h"

#include "media/capability/text_writer.h"
#include "media/log_failure.h"
#include "media/sdp_adapter/attributes/fmtp.h"
#include "media/sdp_adapter/scanner.h"
#include "sdp/codecs/mpeg4.h"
#include "sdp/lines/core_attributes.h"
#include "sdp/lines/media.h"

using media::FmtpOut;

namespace {

constexpr uint32_t kLatmClock = 90000;
constexpr uint32_t kGenericClock = 48000;

struct NumberParam {
  uint16_t usId;
  std::optional<uint32_t> SIPC_CAP_AAC_S::*pulValue;
  const char* pcName;
  uint32_t ulUnit = 1;
};

constexpr NumberParam kProfileLevel = {sdp::mpeg4::kProfileLevelId, &SIPC_CAP_AAC_S::ulProfileLevel, "PROFILE"};

// In the order in which they are written.
constexpr NumberParam kLatmParams[] = {
    {sdp::mpeg4::kBitrate, &SIPC_CAP_AAC_S::ulBitRate, "BITRATE", media::kKilo},
    kProfileLevel,
    {sdp::mpeg4::kObject, &SIPC_CAP_AAC_S::ulObject, "OBJECT"},
};

constexpr NumberParam kGenericParams[] = {
    {sdp::mpeg4::kStreamType, &SIPC_CAP_AAC_S::ulStreamType, "STREAMTYPE"},
    {sdp::mpeg4::kMode, &SIPC_CAP_AAC_S::ulMode, "MODE"},
    {sdp::mpeg4::kSizeLength, &SIPC_CAP_AAC_S::ulSizeLength, "SIZELEN"},
    {sdp::mpeg4::kIndexLength, &SIPC_CAP_AAC_S::ulIndexLength, "INDEXLEN"},
    {sdp::mpeg4::kIndexDeltaLength, &SIPC_CAP_AAC_S::ulIndexDeltaLength, "INDEXDELTALEN"},
    {sdp::mpeg4::kConstantDuration, &SIPC_CAP_AAC_S::ulConstantDuration, "CONSTDURA"},
};

void NoteParamFailure(const char* name, uint32_t result) {
  if (result != kOk) APP_LOG_ERROR(" set %s for AAC failed[%#x] ", name, result);
}

void WriteNumber(const FmtpOut& fmtp, const char* name, uint16_t id, uint32_t value) {
  NoteParamFailure(name, fmtp.Add(SdpSetAttrFmtpMpeg4NumParam, id, 0u, UINT32_MAX, value));
}

void WriteNumbers(const FmtpOut& fmtp, std::span<const NumberParam> params, const SIPC_CAP_AAC_S& aac) {
  for (const NumberParam& param : params) {
    if (const auto value = aac.*param.pulValue) WriteNumber(fmtp, param.pcName, param.usId, *value * param.ulUnit);
  }
}

void WriteConfig(const FmtpOut& fmtp, const SIPC_CAP_AAC_S& aac) {
  if (!aac.aucConfig || aac.aucConfig->empty()) return;
  char text[2 * kSipcMaxAacConfig + 1];
  media::TextWriter out(text);
  for (const uint8_t byte : *aac.aucConfig) out.Add("%.2X", byte);
  NoteParamFailure("Config", fmtp.Add(SdpSetAttrFmtpMpeg4StrParam, sdp::mpeg4::kConfig, std::string_view(text)));
}

uint32_t OpenFormat(media::MediaOut line, uint16_t payloadType, uint16_t encoding, uint32_t clock, FmtpOut& fmtp) {
  SIP_TRY(SAY_IF_FAILED(" set rtpmap for AAC failed ",
                        SdpSetMediaDescAttrRtpmap(line.pdu, line.usIndex, payloadType, SdpToken::Of(encoding), clock)));
  return SAY_IF_FAILED(" set Fmtp for AAC failed ", fmtp.Open(payloadType, sdp::fmtp::kMpeg4));
}

uint32_t WriteLatm(media::MediaOut line, const SIPC_CAP_AAC_S& aac) {
  FmtpOut fmtp(line);
  SIP_TRY(OpenFormat(line, aac.usPayloadType, sdp::encoding::kMp4aLatm, kLatmClock, fmtp));
  WriteNumbers(fmtp, kLatmParams, aac);
  if (aac.ulCPresent == 0 && aac.aucConfig) {
    WriteNumber(fmtp, "CPRESENT", sdp::mpeg4::kCpresent, 0);
    WriteConfig(fmtp, aac);
  }
  return kOk;
}

uint32_t WriteGeneric(media::MediaOut line, const SIPC_CAP_AAC_S& aac) {
  if (aac.ulBitRate) {
    SIP_TRY(LOG_IF_FAILED(
        "SIPC: SdpSetMediaDescBandwidth set TIAS for AAC failed[%u] ",
        SdpSetMediaDescBandwidth(line.pdu, line.usIndex, sdp::bandwidth::kTias, *aac.ulBitRate * media::kKilo)));
  }
  FmtpOut fmtp(line);
  SIP_TRY(OpenFormat(line, aac.usPayloadType, sdp::encoding::kMpeg4Generic, kGenericClock, fmtp));
  WriteNumbers(fmtp, {&kProfileLevel, 1}, aac);
  WriteConfig(fmtp, aac);
  WriteNumbers(fmtp, kGenericParams, aac);
  return kOk;
}

bool ReadNumber(const SdpFmtpParam& param, std::span<const NumberParam> known, SIPC_CAP_AAC_S& aac) {
  const auto row = std::ranges::find(known, param.usId, &NumberParam::usId);
  if (row == known.end()) return false;
  if (const auto value = media::NumberOf(param)) aac.*row->pulValue = *value / row->ulUnit;
  return true;
}

void SipcSdpAdptGetAacConfig(std::string_view hex, SIPC_CAP_AAC_S& aac) {
  aac.aucConfig.emplace();
  for (size_t at = 0; at + 1 < hex.size() && !aac.aucConfig->full(); at += 2) {
    aac.aucConfig->Add(media::HexByteAt(hex, at));
  }
}

}  // namespace

uint32_t sipcSdpAdptSetAACAttr(media::MediaOut line, const SIPC_CAP_AAC_S& aac) {
  if (aac.enTransport == SIP_E_AAC_MP4A_LATM) return WriteLatm(line, aac);
  if (aac.enTransport == SIP_E_AAC_MPEG4_GENERIC) return WriteGeneric(line, aac);
  APP_LOG_WARNING(" AAC_rawdata Is Not Support");
  return kFailed;
}

void sipcSdpAdptGetAudioMPEG4Param(media::AttrIn fmtp, SIPC_CAP_AAC_S& aac) {
  for (const SdpFmtpParam* param : media::FmtpParams(fmtp, sdp::fmtp::kMpeg4)) {
    if (param->usId == sdp::mpeg4::kConfig) {
      SipcSdpAdptGetAacConfig(media::TextOfParam(*param), aac);
    } else if (param->usId == sdp::mpeg4::kCpresent) {
      aac.ulCPresent = media::NumberOf(*param).value_or(aac.ulCPresent);
    } else if (param->usId == sdp::mpeg4::kMode && param->enKind == SdpValueKind::Token) {
      aac.ulMode = param->stToken.usId;
      APP_LOG_DEBUG("ulMpeg4Mode[%u].", *aac.ulMode);
    } else if (!ReadNumber(*param, kLatmParams, aac) && !ReadNumber(*param, kGenericParams, aac)) {
      APP_LOG_WARNING("unkonwn fmtp attr of Mpeg4");
    }
  }
}
