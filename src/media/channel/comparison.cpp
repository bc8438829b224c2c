#include "media/channel/comparison.h"

#include <algorithm>
#include <memory>

#include "media/bfcp/negotiation.h"
#include "media/capability/display.h"
#include "media/capability/order.h"
#include "media/service/compare.h"
#include "platform/os/memory.h"

using media::ChanFlag;

namespace {

constexpr uint32_t kServiceMode = 2;

// What one side brings to the comparison.
struct Side {
  const SipCapBlock& block;
  const MediaVideoCap& video;
  const MediaVideoCap& aux;
};

enum class Fill { WithPortOnly, All };

template <typename Part>
void TakePart(bool wanted, const Part& from, Part& to) {
  if (wanted) {
    to = from;
  } else {
    to = {};
  }
}

// Writes the media sets whole: each is the side's, or clear when it is not wanted.
void FillCapSet(const Side& side, Fill fill, MediaCapSet& set) {
  const SipMediaCaps& caps = side.block.stMediaCaps;
  const auto port = [&](uint32_t kind) { return side.block.astChanInfo[kind].usRtpPort; };
  const auto wanted = [&](uint32_t kind) { return fill == Fill::All || port(kind) != 0; };
  TakePart(wanted(SIP_E_CHAN_AUDIO), caps.stAudio, set.stAudio);
  TakePart(wanted(SIP_E_CHAN_VIDEO), side.video, set.stVideo);
  TakePart(wanted(SIP_E_CHAN_AUX), side.aux, set.stAux);
  TakePart(wanted(SIP_E_CHAN_APP), caps.stRdc, set.stRdc);
  set.stVideo.usRtpPort = port(SIP_E_CHAN_VIDEO);
  set.stAux.usRtpPort = port(SIP_E_CHAN_AUX);
  set.bHasBfcpCap = caps.bHasBfcpCap;
  set.pstBfcp = caps.pstBfcp;
  set.stEngineData = caps.stEngineData;
}

// What a channel without a port brings to a comparison.
constexpr MediaAudioCap kNoAudio{};
constexpr MediaVideoCap kNoVideo{};
constexpr MediaRdcCap kNoRdc{};

// What FillCapSet would write for Fill::WithPortOnly, read where the side keeps it.
MediaCompareParts PartsWithPort(const Side& side) {
  const SipMediaCaps& caps = side.block.stMediaCaps;
  const auto port = [&](uint32_t kind) { return side.block.astChanInfo[kind].usRtpPort; };
  return {.stAudio = port(SIP_E_CHAN_AUDIO) != 0 ? caps.stAudio : kNoAudio,
          .stVideo = port(SIP_E_CHAN_VIDEO) != 0 ? side.video : kNoVideo,
          .stAux = port(SIP_E_CHAN_AUX) != 0 ? side.aux : kNoVideo,
          .stRdc = port(SIP_E_CHAN_APP) != 0 ? caps.stRdc : kNoRdc,
          .stEngineData = caps.stEngineData,
          .usVideoPort = port(SIP_E_CHAN_VIDEO),
          .usAuxPort = port(SIP_E_CHAN_AUX)};
}

// The BFCP pointer is not taken: the host has had the set in its hands.
void StoreCapSet(const MediaCapSet& set, SipMediaCaps& caps) {
  caps.stAudio = set.stAudio;
  caps.stVideo = set.stVideo;
  caps.stAux = set.stAux;
  caps.stRdc = set.stRdc;
  caps.stEngineData = set.stEngineData;
}

struct SetNames {
  const char* pcAudio;
  const char* pcVideo;
  const char* pcAux;
};

void PrintSets(const SetNames& names, const MediaAudioCap& audio, const MediaVideoCap& video,
               const MediaVideoCap& aux) {
  if (!HostLogEnabled()) return;
  sipchanPrintAudioCap(names.pcAudio, audio);
  sipchanPrintMediaCap(names.pcVideo, video);
  sipchanPrintMediaCap(names.pcAux, aux);
  sipchanPrintMediaH264ECCap(names.pcVideo, video);
}

uint32_t CompareSets(const Side& remote, const Side& local, SipCapCmpRecord& record) {
  PrintSets({"LocalAudio", "LocalVideo", "LocalAux"}, local.block.stMediaCaps.stAudio, local.video, local.aux);
  PrintSets({"RemoteAudio", "RemoteVideo", "RemoteAux"}, remote.block.stMediaCaps.stAudio, remote.video, remote.aux);
  MediaCapSet& common = record.stCommonSet;
  const uint32_t result = MEDIA_CompareCapSet(kServiceMode, media::Context().ulCompareMode, PartsWithPort(remote),
                                              PartsWithPort(local), common);
  if (result != kOk) {
    APP_LOG_ERROR("MEDIA_CompareCapSet failed[%u]!!", result);
    return SIP_E_ERR_NO_CAPABILITY;
  }
  PrintSets({"CommAudio", "CommVideo", "CommAuxVideo"}, common.stAudio, common.stVideo, common.stAux);
  media::SortAacEntries(common.stAudio);
  return kOk;
}

// RFC 4733 section 2.1: telephone events run at the clock of the codec that is sent. The offer's order alone does not
// tell which that is, so of the peer's events the one at its clock is taken, or else the one at 8000, or else the
// reader's choice stays.
void FollowChosenCodec(std::span<const SipcFmt> formats, MediaAudioCap& common) {
  if (!(common.ulCodecs & SIP_D_AUDIO_DTMF)) return;
  SipCapOrder order = sipchanBuildAudioOrder(common);
  sipchanSortOrder(order);
  if (!media::HasPreferred(order)) return;
  for (const uint32_t clock : {order[0].pstAudio->ulClockRate, media::kNarrowbandClock}) {
    const auto chosen = std::ranges::find_if(formats, [clock](const SipcFmt& format) {
      return format.enCapId == SIPC_CAP_DTMF && format.ulClockRate == clock;
    });
    if (chosen != formats.end()) {
      common.ulDtmfPayloadType = chosen->usPayloadType;
      return;
    }
  }
}

void SipChanCmpDir(SipChanSession& session) {
  const SipCapBlock& local = session.stLocalCap;
  const SipCapBlock& remote = session.stRemoteCap;
  for (uint32_t kind = 0; kind < SIP_E_CHAN_BUTT; ++kind) {
    uint32_t& common = session.stCommonCap.astChanInfo[kind].enDir = SIP_E_MEDIA_DIR_INACTIVE;
    if (remote.astChanInfo[kind].usRtpPort != 0 && SipChanHasCap(local, kind) && SipChanHasCap(remote, kind)) {
      common = SipChanReturnDirCmpResult(local.astChanInfo[kind].enDir, remote.astChanInfo[kind].enDir);
    }
  }
}

void SipChanGetCommDir(const SipChanSession& session, std::span<uint32_t, SIP_E_CHAN_BUTT> dirs) {
  std::ranges::transform(session.stCommonCap.astChanInfo, dirs.begin(), &SipcMediaChanInfo::enDir);
}

void MergeSessionInfo(SipChanSession& session) {
  const SipcSessionInfo& remote = session.stRemoteCap.stSessionInfo;
  SipcSessionInfo& common = session.stCommonCap.stSessionInfo = session.stLocalCap.stSessionInfo;
  common.ulBandWidth = std::min(common.ulBandWidth, remote.ulBandWidth);
  common.bHasBandWidth = common.bHasBandWidth && remote.bHasBandWidth;
}

// The aux video needs a floor.
void CompareFloorControl(SipChanSession& session, SipCapCmpRecord& record) {
  SipChanCmpAuxFloorCtrlParam(session);
  sipchanCopyBfcpCaps(session, record);
  const SipMediaCaps& common = session.stCommonCap.stMediaCaps;
  record.stCommonSet.bHasBfcpCap = common.bHasBfcpCap;
  record.stCommonSet.pstBfcp = common.pstBfcp;
  if (!sipchanIsBfcpCapUsable(common.pstBfcp)) {
    APP_LOG_INFO("Bfcp is NOT available, disable aux capabilities");
    record.stCommonSet.stAux = {};
    record.aulCommDir[SIP_E_CHAN_AUX] = SIP_E_MEDIA_DIR_INACTIVE;
  }
  sipchanUpdateBfcpParam(session, false);
}

// A record is so large that the heap would grow for it and give its pages back at every comparison, so the last one
// is kept for the next. A comparison begun from the host's callback takes one of its own.
struct KeepForNext {
  bool bShown = true;  // The host has had the record since its sets were last cleared.

  void operator()(SipCapCmpRecord* record) const {
    OsPtr<SipCapCmpRecord> owned(record);
    SipChanContext& context = media::Context();
    if (context.pstSpareCmpRecord != nullptr || context.pstSessions.empty()) return;
    context.pstSpareCmpRecord = std::move(owned);
    context.bSpareCmpRecordShown = bShown;
  }
};
using RecordLoan = std::unique_ptr<SipCapCmpRecord, KeepForNext>;

// A record, or null. One that the host is to be shown has its sets clear but for their media sets, which are written
// whole before they are read: the common one by the comparison, the others by FillCapSet.
// A kept one is not cleared whole: its reserved bytes are clear unless the host has had it, and the directions and
// bandwidth are written over before the host sees them. One that no host is to see is not cleared at all, as the
// comparison writes all of it that is read then; it stays marked as the host's if it was.
RecordLoan BorrowRecord(bool shown) {
  SipChanContext& context = media::Context();
  OsPtr<SipCapCmpRecord> record = std::move(context.pstSpareCmpRecord);
  if (record == nullptr) return RecordLoan(OsNew<SipCapCmpRecord>().release(), KeepForNext{shown});
  const bool written = context.bSpareCmpRecordShown;
  if (!shown) return RecordLoan(record.release(), KeepForNext{written});
  const auto reserved = written ? media::HostBytes::Clear : media::HostBytes::Keep;
  for (MediaCapSet* set : {&record->stRemoteSet, &record->stLocalSet, &record->stCommonSet}) {
    media::ClearBesideMediaSets(*set, reserved);
  }
  return RecordLoan(record.release(), KeepForNext{true});
}

using CompareReport = decltype(SipCallFnS::pfnCapabilityCompared);

// Tells the host of the comparison, with our sets of the channels that have a port and the peer's sets whole. Only the
// host reads those two sets of the record, so they are not written for a host that is not told.
void ShowRecord(const SipChanSession& session, const Side& remote, const Side& local, CompareReport compared,
                SipCapCmpRecord& record) {
  FillCapSet(local, Fill::WithPortOnly, record.stLocalSet);
  FillCapSet(remote, Fill::All, record.stRemoteSet);
  compared(session.ulUserId, &record);
}

}  // namespace

uint32_t SipChanReturnDirCmpResult(uint32_t localDir, uint32_t remoteDir) {
  if (localDir >= SIP_E_MEDIA_DIR_BUTT) {
    APP_LOG_ERROR("media dir error[%u]!!", localDir);
    return SIP_E_MEDIA_DIR_SENDRECV;
  }
  const bool send = media::Sends(localDir) && media::Receives(remoteDir);
  const bool receive = media::Receives(localDir) && media::Sends(remoteDir);
  if (send) return receive ? SIP_E_MEDIA_DIR_SENDRECV : SIP_E_MEDIA_DIR_SENDONLY;
  return receive ? SIP_E_MEDIA_DIR_RECVONLY : SIP_E_MEDIA_DIR_INACTIVE;
}

uint32_t SipChanCmpCap(SipChanSession& session) {
  const CompareReport compared = session.ucUsed ? HostSlot(&SipCallFnS::pfnCapabilityCompared) : nullptr;
  RecordLoan record = BorrowRecord(compared != nullptr);
  if (!record) {
    APP_LOG_ERROR("ZELM_MemMallocl failed!");
    return SIP_E_ERR_NO_MEMORY;
  }
  for (const uint32_t kind : {SIP_E_CHAN_VIDEO, SIP_E_CHAN_AUX}) {
    session.stLocalCap.astChanInfo[kind].ulStreamId = session.stRemoteCap.astChanInfo[kind].ulStreamId;
  }

  // The peer states what it can receive, so we are compared by what we can send.
  const Side local{session.stLocalCap, session.stHostSend.stVideo, session.stHostSend.stAux};
  const Side remote{session.stRemoteCap, session.stRemoteCap.stMediaCaps.stVideo,
                    session.stRemoteCap.stMediaCaps.stAux};
  SIP_TRY(CompareSets(remote, local, *record));
  FollowChosenCodec(session.astRemoteAudio, record->stCommonSet.stAudio);

  SipChanCmpDir(session);
  SipChanGetCommDir(session, record->aulCommDir);
  if (record->aulCommDir[SIP_E_CHAN_AUDIO] == SIP_E_MEDIA_DIR_SENDRECV) session.ucRmtModifyAim = SIPCHAN_E_AIM_GENERAL;
  MergeSessionInfo(session);
  record->ulCommBandwidth = session.stCommonCap.stSessionInfo.ulBandWidth;
  CompareFloorControl(session, *record);

  record->stCommonSet.bIsAnswer =
      session.ucSdpStat == SIPCHAN_E_SDPOASTATE_R_OFFER || session.ucSdpStat == SIPCHAN_E_SDPOASTATE_COMAREOK;
  if (compared != nullptr) ShowRecord(session, remote, local, compared, *record);

  StoreCapSet(record->stCommonSet, session.stCommonCap.stMediaCaps);
  session.Set(ChanFlag::VideoCall, session.stRemoteCap.astChanInfo[SIP_E_CHAN_VIDEO].usRtpPort != 0 &&
                                       SipChanHasCap(session.stCommonCap, SIP_E_CHAN_VIDEO));
  session.Set(ChanFlag::NeedOpen);
  return kOk;
}
