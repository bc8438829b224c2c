#include "app/call/media/channels.h"

#include <algorithm>

#include "app/call/machine/states.h"
#include "app/call/reports/reports.h"
#include "host/log.h"
#include "platform/util/result.h"

bool SipDiaOfferFailed(const SipManager& call) {
  const SipChanSdpState state = SipDiaSdpState(call);
  return state == SIPCHAN_E_SDPOASTATE_COMARENOK || state == SIPCHAN_E_SDPOASTATE_S_OFFER;
}

void SipDiaSetLocalRtpIP(const SipManager& call) {
  SipcIpAddr address = {.enVersion = call.stLocalAddr.enType == SIP_E_ADDR_IPV6 ? SIP_E_MEDIA_IPV6 : SIP_E_MEDIA_IPV4};
  std::ranges::copy(call.stLocalAddr.aucAddr, address.aucAddr);
  SipChanSetLocalRtpIP(call.stDialogManager.ulChanSession, &address);
}

uint32_t SipDiaOpenChannelsIfNeeded(const SipManager& call) {
  const SipDialogManager& dialog = call.stDialogManager;
  if (SipDiaIsEnding(call) || dialog.bClosing || !SipChanIsNeedOpenChan(dialog.ulChanSession)) return kOk;
  const uint32_t result = SipMngOpenChannelRequest(call.ulId);
  if (result != kOk) APP_LOG_ERROR("SipMngOpenChannelRequest  %#08x", result);
  return result;
}
