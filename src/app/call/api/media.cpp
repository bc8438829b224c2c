// The exports that pass a host's request on to the call's channel session.

#include <ucsip/call_media.h>

#include "app/call/api/entry.h"
#include "app/call/media/local_caps.h"
#include "host/log.h"
#include "media/bfcp/floor.h"
#include "media/channel/channel.h"
#include "platform/util/result.h"

namespace {

// `action` gets the id of the channel session.
template <SipDiaDeadId Answer = SipDiaDeadId::BySlot, typename Action>
uint32_t ActOnChannel(uint32_t id, Action action, const char* function = __builtin_FUNCTION()) {
  return SipDiaActOnCall<Answer>(
      id, [&](const SipManager& call) { return action(call.stDialogManager.ulChanSession); }, function);
}

uint32_t SipMngOpenLogicChannel(uint32_t channel) {
  const uint32_t result = SipChanOpenLogicChannel(channel);
  if (result == kOk) return kOk;
  APP_LOG_ERROR("SipChanOpenLogicChannel failed!![%u]", result);
  return SIP_E_ERR_CHANNEL;
}

uint32_t SipMngCloseLogicChannel(uint32_t channel) {
  const uint32_t result = SipChanCloseLogicChannel(channel);
  if (result == kOk) return kOk;
  APP_LOG_ERROR("SipChanCloseLogicChannel failed!![%u]", result);
  return SIP_E_ERR_CHANNEL;
}

uint32_t SipMngGetCommCap(uint32_t channel, SipCapBlock* caps) {
  const uint32_t result = SipChanGetCommonCap(channel, caps);
  if (result == kOk) return kOk;
  APP_LOG_ERROR("get comm cap err [%u]!", result);
  return SIP_E_ERR_NO_CAPABILITY;
}

}  // namespace

uint32_t SIP_SetLocalCap(uint32_t ulConnectionId, const SipLocalMediaCap* pstCap, uint32_t bUpdateSrtp) {
  if (pstCap == nullptr) {
    APP_LOG_ERROR("param is error!");
    return SIP_E_ERR_PARAM;
  }
  return SipDiaActOnCall<SipDiaDeadId::SessionBySlot>(
      ulConnectionId, [&](SipManager& call) { return SipDiaSetLocalCap(call, *pstCap, bUpdateSrtp); });
}

uint32_t SIP_OpenLogicChannel(uint32_t ulConnectionId) {
  return ActOnChannel<SipDiaDeadId::SessionBySlot>(ulConnectionId, SipMngOpenLogicChannel);
}

uint32_t SIP_CloseLogicChannel(uint32_t ulConnectionId) {
  return ActOnChannel<SipDiaDeadId::SessionBySlot>(ulConnectionId, SipMngCloseLogicChannel);
}

uint32_t SIP_GetCommCap(uint32_t ulConnectionId, SipCapBlock* pstCap) {
  return ActOnChannel(ulConnectionId, [&](uint32_t channel) { return SipMngGetCommCap(channel, pstCap); });
}

uint32_t SIP_GetCommNoStdCap(uint32_t ulConnectionId, SipNoStdCap* pstCap) {
  return ActOnChannel(ulConnectionId, [&](uint32_t channel) { return SipChanGetCommNoStdCap(channel, pstCap); });
}

uint32_t SIP_GetVideoOrientType(uint32_t ulConnectionId) {
  APP_ENTRY_OR(0);
  if (const SipManager* call = SipDiaFindCall(ulConnectionId)) {
    return SipChanGetVideoOrientType(call->stDialogManager.ulChanSession);
  }
  APP_LOG_ERROR("session is invalid[%x]!", ulConnectionId);
  return 0;
}

uint32_t SIP_OpenAuxChan(uint32_t ulConnectionId, uint32_t ulBandWidth) {
  return ActOnChannel(ulConnectionId, [&](uint32_t channel) { return SipChanOpenAuxTxChan(channel, ulBandWidth); });
}

uint32_t SIP_CloseAuxChan(uint32_t ulConnectionId) {
  return ActOnChannel(ulConnectionId, [](uint32_t channel) { return SipChanCloseAuxChan(channel, SIP_E_CHAN_DIR_TX); });
}

uint32_t SIP_RequsetAuxToken(uint32_t ulConnectionId) { return ActOnChannel(ulConnectionId, SipChanRequestAuxToken); }

uint32_t SIP_ReleaseAuxToken(uint32_t ulConnectionId) { return ActOnChannel(ulConnectionId, SipChanReleaseAuxToken); }

uint32_t SIP_SendAuxVideoTokenRsp(uint32_t ulConnectionId, uint32_t bGranted) {
  return ActOnChannel(ulConnectionId, [&](uint32_t channel) { return SipChanSendAuxTokenRsp(channel, bGranted); });
}

uint32_t SIP_SendBfcpConfCtrlMsg(uint32_t ulConnectionId, const char* pcMessage, uint32_t ulLength) {
  return ActOnChannel(ulConnectionId,
                      [&](uint32_t channel) { return SipChanSendBfcpConfCtrlMsg(channel, pcMessage, ulLength); });
}
