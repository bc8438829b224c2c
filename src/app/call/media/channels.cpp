/*
 * Ties a call to its media channel session through the session number in its dialog: whether our
 * offer failed, which address we offer, and when the host is asked for channels.
 */
#include "app/call/media/channels.h"

#include "app/call/machine/states.h"
#include "app/call/reports/reports.h"
#include "app/core/local_address.h"
#include "host/log.h"
#include "platform/util/result.h"

bool SipDiaOfferFailed(const SipManager& call) {
  const SipChanSdpState state = SipDiaSdpState(call);
  // An offer still in the sent state counts as failed too, because the response that was due to
  // answer it has moved nothing on.
  return state == SIPCHAN_E_SDPOASTATE_COMARENOK || state == SIPCHAN_E_SDPOASTATE_S_OFFER;
}

void SipDiaSetLocalRtpIP(const SipManager& call) {
  const SipcIpAddr address = SipAddrWithoutPort(call.stLocalAddr);
  SipChanSetLocalRtpIP(call.stDialogManager.ulChanSession, &address);
}

uint32_t SipDiaOpenChannelsIfNeeded(const SipManager& call) {
  const SipDialogManager& dialog = call.stDialogManager;
  if (SipDiaIsEnding(call) || dialog.bClosing || !SipChanIsNeedOpenChan(dialog.ulChanSession)) return kOk;
  const uint32_t result = SipMngOpenChannelRequest(call.ulId);
  if (result != kOk) APP_LOG_ERROR("SipMngOpenChannelRequest  %#08x", result);
  return result;
}
