// The media lists of our offers and answers.
#include <algorithm>

#include "media/capability/sipc_print.h"
#include "media/log_failure.h"
#include "media/sdp_adapter/offer_answer.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "sdp/core/vocabulary.h"

namespace {

constexpr uint32_t kReofferFailed = 181;
constexpr uint32_t kBadSdpKind = 182;
constexpr uint32_t kAnswerFailed = 199;

using Nodes = std::vector<SipcSdpMediaNode>;

// What the lines are made from.
struct Source {
  const SipcCapSet& set;
  const SipCapParts& block;

  bool Has(uint8_t kind) const { return SipcCapIsHaveMediaCap(set, kind); }
  bool NeedsSavp(uint8_t kind) const { return block.astSrtpInfo[kind].enEncryptPolicy == SIP_E_ENCRYPT_MANDATORY; }
};

void FillVideo(const SIPC_CAP_VIDEO_S& video, SipcSdpMediaNode& node) {
  node.pLocFmt.clear();
  for (const SipcCapId id : video.aucCapTable) node.pLocFmt.push_back({id, SipcCapConvGetPayloadTypeMedia(id, video)});
  node.pTemp = video;
  if (video.enSetup != 0) {
    APP_LOG_INFO(" %s has TCP Cap,m-line Set TCP Protocl!", node.ucChanType == SIP_E_CHAN_AUX ? "AuxVideo" : "Video");
    node.ulProto = sdp::protocol::kTcp;
  }
}

void FillFormats(const SipcCapSet& set, SipcSdpMediaNode& node) {
  switch (node.ucChanType) {
    case SIP_E_CHAN_AUDIO:
      node.pLocFmt.assign(set.stAudio.astFormat.begin(), set.stAudio.astFormat.end());
      node.pTemp = set.stAudio;
      break;
    case SIP_E_CHAN_APP:
      node.pLocFmt = {{SIPC_CAP_H224, media::kH224Payload}};
      node.pTemp = set.stApp;
      break;
    default: FillVideo(node.ucChanType == SIP_E_CHAN_AUX ? set.stAux : set.stVideo, node);
  }
  SipcCapConvPrintFmtList(node.pLocFmt);
}

void SipcCapConvModifyMediaListSessioninfo(const Source& source, SipcSdpMediaNode& node) {
  const SipcMediaChanInfo& channel = source.block.astChanInfo[node.ucChanType];
  node.enDir = SipcCapConvGetMediaDir(source.set, node.ucChanType);
  node.usPort = channel.usRtpPort;
  node.bActive = node.usPort != 0 && node.enDir != SIP_E_MEDIA_DIR_INACTIVE;
  if (const uint32_t bandwidth = SipcCapConvGetMediaBW(source.set, node.ucChanType)) node.ulBandWidth = bandwidth;
  node.stLocalStream = {channel.ulSsrcStart, channel.ulSsrcEnd};
  CopyText(node.stLocalStream.aszIceUfrag, TextOf(channel.aszIceUfrag));
  CopyText(node.stLocalStream.aszIcePwd, TextOf(channel.aszIcePwd));
}

// Makes the node our line of a channel kind. Without capabilities it keeps its old formats and gets port 0.
void SipcCapConvSetMediaListContent(const Source& source, uint8_t kind, SipcSdpMediaNode& node) {
  node.Reject();
  node.bOffered = false;
  node.ucChanType = kind;
  node.ulProto = sdp::protocol::kRtpAvp;
  if (source.Has(kind)) {
    node.bHasCap = node.bOffered = true;
    FillFormats(source.set, node);
    SipcCapConvModifyMediaListSessioninfo(source, node);
  } else {
    APP_LOG_WARNING("empty cap table,chantype[%u]", kind);
    node.enDir = SIP_E_MEDIA_DIR_INACTIVE;
  }
  if (source.NeedsSavp(kind)) {
    APP_LOG_DEBUG("ucChanType:%u, enEncryptPolicy:%d", kind, SIP_E_ENCRYPT_MANDATORY);
    node.ulProto = sdp::protocol::kRtpSavp;
  }
}

// A peer that looks only at the first format should find one that every decoder has.
void MoveAdvancedProfilesBack(SipcFmtList& formats) {
  for (const SipcCapId id : {SIPC_CAP_H264_SVC, SIPC_CAP_H264_HP, SIPC_CAP_H264_SVC, SIPC_CAP_H264_HP}) {
    if (formats.front().enCapId == id) std::rotate(formats.begin(), formats.begin() + 1, formats.end());
  }
}

void AppendLine(const Source& source, uint8_t kind, Nodes& nodes) {
  if (!source.Has(kind)) return;
  SipcCapConvSetMediaListContent(source, kind, nodes.emplace_back());
  MoveAdvancedProfilesBack(nodes.back().pLocFmt);
}

void SipcCapConvGenMediaListFromOfferCapFirst(const Source& source, Nodes& nodes) {
  nodes.clear();
  for (uint8_t kind = 0; kind < SIP_E_CHAN_BUTT; ++kind) AppendLine(source, kind, nodes);
}

// A peer that asked for RTP/SAVPF may refuse RTP/SAVP, so a re-offer keeps the session's RTP profile where the line
// stays as secure as it was.
uint16_t ProfileOfReoffer(uint16_t earlier, uint16_t fresh) {
  const bool kept = media::IsRtpProfile(earlier) && media::IsRtpProfile(fresh) &&
                    media::IsSecureRtpProfile(earlier) == media::IsSecureRtpProfile(fresh);
  return kept ? earlier : fresh;
}

// RFC 3264 section 8: every earlier line keeps its place, and new ones go to the end.
void SipcCapConvGenMediaListFromOfferCapSecond(const Source& source, Nodes& nodes) {
  std::vector<SipcSdpMediaNode*> unclaimed;
  nodes.reserve(nodes.size() + SIP_E_CHAN_BUTT);
  for (SipcSdpMediaNode& node : nodes) {
    node.Reject();
    node.bOffered = false;
    unclaimed.push_back(&node);
  }
  for (uint8_t kind = 0; kind < SIP_E_CHAN_BUTT; ++kind) {
    auto line = std::ranges::find(unclaimed, kind, &SipcSdpMediaNode::ucChanType);
    if (line == unclaimed.end() && kind == SIP_E_CHAN_AUX) {
      APP_LOG_DEBUG("aux need find again");
      line = std::ranges::find(unclaimed, SIP_E_CHAN_VIDEO, &SipcSdpMediaNode::ucChanType);
    }
    if (line == unclaimed.end()) {
      AppendLine(source, kind, nodes);
    } else {
      const uint16_t earlier = (*line)->ulProto;
      SipcCapConvSetMediaListContent(source, kind, **line);
      (*line)->ulProto = ProfileOfReoffer(earlier, (*line)->ulProto);
      unclaimed.erase(line);
    }
  }
}

// Without capabilities of ours the choice is of no account: the line that was read is refilled with port 0.
void ChooseAmongAlternatives(const Source& source, uint8_t kind, Nodes& nodes) {
  const SipcSdpMediaNode* chosen = media::FindAlternative(nodes, kind, source.NeedsSavp(kind));
  if (!chosen || !source.Has(kind)) return;
  for (SipcSdpMediaNode& node : nodes) {
    if (node.ucChanType == kind) node.bHasCap = node.bActive = &node == chosen;
  }
}

// RFC 3264 section 6.1: a payload type is answered as it was offered. A static codec that the offer put on a dynamic
// type keeps that type, and telephone events keep the offer's clock.
void KeepOfferedFormat(const SipcFmtList& offered, SipcFmt& format) {
  const auto listed = std::ranges::find_if(offered, [&](const SipcFmt& candidate) {
    return !candidate.bIsToken && candidate.usPayloadType == format.usPayloadType;
  });
  if (listed == offered.end()) {
    const auto moved = std::ranges::find(offered, format.enCapId, &SipcFmt::enCapId);
    if (moved != offered.end() && moved->enCapId != media::kNoCap) format.usPayloadType = moved->usPayloadType;
  } else if (format.enCapId == SIPC_CAP_DTMF && listed->ulClockRate != 0) {
    format.ulClockRate = listed->ulClockRate;
  }
}

void KeepOfferedFormats(SipcSdpMediaNode& node) {
  for (SipcFmt& format : node.pLocFmt) KeepOfferedFormat(node.pRmtFmt, format);
  if (auto* audio = std::get_if<SIPC_CAP_AUDIO_S>(&node.pTemp)) {
    for (SipcFmt& format : audio->astFormat) KeepOfferedFormat(node.pRmtFmt, format);
  }
}

// The first dynamic payload type that neither side has given a format on the line, so that no type changes its
// meaning within the session (RFC 3264 section 8.3.2); nothing when all are taken.
std::optional<uint16_t> FreePayloadType(const SipcSdpMediaNode& node) {
  const auto unused = [&](uint16_t type) {
    return std::ranges::count(node.pLocFmt, type, &SipcFmt::usPayloadType) == 0 &&
           std::ranges::count(node.pRmtFmt, type, &SipcFmt::usPayloadType) == 0;
  };
  for (uint16_t type = media::kFirstDynamicPayload; type <= media::kMaxPayloadType; ++type) {
    if (unused(type)) return type;
  }
  return std::nullopt;
}

// RFC 4733 section 2.1: telephone events run at the clock of the codec they go with, so beside Opus, whose RTP clock
// is 48000, we offer them at that clock too.
void OfferTelephoneEventsAtOpusClock(SipcSdpMediaNode& node) {
  SipcFmtList& formats = node.pLocFmt;
  const uint32_t opusClock = media::FindAudioCodec(SIPC_CAP_OPUS)->ulClockRate;
  const auto events = std::ranges::find(formats, SIPC_CAP_DTMF, &SipcFmt::enCapId);
  if (!node.bHasCap || node.ucChanType != SIP_E_CHAN_AUDIO || events == formats.end() ||
      std::ranges::count(formats, SIPC_CAP_OPUS, &SipcFmt::enCapId) == 0) {
    return;
  }
  if (const std::optional<uint16_t> type = FreePayloadType(node)) {
    formats.insert(events + 1, {SIPC_CAP_DTMF, *type, opusClock});
  }
}

void SipcCapConvGenMediaListFromAnswerCap(const Source& source, Nodes& nodes) {
  for (uint8_t kind = 0; kind < SIP_E_CHAN_BUTT; ++kind) ChooseAmongAlternatives(source, kind, nodes);
  for (SipcSdpMediaNode& node : nodes) {
    if (node.ucChanType < SIP_E_CHAN_BUTT && node.bHasCap && node.bActive) {
      const uint16_t offered = node.ulProto;
      SipcCapConvSetMediaListContent(source, node.ucChanType, node);
      // RFC 3264 section 6: the answer keeps the offer's profile; a secure one was refused unless keys were agreed.
      if (media::IsRtpProfile(offered)) node.ulProto = offered;
      KeepOfferedFormats(node);
    } else {
      APP_LOG_INFO("chantype=%u, stMediaDesc.bHasCap = false!", node.ucChanType);
      if (node.pRmtFmt.empty()) APP_LOG_ERROR("medialist.fmtlist is null!!!return! .");
      node.Reject();
    }
  }
}

uint32_t SipcCapConvGenMediaListFromCap(uint32_t kind, const Source& source, SipcSdpMediaList*& list) {
  switch (kind) {
    case CREATE_SDP_OFFER_FIRST:
      if (!SipcCapConvCreateMediaList(list)) {
        APP_LOG_ERROR(" CREATE_SDP_OFFER_FIRST failed .");
        return kFailed;
      }
      SipcCapConvGenMediaListFromOfferCapFirst(source, list->nodes);
      std::ranges::for_each(list->nodes, OfferTelephoneEventsAtOpusClock);
      return kOk;
    case CREATE_SDP_OFFER_SECOND:
      if (!list) {
        APP_LOG_ERROR("*ppstSdpPreList is NULL");
        APP_LOG_ERROR(" CREATE_SDP_OFFER_SECOND  Failed .");
        return kReofferFailed;
      }
      SipcCapConvGenMediaListFromOfferCapSecond(source, list->nodes);
      std::ranges::for_each(list->nodes, OfferTelephoneEventsAtOpusClock);
      return kOk;
    case CREATE_SDP_ANSWER:
      if (!list) {
        APP_LOG_ERROR(" media list couldn't be null");
        APP_LOG_ERROR(" CREATE_SDP_ANSWER Failed .");
        return kAnswerFailed;
      }
      SipcCapConvGenMediaListFromAnswerCap(source, list->nodes);
      return kOk;
    default: APP_LOG_ERROR(" SdpKind[%u] is error!", kind); return kBadSdpKind;
  }
}

// A first offer has its BFCP line behind the main video. A re-offer may only append, and an answer may not add at all.
void SipcCapInitBfcpMediaDescApp(uint32_t kind, const SipBfcpParam& param, Nodes& nodes) {
  auto line = std::ranges::find(nodes, SIPC_CHAN_BFCP, &SipcSdpMediaNode::ucChanType);
  if (line == nodes.end()) {
    if (kind == CREATE_SDP_ANSWER) return;
    APP_LOG_DEBUG("Create one bfcp mline node!");
    const auto video = std::ranges::find(nodes, SIP_E_CHAN_VIDEO, &SipcSdpMediaNode::ucChanType);
    line = nodes.emplace(kind == CREATE_SDP_OFFER_FIRST && video != nodes.end() ? video + 1 : nodes.end());
  }
  line->ucChanType = SIPC_CHAN_BFCP;
  line->ulProto = static_cast<uint16_t>(param.ulTransType);
  line->bHasCap = true;
  line->pTemp = param;
}

}  // namespace

uint32_t SipcCapConvEncodeMediaList(uint32_t kind, const SipcCapSet& set, const SipCapParts& block,
                                    SipcSdpMediaList*& list) {
  SIP_TRY(SAY_IF_FAILED(" failed! ", SipcCapConvGenMediaListFromCap(kind, {set, block}, list)));
  if (list->nodes.empty()) {
    APP_LOG_ERROR("No Medialist !.");
    return kFailed;
  }
  if (set.WantsBfcp()) SipcCapInitBfcpMediaDescApp(kind, set.stBfcp, list->nodes);
  return kOk;
}
