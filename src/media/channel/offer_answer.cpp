// The offer/answer state of a session. A local or a remote step either opens an exchange or settles it.
#include <algorithm>

#include "media/bfcp/negotiation.h"
#include "media/capability/offered_payloads.h"
#include "media/capability/order.h"
#include "media/channel/comparison.h"
#include "media/channel/local_caps.h"
#include "media/channel/srtp.h"

using media::ChanFlag;
using media::FindSession;
using media::SetSdpState;

namespace {

bool OffersVideo(const SipCapBlock& block) {
  return block.astChanInfo[SIP_E_CHAN_VIDEO].usRtpPort != 0 && SipChanHasCap(block, SIP_E_CHAN_VIDEO);
}

uint32_t Settle(SipChanSession& session, uint32_t result) {
  SetSdpState(session, result == kOk ? SIPCHAN_E_SDPOASTATE_COMAREOK : SIPCHAN_E_SDPOASTATE_COMARENOK);
  return result;
}

uint32_t AnswerOffer(SipChanSession& session) {
  SIP_TRY(SipChanCmpCap(session));
  return sipchanCreateLocalAnswerSrtp(session);
}

uint32_t AcceptAnswer(SipChanSession& session) {
  SIP_TRY(sipchanSrtpGetCommSuite(session));
  return SipChanCmpCap(session);
}

uint32_t SipChanOnSetLocalCap(SipChanSession& session, uint32_t updateSrtp) {
  if (session.ucSdpStat == SIPCHAN_E_SDPOASTATE_R_OFFER || session.ucSdpStat == SIPCHAN_E_SDPOASTATE_COMAREOK) {
    return Settle(session, AnswerOffer(session));
  }
  session.Set(ChanFlag::VideoCall, OffersVideo(session.stLocalCap));
  const uint32_t result = sipchanCreateLocalOfferSrtp(session, updateSrtp);
  SetSdpState(session, result == kOk ? SIPCHAN_E_SDPOASTATE_S_OFFER : SIPCHAN_E_SDPOASTATE_COMARENOK);
  return result;
}

struct Aim {
  SipChanModifyAim enAim;
  const char* pcName;
};

Aim AimOfOffer(const SipChanSession& session) {
  const uint32_t audio = session.stRemoteCap.astChanInfo[SIP_E_CHAN_AUDIO].enDir;
  if (audio == SIP_E_MEDIA_DIR_SENDONLY || audio == SIP_E_MEDIA_DIR_INACTIVE) return {SIPCHAN_E_AIM_BE_HELD, "behold"};
  if (session.ucRmtModifyAim == SIPCHAN_E_AIM_BE_HELD && audio == SIP_E_MEDIA_DIR_SENDRECV) {
    return {SIPCHAN_E_AIM_CANCEL_BE_HELD, "cancelbehold"};
  }
  const bool wanted = OffersVideo(session.stRemoteCap);
  if (wanted == session.Has(ChanFlag::VideoOpen)) return {SIPCHAN_E_AIM_GENERAL, "genralmodify"};
  return wanted ? Aim{SIPCHAN_E_AIM_ADD_VIDEO, "addvideo"} : Aim{SIPCHAN_E_AIM_DEL_VIDEO, "delvideo"};
}

void SipChanSetRmtModifyAim(SipChanSession& session) {
  const Aim aim = AimOfOffer(session);
  APP_LOG_DEBUG("the remote aim is %s!", aim.pcName);
  session.ucRmtModifyAim = aim.enAim;
  if (aim.enAim != SIPCHAN_E_AIM_ADD_VIDEO) return;
  // The host is told the orientation when it is asked to accept the video, which is before the comparison.
  session.stCommonCap.stMediaCaps.stVideo.enOrientation = MEDIA_CompOrientLine(
      session.stLocalCap.stMediaCaps.stVideo.enOrientation, session.stRemoteCap.stMediaCaps.stVideo.enOrientation);
}

uint32_t SipChanOnSetRemoteCap(SipChanSession& session) {
  if (session.ucSdpStat != SIPCHAN_E_SDPOASTATE_IDLE && session.ucSdpStat != SIPCHAN_E_SDPOASTATE_R_OFFER) {
    return Settle(session, AcceptAnswer(session));
  }
  session.Set(ChanFlag::VideoCall, OffersVideo(session.stRemoteCap));
  SetSdpState(session, SIPCHAN_E_SDPOASTATE_R_OFFER);
  SipChanSetRmtModifyAim(session);
  return kOk;
}

template <typename Set>
void OrderLike(Set& set, const Set& common, SipCapOrder (*build)(const Set&)) {
  SipCapOrder order = build(set);
  sipchanReprioritise(order, build(common));
  sipchanApplyOrder(order, set);
}

// Our own codecs, on the offer's payload types, in the order of the common ones and without those that are not common.
void AnswerWithLocalSets(const SipChanSession& session, SipMediaCaps& answer) {
  const SipMediaCaps& local = session.stLocalCap.stMediaCaps;
  const SipMediaCaps& common = session.stCommonCap.stMediaCaps;
  answer.stAudio = local.stAudio;
  media::AdoptOfferedPayloadTypes(common.stAudio, answer.stAudio);
  answer.stVideo = local.stVideo;
  media::AdoptOfferedPayloadTypes(common.stVideo, answer.stVideo);
  answer.stAux = local.stAux;
  media::AdoptOfferedPayloadTypes(common.stAux, answer.stAux);
  OrderLike(answer.stAudio, common.stAudio, sipchanBuildAudioOrder);
  OrderLike(answer.stVideo, common.stVideo, sipchanBuildVideoOrder);
  OrderLike(answer.stAux, common.stAux, sipchanBuildVideoOrder);
}

void GetAnswer(const SipChanSession& session, SipCapBlock& answer) {
  // Our own keys and channels, and the negotiated session and codecs: each part is copied once, as it is large.
  const SipCapBlock& local = session.stLocalCap;
  const SipCapBlock& common = session.stCommonCap;
  answer.stSessionInfo = common.stSessionInfo;
  std::ranges::copy(local.astSrtpInfo, answer.astSrtpInfo);
  answer.ulReserved = local.ulReserved;
  std::ranges::copy(local.astChanInfo, answer.astChanInfo);
  answer.stMediaCaps = common.stMediaCaps;
  for (uint32_t kind = 0; kind < SIP_E_CHAN_BUTT; ++kind) {
    answer.astChanInfo[kind].enDir = common.astChanInfo[kind].enDir;
  }
  if (media::Context().ulCompareMode == SIP_E_COMPARE_LOCAL) AnswerWithLocalSets(session, answer.stMediaCaps);
}

}  // namespace

uint32_t SipChanSetLocalCap(uint32_t chanId, const SipLocalMediaCap* caps, uint32_t updateSrtp) {
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  if (!caps) {
    APP_LOG_ERROR("param is null!!");
    return SIP_E_ERR_PARAM;
  }
  media::StoreLocalCaps(*session, *caps);
  if (const uint32_t result = SipChanOnSetLocalCap(*session, updateSrtp); result != kOk) {
    APP_LOG_ERROR("set local sdp failed[%u]", result);
    return result;
  }
  session->Set(ChanFlag::LocalCapSet);
  return kOk;
}

uint32_t SipChanResetLocalCap(uint32_t chanId) {
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  if (!session->Has(ChanFlag::LocalCapSet)) {
    APP_LOG_ERROR("there is no local cap now!");
    return SIP_E_ERR_NO_LOCAL_CAP;
  }
  return SipChanOnSetLocalCap(*session, false);
}

uint32_t SipChanSetRemoteCap(uint32_t chanId, const SipCapBlock* caps, std::span<const SipcFmt> audio) {
  const auto session = media::PeekSession(chanId);
  if (!session || !caps) {
    APP_LOG_ERROR("param is null!!");
    return SIP_E_ERR_PARAM;
  }
  SipBfcpParam* const ownBfcp = session->stRemoteCap.stMediaCaps.pstBfcp;
  session->stRemoteCap = *caps;
  session->stRemoteCap.stMediaCaps.pstBfcp = ownBfcp;
  SipChanSetRmtBfcpCtrl(*session, caps->stMediaCaps.pstBfcp);
  session->astRemoteAudio.assign(audio.begin(), audio.end());
  session->bRemoteOffered =
      session->ucSdpStat == SIPCHAN_E_SDPOASTATE_IDLE || session->ucSdpStat == SIPCHAN_E_SDPOASTATE_R_OFFER;

  const uint32_t result = SipChanOnSetRemoteCap(*session);
  if (result != kOk) APP_LOG_ERROR("SipChanSetRemoteSdp failed[%u]", result);
  return result;
}

uint32_t SipChanGetCurrLocalCap(uint32_t chanId, SipCapBlock* out) {
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  if (!out) {
    APP_LOG_ERROR("Null Poninter");
    return SIP_E_ERR_PARAM;
  }
  switch (session->ucSdpStat) {
    case SIPCHAN_E_SDPOASTATE_S_OFFER:
      *out = session->stLocalCap;
      if (MediaRedCap& red = out->stMediaCaps.stAudio.stRed; red.bAnswerOnly) red.bPresent = false;
      return kOk;
    case SIPCHAN_E_SDPOASTATE_COMAREOK: GetAnswer(*session, *out); return kOk;
    default: APP_LOG_ERROR("error sdp state[%u]", session->ucSdpStat); return SIP_E_ERR_NO_CAPABILITY;
  }
}

SipChanSdpState SipChanGetSdpStatus(uint32_t chanId) {
  const auto session = FindSession(chanId);
  return session ? session->ucSdpStat : SIPCHAN_E_SDPOASTATE_BUTT;
}

void SipChanResetSdpStatus(uint32_t chanId) {
  if (const auto session = FindSession(chanId)) SetSdpState(*session, SIPCHAN_E_SDPOASTATE_IDLE);
}

SipChanModifyAim SipChanGetRmtModifyAim(uint32_t chanId) {
  const auto session = FindSession(chanId);
  if (!session) return SIPCHAN_E_AIM_BUTT;
  return session->ucSdpStat == SIPCHAN_E_SDPOASTATE_R_OFFER ? session->ucRmtModifyAim : SIPCHAN_E_AIM_NO_OFFER;
}

void SipChanResetRemoteAim(uint32_t chanId) {
  const auto session = FindSession(chanId);
  if (!session) return;
  const bool holdEnded = session->ucRmtModifyAim == SIPCHAN_E_AIM_BE_HELD &&
                         session->stRemoteCap.astChanInfo[SIP_E_CHAN_AUDIO].enDir == SIP_E_MEDIA_DIR_SENDRECV;
  session->ucRmtModifyAim = holdEnded ? SIPCHAN_E_AIM_CANCEL_BE_HELD : SIPCHAN_E_AIM_GENERAL;
}
