#include "app/call/machine/display.h"

#include <utility>

#include "app/core/engine.h"
#include "media/channel/channel.h"
#include "platform/util/format.h"
#include "platform/util/number.h"

namespace {

constexpr uint32_t kChannelDisplaySize = 16384;

constexpr std::pair<bool SipDialogManager::*, uint32_t> kFlagBits[] = {
    {&SipDialogManager::bModifyIsUpdate, 0x0010},
    {&SipDialogManager::bMediaFailed, 0x0040},
    {&SipDialogManager::bEmergency, 0x0080},
    {&SipDialogManager::bIntercom, 0x0200},
    {&SipDialogManager::bAnonymous, 0x0400},
    {&SipDialogManager::bEarlySdp, 0x0800},
    {&SipDialogManager::bWithoutReg, SIP_D_CALL_WITHOUT_REG},
    {&SipDialogManager::bAnswered, 0x2000},
    {&SipDialogManager::bModifyWaiting, 0x4000},
    {&SipDialogManager::bEarlyMediaAuthorised, 0x8000},
};
constexpr uint32_t kPreferredIdBit = 0x0100;

std::string ChannelDisplay(uint32_t channel) {
  std::string text(kChannelDisplaySize, '\0');
  text.resize(SipChanDisplay(channel, text.data(), kChannelDisplaySize));
  return text;
}

}  // namespace

uint32_t SipDiaCallBitFlag(const SipDialogManager& dialog) {
  uint32_t word = dialog.pstPPreferredId ? kPreferredIdBit : 0;
  for (const auto& [flag, bit] : kFlagBits) word |= dialog.*flag ? bit : 0;
  return word;
}

std::string SipDiaDisplay(const SipManager& call) {
  const SipDialogManager& dialog = call.stDialogManager;
  // The fields that are always 0 are kept by the channel session, whose own display follows.
  const std::pair<const char*, uint32_t> fields[] = {
      {"UaCtxId", call.usUaCxtId},
      {"SpConId", Number(call.ulSpConId)},
      {"SuConId", call.ulId},
      {"SuTxnId", call.ulSuTxnId},
      {"SpTxnId", call.ulSpTxnId},
      {"IsCallOut", dialog.ucIsCallOut},
      {"ChanSession", dialog.ulChanSession},
      {"IsSCA", dialog.ucIsSCA},
      {"BandWidth", dialog.ulBandWidth},
      {"BeHeldFlag", 0},
      {"SdpStatus", 0},
      {"CallBitFlag", SipDiaCallBitFlag(dialog)},
      {"SDPSessionId", 0},
      {"SDPVersion", 0},
      {"AlertType", dialog.ulAlertType},
      {"ModifyPurpose", dialog.ulModifyPurpose},
      {"TRRole", Number(dialog.ulTRRole)},
      {"RefId", dialog.ulRefId},
      {"RegId", call.ulRegId},
  };
  std::string text = FormatText("\r\n====DIALOG [%x] detail====\r\n\r\n", call.ulId);
  for (const auto& [label, value] : fields) text += FormatText("%-13s:%-20u\r\n", label, value);
  text += FormatText("%-13s:%-20s\r\n", "CallState", call.pstState->pcName);
  return text + ChannelDisplay(dialog.ulChanSession);
}
