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

// RFC 3264 section 8.4: a side holds by no longer receiving, so its SDP says sendonly, or inactive when it is held
// itself. A recvonly from the peer follows our own hold and is no hold of the peer's.
bool HoldsUs(const SipCapBlock& remote) { return !media::Receives(remote.astChanInfo[SIP_E_CHAN_AUDIO].enDir); }

Aim AimOfOffer(const SipChanSession& session) {
  if (HoldsUs(session.stRemoteCap)) return {SIPCHAN_E_AIM_BE_HELD, "behold"};
  if (session.ucRmtModifyAim == SIPCHAN_E_AIM_BE_HELD) return {SIPCHAN_E_AIM_CANCEL_BE_HELD, "cancelbehold"};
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

// The host's log names this entry for the lines of either form, whoever asks.
constexpr char kCurrLocalCapEntry[] = "SipChanGetCurrLocalCap";

// A copy of `kept` that the caller changes, or null when memory has run out.
OsPtr<SipMediaCaps> CopyOf(const SipMediaCaps& kept) {
  OsPtr<SipMediaCaps> copy = OsNewForOverwrite<SipMediaCaps>();
  if (copy) *copy = kept;
  return copy;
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
  if (caps != &session->stRemoteCap) {  // Else a lent block, written in place.
    SipBfcpParam* const ownBfcp = session->stRemoteCap.stMediaCaps.pstBfcp;
    session->stRemoteCap = *caps;
    session->stRemoteCap.stMediaCaps.pstBfcp = ownBfcp;
    SipChanSetRmtBfcpCtrl(*session, caps->stMediaCaps.pstBfcp);
  }
  session->bRemoteCapSet = true;
  session->astRemoteAudio.assign(audio.begin(), audio.end());
  session->bRemoteOffered =
      session->ucSdpStat == SIPCHAN_E_SDPOASTATE_IDLE || session->ucSdpStat == SIPCHAN_E_SDPOASTATE_R_OFFER;

  const uint32_t result = SipChanOnSetRemoteCap(*session);
  if (result != kOk) APP_LOG_ERROR("SipChanSetRemoteSdp failed[%u]", result);
  return result;
}

SipCapBlock* SipChanLendRemoteCap(uint32_t chanId) {
  const auto session = media::PeekSession(chanId);
  if (!session || session->bRemoteCapSet) return nullptr;
  session->stRemoteCap.stMediaCaps.pstBfcp = &session->stRemoteBfcp;
  return &session->stRemoteCap;
}

void SipChanReturnRemoteCap(uint32_t chanId) {
  const auto session = media::PeekSession(chanId);
  if (!session || session->bRemoteCapSet) return;
  session->stRemoteCap = {};
  session->stRemoteBfcp = {};
}

uint32_t SipChanCurrLocalCap::Take(uint32_t chanId) {
  auto session = FindSession(chanId, kCurrLocalCapEntry);
  if (!session) return SIP_E_ERR_PARAM;
  return Take(std::move(session));
}

// The offer is our block, but for a RED that may only answer; the answer is our own keys and channels, in the agreed
// directions, with the negotiated session and codecs.
uint32_t SipChanCurrLocalCap::Take(std::shared_ptr<const SipChanSession> session) {
  parts_.reset();
  composed_.reset();
  session_ = std::move(session);
  const SipCapBlock& local = session_->stLocalCap;
  const SipCapBlock& common = session_->stCommonCap;
  const SipMediaCaps* media = nullptr;
  switch (session_->ucSdpStat) {
    case SIPCHAN_E_SDPOASTATE_S_OFFER:
      media = &local.stMediaCaps;
      if (const MediaRedCap& red = media->stAudio.stRed; red.bAnswerOnly && red.bPresent) {
        composed_ = CopyOf(*media);
        if (!composed_) return SIP_E_ERR_NO_MEMORY;
        composed_->stAudio.stRed.bPresent = false;
        media = composed_.get();
      }
      parts_.emplace(local.stSessionInfo, local.astSrtpInfo, local.astChanInfo, *media);
      return kOk;
    case SIPCHAN_E_SDPOASTATE_COMAREOK:
      std::ranges::copy(local.astChanInfo, astChannels_.begin());
      for (uint32_t kind = 0; kind < SIP_E_CHAN_BUTT; ++kind) astChannels_[kind].enDir = common.astChanInfo[kind].enDir;
      media = &common.stMediaCaps;
      if (media::Context().ulCompareMode == SIP_E_COMPARE_LOCAL) {
        composed_ = CopyOf(*media);
        if (!composed_) return SIP_E_ERR_NO_MEMORY;
        AnswerWithLocalSets(*session_, *composed_);
        media = composed_.get();
      }
      parts_.emplace(common.stSessionInfo, local.astSrtpInfo, astChannels_, *media);
      return kOk;
    default:
      HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, kCurrLocalCapEntry, "error sdp state[%u]", session_->ucSdpStat);
      return SIP_E_ERR_NO_CAPABILITY;
  }
}

uint32_t SipChanGetCurrLocalCap(uint32_t chanId, SipCapBlock* out) {
  auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  if (!out) {
    APP_LOG_ERROR("Null Poninter");
    return SIP_E_ERR_PARAM;
  }
  const uint32_t reserved = session->stLocalCap.ulReserved;
  SipChanCurrLocalCap current;
  SIP_TRY(current.Take(std::move(session)));
  // Each part is copied once, as the block is large.
  const SipCapParts& parts = current.Parts();
  out->ulReserved = reserved;
  out->stSessionInfo = parts.stSessionInfo;
  std::ranges::copy(parts.astSrtpInfo, out->astSrtpInfo);
  std::ranges::copy(parts.astChanInfo, out->astChanInfo);
  out->stMediaCaps = parts.stMediaCaps;
  return kOk;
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
  // The peer's last SDP says whether its hold goes on, so that its next offer is read against it.
  if (session->ucRmtModifyAim != SIPCHAN_E_AIM_BE_HELD) {
    session->ucRmtModifyAim = SIPCHAN_E_AIM_GENERAL;
  } else if (!HoldsUs(session->stRemoteCap)) {
    session->ucRmtModifyAim = SIPCHAN_E_AIM_CANCEL_BE_HELD;
  }
}
