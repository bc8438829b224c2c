/*
 * Translates between the SDP library's ids, static payload types and capability ids by scanning
 * small constant tables. The three SipcSdpAdptGetCapType functions read towards a capability and
 * answer media::kNoCap when no row fits. media::EncodingOf goes the other way over the same
 * encoding table, after handling the capabilities whose written form differs from their row or
 * that have none.
 */
#include "media/sdp_adapter/type_maps.h"

#include <span>

#include "host/log.h"
#include "media/capability/sipc_caps.h"
#include "media/sdp_adapter/library.h"
#include "platform/util/text.h"

namespace {

// What usKey counts depends on the table: an encoding id, an fmtp id or a payload type. A key
// therefore has meaning only in its own table.
struct Mapping {
  uint16_t usKey;
  SipcCapId enId;
};

// The first row of a capability is the one that we write.
constexpr Mapping kEncodings[] = {
    {sdp::encoding::kPcma, SIPC_CAP_G711A_64K},
    {sdp::encoding::kPcmu, SIPC_CAP_G711U_64K},
    {sdp::encoding::kG722, SIPC_CAP_G722_64K},
    {sdp::encoding::kG728, SIPC_CAP_G728},
    {sdp::encoding::kG729, SIPC_CAP_G729},
    {sdp::encoding::kXG729a, SIPC_CAP_G729A},
    {sdp::encoding::kXG7231H, SIPC_CAP_G7231},
    {sdp::encoding::kG723, SIPC_CAP_G7231},
    {sdp::encoding::kMp4aLatm, SIPC_CAP_AAC},
    {sdp::encoding::kMpeg4Generic, SIPC_CAP_AAC},
    {sdp::encoding::kIlbc, SIPC_CAP_ILBC},
    {sdp::encoding::kOpus, SIPC_CAP_OPUS},
    {sdp::encoding::kG719, SIPC_CAP_G719},
    {sdp::encoding::kTelephoneEvent, SIPC_CAP_DTMF},
    {sdp::encoding::kRed, SIPC_CAP_RED},
    {sdp::encoding::kH261, SIPC_CAP_H261},
    {sdp::encoding::kH263, SIPC_CAP_H263},
    {sdp::encoding::kH263v1998, SIPC_CAP_H263_1998},
    {sdp::encoding::kH263v2000, SIPC_CAP_H263_2000},
    {media::encoding::kRtv, SIPC_CAP_MSRTV},
    {media::encoding::kH264Uc, SIPC_CAP_MSH264UC},
    {media::encoding::kH264Ec, SIPC_CAP_H264EC},
    {sdp::encoding::kH224, SIPC_CAP_H224},
};

constexpr Mapping kFmtpCodecs[] = {
    {sdp::fmtp::kH261, SIPC_CAP_H261}, {sdp::fmtp::kH263, SIPC_CAP_H263}, {sdp::fmtp::kMpeg4, SIPC_CAP_AAC},
    {sdp::fmtp::kDtmf, SIPC_CAP_DTMF}, {sdp::fmtp::kG729, SIPC_CAP_G729},
};

constexpr Mapping kVideoPayloads[] = {
    {media::kH261Payload, SIPC_CAP_H261},
    {media::kH263Payload, SIPC_CAP_H263},
    {media::kRtvPayload, SIPC_CAP_MSRTV},
    {media::kH264UcPayload, SIPC_CAP_MSH264UC},
};

SipcCapId Find(std::span<const Mapping> table, uint16_t key) {
  for (const Mapping& row : table) {
    if (row.usKey == key) return row.enId;
  }
  return media::kNoCap;
}

}  // namespace

SipcCapId SipcSdpAdptGetCapTypeByEncName(const SdpToken& encoding) {
  // H224 can arrive either as a known id, found in the table, or as plain text, compared below
  // with exact case.
  if (encoding.IsKnown()) return Find(kEncodings, encoding.usId);
  const std::string_view name = encoding.stText;
  if (name == "H224") return SIPC_CAP_H224;
  APP_LOG_WARNING("The unknown cap type is not H224: len[%zu],string[%.*s]  ", name.size(), TEXT_ARGS(name));
  return media::kNoCap;
}

SipcCapId SipcSdpAdptGetCapTypeByFmtpType(uint16_t codec) {
  const SipcCapId id = Find(kFmtpCodecs, codec);
  // These formats have no row here, yet finding none is expected, so only the warning is held back
  // and the result is still kNoCap. The last test relies on the order of the ids: kSmv and
  // whatever follows it stay silent.
  const bool hasOwnReader =
      codec == sdp::fmtp::kText || codec == sdp::fmtp::kH264 || codec == sdp::fmtp::kRed || codec >= sdp::fmtp::kSmv;
  if (id == media::kNoCap && !hasOwnReader) APP_LOG_WARNING("unsupport fmtp decode[ usFmtpType: %d] !", codec);
  return id;
}

SipcCapId SipcSdpAdptGetCapTypeByPayLoadType(uint16_t payloadType, uint16_t mediaType) {
  if (mediaType == sdp::media_type::kVideo) return Find(kVideoPayloads, payloadType);
  if (mediaType != sdp::media_type::kAudio) {
    APP_LOG_WARNING("unknown or untransport media type.[%d]", mediaType);
    return media::kNoCap;
  }
  for (const media::AudioCodec& codec : media::kAudioCodecs) {
    // The dynamic value identifies no codec. Without the second test, a lookup of it would return
    // the first row that holds it.
    if (codec.usPayloadType == payloadType && payloadType != media::kDynamicPayload) return codec.enId;
  }
  return media::kNoCap;
}

SdpToken media::EncodingOf(SipcCapId id) {
  // This must come before the table scan, which would find the kXG729a row and write that name
  // instead.
  if (id == SIPC_CAP_G729A) return SdpToken::Of(sdp::encoding::kG729);
  if (id == SIPC_CAP_H224) return SdpToken::Unknown("H224");
  // Several rates share one encoding name, so the rate itself is not recoverable from the returned
  // token.
  if (FindG7221Rate(id)) return SdpToken::Of(sdp::encoding::kG7221);
  if (IsH264Cap(id)) return SdpToken::Of(sdp::encoding::kH264);
  for (const Mapping& row : kEncodings) {
    // SIPC_CAP_AAC, for example, has two rows and is written as kMp4aLatm; kMpeg4Generic is only
    // read.
    if (row.enId == id) return SdpToken::Of(row.usKey);
  }
  return {};
}
