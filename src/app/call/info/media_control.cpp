/*
 * Encodes the microphone state and our non-standard capabilities as XML and hands them to
 * SipDiaSendInfo as INFO bodies.
 */
#include "app/call/info/media_control.h"

#include "app/call/info/info.h"
#include "app/command/encoders.h"
#include "app/core/manager_pool.h"
#include "host/log.h"
#include "media/channel/channel.h"
#include "platform/util/result.h"

namespace {

uint32_t Send(SipManager& call, SipDiaTxnKind kind, std::string_view command) {
  const uint32_t result = SipDiaSendInfo(call, kind, command);
  if (result != kOk) APP_LOG_ERROR("send info failed[%u]", result);
  return result;
}

void SipMngSendNonStdCap(SipManager& call) {
  SipNoStdCap capabilities{};
  if (const uint32_t result = SipChanGetLocalNoStdCap(call.stDialogManager.ulChanSession, &capabilities);
      result != kOk) {
    APP_LOG_ERROR("Get local nostd cap failed[%u]", result);
    return;
  }
  // The result is not passed on, since a timer started this and no caller waits for it; Send has
  // logged a failure.
  Send(call, SipDiaTxnKind::NonStandardCaps, XmlEncodeCapability(capabilities));
}

}  // namespace

uint32_t SipMngSendMicMuteState(SipManager& call, bool mute) {
  return Send(call, SipDiaTxnKind::MicrophoneMute, XmlEncodeChannelState(mute));
}

void SipDiaOnSecDelayTimeout(const SipPostedMsg& message) {
  APP_LOG_INFO("Sip Manager Time Out. [ssd:%#08x, TimerRandomValue:%#08x]", message.ulParam1, message.ulParam2);
  SipManager* call = SipMngFind(message.ulParam1, SipMngType::Call);
  // The first parameter is the call's id, the second the value that identifies the timer's run. An
  // expiry for a call that has ended, or one that SipAcceptTimerExpiry turns down, sends nothing.
  if (call != nullptr && SipAcceptTimerExpiry(*call, message.ulParam2)) SipMngSendNonStdCap(*call);
}
