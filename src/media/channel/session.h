// One call's channel session.
//
// The host may end the call from inside any callback. An operation therefore holds its session by a shared pointer:
// a destroyed session leaves the table at once and stays in memory, no longer `ucUsed`, until the operation returns.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/callbacks.h"
#include "host/log.h"
#include "media/channel/channel.h"
#include "media/channel/context.h"

namespace media {

// Bits of SipChanSession::ulBitFlag.
enum class ChanFlag : uint32_t {
  LocalCapSet = 0x2,
  VideoOpen = 0x4,
  AudioOpen = 0x8,
  AuxOpen = 0x10,
  CommonAntiLoss = 0x20,
  BfcpSession = 0x40,
  VideoCall = 0x80,
  NeedOpen = 0x100,
};

enum class FloorHolder : uint32_t { Nobody, Local, Remote };

// What a channel was last opened with.
struct OpenedChannel {
  uint32_t enCodec;
  uint32_t ulPayloadType;
  uint32_t ulBandWidth;
};

// What the host can send, kept beside the local block, which holds what it can receive.
struct HostSendSets {
  MediaVideoCap stVideo;
  MediaVideoCap stAux;
};

}  // namespace media

// Every field starts clear but the host's send sets, which are large and are written whole before anything reads them.
struct SipChanSession {
  uint32_t ulChanId{};
  uint32_t ulUserId{};  // The host's handle of the call.
  uint32_t ulMngId{};
  uint64_t ulSerial{};  // Tells it from the sessions that had its id before.
  bool ucUsed{};
  uint64_t ulOriginId{};  // The o= session id of our bodies, drawn at random so that no other host has it.
  uint32_t ulSdpVersion{};
  // Of the last SDP that we sent (RFC 3264 section 8): a digest of it without the version of its o= line, and that
  // version.
  std::optional<uint64_t> ulSentSdpDigest;
  uint64_t ulSentSdpVersion{};
  SipChanSdpState ucSdpStat{};
  SipChanModifyAim ucRmtModifyAim{};
  uint32_t ulBitFlag{};
  uint8_t aucChanDir[SIP_E_CHAN_BUTT]{};  // SIP_E_CHAN_DIR_

  SipcIpAddr stBfcpLocalAddr{};
  uint16_t usLocalBfcpPort{};
  media::FloorHolder enTkState{};
  uint32_t ulBfcpUpdateInfo{};

  bool bHostMediaStored{};  // stHostSend has been written: until then it is not read.
  media::HostSendSets stHostSend;
  SipCapBlock stLocalCap{};
  SipCapBlock stRemoteCap{};
  SipCapBlock stCommonCap{};
  // Each block's pstBfcp is null until it has a BFCP line, and then points here.
  SipBfcpParam stLocalBfcp{};
  SipBfcpParam stRemoteBfcp{};
  SipBfcpParam stCommonBfcp{};

  SipNoStdCap stCommNoStdCap{};
  std::vector<SipcFmt> astRemoteAudio;  // The formats of the audio line of the peer's last SDP.
  bool bRemoteOffered = false;          // That SDP was an offer.
  bool bRemoteCapSet = false;           // stRemoteCap and stRemoteBfcp have been written by a remote step.
  media::OpenedChannel astTxChan[SIP_E_CHAN_BUTT]{};
  media::OpenedChannel astRxChan[SIP_E_CHAN_BUTT]{};

  SipChanSession() {}  // Not defaulted: a session made with "()" would then be cleared whole, stHostSend too.
  ~SipChanSession();

  bool Has(media::ChanFlag flag) const { return ulBitFlag & static_cast<uint32_t>(flag); }
  void Set(media::ChanFlag flag, bool on = true) {
    ulBitFlag = (ulBitFlag & ~static_cast<uint32_t>(flag)) | (on ? static_cast<uint32_t>(flag) : 0);
  }

  // Calls a slot about this call, unless the slot is empty or the call has ended meanwhile.
  template <typename Slot, typename... Arguments>
  void TellHost(Slot slot, Arguments... arguments) const {
    if (ucUsed) HostNotify(slot, ulUserId, arguments...);
  }
};

namespace media {

using SessionPtr = std::shared_ptr<SipChanSession>;

// Null for an id that is not in use.
SessionPtr PeekSession(uint32_t chanId);
// The same, with an error in the log under the caller's name.
SessionPtr FindSession(uint32_t chanId, const char* caller = __builtin_FUNCTION());

// The serial of the session created last. Any thread may ask.
uint64_t LatestSessionSerial();

void SetSdpState(SipChanSession& session, SipChanSdpState state);

// SIP_E_MEDIA_ for the channel kinds audio, video and aux.
constexpr uint32_t HostMediaKind(uint32_t chanKind) {
  return chanKind == SIP_E_CHAN_AUX ? uint32_t{SIP_E_MEDIA_AUX} : chanKind;
}

}  // namespace media
