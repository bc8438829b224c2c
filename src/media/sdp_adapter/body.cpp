/*
 * Turns a capability block into an SDP body and back. Encoding goes from the block to a capability
 * set, to the media list, to text; decoding takes the same stations in reverse. The list stays
 * with the caller, so an answer is encoded from the list that its offer was decoded into.
 */
#include "media/sdp_adapter/body.h"

#include <algorithm>

#include "media/capability/conversion.h"
#include "media/capability/sipc_print.h"
#include "media/log_failure.h"
#include "media/sdp_adapter/offer_answer.h"
#include "media/sdp_adapter/pool_blocks.h"

uint32_t SDP_EncodeSdpMsg(uint32_t kind, const SipCapParts& caps, SipcSdpMediaList** list, char** body,
                          uint16_t* bodyLength) {
  if (!list || !body || !bodyLength) {
    APP_LOG_ERROR("SipCapConvEncodeMediaList Invalid Input Para");
    return kFailed;
  }
  SipcCapSet set;
  TypeConvMediaToSdpCap(caps, set);
  SIP_TRY(LOG_IF_FAILED("SipcCapConvEncodeMediaList failed : %u.", SipcCapConvEncodeMediaList(kind, set, caps, *list)));
  SipcCapConvPrintCap(set, "localcaps");
  return LOG_IF_FAILED("SipcCapConvEncodeSdpMsg failed : %u.",
                       SipcCapConvEncodeSdpMsg(**list, caps, *body, *bodyLength));
}

uint32_t SDP_DecodeSdpMsg(const char* body, uint32_t bodyLength, uint32_t kind, SipcSdpMediaList** list,
                          SipCapBlock* caps, bool preferSrtp) {
  if (!body || !list || !caps) {
    APP_LOG_ERROR("%s", !caps   ? "SdpCapConvDecodeSdpMsg Invalid Input Para"
                        : !body ? "pcSdpBody is NULL"
                                : "ppstSdpMediaList is NULL");
    return kFailed;
  }
  std::string_view text(body, bodyLength);
  // Ends the text at the first zero byte within the length: 200 bytes with a zero at index 150
  // give 150 characters. Without one, find gives npos and all of it stays.
  text = text.substr(0, text.find('\0'));
  SIP_TRY(LOG_IF_FAILED("SipcCapConvDecodeSdpMsg failed : %u.",
                        SipcCapConvDecodeSdpMsg(text, kind, preferSrtp, *list, *caps)));

  SipcCapSet set;
  SipcCapConvDecodeMediaList(**list, set);
  SipcCapConvPrintCap(set, "remotecap");
  TypeConvSdpToMediaCap(set, caps->stMediaCaps);
  SipcCapConvSetChanAddrAndActive(**list, *caps);
  for (const auto& [chanKind, video] : {std::pair{SIP_E_CHAN_VIDEO, &set.stVideo}, {SIP_E_CHAN_AUX, &set.stAux}}) {
    caps->astChanInfo[chanKind].ulStreamId = video->ucLabel;
    caps->astChanInfo[chanKind].enDir = video->enDir;
  }
  return kOk;
}

std::vector<SipcFmt> SDP_RemoteAudioFormats(const SipcSdpMediaList& list) {
  // An audio line without capabilities is passed over, so an alternative that was not chosen does
  // not hide the usable one. No match gives an empty list.
  const auto audio = std::ranges::find_if(
      list.nodes, [](const SipcSdpMediaNode& node) { return node.ucChanType == SIP_E_CHAN_AUDIO && node.bHasCap; });
  return audio != list.nodes.end() ? audio->pRmtFmt : std::vector<SipcFmt>{};
}

uint32_t SDP_FreeSdpBody(char* body) {
  media::SdpMemFree(body);
  return kOk;
}
