/*
 * Builds a session's local capability block from the host's record and checks that it can take
 * media. StoreLocalCaps copies the record, completes the H.264 and AAC sets, then fills in the
 * stream ids and the o= line fields. Receive ports need both capabilities and an address:
 * StoreLocalCaps looks at bHasConnection and SipChanSetLocalRtpIP at the LocalCapSet flag, so the
 * later of the two asks the host through UpdateLocalPorts. StoreLocalCaps does not set that flag
 * itself. SipChanCheckLocalMedia reads the outcome.
 */
#include "media/channel/local_caps.h"

#include <algorithm>
#include <optional>

#include "media/bfcp/floor.h"
#include "media/bfcp/negotiation.h"
#include "media/capability/order.h"

namespace {

// SipChanCmpCap writes the peer's stream ids over these in the local block, so each StoreLocalCaps
// puts them back.
constexpr uint32_t kLocalVideoStreamId = 11;
constexpr uint32_t kWordBits = 32;  // Of the two halves of the o= session id.
constexpr uint32_t kLocalAuxStreamId = 12;

constexpr uint32_t kRtpChannels[] = {SIP_E_CHAN_AUDIO, SIP_E_CHAN_VIDEO, SIP_E_CHAN_AUX};

// A limit that the host gave is kept, and only a 0 is filled in. With FrameRate 30, MaxFS 3600 and
// MaxMBPS 0, MaxMBPS becomes 30 * 3600 = 108000. MaxFS has to be settled first, as that product
// uses it. FrameRate is then worked out again from both limits, even where the host gave all
// three.
void CompleteH264Limits(MediaH264Cap& entry) {
  const MediaH264Limits limits = MEDIA_GetH264ParamByLevel(entry.usLevel);
  if (entry.MaxFS == 0) entry.MaxFS = limits.ulMaxFs;
  if (entry.MaxMBPS == 0) entry.MaxMBPS = entry.FrameRate != 0 ? entry.FrameRate * entry.MaxFS : limits.ulMaxMbps;
  entry.HasMaxFS = entry.MaxFS != 0;
  entry.HasMaxMBPS = entry.MaxMBPS != 0;
  if (entry.HasMaxFS && entry.HasMaxMBPS) entry.FrameRate = MEDIA_CalcH264FrameRate(entry.MaxMBPS, entry.MaxFS);
}

void AdjustAac(MediaAudioCap& set) {
  set.ucAacCount = static_cast<uint8_t>(media::AacEntries(set).size());
  // The length is capped in every array element, counted or not, so no entry claims more than
  // SIP_D_MAX_AAC_CONFIG.
  for (MediaAacCap& entry : set.astAac) {
    entry.ulConfigLength = std::min<uint32_t>(entry.ulConfigLength, SIP_D_MAX_AAC_CONFIG);
  }
  media::SortAacEntries(set);
}

void SetBfcpTransport(SipChanSession& session, uint32_t bfcpType) {
  const SipMediaCaps& local = session.stLocalCap.stMediaCaps;
  APP_LOG_DEBUG("local pstBfcp:%p, bHasBfcpCap:%u", static_cast<void*>(local.pstBfcp), local.bHasBfcpCap);
  // Once the common block has a usable BFCP capability the transport is left as it is, so a new
  // host record does not change a floor control already agreed.
  if (local.pstBfcp && !sipchanIsBfcpCapUsable(session.stCommonCap.stMediaCaps.pstBfcp)) {
    local.pstBfcp->ulTransType = media::BfcpTransportOfType(bfcpType);
    APP_LOG_DEBUG("bfcp type:%u, convert:%u", bfcpType, local.pstBfcp->ulTransType);
  }
}

// Each set is copied once, straight to where it is kept: SDP states what we can receive, so the receive sets go into
// the local block, and the send sets, which only the comparison and the display read, beside it. With the BFCP type,
// which the caller reads first, this is all that is wanted of the host's record: it is read before anything logs or
// calls the host, after which the record may be gone.
void TakeHostRecord(SipChanSession& session, const SipLocalMediaCap& caps) {
  SipCapBlock& block = session.stLocalCap;
  SipMediaCaps& local = block.stMediaCaps;
  local.stAudio = caps.stAudio;
  local.stVideo = caps.stVideoDecode;
  local.stAux = caps.stAuxDecode;
  local.stRdc = caps.stRdc;
  local.stEngineData = caps.stEngineData;
  session.stHostSend.stVideo = caps.stVideoEncode;
  session.stHostSend.stAux = caps.stAuxEncode;
  session.bHostMediaStored = true;

  for (const uint32_t kind : kRtpChannels) block.astChanInfo[kind].enDir = caps.astChanInfo[kind].enDir;
  block.astChanInfo[SIP_E_CHAN_VIDEO].bSvcEc = caps.astChanInfo[SIP_E_CHAN_VIDEO].bSvcEc;
  SipcSessionInfo& info = block.stSessionInfo;
  info.ulBandWidth = caps.ulBandWidth;
  info.bHasBandWidth = caps.ulBandWidth != 0;
  std::ranges::copy(caps.aszUserName, info.aszUserName);
}

void CompleteHostSets(SipChanSession& session) {
  SipMediaCaps& local = session.stLocalCap.stMediaCaps;
  media::HostSendSets& send = session.stHostSend;
  for (MediaVideoCap* set : {&send.stVideo, &local.stVideo, &send.stAux, &local.stAux}) {
    SipChanModifyLocalH264Cap(*set);
  }
  AdjustAac(local.stAudio);
}

void UpdateLocalPorts(SipChanSession& session) {
  SipCapBlock& local = session.stLocalCap;
  for (const uint32_t kind : kRtpChannels) {
    if (kind != SIP_E_CHAN_AUDIO && !SipChanHasCap(local, kind)) continue;
    SipcMediaChanInfo& channel = local.astChanInfo[kind];
    channel.stAddr = local.stSessionInfo.stAddr;
    session.TellHost(&SipCallFnS::pfnGetLocalRtpPort, media::HostMediaKind(kind), &channel.stAddr, &channel.usRtpPort,
                     &channel.usRtcpPort);
  }

  // The port callbacks above and the host's configuration call may have ended the session, so
  // ucUsed is tested last, just before a BFCP session is made under its channel id.
  if (!media::Context().bBfcpStarted || !media::HostMediaCfg().bBfcpEnable || !session.ucUsed) return;
  if (const uint32_t result = SipChanCreateBFCPSession(session.ulChanId); result != kOk) {
    APP_LOG_ERROR("SipChanCreateBFCPSession failed[%u]", result);
    return;
  }
  sipchanCreateBfcpCap(session);
}

// A host that leaves the record as it came has configured 0.0.0.0, which is no address.
bool IsConfigured(const SipcIpAddr& addr) {
  if (addr.enVersion != SIP_E_MEDIA_IPV4) return addr.enVersion == SIP_E_MEDIA_IPV6;
  return std::any_of(addr.aucAddr, addr.aucAddr + sizeof(uint32_t), [](uint8_t byte) { return byte != 0; });
}

}  // namespace

// Only the first used entry keeps the host's payload type. If that is 97 with the base profile,
// the entry takes 97 and 98 for its two modes, and the next used entry gets 99 whatever the host
// gave it. Entries of profiles other than base and high take one number each.
void SipChanModifyLocalH264Cap(MediaVideoCap& set) {
  std::optional<uint16_t> next;
  for (MediaH264Cap& entry : set.astH264) {
    if (!entry.bUsed) continue;
    CompleteH264Limits(entry);
    if (!next) next = entry.PT;
    entry.PT = (*next)++;
    if (entry.enProfile != SIP_E_H264_PROFILE_BASE && entry.enProfile != SIP_E_H264_PROFILE_HIGH) continue;
    entry.ausPayloadTypeByMode[0] = entry.PT;
    entry.ausPayloadTypeByMode[1] = (*next)++;
    if (!media::HostMediaCfg().bKeepH264PacketMode) entry.ucPacketMode = 1;
  }
}

void media::StoreLocalCaps(SipChanSession& session, const SipLocalMediaCap& caps) {
  const uint32_t bfcpType = caps.enBfcpType;
  TakeHostRecord(session, caps);
  CompleteHostSets(session);
  SetBfcpTransport(session, bfcpType);

  SipCapBlock& local = session.stLocalCap;
  local.astChanInfo[SIP_E_CHAN_VIDEO].ulStreamId = kLocalVideoStreamId;
  local.astChanInfo[SIP_E_CHAN_AUX].ulStreamId = kLocalAuxStreamId;
  SipcSessionInfo& info = local.stSessionInfo;
  if (info.bHasConnection) UpdateLocalPorts(session);
  info.enNetType = SIP_D_NET_TYPE_IN;
  info.ulSessionId = static_cast<uint32_t>(session.ulOriginId);
  info.ulSessionIdHigh = static_cast<uint32_t>(session.ulOriginId >> kWordBits);
  // The block takes the current version and the session moves on: if 5 is stored now, the next
  // call stores 6.
  info.ulSessionVersion = session.ulSdpVersion++;
}

uint32_t SipChanSetLocalRtpIP(uint32_t chanId, const SipcIpAddr* addr) {
  const auto session = media::FindSession(chanId);
  if (!session || !addr) return SIP_E_ERR_PARAM;
  const SipcIpAddr configured = media::HostMediaCfg().stMediaAddr;
  SipcSessionInfo& info = session->stLocalCap.stSessionInfo;
  info.bHasConnection = true;
  info.stAddr = IsConfigured(configured) ? configured : *addr;
  if (session->Has(media::ChanFlag::LocalCapSet)) UpdateLocalPorts(*session);
  return kOk;
}

uint32_t SipChanCheckLocalMedia(uint32_t chanId) {
  const auto session = media::FindSession(chanId);
  if (!session) return SIP_E_ERR_PARAM;
  if (!session->Has(media::ChanFlag::LocalCapSet)) {
    APP_LOG_ERROR("there is no local cap now!");
    return SIP_E_ERR_NO_LOCAL_CAP;
  }
  // Without this callback no port can come, so the check fails even before an address is set.
  if (HostSlot(&SipCallFnS::pfnGetLocalRtpPort) == nullptr) {
    APP_LOG_ERROR("the host gives no local ports!");
    return SIP_E_ERR_NO_LOCAL_CAP;
  }
  const SipCapBlock& local = session->stLocalCap;
  if (!local.stSessionInfo.bHasConnection) return kOk;  // The ports are asked for with the address.
  // Stricter than UpdateLocalPorts, which asks for an audio port even without an audio capability:
  // such a port does not count here.
  const bool receives = std::ranges::any_of(kRtpChannels, [&local](uint32_t kind) {
    return SipChanHasCap(local, kind) && local.astChanInfo[kind].usRtpPort != 0;
  });
  if (receives) return kOk;
  APP_LOG_ERROR("no stream of the local cap has a port!");
  return SIP_E_ERR_NO_LOCAL_CAP;
}
