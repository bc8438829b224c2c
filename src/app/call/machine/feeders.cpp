#include "app/call/machine/feeders.h"

#include "app/call/machine/states.h"
#include "app/call/reports/reports.h"
#include "media/channel/channel.h"

namespace {

// The event may first carry the call through a state that would open the channels again.
uint32_t CloseChannelsAndFeed(SipManager& call, const EsmPkt& packet) {
  const uint32_t id = call.ulId;
  call.stDialogManager.bClosing = true;
  call.stDialogManager.bAwaitsDns = false;
  SipMngCloseChannelRequest(id);
  const uint32_t result = SipDiaFeed(id, packet);
  call.stDialogManager.bClosing = false;
  return result;
}

}  // namespace

uint32_t SipDiaSetUpConnection(SipManager& call) { return EsmStateProc(call, {SipDiaEvent::Start}); }

uint32_t SipDiaAlertConnection(SipManager& call, const SipDiaAlert& alert) {
  return EsmStateProc(call, {.ulEvent = SipDiaEvent::Alert, .stData = &alert});
}

uint32_t SipDiaAcceptConnection(SipManager& call) { return EsmStateProc(call, {SipDiaEvent::Accept}); }

uint32_t SipDiaDivertCall(SipManager& call) { return EsmStateProc(call, {SipDiaEvent::Divert}); }

uint32_t SipDiaRejectConnection(SipManager& call, const SipDiaEndCause& cause) {
  return CloseChannelsAndFeed(call, {.ulEvent = SipDiaEvent::Reject, .stData = &cause});
}

uint32_t SipDiaAbandonConnection(SipManager& call) { return CloseChannelsAndFeed(call, {SipDiaEvent::EndCall}); }

uint32_t SipDiaTearDownConnection(SipManager& call) { return CloseChannelsAndFeed(call, {SipDiaEvent::EndCall}); }

void SipDiaForceRelease(SipManager& call) { CloseChannelsAndFeed(call, {SipDiaEvent::ForceRelease}); }

uint32_t SipDiaAcceptModification(SipManager& call) { return EsmStateProc(call, {SipDiaEvent::Accept}); }

uint32_t SipDiaRejectModification(SipManager& call, uint32_t status) {
  SipChanResetSdpStatus(call.stDialogManager.ulChanSession);
  return EsmStateProc(call, {.ulEvent = SipDiaEvent::Reject, .ulStatus = status});
}

bool SipDiaIsActive(const SipManager& call) { return SipDiaIsIn(call, kSipCallActive); }
