#include "media/sdp_adapter/attributes/content.h"

#include <string>

#include "host/log.h"
#include "media/sdp_adapter/scanner.h"
#include "sdp/extensions/content.h"

namespace {

constexpr uint16_t kValuesRead = 2;

}  // namespace

void SipcSdpAdptSetMediaContent(media::MediaOut line, uint8_t content) {
  uint16_t position = kSdpAppend;
  const char* const function = __func__;
  const auto add = [&](uint16_t value) {
    if (SdpSetMediaAttrContent(line.pdu, line.usIndex, SdpToken::Of(value), &position) == kSdpOk) return;
    HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function,
                "SdpSetMediaAttrContent, Set MediaDesc[%d] ContentValue with  value[%d] Fail! ", line.usIndex, value);
  };
  if (content == 0) add(sdp::content::kMain);
  if (content & kSipcContentSlides) add(sdp::content::kSlides);
  if (content & kSipcContentAlt) add(sdp::content::kAlt);
}

void SipcSdpAdptSetMediaLable(media::MediaOut line, uint8_t label) {
  if (label != 0 && SdpSetMediaAttrLabel(line.pdu, line.usIndex, std::to_string(label)) != kSdpOk) {
    APP_LOG_ERROR("SdpSetMediaAttrLabel, Set MediaDesc[%d] with  LableValue[%d] Fail! ", line.usIndex, label);
  }
}

uint8_t SipcSdpAdptGetMediaDescAttrContent(media::AttrIn attr) {
  uint8_t content = 0;
  const SdpToken* value = nullptr;
  for (uint16_t nth = 0; nth < kValuesRead; ++nth) {
    if (SdpGetMediaAttrContent(attr.pdu, attr.usMedia, attr.usIndex, nth, value) != kSdpOk) break;
    switch (value->usId) {
      case sdp::content::kSlides: content |= kSipcContentSlides; break;
      case sdp::content::kAlt: content |= kSipcContentAlt; break;
      case sdp::content::kMain: content = 0; break;
      default: APP_LOG_WARNING("unsupported content type.");
    }
  }
  return content;
}

uint8_t SipcSdpAdptGetMediaDescAttrLabel(media::AttrIn attr) {
  std::string_view text;
  SdpGetMediaAttrLabel(attr.pdu, attr.usMedia, attr.usIndex, text);
  return static_cast<uint8_t>(media::sipcSdpAtol(text));
}

uint8_t SipcSdpAdptGetVideoType(media::MediaIn line) {
  for (const media::AttrIn attr : line.Attrs()) {
    if (attr.IsParsed() && attr.Id() == sdp::attr::kContent) {
      return SipcSdpAdptGetMediaDescAttrContent(attr) != 0 ? SIP_E_CHAN_AUX : SIP_E_CHAN_VIDEO;
    }
  }
  return SIP_E_CHAN_VIDEO;
}
