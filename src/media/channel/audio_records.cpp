/*
 * Fills the channel parameters with which the host sends and receives audio. Both directions list
 * the enabled codecs of a set, sort them by priority and give up if the first can't be used.
 * Sending then fills one record from the first entry. Receiving fills a record for each entry,
 * shows them all to the host and returns the first. Each direction ends by remembering the channel
 * it chose.
 */
#include <algorithm>

#include "media/capability/offered_payloads.h"
#include "media/capability/order.h"
#include "media/channel/records.h"
#include "platform/os/memory.h"

namespace {

void FillAac(const MediaAacCap& entry, SipChanParam& param) {
  APP_LOG_DEBUG("AAC payload is [%u] enMediaDir is [%u]", entry.usPayloadType, param.enDir);
  param.u.stAudio.ulPayloadType = entry.usPayloadType;
  SipChanAacParam& aac = param.u.stAudio.stAac;
  // Copied member by member, because the channel's AAC record is laid out differently from the
  // capability's.
  aac.enTransport = entry.enTransport;
  aac.ulMaxBitRate = entry.ulMaxBitRate;
  aac.ucProfileLevel = entry.ucProfileLevel;
  aac.usEngineWord = entry.usEngineWord;
  aac.ucEngineByte = entry.ucEngineByte;
  aac.ulEngineWord = entry.ulEngineWord;
  std::ranges::copy(entry.aucEngineData, aac.aucEngineData);
  std::ranges::copy(entry.aucEngineFlags, aac.aucEngineFlags);
  aac.bCPresent = entry.bCPresent;
  // The whole config array is copied below, so this length alone tells how many of its bytes
  // count.
  aac.ulConfigLength = std::min<uint32_t>(entry.ulConfigLength, SIP_D_MAX_AAC_CONFIG);
  std::ranges::copy(entry.aucConfig, aac.aucConfig);
}

void FillCodec(const SipCapOrderEntry& entry, const MediaAudioCap& set, SipChanParam& param) {
  const media::AudioCodec& codec = *entry.pstAudio;
  SipChanAudioParam& audio = param.u.stAudio;
  audio.enCodec = codec.enHostCodec;
  param.ulBandWidth = codec.ulBandWidth;

  if (const media::G7221Rate* rate = media::FindG7221Rate(codec.enId)) {
    audio.stG7221 = set.*rate->pstRecord;
    // Replaces the rate just copied with that of the entry, which may have been lowered to the
    // other side's. An entry for G.722.1 must carry a rate, as the optional is read unchecked.
    audio.stG7221.ulBitRate = *entry.ulRate;
    audio.ulPayloadType = audio.stG7221.usPayloadType;
    audio.ulRate = codec.ulClockRate / media::kKilo;
    APP_LOG_DEBUG("G7221%uK payload is [%u]", codec.ulBandWidth, audio.ulPayloadType);
  } else if (codec.enId == SIPC_CAP_G729 && (set.ulCodecs & SIP_D_AUDIO_G729A)) {
    // Only the host codec changes for Annex A; the payload type is left for the caller to settle.
    audio.enCodec = SIP_E_AUDIO_CODEC_G729A;
  } else if (codec.enId == SIPC_CAP_AAC) {
    FillAac(set.astAac[0], param);
  } else if (codec.enId == SIPC_CAP_ILBC) {
    audio.ulPayloadType = set.stIlbc.usPayloadType;
    // The mode takes the place of the set's packet time, so this has to run after the caller has
    // stored that.
    audio.ulPacketTime = set.stIlbc.ulMode;
  } else if (codec.enId == SIPC_CAP_OPUS) {
    audio.ulPayloadType = set.stOpus.usPayloadType;
    audio.ulRate = *entry.ulRate;
    audio.bNetAdaptation = set.stOpus.bNetAdaptation;
  }
}

// RFC 3264 section 6.1: our answer keeps the offer's payload types, so a static codec that the offer put on a dynamic
// type runs on that type both ways. 0 leaves the codec on its static type.
uint32_t OfferedDynamicType(const SipChanSession& session, const media::AudioCodec& codec) {
  const std::vector<SipcFmt>& offered = session.astRemoteAudio;
  // Gives 0 if the offer was ours, if the codec has a dynamic type anyway, or if the offer lists
  // the static number. For a codec of static type 8, an offer with 8 gives 0, and one that has the
  // codec on 97 alone gives 97.
  if (!session.bRemoteOffered || codec.usPayloadType >= media::kFirstDynamicPayload ||
      std::ranges::count(offered, codec.usPayloadType, &SipcFmt::usPayloadType) != 0) {
    return 0;
  }
  const auto moved = std::ranges::find(offered, codec.enId, &SipcFmt::enCapId);
  return moved != offered.end() ? moved->usPayloadType : 0;
}

void sipchanGetAudioChanParm(const SipChanSession& session, const SipCapOrderEntry& entry, const MediaAudioCap& set,
                             uint32_t dir, SipChanParam& param) {
  media::FillCommonParam(session, SIP_E_CHAN_AUDIO, dir, param);
  SipChanAudioParam& audio = param.u.stAudio;
  audio.ulPacketTime = set.ulPacketTime;
  audio.ulChannels = 1;
  audio.ulEngineWord = set.ulEngineWord;
  audio.stRemoteAddr = media::ChannelAddress(session.stRemoteCap, SIP_E_CHAN_AUDIO);
  audio.stLocalAddr = media::ChannelAddress(session.stLocalCap, SIP_E_CHAN_AUDIO);
  audio.bDtmf = (set.ulCodecs & SIP_D_AUDIO_DTMF) != 0;
  audio.ulDtmfPayloadType = audio.bDtmf ? set.ulDtmfPayloadType : SIP_D_NO_PAYLOAD_TYPE;

  // Redundancy comes from the common set even when the codecs are taken from a copy of the local
  // one.
  const MediaRedCap& red = session.stCommonCap.stMediaCaps.stAudio.stRed;
  audio.bRed = red.bPresent;
  audio.ulRedPayloadType = red.ulPayloadType;
  audio.ulRedParameter = red.ulParameter;
  FillCodec(entry, set, param);
  // Must follow FillCodec: a type still 0 here marks a codec that got none from its record.
  if (audio.ulPayloadType == 0) audio.ulPayloadType = OfferedDynamicType(session, *entry.pstAudio);
}

}  // namespace

uint32_t sipchanGetAudioTxChanParam(SipChanSession& session, SipChanParam& param) {
  const MediaAudioCap& set = session.stCommonCap.stMediaCaps.stAudio;
  SipCapOrder order = sipchanBuildAudioOrder(set);
  sipchanSortOrder(order);
  // Looks at the first entry only, so it holds just after sorting. On failure param is left as it
  // was.
  if (!media::HasPreferred(order)) {
    APP_LOG_ERROR("No Tx audio comm cap!");
    return SIP_E_ERR_NO_CAPABILITY;
  }
  sipchanGetAudioChanParm(session, order[0], set, SIP_E_CHAN_DIR_TX, param);
  media::RememberChannel(session, SIP_E_CHAN_AUDIO, param);
  APP_LOG_INFO("highest tx audio capinfo[%s pt=%u bandwidth=%u]", order[0].pcName, param.u.stAudio.ulPayloadType,
               param.ulBandWidth);
  return kOk;
}

uint32_t sipchanGetAudioRxChanParam(SipChanSession& session, SipChanParam& param) {
  const bool answersWithLocal = media::Context().ulCompareMode == SIP_E_COMPARE_LOCAL;
  const MediaAudioCap& common = session.stCommonCap.stMediaCaps.stAudio;
  OsPtr<MediaAudioCap> local;
  if (answersWithLocal) {
    // Work on a copy, since the offer's payload types are written into it and the session's local
    // set must keep its own.
    local = OsNewForOverwrite<MediaAudioCap>();
    if (!local) {
      APP_LOG_ERROR("malloc failed!!");
      return SIP_E_ERR_NO_MEMORY;
    }
    *local = session.stLocalCap.stMediaCaps.stAudio;
    media::AdoptOfferedPayloadTypes(common, *local);
  }
  const MediaAudioCap& set = local ? *local : common;
  SipCapOrder order = sipchanBuildAudioOrder(set);
  // Ranks our codecs by the remote side's priorities; one that the remote lacks gets no priority.
  // This has to come before the sort.
  if (answersWithLocal) sipchanReprioritise(order, sipchanBuildAudioOrder(session.stRemoteCap.stMediaCaps.stAudio));
  sipchanSortOrder(order);
  if (!media::HasPreferred(order)) {
    APP_LOG_ERROR("Highest priority Rx audio capability is NOT available");
    return SIP_E_ERR_NO_LOCAL_CAP;
  }

  // Only the entries of the order are shown to the host, so only they are cleared.
  const auto records = OsNewForOverwrite<std::array<SipChanParam, media::kChannelAudioCodecs.size()>>();
  if (!records) {
    APP_LOG_ERROR("malloc failed!!");
    return SIP_E_ERR_NO_MEMORY;
  }
  for (size_t i = 0; i < order.size(); ++i) {
    (*records)[i] = {};
    sipchanGetAudioChanParm(session, order[i], set, SIP_E_CHAN_DIR_RX, (*records)[i]);
  }
  // The list is known not to be empty here, so there is a first record.
  param = records->front();
  // The records live only until this function returns, while param keeps its own copy of the
  // first.
  session.TellHost(&SipCallFnS::pfnAudioReceiveParams, records->data(), static_cast<uint32_t>(order.size()));
  media::RememberChannel(session, SIP_E_CHAN_AUDIO, param);
  APP_LOG_INFO("highest Rx audio capinfo[%s pt=%u bandwidth=%u]", order[0].pcName, param.u.stAudio.ulPayloadType,
               param.ulBandWidth);
  return kOk;
}
