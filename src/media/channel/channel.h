// Channel sessions as the call layer sees them: one for each call, named by its channel id. A session holds the local,
// remote and common capabilities and the state of the SDP offer/answer exchange, and asks the host to open channels.
//
// Host's thread only. Unless said otherwise, an id that names no session is logged and gives SIP_E_ERR_PARAM, as does a
// null pointer. Floor control is in media/bfcp/floor.h and the global settings in media/channel/settings.h.
#pragma once

#include <ucsip/api.h>
#include <ucsip/conference_param.h>
#include <ucsip/media_channel.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "media/capability/block_parts.h"
#include "media/capability/sipc_caps.h"
#include "platform/os/memory.h"

struct SipChanSession;

enum SipChanSdpState : uint8_t {
  SIPCHAN_E_SDPOASTATE_IDLE,
  SIPCHAN_E_SDPOASTATE_S_OFFER,    // We have made an offer.
  SIPCHAN_E_SDPOASTATE_R_OFFER,    // The peer has made one.
  SIPCHAN_E_SDPOASTATE_COMARENOK,  // Nothing is common, or encryption was not agreed.
  SIPCHAN_E_SDPOASTATE_COMAREOK,
  SIPCHAN_E_SDPOASTATE_BUTT,  // No such session.
};

// What a remote offer wants, numbered as the call layer's modification purposes.
enum SipChanModifyAim : uint8_t {
  SIPCHAN_E_AIM_GENERAL = 0,
  SIPCHAN_E_AIM_ADD_VIDEO = 1,
  SIPCHAN_E_AIM_DEL_VIDEO = 2,
  SIPCHAN_E_AIM_BE_HELD = 6,
  SIPCHAN_E_AIM_CANCEL_BE_HELD = 7,
  SIPCHAN_E_AIM_NO_OFFER = 12,
  SIPCHAN_E_AIM_BUTT = 13,  // No such session.
};

// The stream that a request for a key frame means.
enum SipChanIdrStream : uint8_t {
  SIPCHAN_E_IDR_VIDEO = SIP_E_MEDIA_VIDEO,
  SIPCHAN_E_IDR_AUX = SIP_E_MEDIA_AUX,
  SIPCHAN_E_IDR_ALL = 3,
  SIPCHAN_E_IDR_BUTT = 4,  // No such session.
};

constexpr uint32_t kSipChanAllStreams = UINT32_MAX;

// ---- Life cycle ----

// Resets the settings and loads the BFCP module, if there is one.
uint32_t SipChanInit();
void SipChanDeInit();

uint32_t SipChanCreateChannel(uint32_t userId, uint32_t* chanId);
// Does not close open channels. Safe from inside a host callback about the same session.
uint32_t SipChanDestoryChannel(uint32_t chanId);
// Call it right after creation too: secure SRTP asks the manager for its transport.
uint32_t SipChanSyncUserId(uint32_t chanId, uint32_t userId, uint32_t mngId);

// ---- Offer and answer ----

// The address to offer, unless the host configures one for media. Ports are asked for once capabilities are set too;
// both must come before the local step that answers an offer.
uint32_t SipChanSetLocalRtpIP(uint32_t chanId, const SipcIpAddr* addr);
// SIP_E_ERR_NO_LOCAL_CAP unless the host has set capabilities and, once the address is known, some stream that they
// ask for has a port to receive on: an offer or an answer made without one could take no media at all.
uint32_t SipChanCheckLocalMedia(uint32_t chanId);

// The local step: it makes an offer, or answers a pending one (SIP_E_ERR_NO_CAPABILITY, SIP_E_ERR_ENCRYPTION).
uint32_t SipChanSetLocalCap(uint32_t chanId, const SipLocalMediaCap* caps, uint32_t updateSrtp);
// The same with the stored capabilities; SIP_E_ERR_NO_LOCAL_CAP when there are none.
uint32_t SipChanResetLocalCap(uint32_t chanId);
// The remote step, with a block from SDP_DecodeSdpMsg and the audio formats from SDP_RemoteAudioFormats. Its BFCP
// record is copied.
uint32_t SipChanSetRemoteCap(uint32_t chanId, const SipCapBlock* caps, std::span<const SipcFmt> audio = {});
// Until a session has had a remote step its remote block is clear, so the peer's first SDP can be decoded straight
// into it rather than into a block of its own. This lends it, with its BFCP pointer leading to the session's own
// record, for the rest of the step; null once the session has had a remote step, or for an id not in use. Pass it to
// SipChanSetRemoteCap, or hand it back with SipChanReturnRemoteCap, which clears it again, when the decode fails.
SipCapBlock* SipChanLendRemoteCap(uint32_t chanId);
void SipChanReturnRemoteCap(uint32_t chanId);

// Gives the o= line of the SDP that we are about to send the version that follows the last we sent: one higher when
// the body differs from that one, the same when it does not (RFC 3264 section 8). The first keeps its own.
uint32_t SipChanStampSdpVersion(uint32_t chanId, std::string& sdp);

// What SDP_EncodeSdpMsg is to write: the offer in S_OFFER, the answer in COMAREOK, else SIP_E_ERR_NO_CAPABILITY.
// Here and in the other copies, `pstBfcp` stays the session's.
uint32_t SipChanGetCurrLocalCap(uint32_t chanId, SipCapBlock* out);
// The same, read where the session keeps it rather than copied: only what an answer puts together is held here. It
// holds the session while it lives, so its parts stay in place even when the call ends meanwhile.
class SipChanCurrLocalCap {
 public:
  // 0, or an error as SipChanGetCurrLocalCap gives it, logged as that entry logs it.
  uint32_t Take(uint32_t chanId);
  uint32_t Take(std::shared_ptr<const SipChanSession> session);
  // Once Take has given 0.
  const SipCapParts& Parts() const { return *parts_; }

 private:
  std::shared_ptr<const SipChanSession> session_;
  std::array<SipcMediaChanInfo, SIP_E_CHAN_BUTT> astChannels_{};  // Of an answer: ours, in the agreed directions.
  OsPtr<SipMediaCaps> composed_;  // Only for media sets that are not kept as they are to be written.
  std::optional<SipCapParts> parts_;
};
uint32_t SipChanGetCommonCap(uint32_t chanId, SipCapBlock* out);
uint32_t SipChanGetLocalCap(uint32_t chanId, SipCapBlock* out);
uint32_t SipChanGetRemoteCap(uint32_t chanId, SipCapBlock* out);

SipChanSdpState SipChanGetSdpStatus(uint32_t chanId);
// Before each new exchange.
void SipChanResetSdpStatus(uint32_t chanId);

SipChanModifyAim SipChanGetRmtModifyAim(uint32_t chanId);
// For a re-INVITE without SDP.
void SipChanResetRemoteAim(uint32_t chanId);

// ---- Queries; false or 0 for a session that does not exist ----

bool SipChanIsVideoCall(uint32_t chanId);
bool SipChanIsNeedOpenChan(uint32_t chanId);
// Whether we would encrypt, if an offer leaves us the choice.
bool SipChanPrefersSrtp(uint32_t chanId);
bool SipChanHaveConfId(uint32_t chanId);
// For a focus that has named neither its type nor its information: takes the latter from the peer's SDP.
bool SipChanHaveConferenceInfo(uint32_t chanId, SipConfParam* param);
// The peer's label of SIP_E_MEDIA_VIDEO or SIP_E_MEDIA_AUX.
uint32_t SipChanGetStreamId(uint32_t chanId, uint32_t kind);
SipChanIdrStream SipChanGetIdrStreamType(uint32_t chanId, uint32_t streamId);
uint32_t SipChanGetVideoOrientType(uint32_t chanId);

// Returns the number of characters written.
uint32_t SipChanDisplay(uint32_t chanId, char* buffer, uint32_t size);

// The host wants re-offers without the m= lines that have port 0.
bool sipchanGetDelZeroMLine();

// ---- Media channels ----

// Opens or updates what was negotiated. Only a failure of the audio is returned.
uint32_t SipChanOpenLogicChannel(uint32_t chanId);
uint32_t SipChanCloseLogicChannel(uint32_t chanId);
// A bandwidth other than 0 replaces the negotiated one.
uint32_t SipChanOpenAuxTxChan(uint32_t chanId, uint32_t bandwidth);
// Only when the channel is open in that direction, SIP_E_CHAN_DIR_TX or SIP_E_CHAN_DIR_RX.
uint32_t SipChanCloseAuxChan(uint32_t chanId, uint8_t dir);

// ---- Non-standard capabilities ----

bool SipChanHaveLocalNoStdCap(uint32_t chanId);
uint32_t SipChanGetLocalNoStdCap(uint32_t chanId, SipNoStdCap* out);
uint32_t SipChanSetRmtNoStdCap(uint32_t chanId, const SipNoStdCap* remote);
uint32_t SipChanGetCommNoStdCap(uint32_t chanId, SipNoStdCap* out);
