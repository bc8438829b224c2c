// A call's media channel session: its address, the state of its offer and answer, and when its channels open.
#pragma once

#include "app/core/manager.h"
#include "media/channel/channel.h"

inline SipChanSdpState SipDiaSdpState(const SipManager& call) {
  return SipChanGetSdpStatus(call.stDialogManager.ulChanSession);
}

// After the response that should have answered our offer: there was no usable answer.
bool SipDiaOfferFailed(const SipManager& call);

// Offers the call's local address for media.
void SipDiaSetLocalRtpIP(const SipManager& call);

// Asks the host when something new has been agreed, unless the call is ending. Returns the host's result.
uint32_t SipDiaOpenChannelsIfNeeded(const SipManager& call);
