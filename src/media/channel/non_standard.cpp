/*
 * Intersects the peer's non-standard capabilities with the local settings and tells the host which
 * loss protections result. LocalNoStdCap works out our side afresh on each call from the settings
 * and the session's common capabilities. SipChanSetRmtNoStdCap stores the intersection in
 * stCommNoStdCap, which ReportAntiLoss and SipChanGetCommNoStdCap then read, so both depend on
 * that step having run.
 */
#include "media/channel/non_standard.h"

#include <algorithm>

#include "media/capability/order.h"

using media::Context;
using media::FindSession;

namespace {

// Folds two stream flags into one capability. With neither set the result is empty and bPresent
// stays false, which Covers takes as no stream at all.
SipAntiLossCap AntiLossFor(bool video, bool aux) {
  if (!video && !aux) return {};
  if (video && aux) return {true, SIP_E_NOSTD_STREAM_VIDEO_AUX};
  return {true, video ? SIP_E_NOSTD_STREAM_VIDEO : SIP_E_NOSTD_STREAM_AUX};
}

// SIP_E_NOSTD_STREAM_VIDEO_AUX stands for both streams, so it covers a question about either.
bool Covers(const SipAntiLossCap& cap, uint32_t stream) {
  return cap.bPresent && (cap.enStream == stream || cap.enStream == SIP_E_NOSTD_STREAM_VIDEO_AUX);
}

bool IsArqEnabled(const SipChanSession& session) {
  // The comparison yields index 0 or 1: ARQ has one setting for sessions whose common video has
  // stH264Ec and another for those without.
  return Context().abVideoArqEnable[session.stCommonCap.stMediaCaps.stVideo.stH264Ec.bPresent != 0];
}

bool sipchanGetYebBfcpCap() { return Context().bYebBfcpEnable && media::HostMediaCfg().bBfcpEnable; }

SipNoStdCap LocalNoStdCap(const SipChanSession& session) {
  const SipChanContext& settings = Context();
  const bool video = SipChanHasCap(session.stCommonCap, SIP_E_CHAN_VIDEO);
  const bool aux = SipChanHasCap(session.stCommonCap, SIP_E_CHAN_AUX);
  SipNoStdCap local{};
  for (size_t version = 0; version < SIP_D_ANTILOSS_VERSIONS; ++version) {
    SipAntiLossCap& cap = local.astAntiLoss[version];
    // A stream counts only if the common capabilities have its channel and this version is enabled
    // for it.
    cap = AntiLossFor(video && settings.astVideoSec[version].bEnable, aux && settings.astAuxSec[version].bEnable);
    if (cap.bPresent) {
      cap.stCodecs = settings.astVideoSec[version].stCodecs;
    } else {
      APP_LOG_DEBUG("not support antiloss");
    }
  }
  local.bHasAudioFec = local.ulAudioFec = settings.bAudioFec;
  local.bHasArq = video && IsArqEnabled(session);
  local.bHasYebBfcp = sipchanGetYebBfcpCap();
  return local;
}

// Keeps the streams that the peer names and we have enabled for this version. A remote VIDEO_AUX
// with only video enabled here gives VIDEO. An enStream that is none of the three known values
// passes neither Covers test and gives an empty capability.
SipAntiLossCap sipchanCmpSecCap(const SipAntiLossCap& remote, size_t version) {
  if (remote.bPresent && remote.enStream > SIP_E_NOSTD_STREAM_VIDEO_AUX) {
    APP_LOG_ERROR("not support stream type [%u]", remote.enStream);
  }
  return AntiLossFor(Covers(remote, SIP_E_NOSTD_STREAM_VIDEO) && Context().astVideoSec[version].bEnable,
                     Covers(remote, SIP_E_NOSTD_STREAM_AUX) && Context().astAuxSec[version].bEnable);
}

}  // namespace

void media::ReportAntiLoss(const SipChanSession& session, uint32_t chanKind) {
  const uint32_t dir = session.aucChanDir[chanKind];
  if (dir == SIP_E_CHAN_DIR_CLOSED) return;
  const SipNoStdCap& common = session.stCommNoStdCap;
  const auto report = [&](uint32_t stream, uint32_t kind) {
    session.TellHost(&SipCallFnS::pfnAntiLoss, stream, dir, kind);
  };
  if (chanKind == SIP_E_CHAN_AUDIO) {
    // Audio has FEC alone, so the version scan and ARQ below are for video and aux.
    if (common.bHasAudioFec) report(SIP_E_ANTILOSS_STREAM_AUDIO, SIP_E_ANTILOSS_AUDIO_FEC);
    return;
  }

  const bool aux = chanKind == SIP_E_CHAN_AUX;
  const uint32_t stream = aux ? SIP_E_ANTILOSS_STREAM_AUX : SIP_E_ANTILOSS_STREAM_VIDEO;
  // Scans from the highest version down and reports just the first that covers the stream. The
  // test comes before the decrement, so the body sees SIP_D_ANTILOSS_VERSIONS - 1 down to 0 and
  // the unsigned counter never enters it wrapped.
  for (uint32_t version = SIP_D_ANTILOSS_VERSIONS; version-- > 0;) {
    if (Covers(common.astAntiLoss[version], aux ? SIP_E_NOSTD_STREAM_AUX : SIP_E_NOSTD_STREAM_VIDEO)) {
      report(stream, SIP_E_ANTILOSS_VERSION0 + version);
      break;
    }
  }
  // ARQ is reported in addition to a version, not instead of one.
  if (common.bHasArq) report(stream, SIP_E_ANTILOSS_ARQ);
}

bool SipChanHaveLocalNoStdCap(uint32_t chanId) {
  const auto session = FindSession(chanId);
  if (!session) return false;
  const SipNoStdCap local = LocalNoStdCap(*session);
  return local.bHasYebBfcp || local.bHasAudioFec || local.bHasArq ||
         std::ranges::any_of(local.astAntiLoss, &SipAntiLossCap::bPresent);
}

uint32_t SipChanGetLocalNoStdCap(uint32_t chanId, SipNoStdCap* out) {
  if (!out) {
    APP_LOG_ERROR("param is null!");
    return SIP_E_ERR_PARAM;
  }
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  *out = LocalNoStdCap(*session);
  return kOk;
}

uint32_t SipChanSetRmtNoStdCap(uint32_t chanId, const SipNoStdCap* remote) {
  if (!remote) {
    APP_LOG_ERROR("param is null!");
    return SIP_E_ERR_PARAM;
  }
  const auto session = FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;

  // Starts from an empty set, so that nothing agreed in an earlier exchange survives a peer that
  // no longer offers it.
  SipNoStdCap& common = session->stCommNoStdCap = {};
  for (size_t version = 0; version < SIP_D_ANTILOSS_VERSIONS; ++version) {
    common.astAntiLoss[version] = sipchanCmpSecCap(remote->astAntiLoss[version], version);
    if (common.astAntiLoss[version].bPresent) session->Set(media::ChanFlag::CommonAntiLoss);
  }
  if (remote->bHasArq && IsArqEnabled(*session)) {
    common.bHasArq = true;
    common.enArqStream = SIP_E_NOSTD_STREAM_VIDEO_AUX;
  }
  common.bHasAudioFec = remote->bHasAudioFec && Context().bAudioFec;

  // ReportAntiLoss reads stCommNoStdCap, so the reports wait until the fields above are filled.
  // Closed channels are skipped there.
  for (const uint32_t kind : {SIP_E_CHAN_VIDEO, SIP_E_CHAN_AUX, SIP_E_CHAN_AUDIO}) {
    media::ReportAntiLoss(*session, kind);
  }
  // The host gets the peer's own flag here, not an intersection, and only while our setting is on.
  if (Context().bYebBfcpEnable) session->TellHost(&SipCallFnS::pfnRemoteNonStdCap, remote->bHasYebBfcp);
  return kOk;
}

uint32_t SipChanGetCommNoStdCap(uint32_t chanId, SipNoStdCap* out) {
  const auto session = FindSession(chanId);
  if (!session || !out) return SIP_E_ERR_PARAM;
  *out = session->stCommNoStdCap;
  return kOk;
}
