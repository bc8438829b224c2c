/*
 * Creates, copies and frees media lists, translates between channel kinds and media types, and
 * searches nodes and their formats. Creating and cloning work through a pointer the caller owns,
 * which must finally go to the destroy function. The type lookups share one table whose row order
 * decides the result, and the searches return pointers into the caller's own containers.
 */
#include "media/sdp_adapter/media_list.h"

#include <algorithm>

#include "host/log.h"
#include "platform/os/memory.h"
#include "platform/util/result.h"
#include "sdp/core/vocabulary.h"

namespace {

// In kbit/s, for an active audio line that came without a bandwidth.
constexpr uint32_t kDefaultAudioBandWidth = 64;

struct KindAndType {
  uint8_t ucChanType;
  uint16_t usMediaType;
};

// Row order matters: a lookup by media type takes the first match, so video gives SIP_E_CHAN_VIDEO
// rather than SIP_E_CHAN_AUX, and application gives SIP_E_CHAN_APP rather than SIPC_CHAN_BFCP.
constexpr KindAndType kMediaTypes[] = {
    {SIP_E_CHAN_AUDIO, sdp::media_type::kAudio},     {SIP_E_CHAN_VIDEO, sdp::media_type::kVideo},
    {SIP_E_CHAN_APP, sdp::media_type::kApplication}, {SIP_E_CHAN_AUX, sdp::media_type::kVideo},
    {SIPC_CHAN_BFCP, sdp::media_type::kApplication}, {SIPC_CHAN_DATA, sdp::media_type::kData},
    {SIPC_CHAN_CONTROL, sdp::media_type::kControl},  {SIPC_CHAN_IMAGE, sdp::media_type::kImage},
    {SIPC_CHAN_TEXT, sdp::media_type::kText},        {SIPC_CHAN_MESSAGE, sdp::media_type::kMessage},
};

}  // namespace

// Channel kind, protocol, formats and the offered line stay, because the m= line must still be
// written in its place.
void SipcSdpMediaNode::Reject() {
  usPort = 0;
  enDir = SIP_E_MEDIA_DIR_SENDRECV;
  bActive = bHasCap = false;
  ip.reset();
  ulBandWidth.reset();
  pTemp = std::monostate{};
}

SipcSdpMediaList* SipcCapConvCreateMediaList(SipcSdpMediaList*& list) {
  if (!list) list = OsNew<SipcSdpMediaList>().release();
  if (!list) APP_LOG_ERROR(" alloc mem for pstFirstMediaDesc failed .");
  return list;
}

// An existing copy is reused and its nodes are overwritten.
uint32_t SipcCapConvCloneMediaList(const SipcSdpMediaList& list, SipcSdpMediaList*& copy) {
  if (!SipcCapConvCreateMediaList(copy)) return kFailed;
  *copy = list;
  return kOk;
}

uint32_t SipcCapConvDestroyMediaList(SipcSdpMediaList* list) {
  const OsPtr<SipcSdpMediaList> owned(list);
  return kOk;
}

// The session's bandwidth wins, then that of the first active audio line, then that of the last
// active video line. With video at 512 followed by audio without a bandwidth, the result is 64.
uint32_t SipcCapConvGetCallBandWidthFromRmt(const SipcSessionInfo& session, const SipcSdpMediaList& list) {
  APP_LOG_DEBUG("stSessionInfo [hasbw: %u, bw: %u].", session.bHasBandWidth, session.ulBandWidth);
  if (session.ulBandWidth != 0) return session.ulBandWidth;
  uint32_t video = 0;
  for (const SipcSdpMediaNode& node : list.nodes) {
    APP_LOG_INFO(": [chantype: %u, bw: %u].", node.ucChanType, node.ulBandWidth.value_or(0));
    if (!node.bActive) continue;
    if (node.ucChanType == SIP_E_CHAN_AUDIO) return node.ulBandWidth.value_or(kDefaultAudioBandWidth);
    if (node.ucChanType == SIP_E_CHAN_VIDEO) video = node.ulBandWidth.value_or(0);
  }
  return video;
}

uint16_t media::MediaTypeOf(uint8_t chanType) {
  const auto* row = std::ranges::find(kMediaTypes, chanType, &KindAndType::ucChanType);
  return row == std::end(kMediaTypes) ? kSdpUnknownToken : row->usMediaType;
}

uint8_t media::ChanTypeOf(uint16_t mediaType) {
  const auto* row = std::ranges::find(kMediaTypes, mediaType, &KindAndType::usMediaType);
  if (row != std::end(kMediaTypes)) return row->ucChanType;
  APP_LOG_WARNING(" unknown media type .");
  return SIPC_CHAN_UNKNOWN;
}

bool media::IsRtpProfile(uint16_t proto) {
  return proto == sdp::protocol::kRtpAvp || proto == sdp::protocol::kRtpAvpf || IsSecureRtpProfile(proto);
}

bool media::IsSecureRtpProfile(uint16_t proto) {
  return proto == sdp::protocol::kRtpSavp || proto == sdp::protocol::kRtpSavpf;
}

// The RTP check comes first because a protocol outside RTP also counts as not secure and would
// otherwise match when srtp is false.
SipcSdpMediaNode* media::FindAlternative(std::span<SipcSdpMediaNode> nodes, uint8_t chanType, bool srtp) {
  const auto found = std::ranges::find_if(nodes, [&](const SipcSdpMediaNode& node) {
    return node.ucChanType == chanType && IsRtpProfile(node.ulProto) && IsSecureRtpProfile(node.ulProto) == srtp &&
           node.usPort != 0;
  });
  return found == nodes.end() ? nullptr : &*found;
}

SipcFmt* media::FindFormat(SipcFmtList& formats, uint32_t payloadType) {
  if (payloadType > kMaxPayloadType) return nullptr;
  const auto found = std::ranges::find_if(
      formats, [&](const SipcFmt& format) { return !format.bIsToken && format.usPayloadType == payloadType; });
  return found == formats.end() ? nullptr : &*found;
}
