/*
 * Carries a placed call from the first provisional response to its answer and ACK, or to its
 * failure. The Judge functions mostly update the call and return a verdict, while the Disposer
 * functions report to the host. A report may end or free the call, so SipDiaIsEnding is asked
 * before a second report is made. An answer whose channels cannot be opened sets bMediaFailed,
 * which is read again when the call is to be confirmed.
 */
#include "app/call/outgoing/caller.h"

#include "app/call/headers/forwarding.h"
#include "app/call/machine/display.h"
#include "app/call/machine/states.h"
#include "app/call/media/channels.h"
#include "app/call/outgoing/prack.h"
#include "app/call/reasons.h"
#include "app/call/reports/reports.h"
#include "app/core/global.h"
#include "app/core/new_message.h"
#include "app/core/uri_text.h"
#include "app/headers/uri_readers.h"
#include "host/log.h"
#include "platform/crypto/base64.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "ua/api/sessions.h"

namespace {

constexpr size_t kLongestLoggedEncoding = 63;
constexpr size_t kAnswererNameSize = 64;

// The callee's text for the caller, from Alert-Info.
std::optional<std::string> RingText(const SipMsg& response) {
  // The first entry with a usable msg wins. Entries without msg are passed over, and so are those
  // with an encoding other than base64, so a later entry can still supply the text.
  for (const SipInfoParam* info : SipItems(SipDsmGetHdrFromMsg<SipHdrId::AlertInfo>(response))) {
    const SipNameValue* text = SipDsmGetGenericParamByName(info->pGenericParam, "msg");
    if (text == nullptr) continue;
    const SipNameValue* encoding = SipDsmGetGenericParamByName(info->pGenericParam, "encoding");
    if (encoding == nullptr) return std::string(text->strValue.View());
    if (SipMngStrRemoveQuotes(encoding->strValue) == "base64") {
      return JOV_BASE64Decode(SipMngStrRemoveQuotes(text->strValue));
    }
    // The value comes from the peer and may be of any length, so the log takes 63 characters at
    // most.
    APP_LOG_WARNING("unsupported encoding type: %.*s",
                    TEXT_ARGS(encoding->strValue.View().substr(0, kLongestLoggedEncoding)));
  }
  return std::nullopt;
}

// Who has answered may be another party than the one that was called.
void ReportAnswerer(uint32_t id, const SipMsg& response) {
  SipUriInfo answerer, telIdentity;
  // Without an asserted identity in the response there is nothing to tell the host, and the party
  // that was called stands.
  if (SipGetPAIHeaderInfo(response, answerer, telIdentity) != kOk) return;
  char number[SIP_D_NAME_SIZE] = {};
  char name[kAnswererNameSize] = {};
  SipMngGetUserFromURI(number, answerer.aszURI);
  CopyText(name, answerer.aszDisplayName);
  if (const uint32_t result = SipMngNotifyPickUpRemotInfo(id, number, name); result != kOk) {
    APP_LOG_ERROR("Notify PickUpRemotInfo error, Error = %u", result);
  }
}

void SipCallEsmDisposerCallerReqSuccInd(const SipManager& call, const EsmPkt& packet) {
  const uint32_t id = call.ulId;
  ReportAnswerer(id, *packet.pstMsg);
  // Reporting the answerer may have ended the call, in which case its completion must not be
  // reported any more.
  if (!SipDiaIsEnding(call)) SipMngConnectionCompleteProc(id, packet.stData.As<SipDiaAnswer>()->bRmtCtrl);
}

}  // namespace

uint32_t SipCallEsmJudgeCallerReq180Ind(SipManager& call, const EsmPkt& packet) {
  SipStopTimer(call.pstDrTimer);
  SipSendPrack(call, *packet.pstMsg);
  // The result is not passed on: channels that fail to open this early do not keep the response
  // from being taken.
  SipDiaOpenChannelsIfNeeded(call);
  return kEsmTake;
}

uint32_t SipCallEsmDisposerCallerReq180Ind(SipManager& call, const EsmPkt& packet) {
  const std::optional<std::string> text = RingText(*packet.pstMsg);
  APP_LOG_INFO("StatusCode[%d]!", packet.pstMsg->iStatusCode);
  // The host gets null when there is no text, which differs from a text that is empty. The pointer
  // leads into the local string and holds only during this call.
  SipMngRemoteRingProc(call.ulId, text ? text->c_str() : nullptr, packet.pstMsg->iStatusCode);
  return kOk;
}

uint32_t SipCallEsmJudgeCallerReq1xxInd(SipManager& call, const EsmPkt& packet) {
  SipMngProcessReasonHdr(*packet.pstMsg, call);
  return SipCallEsmJudgeCallerReq180Ind(call, packet);
}

uint32_t SipCallEsmDisposerCallerReq1xxInd(SipManager& call, const EsmPkt&) {
  SipMngNotify183Busy(call.ulId);
  if (!SipDiaIsEnding(call)) SipMngNotifyServiceSuccProc(call.ulId);
  return kOk;
}

uint32_t SipCallEsmJudgeCallerReqPrackSuccInd(SipManager& call, const EsmPkt&) {
  return SipDiaOpenChannelsIfNeeded(call);
}

uint32_t SipCallEsmDisposerCallerReqFailInd(SipManager& call, const EsmPkt& packet) {
  // A failure can come without a message; the event's own status is then the cause. With a
  // message, the cause is worked out from both the response and the status.
  const SipDiaEndCause cause =
      packet.pstMsg != nullptr ? sipCallGetFailCause(*packet.pstMsg, packet.ulStatus) : SipDiaEndCause{packet.ulStatus};
  SipMngConnectionOverProc(call.ulId, cause.ulStatus, cause.ulReasonIndex);
  return kOk;
}

uint32_t SipCallEsmJudgeCallerReqSuccInd(SipManager& call, const EsmPkt&) {
  APP_LOG_INFO("usCallBitFlag %u", SipDiaCallBitFlag(call.stDialogManager));
  // With bPreOpenChan off, the result is kOk, which is zero, so the branch is skipped and the
  // channels wait until the call is confirmed.
  if (const uint32_t result = SipMngConfig().bPreOpenChan ? SipDiaOpenChannelsIfNeeded(call) : kOk) {
    APP_LOG_ERROR("open channel failed Error = %u, the dialog would be bye after ack!", result);
    // The answer is taken all the same, because a 2xx needs its ACK before the call can be ended
    // with BYE. The flag carries the failure past that point.
    call.stDialogManager.bMediaFailed = true;
  }
  return kEsmTake;
}

uint32_t SipCallEsmEntryCallerCfm(SipManager& call, const EsmPkt& packet) {
  APP_LOG_DEBUG("SIPDIALOG id=0x%x, call ack now!", call.ulId);
  const SipAppMsgPtr ack = SipMngNewRequest(SipMethodType::Ack);
  if (!ack) return kFailed;
  // The extension body belongs to the first INVITE, and that has now been answered.
  call.stDialogManager.pstExtendBody.reset();
  // An answer without Session-Expires means that no session timer was agreed, so the stack must
  // not go on running one for this session.
  if (SipMngConfig().stStackCfg.bSessionTimer &&
      SipDsmGetHdrFromMsg<SipHdrId::SessionExpires>(*packet.pstMsg) == nullptr) {
    SipUaDisableFeature(call.usUaCxtId, call.ulSpConId, call.SuConId(), SipUaFeature::SessionTimer);
  }
  SipUaConnectAckReq(call.usUaCxtId, call.ulSpConId, call.SuConId(), *ack);
  return kOk;
}

uint32_t SipCallEsmJudgeCallerCfmNull(SipManager& call, const EsmPkt& packet) {
  // Refusing before the report keeps the host from hearing that a call without media is complete.
  if (call.stDialogManager.bMediaFailed) return kEsmRefuse;
  SipCallEsmDisposerCallerReqSuccInd(call, packet);
  // The report above may have ended the call; SipDiaOpenChannelsIfNeeded checks for that itself
  // and then asks for nothing.
  SipDiaOpenChannelsIfNeeded(call);
  return kEsmTake;
}

uint32_t SipCallEsmJudgeCallerCfmMediaFailed(SipManager& call, const EsmPkt& packet) {
  // Failed encryption has a status and a reason of its own, so that the host can tell it from
  // other media failures, which are all reported as 488.
  if (packet.stData.As<SipDiaAnswer>()->ulSdpResult == SIP_E_ERR_ENCRYPTION) {
    SipMngConnectionOverProc(call.ulId, SIP_E_STATUS_ENCRYPTION, SIP_E_REASON_ENCRYPTION);
  } else {
    SipMngConnectionOverProc(call.ulId, kSipStatusNotAcceptableHere, SIP_E_REASON_NORMAL);
  }
  return kEsmTake;
}
