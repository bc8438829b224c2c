// The media list: one node for each m= line, in their order.
#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "media/capability/sipc_caps.h"
#include "media/sdp_adapter/body.h"
#include "sdp/core/model.h"

// The channel kinds beyond SIP_E_CHAN_AUX. Their lines keep a place in the list but hold no codecs.
enum : uint8_t {
  SIPC_CHAN_BFCP = 5,
  SIPC_CHAN_DATA,
  SIPC_CHAN_CONTROL,
  SIPC_CHAN_IMAGE,
  SIPC_CHAN_TEXT,
  SIPC_CHAN_MESSAGE,
  SIPC_CHAN_UNKNOWN = 255,
};

using SipcFmtList = std::vector<SipcFmt>;

// Carried along with an audio or video line; the library itself does not use it.
struct SipcStreamInfo {
  uint32_t ulSsrcStart = 0;
  uint32_t ulSsrcEnd = 0;
  char aszIceUfrag[SIP_D_ICE_UFRAG_SIZE] = {};
  char aszIcePwd[SIP_D_ICE_PWD_SIZE] = {};
};

// A word of a peer's m= line: a known one by its id, any other by its text.
struct SipcLineWord {
  uint16_t usId = kSdpUnknownToken;
  std::string strText;
};

// A peer's m= line as it was written, so that a line we cannot take is refused in its place with its own media,
// transport and formats (RFC 3264 section 6).
struct SipcOfferedLine {
  SipcLineWord stMedia;
  SipcLineWord stProto;
  std::vector<std::pair<SdpFormatKind, SipcLineWord>> formats;
};

struct SipcSdpMediaNode {
  uint8_t ucChanType = SIPC_CHAN_UNKNOWN;
  uint32_t enDir = SIP_E_MEDIA_DIR_SENDRECV;
  uint16_t usPort = 0;
  uint16_t ulProto = 0;  // Of sdp::protocol; 0 for one that the SDP library does not know.
  SipcFmtList pLocFmt;   // What we write.
  SipcFmtList pRmtFmt;   // What the peer wrote.
  std::optional<SipcIpAddr> ip;
  std::optional<uint32_t> ulBandWidth;  // kbit/s
  bool bActive = false;
  bool bHasCap = false;
  bool bOffered = false;  // We wrote codecs on it, so each answer to that offer is read for it.
  // Of the side that was written or read last. A line that has capabilities always has the record of its kind.
  std::variant<std::monostate, SIPC_CAP_AUDIO_S, SIPC_CAP_VIDEO_S, SIPC_CAP_APP_S, SipBfcpParam> pTemp;
  SipcStreamInfo stLocalStream;
  SipcStreamInfo stRemoteStream;
  uint32_t ulImsWarning = 0;
  SipcOfferedLine stOffered;  // Of a line that the peer offered; empty in our own.

  // The line stays in the list, to be written with port 0 and no attributes.
  void Reject();
};

struct SipcSdpMediaList {
  std::vector<SipcSdpMediaNode> nodes;
};

// Gives the caller a list if it has none. Null when memory has run out.
SipcSdpMediaList* SipcCapConvCreateMediaList(SipcSdpMediaList*& list);
uint32_t SipcCapConvCloneMediaList(const SipcSdpMediaList& list, SipcSdpMediaList*& copy);

namespace media {

// Between channel kinds and sdp::media_type. Any video line counts as the main video, any application line as camera
// control; an unknown kind has the media type 0.
uint16_t MediaTypeOf(uint8_t chanType);
uint8_t ChanTypeOf(uint16_t mediaType);

// The RTP profiles, plain (RTP/AVP, RTP/AVPF) or secure (RTP/SAVP, RTP/SAVPF).
bool IsRtpProfile(uint16_t proto);
bool IsSecureRtpProfile(uint16_t proto);

// An offerer may send a medium twice, on RTP/AVP and on RTP/SAVP, for us to take one. This is the first line of the
// kind that has a port and the wanted transport, or null.
SipcSdpMediaNode* FindAlternative(std::span<SipcSdpMediaNode> nodes, uint8_t chanType, bool srtp);

// Null when the m= line does not list the payload type, or RTP cannot carry it.
SipcFmt* FindFormat(SipcFmtList& formats, uint32_t payloadType);

}  // namespace media
