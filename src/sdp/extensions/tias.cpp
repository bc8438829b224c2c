/*
 * Registers the words maxprate and TIAS, then a codec that keeps the rate of a=maxprate as text;
 * the first failure ends it.
 */
#include "sdp/extensions/tias.h"

#include "sdp/core/values.h"

uint32_t SdpRegTias(SdpCase letterCase) {
  using namespace sdp;
  SIP_TRY(RegisterWord(SdpTable::AttrName, {"maxprate", attr::kMaxprate}, letterCase));
  SIP_TRY(RegisterWord(SdpTable::Bandwidth, {"TIAS", bandwidth::kTias}, letterCase));
  return RegisterCodecs(SdpLevel::Attr, {AttrCodec<SdpDecodeAttrText, SdpEncodeAttrText>(attr::kMaxprate)});
}
