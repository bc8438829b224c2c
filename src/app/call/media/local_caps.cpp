#include "app/call/media/local_caps.h"

#include <utility>

#include "app/call/machine/states.h"
#include "host/log.h"
#include "media/channel/channel.h"
#include "platform/os/memory.h"
#include "platform/util/result.h"

namespace {

// What we have sent still waits for what settles it: our 200 for its ACK, or our re-INVITE for its answer.
bool SettlesLater(const SipManager& call) {
  return SipDiaIsIn(call, kSipCalleeConnect) || SipDiaIsIn(call, kSipMdfyeeConnect) || SipDiaIsIn(call, kSipMdfyerReq);
}

uint32_t SetNow(const SipManager& call, const SipLocalMediaCap& caps, bool updateSrtp) {
  const uint32_t result = SipChanSetLocalCap(call.stDialogManager.ulChanSession, &caps, updateSrtp);
  if (result != kOk) APP_LOG_ERROR("SipChanSetLocalCap failed!![%u]", result);
  return result;
}

}  // namespace

uint32_t SipDiaSetLocalCap(SipManager& call, const SipLocalMediaCap& caps, uint32_t updateSrtp) {
  SipDialogManager& dialog = call.stDialogManager;
  if (!SettlesLater(call)) {
    dialog.pstHeldBackCaps.reset();
    return SetNow(call, caps, updateSrtp != 0);
  }
  if (!dialog.pstHeldBackCaps) {
    dialog.pstHeldBackCaps = OsNewForOverwrite<SipLocalMediaCap>();
    if (!dialog.pstHeldBackCaps) {
      APP_LOG_ERROR("mem malloc failed!");
      return SIP_E_ERR_NO_MEMORY;
    }
    dialog.bHeldBackUpdatesSrtp = false;
  }
  *dialog.pstHeldBackCaps = caps;
  // New keys asked for once are still wanted when a later setting does not ask again.
  dialog.bHeldBackUpdatesSrtp = dialog.bHeldBackUpdatesSrtp || updateSrtp != 0;
  APP_LOG_INFO("SIPDIALOG id=0x%x, local caps wait for the exchange to end", call.ulId);
  return kOk;
}

void SipDiaApplyHeldBackLocalCap(SipManager& call) {
  SipDialogManager& dialog = call.stDialogManager;
  const OsPtr<SipLocalMediaCap> caps = std::move(dialog.pstHeldBackCaps);
  if (caps) SetNow(call, *caps, std::exchange(dialog.bHeldBackUpdatesSrtp, false));
}
