// A peer's offer or answer as a media list.
#include <algorithm>
#include <bitset>

#include "media/log_failure.h"
#include "media/sdp_adapter/attributes/application.h"
#include "media/sdp_adapter/attributes/audio.h"
#include "media/sdp_adapter/attributes/bfcp.h"
#include "media/sdp_adapter/attributes/content.h"
#include "media/sdp_adapter/attributes/crypto.h"
#include "media/sdp_adapter/attributes/video.h"
#include "media/sdp_adapter/library.h"
#include "media/sdp_adapter/media_lines.h"
#include "media/sdp_adapter/offer_answer.h"
#include "media/sdp_adapter/session_lines.h"
#include "sdp/core/pdu.h"

using media::MediaIn;

namespace {

// The whole array is tested, so a single nonzero byte anywhere in it makes the address count as
// specified.
bool IsUnspecified(const SipcIpAddr& addr) {
  return std::ranges::all_of(addr.aucAddr, [](uint8_t byte) { return byte == 0; });
}

// A stream that has nowhere to receive, at 0.0.0.0 (RFC 3264 section 8.4) or without any c= line, can only send.
uint32_t ReceivingDirection(uint32_t stated, const std::optional<SipcIpAddr>& addr) {
  if (addr && !IsUnspecified(*addr)) return stated;
  switch (stated) {
    case SIP_E_MEDIA_DIR_SENDRECV: return SIP_E_MEDIA_DIR_SENDONLY;
    case SIP_E_MEDIA_DIR_RECVONLY: return SIP_E_MEDIA_DIR_INACTIVE;
    default: return stated;
  }
}

// `bandwidth` is the rate of the codecs that state none of their own.
uint32_t SipcSdpAdptGetMediaDescAttr(MediaIn line, uint32_t bandwidth, SipcSdpMediaNode& node) {
  // Both flags are cleared first because a node may be read a second time, for the answer, and
  // must not keep the result of the offer. After this only the attribute readers below can raise
  // bHasCap, and bActive is derived from it.
  node.bHasCap = node.bActive = false;
  // The address has to be in the node before the direction is worked out, since ReceivingDirection
  // judges the stated direction by it.
  node.ip = SipcSdpAdptGetMediaAddr(line);
  node.enDir = ReceivingDirection(SipcSdpAdptGetMediaDir(line), node.ip);
  switch (node.ucChanType) {
    case SIP_E_CHAN_AUDIO:
      SIP_TRY(SAY_IF_FAILED("get audio attr failed .", SipcSdpAdptGetAudioDescAttr(line, bandwidth, node)));
      break;
    case SIP_E_CHAN_APP: SipcSdpAdptGetAppDescAttr(line, node); break;
    // Main and auxiliary video both end here, as does any kind that is neither audio nor
    // application.
    default: SIP_TRY(LOG_IF_FAILED(" get video attr failed=%u.", SipcSdpAdptGetVideoDescAttr(line, bandwidth, node)));
  }
  // An inactive line with a port still counts: that is how a call is held.
  node.bActive = node.bHasCap && node.usPort != 0;
  // Success means that no reader reported an error, not that a usable codec was found; bHasCap
  // tells that. The application reader's result is not looked at, so such a line does not fail
  // here.
  return kOk;
}

// Turns any error code into kFailed and logs the index of the line, which the readers' own
// messages may lack.
uint32_t ReadCapabilities(MediaIn line, uint32_t bandwidth, SipcSdpMediaNode& node) {
  if (SipcSdpAdptGetMediaDescAttr(line, bandwidth, node) == kOk) return kOk;
  APP_LOG_ERROR(" get media cap from sdp failed  index [%u].", line.usIndex);
  return kFailed;
}

// The decoded parameters replace whatever record the node held, and ulProto then follows their
// transport type instead of the protocol read from the m= line. The node counts as active whatever
// its port is.
void ReadBfcp(MediaIn line, SipcSdpMediaNode& node) {
  const SipBfcpParam& param = node.pTemp.emplace<SipBfcpParam>(SipSdpDecodeBfcpParam(line));
  node.ulProto = static_cast<uint16_t>(param.ulTransType);
  node.bHasCap = node.bActive = true;
}

// ---- Offers ----

uint8_t ChanTypeOfLine(MediaIn line) {
  // BFCP is tested before the media type, because BFCP and other application lines share the type
  // "application".
  if (media::IsBfcpLine(line)) return SIPC_CHAN_BFCP;
  const uint8_t kind = media::ChanTypeOf(line.MediaType());
  return kind == SIP_E_CHAN_VIDEO ? SipcSdpAdptGetVideoType(line) : kind;
}

// Keeps the line's stated rate in the node and lets it raise the session rate. With a session rate
// of 512 and a line stating b=AS:1024, the session ends at 1024. A line whose last b= type is TIAS
// leaves the session rate alone.
uint32_t ReadOfferedCapabilities(MediaIn line, SipcSdpMediaNode& node, SipcSessionInfo& session) {
  const media::MediaBandWidth stated = SipcSdpAdptGetMediaBandWidth(line);
  node.ulBandWidth = stated.ulValue;
  // A line without a rate passes 0 here. The node goes along by reference, which is why its
  // ulBandWidth is read again below and takes part in the maximum.
  SIP_TRY(ReadCapabilities(line, stated.ulValue.value_or(0), node));
  if (node.ulBandWidth && stated.usType != sdp::bandwidth::kTias) {
    session.ulBandWidth = std::max({session.ulBandWidth, stated.ulValue.value_or(0), *node.ulBandWidth});
  }
  return kOk;
}

// Gives each line its node, with kind, transport, port and formats.
uint32_t ListOfferedLines(std::span<const MediaIn> lines, SipcSdpMediaList& list, SipCapBlock& block) {
  for (const MediaIn line : lines) {
    // One node is added per line, even for lines that will not be taken, so that nodes[i] belongs
    // to lines[i]. SipcCapConvDecodeOfferSdp relies on this, and the list must therefore be empty
    // on entry.
    SipcSdpMediaNode& node = list.nodes.emplace_back();
    SipcSdpAdptGetMediaDesc(line, node);
    // The peer's own words are kept so that the answer can refuse the line in the same words if we
    // cannot name it.
    node.stOffered = SipcSdpAdptGetOfferedLine(line);
    node.ucChanType = ChanTypeOfLine(line);
    APP_LOG_DEBUG("mediaIndex[%u], mediaType[%d], usport[%u], ulProto[%u].", line.usIndex, line.MediaType(),
                  node.usPort, node.ulProto);
    // A line without any format fails the whole offer, not just that line.
    if (node.pRmtFmt.empty()) {
      APP_LOG_ERROR(",umediaidx=%u get fmtlist = null ,return!", line.usIndex);
      return kFailed;
    }
    // The kind is the index into astSrtpInfo, so kinds from SIP_E_CHAN_BUTT upward have no entry
    // and are passed over.
    if (node.ucChanType < SIP_E_CHAN_BUTT) SipcSdpAdptGetSRTPDescAttr(line, node, block.astSrtpInfo[node.ucChanType]);
  }
  return kOk;
}

// An application line may be of any protocol, so each is looked at. A transport that we do not know, such as
// UDP/TLS/RTP/SAVPF, is not one that we can take.
bool IsCandidate(const SipcSdpMediaNode& node, SipcSdpMediaList& list, bool preferSrtp) {
  if (node.ucChanType == SIPC_CHAN_BFCP || node.ucChanType == SIP_E_CHAN_APP) return true;
  if (node.ulProto == kSdpUnknownToken) return false;
  // When FindAlternative picks a node, every other node of the kind is turned down, even one with
  // a port. Without a pick, any node with a nonzero port will do. The comparison is by address, so
  // `node` must be an element of `list`.
  const SipcSdpMediaNode* preferred = media::FindAlternative(list.nodes, node.ucChanType, preferSrtp);
  return preferred ? preferred == &node : node.usPort != 0;
}

// Of each kind one line is read; the others only keep their places.
uint32_t SipcCapConvDecodeOfferSdp(const SdpPdu& pdu, bool preferSrtp, SipcSdpMediaList& list, SipCapBlock& block) {
  const std::vector<MediaIn> lines = media::MediaLines(pdu);
  SIP_TRY(ListOfferedLines(lines, list, block));
  // One bit per kind, with the kind itself as the index, hence the extra place for SIPC_CHAN_BFCP.
  std::bitset<SIPC_CHAN_BFCP + 1> taken;
  for (size_t i = 0; i < lines.size(); ++i) {
    SipcSdpMediaNode& node = list.nodes[i];
    const uint8_t kind = node.ucChanType;
    // The range test must come first, because operator[] of a bitset checks no bounds.
    if (kind > SIPC_CHAN_BFCP || taken[kind] || !IsCandidate(node, list, preferSrtp)) continue;
    if (kind == SIPC_CHAN_BFCP) {
      ReadBfcp(lines[i], node);
    } else {
      SIP_TRY(ReadOfferedCapabilities(lines[i], node, block.stSessionInfo));
    }
    // An application line uses up its kind only if it turned out active, so a later one still gets
    // its chance. The other kinds are closed by the first line read, even if that gave no
    // capability.
    taken[kind] = kind != SIP_E_CHAN_APP || node.bActive;
  }
  return kOk;
}

// The offer is read into a local list and moved over only at the end, so a failed decode leaves
// the caller's list as it was. `block` is filled directly and may hold partial results after a
// failure.
uint32_t ReadOffer(const SdpPdu& pdu, bool preferSrtp, SipcSdpMediaList*& list, SipCapBlock& block) {
  SipcSdpMediaList offered;
  SIP_TRY(SipcCapConvDecodeOfferSdp(pdu, preferSrtp, offered, block));
  if (!SipcCapConvCreateMediaList(list)) {
    APP_LOG_ERROR("SipcCapConvReCreateMediaList return failed .");
    return kFailed;
  }
  *list = std::move(offered);
  return kOk;
}

// ---- Answers ----

uint32_t ReadAnsweredLine(MediaIn line, SipcSdpMediaNode& node, SipCapBlock& block) {
  // The node comes from the offer; its port, transport and remote formats are now overwritten with
  // those of the answer.
  SipcSdpAdptGetMediaDesc(line, node);
  SipcSdpAdptGetSRTPDescAttr(line, node, block.astSrtpInfo[node.ucChanType]);

  const SipcSessionInfo& session = block.stSessionInfo;
  // The session rate caps that of the line. With a session rate of 1024 and a line stating 2048,
  // the codecs get 1024 while the node records 2048; without a session rate they get 2048. A line
  // that states nothing leaves the node's earlier ulBandWidth in place.
  uint32_t bandwidth = session.bHasBandWidth ? session.ulBandWidth : 0;
  if (const auto stated = SipcSdpAdptGetMediaBandWidth(line).ulValue) {
    node.ulBandWidth = stated;
    bandwidth = session.bHasBandWidth ? std::min(bandwidth, *stated) : *stated;
  }
  SIP_TRY(ReadCapabilities(line, bandwidth, node));
  if (!node.ip) APP_LOG_INFO(" bHasConnection is false.");
  return kOk;
}

// Needs the list that the offer produced and updates its nodes in place. Lines are matched by
// kind, not by position. A failure part of the way leaves the earlier nodes already changed.
uint32_t SipcCapConvDecodeAnswerSdp(const SdpPdu& pdu, SipcSdpMediaList* list, SipCapBlock& block) {
  if (!list) {
    APP_LOG_ERROR(" offer info must in *ppstSdpMediaList");
    return kFailed;
  }
  for (SipcSdpMediaNode& node : list->nodes) {
    const std::optional<uint16_t> index = SipcSdpAdptGetMediaIdxByType(pdu, node.ucChanType);
    if (!index) {
      APP_LOG_WARNING("some media line missing in answer sdp .");
      node.Reject();
    } else if (node.ucChanType == SIPC_CHAN_BFCP) {
      ReadBfcp({pdu, *index}, node);
    } else if (node.bOffered) {
      // A node that is neither BFCP nor marked as offered is left untouched, even if the answer
      // has a line of its kind.
      SIP_TRY(ReadAnsweredLine({pdu, *index}, node, block));
    }
  }
  return kOk;
}

uint32_t SipcSdpAdptSdpDecode(std::string_view body, SdpPduSetPtr& set) {
  // The decoder takes a 16-bit length; without this test a body of 65536 bytes would be passed on
  // as length 0.
  if (body.size() > UINT16_MAX) return kFailed;
  auto length = static_cast<uint16_t>(body.size());
  SdpPduSet* decoded = nullptr;
  SIP_TRY(LOG_IF_FAILED("SipcSdpAdptSdpDecode: SdpDecodePduSet! Error [%u]",
                        SdpDecodePduSet(media::SdpInstance(), body.data(), length, decoded)));
  set.reset(decoded);
  return kOk;
}

// Only the first PDU of the set is read. `set` is released on return, so nothing handed to the
// caller may point into it.
uint32_t ReadBody(std::string_view body, uint32_t kind, bool preferSrtp, SipcSdpMediaList*& list, SipCapBlock& block) {
  SdpPduSetPtr set;
  SdpPdu* pdu = nullptr;
  SIP_TRY(SAY_IF_FAILED(" decode sdp msg failed .", SipcSdpAdptSdpDecode(body, set)));
  SIP_TRY(SAY_IF_FAILED("get pdu from pduset failed .", SdpGetPdu(*set, 0, pdu)));
  // An unknown kind is turned away before the session information is read, so `block` and `list`
  // stay unchanged.
  if (kind != DECODE_SDP_OFFER && kind != DECODE_SDP_ANSWER) {
    APP_LOG_ERROR(" invalid state .");
    return kFailed;
  }
  SIP_TRY(SAY_IF_FAILED("get session form pdu  failed .", SipcSdpAdptGetSessionInfo(*pdu, block.stSessionInfo)));
  if (kind == DECODE_SDP_OFFER) {
    return SAY_IF_FAILED(" decode offer sdp failed .", ReadOffer(*pdu, preferSrtp, list, block));
  }
  return SAY_IF_FAILED(" decode answer sdp failed .", SipcCapConvDecodeAnswerSdp(*pdu, list, block));
}

// Puts a node's record where the set keeps that kind.
struct GatherRecord {
  SipcCapSet& set;
  uint8_t ucChanType;

  // Lets a node that has a capability but no record pass without touching the set.
  void operator()(std::monostate) const {}
  void operator()(const SIPC_CAP_AUDIO_S& audio) const { set.stAudio = audio; }
  // Both video streams use the same record type, so the channel kind decides: SIP_E_CHAN_AUX goes
  // to stAux and any other kind to stVideo.
  void operator()(const SIPC_CAP_VIDEO_S& video) const {
    (ucChanType == SIP_E_CHAN_AUX ? set.stAux : set.stVideo) = video;
  }
  void operator()(const SIPC_CAP_APP_S& app) const { set.stApp = app; }
  void operator()(const SipBfcpParam& bfcp) const { set.stBfcp = bfcp; }
};

}  // namespace

// For an answer `list` must already hold the offer's nodes; for an offer it is set up here.
// Callers see only kOk or kFailed, never an inner error code.
uint32_t SipcCapConvDecodeSdpMsg(std::string_view body, uint32_t kind, bool preferSrtp, SipcSdpMediaList*& list,
                                 SipCapBlock& block) {
  return ReadBody(body, kind, preferSrtp, list, block) == kOk ? kOk : kFailed;
}

// If two nodes of one kind have capabilities, the later one overwrites the earlier.
void SipcCapConvDecodeMediaList(const SipcSdpMediaList& list, SipcCapSet& set) {
  for (const SipcSdpMediaNode& node : list.nodes) {
    if (node.bHasCap) std::visit(GatherRecord{set, node.ucChanType}, node.pTemp);
  }
}

// Only channels with an active node are written, and each entry is replaced as a whole. Entries of
// other channels keep their old contents, so a caller that wants them empty has to clear them
// beforehand.
void SipcCapConvSetChanAddrAndActive(const SipcSdpMediaList& list, SipCapBlock& block) {
  for (const SipcSdpMediaNode& node : list.nodes) {
    if (!node.bActive) continue;
    if (node.ucChanType >= SIP_E_CHAN_BUTT) {
      APP_LOG_DEBUG("Unsupported chantype[%u], skip it!", node.ucChanType);
      continue;
    }
    // A node without an address of its own takes that of the session. RTCP uses the port after
    // RTP, so 5004 gives 5005.
    block.astChanInfo[node.ucChanType] = {.stAddr = node.ip.value_or(block.stSessionInfo.stAddr),
                                          .usRtpPort = node.usPort,
                                          .usRtcpPort = static_cast<uint16_t>(node.usPort + 1),
                                          .enDir = node.enDir};
  }
}
