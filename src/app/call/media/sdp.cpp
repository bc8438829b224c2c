#include "app/call/media/sdp.h"

#include <limits>

#include "app/call/media/channels.h"
#include "app/headers/bodies.h"
#include "host/log.h"
#include "media/capability/order.h"
#include "media/log_failure.h"
#include "media/sdp_adapter/body.h"
#include "platform/os/bounded.h"
#include "platform/os/memory.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"

namespace {

constexpr size_t kVersionDigits = std::numeric_limits<uint64_t>::digits10 + 1;

struct RemoteCaps {
  SipCapBlock stBlock;
  SipBfcpParam stBfcp;
};

// A block's SRTP keys are wiped before its memory is freed, as the channel's session does with its own.
auto WipesKeys(SipCapBlock& block) {
  return ScopeGuard([&block] { OsWipe(block.astSrtpInfo, sizeof block.astSrtpInfo); });
}

// The body that the SDP encoder wrote, read in place until the message has taken its copy.
class EncodedSdp {
 public:
  EncodedSdp() = default;
  EncodedSdp(const EncodedSdp&) = delete;
  EncodedSdp& operator=(const EncodedSdp&) = delete;
  ~EncodedSdp() { SDP_FreeSdpBody(body_); }

  char** Body() { return &body_; }
  uint16_t* Length() { return &length_; }
  std::string_view Text() const { return {body_, length_}; }

 private:
  char* body_ = nullptr;
  uint16_t length_ = 0;
};

// Our SDP with the o= version that follows the last we sent. The text may hold SRTP keys, and is wiped when it goes.
class LocalSdp {
 public:
  LocalSdp() = default;
  LocalSdp(const LocalSdp&) = delete;
  LocalSdp& operator=(const LocalSdp&) = delete;
  ~LocalSdp() { OsWipe(text_.data(), text_.size()); }

  std::string& Text() { return text_; }

 private:
  std::string text_;
};

// Our SDP is written from the channel's blocks where it keeps them, so that no copy of its keys is left to wipe.
uint32_t EncodeLocalSdp(SipDialogManager& dialog, SipcSdpEncodeKind kind, LocalSdp& sdp) {
  SipChanCurrLocalCap caps;
  if (const uint32_t result = caps.Take(dialog.ulChanSession); result != kOk) {
    APP_LOG_ERROR("SipChanGetCurrLocalCap failed[%u]", result);
    return result == SIP_E_ERR_NO_MEMORY ? result : uint32_t{SIP_E_ERR_NO_CAPABILITY};
  }
  EncodedSdp encoded;
  if (SDP_EncodeSdpMsg(kind, caps.Parts(), &dialog.pstSdpMediaList, encoded.Body(), encoded.Length()) != kOk) {
    return SIP_E_ERR_NO_CAPABILITY;
  }
  // Room for the longest version, so that the text never moves and leaves a copy of its keys behind.
  sdp.Text().reserve(encoded.Text().size() + kVersionDigits);
  sdp.Text() = encoded.Text();
  return SipChanStampSdpVersion(dialog.ulChanSession, sdp.Text());
}

uint32_t SipDiaAddSdpXmlBody(SipDialogManager& dialog, SipAppMsg& invite) {
  APP_LOG_DEBUG("SipDiaAddSdpXmlBody: enter!");
  LocalSdp encoded;
  SIP_TRY(EncodeLocalSdp(dialog, CREATE_SDP_OFFER_FIRST, encoded));
  const std::string_view sdp = encoded.Text();
  if (!dialog.pstExtendBody) return SipAddBody(invite, kSipSdpContent, sdp);  // The host withdrew it meanwhile.
  const uint32_t result = SipAddMultiBody(invite, sdp, *dialog.pstExtendBody);
  if (result != kOk) APP_LOG_ERROR("SipDiaAddSdpXmlBody: SipDiaCreateMultiBody failed errno[0x%x]!", result);
  return result;
}

void SipDiaSendSdpXmlProc(SipManager& call, SipAppMsg& invite) {
  APP_LOG_DEBUG("SipDiaSendSdpXmlProc: enter!");
  if (const uint32_t result = SipDiaAddSdpXmlBody(call.stDialogManager, invite); result != kOk) {
    APP_LOG_ERROR("SipDiaSendSdpXmlProc: Add Local Cap Error %#08x", result);
  }
}

uint32_t SipDiaGetRmtSdpType(const SipManager& call) {
  const SipChanSdpState state = SipDiaSdpState(call);
  const bool isOffer = state == SIPCHAN_E_SDPOASTATE_IDLE || state == SIPCHAN_E_SDPOASTATE_R_OFFER;
  return isOffer ? DECODE_SDP_OFFER : DECODE_SDP_ANSWER;
}

uint32_t GetSdpText(const SipMsg& message, std::string& sdp) {
  const SipMediaType* type = SipDsmGetHdrFromMsg<SipHdrId::ContentType>(message);
  if (type == nullptr) {
    APP_LOG_DEBUG("No content type header!");
    return SIP_E_ERR_NO_SDP;
  }
  if (type->iSubMediaType == SipMediaSubType::Mixed) {
    APP_LOG_INFO("pstContentType->iSubMediaType IsMixedBody ");
    SipGetSdpFromMultipartBody(message, sdp);
    // Many peers let the boundary have the end of the last line.
    if (!sdp.empty() && !sdp.ends_with('\n')) sdp += "\r\n";
  } else {
    SipGetBody(message, sdp);
  }
  if (!sdp.empty()) return kOk;
  APP_LOG_WARNING("No sdp body");
  return SIP_E_ERR_NO_SDP;
}

uint32_t SipDiaParseSdpBody(SipManager& call, std::string_view sdp, SipCapBlock& caps) {
  SipDialogManager& dialog = call.stDialogManager;
  const uint32_t result = SDP_DecodeSdpMsg(sdp.data(), sdp.size(), SipDiaGetRmtSdpType(call), &dialog.pstSdpMediaList,
                                           &caps, SipChanPrefersSrtp(dialog.ulChanSession));
  if (result != kOk) {
    APP_LOG_ERROR("SDP_DecodeSdpMsg failed[%u]", result);
    return SIP_E_ERR_SDP_DECODE;
  }
  const uint32_t stated = caps.stSessionInfo.ulBandWidth;
  dialog.ulBandWidth = stated != 0 ? stated : SipCapGetMaxBandWidth(&caps.stMediaCaps);
  return kOk;
}

uint32_t SetRemoteCap(const SipDialogManager& dialog, const SipCapBlock& caps) {
  return SipChanSetRemoteCap(dialog.ulChanSession, &caps, SDP_RemoteAudioFormats(*dialog.pstSdpMediaList));
}

}  // namespace

uint32_t SipDiaSendSdpProc(SipManager& call, SipAppMsg& message) {
  SipDialogManager& dialog = call.stDialogManager;
  const bool keepsLines = dialog.pstSdpMediaList != nullptr && !sipchanGetDelZeroMLine();
  SipcSdpEncodeKind kind = CREATE_SDP_ANSWER;
  if (const SipChanSdpState state = SipDiaSdpState(call); state == SIPCHAN_E_SDPOASTATE_S_OFFER) {
    kind = keepsLines ? CREATE_SDP_OFFER_SECOND : CREATE_SDP_OFFER_FIRST;
  } else if (state != SIPCHAN_E_SDPOASTATE_COMAREOK) {
    APP_LOG_ERROR("error sdp state[%d]", Number(state));
    return SIP_E_ERR_NO_CAPABILITY;
  }
  LocalSdp sdp;
  SIP_TRY(EncodeLocalSdp(dialog, kind, sdp));
  return SipAddBody(message, kSipSdpContent, sdp.Text());
}

void SipDiaSendSdpByState(SipManager& call, SipAppMsg& invite) {
  if (call.stDialogManager.pstExtendBody) {
    SipDiaSendSdpXmlProc(call, invite);
  } else {
    SipDiaSendSdpProc(call, invite);
  }
}

uint32_t SipDiaReciveSdpProc(SipManager& call, const SipMsg& message) {
  const SipDialogManager& dialog = call.stDialogManager;
  if (dialog.ulChanSession == kSipNoChannel) return SIP_E_ERR_PARAM;  // Freed during a report.
  // Most requests in a call carry no offer, and the capabilities are too large to clear for nothing.
  std::string sdp;
  if (const uint32_t result = GetSdpText(message, sdp); result != kOk) {
    APP_LOG_WARNING("SipDiaParseSdpBody failed [%u]!!", result);
    return result;
  }
  const uint32_t chanSession = dialog.ulChanSession;
  if (SipCapBlock* first = SipChanLendRemoteCap(chanSession)) {
    auto giveBack = ScopeGuard([chanSession] { SipChanReturnRemoteCap(chanSession); });
    SIP_TRY(WARN_IF_FAILED("SipDiaParseSdpBody failed [%u]!!", SipDiaParseSdpBody(call, sdp, *first)));
    giveBack.Dismiss();
    return LOG_IF_FAILED("SipChanSetRemoteCap failed [%u]!!", SetRemoteCap(dialog, *first));
  }
  // A later SDP has a block of its own, so that one that fails to decode leaves the session's as it was.
  const OsPtr<RemoteCaps> remote = OsNew<RemoteCaps>();
  if (!remote) {
    APP_LOG_ERROR("malloc failed!!");
    return SIP_E_ERR_NO_MEMORY;
  }
  const auto wipeKeys = WipesKeys(remote->stBlock);
  remote->stBlock.stMediaCaps.pstBfcp = &remote->stBfcp;
  SIP_TRY(WARN_IF_FAILED("SipDiaParseSdpBody failed [%u]!!", SipDiaParseSdpBody(call, sdp, remote->stBlock)));
  return LOG_IF_FAILED("SipChanSetRemoteCap failed [%u]!!", SetRemoteCap(dialog, remote->stBlock));
}
