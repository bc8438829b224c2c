/*
 * Builds the call records that the host receives, copying from the call's manager and its dialog
 * state into zeroed structures. The public functions share small fillers, each of which covers one
 * group of fields, so a record holds just the groups that its function asks for and leaves the
 * rest at their initial values. Only the incoming record can fail, and it does so before any
 * filler runs. Nothing here changes the call or notifies the host; the reporting functions do that
 * with the finished record.
 */
#include "app/call/reports/connection_info.h"

#include "app/core/local_address.h"
#include "app/core/manager_pool.h"
#include "app/core/uri_text.h"
#include "host/log.h"
#include "media/channel/channel.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

// The role is tested first because ulRefId has several meanings: for a Replacing call it names
// another call, for a call to a transfer target it names a REFER manager. Null also when the
// replaced call has ended.
const SipManager* ReplacedCall(const SipManager& call) {
  const SipDialogManager& dialog = call.stDialogManager;
  return dialog.ulTRRole == SipTransferRole::Replacing ? SipMngFind(dialog.ulRefId, SipMngType::Call) : nullptr;
}

void FillIdentity(const SipManager& call, SipConnectionInfo& info) {
  const SipManager* replaced = ReplacedCall(call);
  info.ulLineId = call.Line();
  info.ulConnectionId = call.ulId;
  // The host knows calls by its own handle, so the replaced call is given by ulAppId and not by
  // the manager's id.
  info.ulReplacedAppId = replaced != nullptr ? replaced->ulAppId : SIP_D_NO_APP_ID;
  info.ulAlertType = call.stDialogManager.ulAlertType;
  CopyText(info.aszRemoteDisplayName, call.stRemoteEnd.aszDisplayName);
}

void FillMedia(const SipManager& call, SipConnectionInfo& info) {
  info.bVideoCall = SipChanIsVideoCall(call.stDialogManager.ulChanSession);
  info.ulBandWidth = call.stDialogManager.ulBandWidth;
  info.ulTransport = call.Transport();
}

// A template because SipConnectionInfo and SipRemoteInfo are unrelated types that name these two
// fields alike.
template <typename Record>
void FillAssertedIdentity(const SipManager& call, Record& info) {
  // Without an asserted URI there is nothing to parse, and the number keeps the empty text of the
  // new record.
  if (call.stAssertedEnd.aszURI[0] != '\0') SipMngGetUserFromURI(info.aszAssertedNum, call.stAssertedEnd.aszURI);
  CopyText(info.aszAssertedDisplayName, call.stAssertedEnd.aszDisplayName);
}

void FillWishes(const SipDialogManager& dialog, SipConnectionInfo& info) {
  info.ulAutoAnswer = dialog.ulAutoAnswer;
  info.ulAutoAnswerDelay = dialog.ulAutoAnswerDelay;
  // Copied only when an index is present. SipMngRemoteConnectionProc later reads bIsIndex from the
  // record, not from the dialog, to mark the call.
  if (dialog.stScaInfo.bIsIndex == 1) info.stScaInfo = dialog.stScaInfo;
  info.ulToUriType = Number(dialog.ulToUriType);
  if (dialog.ulAlertType == SIP_E_ALERT_NAMED) CopyText(info.aszRingName, dialog.aszRingName);
  info.bForWardForbiden = dialog.bForWardForbiden;
  info.bNoSdpInvite = dialog.bNoSdpInvite;
  info.ulWithoutReg = dialog.bWithoutReg ? SIP_D_CALL_WITHOUT_REG : 0;
  info.bEmergency = dialog.bEmergency;
}

// Takes the first entry of the diversion list, and looks at the history list only when there are
// no diversions. With either of the two flags set, or both lists empty, bForwarded stays 0 and the
// forwarding fields stay empty.
void FillForwardingParty(const SipDialogManager& dialog, SipConnectionInfo& info) {
  if (dialog.bForWardForbiden || dialog.bSCAMpnForWard) return;
  const auto name = [&info](const SipUriInfo& party, std::string_view displayName) {
    info.bForwarded = 1;
    SipMngGetAccountPartFormUri(party.aszURI, info.aszForwardNum);
    CopyText(info.aszForwardDisplayName, displayName);
  };
  if (!dialog.stDiversionList.empty()) {
    name(dialog.stDiversionList.front().stUri, dialog.stDiversionList.front().strDisplayName);
  } else if (!dialog.stHistoryInfoList.empty()) {
    name(dialog.stHistoryInfoList.front(), dialog.stHistoryInfoList.front().aszDisplayName);
  }
}

}  // namespace

// Filled where it is returned: the record is a few kilobytes, and a record filled beside it would be copied there.
std::optional<SipConnectionInfo> SipDiaIncomingInfo(const SipManager& call, const SipDiaIncomingCall& incoming) {
  // std::in_place value-initialises the record, so every field that the fillers skip has a defined
  // value.
  std::optional<SipConnectionInfo> filled(std::in_place);
  SipConnectionInfo& info = *filled;
  // The number comes first since a call without one is not described at all; the other fields
  // would be filled for nothing.
  if (const uint32_t result = SipMngGetAccountPartFormUri(call.stRemoteEnd.aszURI, info.aszRemoteNum); result != kOk) {
    APP_LOG_ERROR("SipMngGetAccountPartFormUri failed;lRet[%u]", result);
    // Emptying and returning the same variable, instead of std::nullopt, lets every return name
    // one object, which the compiler can then build directly in the caller's storage.
    filled.reset();
    return filled;
  }
  FillIdentity(call, info);
  FillAssertedIdentity(call, info);
  FillWishes(call.stDialogManager, info);
  FillForwardingParty(call.stDialogManager, info);
  FillMedia(call, info);
  info.bReplaces = ReplacedCall(call) != nullptr;
  info.bRemoteIsDomainUri = call.stDialogManager.bRemoteIsDomainUri;
  SipMngGetUserAndHostFormUri(call.stRemoteEnd.aszURI, info.aszRemoteUserHost);

  info.ulRmtCtrl = incoming.bRmtCtrl;
  APP_LOG_DEBUG("stConnectionInfo.ulRmtCtrl = [%u]", info.ulRmtCtrl);
  // The conference parameters are meaningful to the host only with the focus flag, so otherwise
  // the record keeps its initial ones.
  if (incoming.stConfParam.bIsFocus != 0) info.stConfParam = incoming.stConfParam;
  info.stRemoteAddr = SipAddrWithoutPort(incoming.stRemoteAddr);
  return filled;
}

// Neither the line nor the remote party is filled in; the host matches this record by the handle
// that is passed beside it and by ulConnectionId.
SipConnectionInfo SipDiaConnectedInfo(const SipManager& call) {
  SipConnectionInfo info{};
  info.ulConnectionId = call.ulId;
  info.bPaging = call.stDialogManager.bRmtPaging;
  info.bHaveConfId = SipChanHaveConfId(call.stDialogManager.ulChanSession);
  FillMedia(call, info);
  return info;
}

SipConnectionInfo SipDiaQueriedInfo(const SipManager& call) {
  SipConnectionInfo info{};
  FillIdentity(call, info);
  // Here the field receives the URI text itself, whereas the incoming record holds only its
  // account part.
  CopyText(info.aszRemoteNum, call.stRemoteEnd.aszURI);
  return info;
}

SipRemoteInfo SipDiaRemoteInfo(const SipManager& call) {
  SipRemoteInfo info{};
  // The result is not needed: the names are still worth reporting when the URI yields no account
  // part.
  SipMngGetAccountPartFormUri(call.stRemoteEnd.aszURI, info.aszRemoteNum);
  CopyText(info.aszRemoteDisplayName, call.stRemoteEnd.aszDisplayName);
  FillAssertedIdentity(call, info);
  return info;
}
