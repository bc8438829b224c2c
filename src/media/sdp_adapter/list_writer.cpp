// A media list as SDP text.
#include "media/log_failure.h"
#include "media/sdp_adapter/attributes/application.h"
#include "media/sdp_adapter/attributes/audio.h"
#include "media/sdp_adapter/attributes/bfcp.h"
#include "media/sdp_adapter/attributes/content.h"
#include "media/sdp_adapter/attributes/crypto.h"
#include "media/sdp_adapter/attributes/multistream.h"
#include "media/sdp_adapter/attributes/video.h"
#include "media/sdp_adapter/library.h"
#include "media/sdp_adapter/media_lines.h"
#include "media/sdp_adapter/offer_answer.h"
#include "media/sdp_adapter/session_lines.h"
#include "platform/os/memory.h"
#include "sdp/core/pdu.h"

using media::MediaOut;

namespace {

// A failure to add the error correction attribute is logged and passed over, while a failure of
// the orientation line is returned and ends the body.
uint32_t WriteMainVideoAttributes(MediaOut line, const SIPC_CAP_VIDEO_S& video) {
  APP_LOG_DEBUG(" add svc h264-ec %u .", video.bSvcEc);
  if (video.bSvcEc) SAY_IF_FAILED(" add svc h264-ec failed .", SipcSdpAdptSetMediaH264EC(line));
  return SAY_IF_FAILED(" add media orient line failed .", SipcSdpAdptSetMediaOrient(line, video.enOrientType));
}

// The record held in pTemp picks the writer, not the channel kind. A node with neither a video nor
// an audio record is written as an application line. For audio the outcome is not reported, so it
// counts as success.
uint32_t SipcSdpAdptSetMediaDescAttr(MediaOut line, const SipcSdpMediaNode& node) {
  if (const auto* video = std::get_if<SIPC_CAP_VIDEO_S>(&node.pTemp)) {
    return SipcSdpAdptSetVideoDescAttr(line, node.pLocFmt, *video);
  }
  if (const auto* audio = std::get_if<SIPC_CAP_AUDIO_S>(&node.pTemp)) {
    SipcSdpAdptSetAudioDescAttr(line, node.pLocFmt, *audio);
    return kOk;
  }
  return SipcSdpAdptSetAppDescAttr(line, node.pLocFmt);
}

// Expects the m= line to exist already and adds to it through line.usIndex. Crypto lines are
// written only under the mandatory and optional policies.
uint32_t WriteAttributes(MediaOut line, const SipcSdpMediaNode& node, const SipcSrtpInfo& srtp) {
  if (srtp.enEncryptPolicy == SIP_E_ENCRYPT_MANDATORY || srtp.enEncryptPolicy == SIP_E_ENCRYPT_OPTIONAL) {
    SipcSdpAdptSetMediaCrypto(line, srtp);
  }
  SIP_TRY(SAY_IF_FAILED(" add fmtp line failed .", SipcSdpAdptSetMediaDescAttr(line, node)));
  const auto* video = std::get_if<SIPC_CAP_VIDEO_S>(&node.pTemp);
  // A node of kind SIP_E_CHAN_VIDEO must hold a video record here, since the pointer is used
  // without a test. Auxiliary video skips this step but still gets its content and label below.
  if (node.ucChanType == SIP_E_CHAN_VIDEO) SIP_TRY(WriteMainVideoAttributes(line, *video));
  SIP_TRY(SAY_IF_FAILED(" add media line failed .", SipcSdpAdptSetMediaDir(line, node.enDir)));
  if (video) {
    SipcSdpAdptSetMediaContent(line, video->ucContent);
    SipcSdpAdptSetMediaLable(line, video->ucLabel);
  }
  // Without a rate in the node no b= line is written.
  if (node.ulBandWidth) {
    SIP_TRY(SAY_IF_FAILED(" add media bandwidth line failed .", SipcSdpAdptSetMediaBandWidth(line, *node.ulBandWidth)));
    APP_LOG_DEBUG(" add Media band %u.", *node.ulBandWidth);
  }
  return kOk;
}

// An m= line needs a format even when it is rejected: one of ours, or else the first of the offer.
std::span<const SipcFmt> FormatsOf(const SipcSdpMediaNode& node) {
  // Static, because the returned span may point to it after the function has ended. The other
  // spans point into the node, which must outlive them.
  static constexpr SipcFmt kAnyFormat;
  if (!node.pLocFmt.empty()) return node.pLocFmt;
  // Exactly one format is returned here. If the offer listed 0 8 101 and we share none of them,
  // the line is refused with just 0.
  return {node.pRmtFmt.empty() ? &kAnyFormat : node.pRmtFmt.data(), 1};
}

// A peer's line whose media, transport or formats we cannot name ourselves.
bool IsForeign(const SipcSdpMediaNode& node) {
  // Only the first format is examined, and an empty list does not by itself make a line foreign.
  const auto& formats = node.stOffered.formats;
  return media::MediaTypeOf(node.ucChanType) == kSdpUnknownToken || node.ulProto == kSdpUnknownToken ||
         (!formats.empty() && formats.front().first == SdpFormatKind::Text);
}

// RFC 3264 section 6: the answer has each line of the offer in its place, so one that we cannot name is refused as
// the peer wrote it. A line without the peer's words is left out.
uint32_t WriteForeignNode(SdpPdu& pdu, const SipcSdpMediaNode& node) {
  // Empty formats mean that no peer line was recorded for this node. It is skipped with success,
  // so the rest of the body is still written.
  if (node.stOffered.formats.empty()) {
    if (media::MediaTypeOf(node.ucChanType) == kSdpUnknownToken) {
      APP_LOG_WARNING("unkown ucChanType: [%d], skip to next m line!", node.ucChanType);
    } else {
      APP_LOG_INFO("unkown ulproto: [%u], skip to next m line!", node.ulProto);
    }
    return kOk;
  }
  MediaOut line{pdu};
  return SAY_IF_FAILED("SipcSdpAdptSetMediaDesc add media line failed .",
                       SipcSdpAdptSetRefusedMediaDesc(line, node.stOffered));
}

// Writes one m= line with its attributes. A node without a capability gets the bare m= line, or
// the peer's own words if the line is foreign.
uint32_t WriteNode(SdpPdu& pdu, const SipcSdpMediaNode& node, const SipCapParts& block) {
  if (node.ucChanType == SIPC_CHAN_BFCP) {
    const auto* param = std::get_if<SipBfcpParam>(&node.pTemp);
    // Without a decoded record the encoder still gets the transport, taken from the node's
    // ulProto.
    SipSdpEncodeBfcpParam(pdu, param ? *param : SipBfcpParam{.ulTransType = node.ulProto});
    return kOk;
  }
  if (!node.bHasCap && IsForeign(node)) return WriteForeignNode(pdu, node);
  const uint16_t mediaType = media::MediaTypeOf(node.ucChanType);
  MediaOut line{pdu};
  SIP_TRY(SAY_IF_FAILED("SipcSdpAdptSetMediaDesc add media line failed .",
                        SipcSdpAdptSetMediaDesc(line, mediaType, node.ulProto, node.usPort, FormatsOf(node))));
  // bHasCap also guards the array access: only a node with a capability uses its kind as an index
  // into astSrtpInfo.
  return node.bHasCap ? WriteAttributes(line, node, block.astSrtpInfo[node.ucChanType]) : kOk;
}

uint32_t SipcSdpAdptCreatePduSetWithOnlyPdu(SdpPduSetPtr& set, SdpPdu*& pdu) {
  SdpPduSet* created = nullptr;
  SIP_TRY(SAY_IF_FAILED(" Create pduset failed .", SdpCreatePduSet(media::SdpInstance(), created)));
  // The set is owned before the PDU is added, so it is released even if SdpAddPdu fails. `pdu`
  // belongs to the set and is valid only as long as that is.
  set.reset(created);
  return SdpAddPdu(*set, pdu);
}

// The buffer is not cleared: the encoder writes the text from its start, and only the terminator after it is added.
uint32_t SipcSdpAdptEncodePduSet(SdpPduSet& set, char*& body, uint16_t& length) {
  // The extra byte is for the terminator, which the length given to the encoder does not count.
  OsPtr<char> buffer(static_cast<char*>(ZELM_MemMallocD(media::kMaxBodyLength + 1)));
  if (!buffer) {
    APP_LOG_ERROR(" alloc mem for sdpmsg failed ");
    return kFailed;
  }
  char* text = buffer.get();
  // On entry to the encoder this is the room available, afterwards the length of the text. It is
  // already changed when encoding fails, so callers may use it only on success.
  length = media::kMaxBodyLength;
  SIP_TRY(
      LOG_IF_FAILED(" SdpEncodePduSet failed return [%u]", SdpEncodePduSet(media::SdpInstance(), set, text, length)));
  text[length] = '\0';
  // Ownership passes to the caller, who has to free the buffer. On every failure before this
  // `body` is left as it was and the buffer is freed here.
  body = buffer.release();
  return kOk;
}

// Media lines are written in list order, which for an answer is the order of the offer. The first
// node that fails ends the whole body, so the caller gets no partial text.
uint32_t WriteBody(const SipcSdpMediaList& list, const SipCapParts& block, char*& body, uint16_t& length) {
  SdpPduSetPtr set;
  SdpPdu* pdu = nullptr;
  SIP_TRY(SAY_IF_FAILED("create pdu failed .", SipcSdpAdptCreatePduSetWithOnlyPdu(set, pdu)));
  SIP_TRY(LOG_IF_FAILED("add sessionlines failed[%u]", SipcSdpAdptSetSessionInfo(*pdu, block.stSessionInfo)));
  for (const SipcSdpMediaNode& node : list.nodes) SIP_TRY(WriteNode(*pdu, node, block));
  return SAY_IF_FAILED(" encode sdp body failed ", SipcSdpAdptEncodePduSet(*set, body, length));
}

}  // namespace

uint32_t SipcCapConvEncodeSdpMsg(const SipcSdpMediaList& list, const SipCapParts& block, char*& body,
                                 uint16_t& length) {
  return WriteBody(list, block, body, length) == kOk ? kOk : kFailed;
}
