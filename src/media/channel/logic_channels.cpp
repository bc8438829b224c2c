/*
 * Opens, updates and closes the host's media channels from a session's common capabilities. To
 * open a medium, the encryption is settled, the parameters are built, the host's callbacks are
 * called, and only then are the open flag and aucChanDir written. SipChanOpenLogicChannel reopens
 * common audio at each pass but updates main video in place where it can, and opens aux to receive
 * when the peer holds the floor; SipChanOpenAuxTxChan opens aux to send. The host may act on the
 * same session from inside a callback.
 */
#include "media/channel/logic_channels.h"

#include "media/bfcp/negotiation.h"
#include "media/capability/order.h"
#include "media/channel/non_standard.h"
#include "media/channel/records.h"
#include "media/channel/srtp.h"
#include "media/log_failure.h"

using media::ChanFlag;
using media::FindSession;

namespace {

constexpr uint32_t kTx = SIP_E_CHAN_DIR_TX;
constexpr uint32_t kRx = SIP_E_CHAN_DIR_RX;

// By the common direction.
constexpr uint8_t kOpenDirs[] = {SIP_E_CHAN_DIR_BOTH, kTx, kRx, SIP_E_CHAN_DIR_CLOSED};

struct Medium {
  uint32_t enKind;
  ChanFlag enOpenFlag;
  uint32_t aenCloseOrder[2];
};

// Closing runs in the reverse of the order of opening: audio opens to send first, so it closes
// receiving first, and video and aux go the other way round.
constexpr Medium kAudio = {SIP_E_CHAN_AUDIO, ChanFlag::AudioOpen, {kRx, kTx}};
constexpr Medium kVideo = {SIP_E_CHAN_VIDEO, ChanFlag::VideoOpen, {kTx, kRx}};
constexpr Medium kAux = {SIP_E_CHAN_AUX, ChanFlag::AuxOpen, {kTx, kRx}};

void CloseDirection(const SipChanSession& session, const Medium& medium, uint32_t dir) {
  APP_LOG_INFO("logic chan close userid[0x%x], dir[%u]", session.ulUserId, dir);
  session.TellHost(&SipCallFnS::pfnCloseChannel, media::HostMediaKind(medium.enKind), dir);
}

// The flag goes first, so that a host that closes the channels again from inside the callback finds them closed.
void CloseIfOpen(SipChanSession& session, const Medium& medium) {
  if (!session.Has(medium.enOpenFlag)) return;
  session.Set(medium.enOpenFlag, false);
  session.aucChanDir[medium.enKind] = SIP_E_CHAN_DIR_CLOSED;
  // Both directions are closed whatever aucChanDir said, because a medium that is open was opened
  // in both.
  for (const uint32_t dir : medium.aenCloseOrder) CloseDirection(session, medium, dir);
}

uint32_t OpenDirection(const SipChanSession& session, const SipChanParam& param) {
  // Tested for each direction, since the host may end the call from inside the callback for the
  // first one.
  if (!session.ucUsed) return SIP_E_ERR_PARAM;
  const auto open = HostSlot(&SipCallFnS::pfnOpenChannel);
  if (!open) {
    APP_LOG_ERROR(" open lc chan hook not register!");
    return SIP_E_ERR_PARAM;
  }
  if (const uint32_t result = open(session.ulUserId, &param); result != kOk) {
    APP_LOG_ERROR("logic chan open failed userid=0x%x, lret=%u", session.ulUserId, result);
    return result;
  }
  APP_LOG_INFO("logic chan opened userid[0x%x]", session.ulUserId);
  return kOk;
}

template <typename Slot>
uint32_t UpdateDirection(const SipChanSession& session, Slot slot, const SipChanParam& param) {
  if (!session.ucUsed) return SIP_E_ERR_PARAM;
  APP_LOG_INFO("logic chan update userid[0x%x]", session.ulUserId);
  return HostService(slot, session.ulUserId, &param);
}

// The common direction indexes kOpenDirs, so it must be one of the four real directions, which is
// what the comparison writes. An inactive stream is recorded as closed in aucChanDir while its
// open flag is set. CloseIfOpen therefore goes by the flag, or the host's channels would stay
// open.
void MarkOpen(SipChanSession& session, const Medium& medium) {
  session.aucChanDir[medium.enKind] = kOpenDirs[session.stCommonCap.astChanInfo[medium.enKind].enDir];
  session.Set(medium.enOpenFlag);
  media::ReportAntiLoss(session, medium.enKind);
}

// ---- Audio ----

uint32_t sipchanOpenAudioTxChan(SipChanSession& session) {
  SipChanParam param{};
  if (const uint32_t result = sipchanGetAudioTxChanParam(session, param); result != kOk) {
    APP_LOG_ERROR("sipchanGetAudioTxChanParam err[%u]!!", result);
    return SIP_E_ERR_NO_CAPABILITY;
  }
  return OpenDirection(session, param);
}

uint32_t sipchanOpenAudioRxChan(SipChanSession& session) {
  SipChanParam param{};
  if (const uint32_t result = sipchanGetAudioRxChanParam(session, param); result != kOk) {
    APP_LOG_ERROR("sipchanGetAudioRxChanParam failed[%u]!!", result);
    return SIP_E_ERR_NO_CAPABILITY;
  }
  return OpenDirection(session, param);
}

uint32_t sipchanOpenAudioChannel(SipChanSession& session) {
  SIP_TRY(sipchanUpdateEncrypt(session, SIP_E_CHAN_AUDIO));
  SIP_TRY(LOG_IF_FAILED("sipchanOpenAudioTxChan err[%u]!!", sipchanOpenAudioTxChan(session)));
  if (const uint32_t result = sipchanOpenAudioRxChan(session); result != kOk) {
    APP_LOG_ERROR("sipchanOpenAudioRxChan err[%u]!!", result);
    // AudioOpen is not set yet, so CloseIfOpen would do nothing: the sending direction just opened
    // is closed directly.
    CloseDirection(session, kAudio, kTx);
    return result;
  }
  MarkOpen(session, kAudio);
  return kOk;
}

// ---- Main video and aux video ----

struct VideoParams {
  SipChanParam stRx;
  SipChanParam stTx;
};

uint32_t OpenBothDirections(const SipChanSession& session, const Medium& medium, const VideoParams& params) {
  SIP_TRY(OpenDirection(session, params.stRx));
  const uint32_t result = OpenDirection(session, params.stTx);
  if (result != kOk) CloseDirection(session, medium, kRx);
  return result;
}

// Both directions are prepared before the host is asked to open or update either, so a failure
// here leaves its channels as they were.
uint32_t PrepareMainVideo(SipChanSession& session, VideoParams& params) {
  SIP_TRY(sipchanUpdateEncrypt(session, SIP_E_CHAN_VIDEO));
  if (const uint32_t result = sipchanGetMainVideoRxChanParam(session, params.stRx); result != kOk) {
    APP_LOG_ERROR("sipchanGetVideoChanParm failed[%u]!!", result);
    return SIP_E_ERR_NO_CAPABILITY;
  }
  if (sipchanGetMainVideoTxChanParam(session, params.stTx) != kOk) {
    APP_LOG_ERROR("param is err!!");
    return SIP_E_ERR_NO_CAPABILITY;
  }
  return kOk;
}

// A failure is not returned: VideoOpen stays clear, and the next SipChanOpenLogicChannel with
// video in common tries a full open again.
void OpenMainVideo(SipChanSession& session) {
  VideoParams params{};
  if (PrepareMainVideo(session, params) == kOk && OpenBothDirections(session, kVideo, params) == kOk) {
    MarkOpen(session, kVideo);
  }
}

bool UpdateMainVideo(SipChanSession& session) {
  VideoParams params{};
  // Sending may already be updated when receiving fails. The caller then closes the video and
  // opens it anew, so a half-applied update does not last.
  const bool updated = PrepareMainVideo(session, params) == kOk &&
                       UpdateDirection(session, &SipCallFnS::pfnUpdateVideoChannel, params.stTx) == kOk &&
                       UpdateDirection(session, &SipCallFnS::pfnUpdateVideoChannel, params.stRx) == kOk;
  if (updated) MarkOpen(session, kVideo);
  return updated;
}

// Parameters are built for both directions, and the one not asked for is marked virtual: with dir
// kTx that is stRx, otherwise stTx.
uint32_t PrepareAux(SipChanSession& session, uint32_t dir, VideoParams& params) {
  SIP_TRY(sipchanUpdateEncrypt(session, SIP_E_CHAN_AUX));
  SIP_TRY(LOG_IF_FAILED("get aux tx chan param err!![%u]", sipchanGetAuxTxChanParam(session, params.stTx)));
  if (const uint32_t result = sipchanGetAuxRxChanParam(session, params.stRx); result != kOk) {
    APP_LOG_ERROR("get aux %s chan param err!![%u]", dir == kRx ? "Rx" : "rx", result);
    return result;
  }
  (dir == kTx ? params.stRx : params.stTx).bIsVirtualChan = true;
  return kOk;
}

}  // namespace

uint32_t media::OpenAuxChannel(SipChanSession& session, uint32_t dir, uint32_t txBandwidth) {
  VideoParams params{};
  SIP_TRY(PrepareAux(session, dir, params));
  if (txBandwidth != 0) params.stTx.ulBandWidth = txBandwidth;

  // An open channel can change from receiving to sending by an update alone, as the virtual mark
  // has moved to the other direction. If an update fails, the flag and the recorded direction stay
  // as they were.
  if (session.Has(ChanFlag::AuxOpen)) {
    APP_LOG_WARNING("Auxvideo is already opened! update it");
    SIP_TRY(UpdateDirection(session, &SipCallFnS::pfnUpdateAuxChannel, params.stRx));
    SIP_TRY(UpdateDirection(session, &SipCallFnS::pfnUpdateAuxChannel, params.stTx));
  } else {
    SIP_TRY(OpenBothDirections(session, kAux, params));
  }
  RememberChannel(session, SIP_E_CHAN_AUX, dir == kTx ? params.stTx : params.stRx);
  session.aucChanDir[SIP_E_CHAN_AUX] = static_cast<uint8_t>(dir);
  session.Set(ChanFlag::AuxOpen);
  ReportAntiLoss(session, SIP_E_CHAN_AUX);
  return kOk;
}

void media::CloseAuxChannel(SipChanSession& session, uint32_t dir) {
  // A close for a direction that is not the recorded one does nothing, so a late request to stop
  // sending does not end an aux stream that we now receive.
  if (session.aucChanDir[SIP_E_CHAN_AUX] == dir) CloseIfOpen(session, kAux);
}

uint32_t SipChanOpenLogicChannel(uint32_t chanId) {
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  sipchanUpdateBfcpParam(*session, true);
  if (session->ulBfcpUpdateInfo != 0) session->TellHost(&SipCallFnS::pfnBfcpUpdated, session->ulBfcpUpdateInfo);

  const SipCapBlock& common = session->stCommonCap;
  if (SipChanHasCap(common, SIP_E_CHAN_AUDIO)) {
    CloseIfOpen(*session, kAudio);
    // An audio failure returns here: video is not touched and NeedOpen keeps its value.
    SIP_TRY(LOG_IF_FAILED("sipchanOpenAudioChannel failed[%u]", sipchanOpenAudioChannel(*session)));
  }

  if (SipChanHasCap(common, SIP_E_CHAN_VIDEO)) {
    if (!session->Has(ChanFlag::VideoOpen) || !UpdateMainVideo(*session)) {
      CloseIfOpen(*session, kVideo);
      OpenMainVideo(*session);
    }
    if (SipChanHasCap(common, SIP_E_CHAN_AUX) && session->enTkState == media::FloorHolder::Remote) {
      media::OpenAuxChannel(*session, kRx);
    }
  } else {
    CloseIfOpen(*session, kAux);
    CloseIfOpen(*session, kVideo);
  }
  // Also reached when video or aux failed to open.
  session->Set(ChanFlag::NeedOpen, false);
  return kOk;
}

uint32_t SipChanCloseLogicChannel(uint32_t chanId) {
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  // Closing twice tells the host nothing the second time, since CloseIfOpen passes over a medium
  // whose flag is clear.
  for (const Medium& medium : {kAudio, kAux, kVideo}) CloseIfOpen(*session, medium);
  return kOk;
}

uint32_t SipChanOpenAuxTxChan(uint32_t chanId, uint32_t bandwidth) {
  const auto session = FindSession(chanId);
  return session ? media::OpenAuxChannel(*session, kTx, bandwidth) : uint32_t{SIP_E_ERR_PARAM};
}

uint32_t SipChanCloseAuxChan(uint32_t chanId, uint8_t dir) {
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  media::CloseAuxChannel(*session, dir);
  return kOk;
}
