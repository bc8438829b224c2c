/*
 * Turns events of a call into host callbacks. Every function starts from the manager id, finds the
 * live call and passes the host's own handle, ulAppId, to the callback. A callback can end the
 * call, so functions that make several calls outward copy what they need beforehand, or check the
 * id again before they touch the manager. Transfers are told of ringing, progress, connection,
 * redirection and the end from here as well, ahead of the host's main report.
 */
#include "app/call/reports/reports.h"

#include <utility>

#include "app/call/reports/connection_info.h"
#include "app/call/transfer/progress.h"
#include "app/core/manager_pool.h"
#include "app/core/number_masking.h"
#include "app/core/uri_text.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "message/model/status.h"

namespace {

// The default argument is evaluated where the function is called, so the log line names the
// caller. Calls made through Report are logged under that name.
SipManager* ReportedCall(uint32_t id, const char* function = __builtin_FUNCTION()) {
  SipManager* call = SipMngFind(id, SipMngType::Call);
  if (call == nullptr) HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "Error invalid ssd[%u]", id);
  return call;
}

// Calls a slot whose first argument is the host's handle, if the call still lives.
template <typename Slot, typename... Arguments>
uint32_t Report(uint32_t id, Slot slot, Arguments... arguments) {
  // Looked up anew for each report, because an earlier callback in the same function may have
  // ended the call. A dead id gives SIP_E_ERR_PARAM and the slot is not called.
  const SipManager* call = ReportedCall(id);
  return call != nullptr ? HostNotify(slot, call->ulAppId, arguments...) : uint32_t{SIP_E_ERR_PARAM};
}

// These overloads let one template walk both lists, whose entries keep their URI in different
// places.
const SipUriInfo& UriOf(const SipUriInfo& historyEntry) { return historyEntry; }
const SipUriInfo& UriOf(const SipDiversionEntry& diversion) { return diversion.stUri; }

// Sends the numbers in list order. An empty list is still reported, with a count of 0, so a caller
// that does not want that must test first, as the redirect report does.
template <typename Entry>
void ReportForwarders(const SipManager& call, const std::vector<Entry>& entries) {
  SipForwardList list{};
  for (const Entry& entry : entries) {
    // The array has SIP_D_MAX_FORWARDS places. Entries past that are dropped, and the count never
    // exceeds what has been stored.
    if (list.ulCount < SIP_D_MAX_FORWARDS)
      SipMngGetUserFromURI(list.aaszNumber[list.ulCount++], UriOf(entry).WireText());
  }
  HostNotify(&SipCallFnS::pfnCallForwarded, call.Line(), call.ulAppId, &list);
}

}  // namespace

uint32_t SipMngRemoteConnectionProc(uint32_t id, const SipDiaIncomingCall& incoming) {
  APP_LOG_INFO("remote connection req :%#08x.", id);
  SipManager* call = ReportedCall(id);
  if (call == nullptr) return SIP_E_ERR_PARAM;
  const std::optional<SipConnectionInfo> info = SipDiaIncomingInfo(*call, incoming);
  // Leaves before the dialog's flags are changed and before the host has heard of the call.
  if (!info) return SIP_E_ERR_UNSUPPORTED;

  SipDialogManager& dialog = call->stDialogManager;
  // Cleared only after the record is built, since the forwarding party is withheld while this flag
  // is set.
  dialog.bSCAMpnForWard = false;
  if (info->stScaInfo.bIsIndex == 1) dialog.ucIsSCA = true;
  APP_LOG_INFO("pstDiaManager->bConfInfoVideoType=%u", info->bVideoCall);
  APP_LOG_DEBUG("SIPDIALOG id=%#x, SipRemoteConnectionNotification, number=%s", id, info->aszRemoteUserHost);
  // The flags above are set before this callback because the host may end the call inside it. The
  // callback's own result does not affect the return value.
  HostNotify(&SipCallFnS::pfnIncomingCall, &*info);
  return kOk;
}

void SipMngRemoteRingProc(uint32_t id, const char* text, uint32_t status) {
  SipManager* call = ReportedCall(id);
  if (call == nullptr) return;
  SipDialogManager& dialog = call->stDialogManager;
  // The two early-media flags are taken, not just read: each describes one ringing response. If a
  // first 180 set bEarlySdp, its report carries true, and a second 180 without SDP reports false.
  // The record is complete before the transferor is told, as the call may be gone after that.
  const SipRingInfo ring = {.ulAlertType = dialog.ulAlertType,
                            .bFlag180WithSDP = std::exchange(dialog.bEarlySdp, false),
                            .bFlag180WithPEM = std::exchange(dialog.bEarlyMediaAuthorised, false),
                            .ulCallBackType = call->ulCallCompletionType,
                            .lStausCode = static_cast<int32_t>(status)};
  SipDiaTellTransferor(*call, kSipStatusRinging);
  APP_LOG_INFO(
      "SIPDIALOG id=%#x, remote ring! ulAlertType=%u, bFlag180WithSDP=%u, bFlag180WithPEM=%u, ulCallBackType=%u, "
      "lStausCode=%d",
      id, ring.ulAlertType, ring.bFlag180WithSDP, ring.bFlag180WithPEM, ring.ulCallBackType, ring.lStausCode);
  Report(id, &SipCallFnS::pfnRemoteRing, &ring, text);
}

void SipMngRemoteRedirectProc(uint32_t id, const char* newNumber) {
  APP_LOG_INFO("remote redirect req :%#08x, %s.", id, newNumber);
  SipManager* call = ReportedCall(id);
  if (call == nullptr) return;
  SipDiaConcludeTransfer(*call, kSipStatusMovedTemporarily);
  // Concluding the transfer may have called the host, so the id is compared to make sure that the
  // manager still holds this call before its list is read.
  if (call->ulId == id && !call->stDialogManager.stDiversionList.empty()) {
    ReportForwarders(*call, call->stDialogManager.stDiversionList);
  }
  Report(id, &SipCallFnS::pfnRemoteRedirect, newNumber);
}

// Reports the History-Info entries, while a redirect reports the Diversion entries through the
// same callback.
void SipMngOnBeFowardProc(uint32_t id) {
  APP_LOG_DEBUG("SipMngRemoteFowardProc ssd= :%#08x", id);
  if (const SipManager* call = ReportedCall(id)) ReportForwarders(*call, call->stDialogManager.stHistoryInfoList);
}

void SipMngNotify183Busy(uint32_t id) {
  APP_LOG_INFO("remote ring :%#08x.", id);
  const SipManager* call = ReportedCall(id);
  if (call == nullptr) return;
  // Both values are copied before the transferor is told, since the manager may not be usable
  // afterwards.
  const bool busy = call->stDialogManager.bRmtBusy;
  const uint32_t completion = call->ulCallCompletionType;
  SipDiaTellTransferor(*call, busy ? kSipStatusBusyHere : kSipStatusSessionProgress);
  // A plain 183, neither busy nor with a call completion type, goes to the transferor only. A busy
  // one sends the transferor 486, which is final and ends its subscription, and then reaches the
  // host too.
  if (busy || completion != SIP_E_SUBCALLBACK_NONE) Report(id, &SipCallFnS::pfnBusy183, completion);
}

void SipMngNotifyServiceSuccProc(uint32_t id) { Report(id, &SipCallFnS::pfnServiceConfirmed); }

void SipMngRemoteInfoUpdProc(uint32_t id) {
  const SipManager* call = ReportedCall(id);
  if (call == nullptr) return;
  const SipRemoteInfo info = SipDiaRemoteInfo(*call);
  APP_LOG_INFO("SIPDIALOG id=%#x, Update Remote Num=%s,Display=%s", id,
               SipMngLogCallOutNumberPrint(call->stRemoteEnd.aszURI).c_str(), info.aszRemoteDisplayName);
  Report(id, &SipCallFnS::pfnRemoteInfoUpdate, &info);
}

uint32_t SipMngNotifyPickUpRemotInfo(uint32_t id, const char* number, const char* displayName) {
  return Report(id, &SipCallFnS::pfnPickUpRemoteInfo, number, displayName);
}

void SipMngConnectionCompleteProc(uint32_t id, bool remoteControl) {
  APP_LOG_INFO("SIPDIALOG id=%#x, connection complete", id);
  SipManager* call = ReportedCall(id);
  if (call == nullptr) return;
  // The host learns which call was replaced before it hears that this one is connected.
  SipDiaConcludeTransfer(*call, kSipStatusOk);
  // A failure here is only logged; the connected report still follows.
  if (const uint32_t result = Report(id, &SipCallFnS::pfnRemoteControlAccepted, remoteControl); result != kOk) {
    APP_LOG_ERROR("SipConnectionConnAcptRmtCtrl failed, lRet= [%u]", result);
  }
  // Either step above may have ended the call, and the record below is read straight from the
  // manager.
  if (call->ulId != id) return;
  const SipConnectionInfo info = SipDiaConnectedInfo(*call);
  Report(id, &SipCallFnS::pfnCallConnected, &info);
}

// The order matters: the channel is closed first, then an answer elsewhere is reported, then the
// transfer is wound up, and the final report comes last. Each step can run host code, so the id is
// checked again before the manager is read.
void SipMngConnectionOverProc(uint32_t id, uint32_t reason, uint32_t cause) {
  APP_LOG_INFO("SIPDIALOG id=0x%x, connection over, reason=%u,cause=%u", id, reason, cause);
  const SipManager* call = ReportedCall(id);
  if (call == nullptr) return;
  SipMngCloseChannelRequest(id);
  if (call->ulId == id && call->stDialogManager.bCallCompletedElsewhere) {
    const uint32_t result = Report(id, &SipCallFnS::pfnCancelReason);
    APP_LOG_DEBUG("incomming call be canceled because answered elsewhere,ret = [%u] ", result);
  }
  if (call->ulId == id) SipDiaEndTransferWithCall(*call, reason);
  // From inside the report on, the host's calls on the id find nothing, rather than a call that will do no more.
  if (SipManager* ended = ReportedCall(id)) ended->stDialogManager.bOverReported = true;
  Report(id, &SipCallFnS::pfnCallOver, reason, cause);
}

void SipMngModifyResultProc(uint32_t id, uint32_t result, uint32_t flag) {
  APP_LOG_INFO("modify result :%x, %u", id, result);
  Report(id, &SipCallFnS::pfnModifyResult, result, flag);
}

void SipMngModifyCancelProc(uint32_t id) {
  APP_LOG_INFO("modify cancel proc :ssd %u", id);
  Report(id, &SipCallFnS::pfnModifyCancel);
}

void SipMngRemoteModifyRequestProc(uint32_t id, uint32_t aim, uint32_t notice, const SipConfParam& conference) {
  APP_LOG_INFO("modify request :%x, %u", id, aim);
  Report(id, &SipCallFnS::pfnRemoteModifyRequest, aim, notice, &conference);
}

void SipMngRecordResultProc(uint32_t id, uint32_t result) {
  APP_LOG_INFO("record result :%#08x, %u", id, result);
  Report(id, &SipCallFnS::pfnRecordResult, result);
}

void SipMngDtmfRefusedProc(uint32_t id, char signal, uint32_t status) {
  APP_LOG_WARNING("dtmf refused :%#08x, %u", id, status);
  // The host expects text, so the signal is sent as a string of one character: '5' becomes "5".
  const char text[] = {signal, '\0'};
  Report(id, &SipCallFnS::pfnDtmfRefused, text, status);
}

void SipMngVoiceConfToVideoConfResultProc(uint32_t id, uint32_t result) {
  APP_LOG_INFO("record result :%#08x, %u", id, result);
  Report(id, &SipCallFnS::pfnVoiceToVideoConfResult, result);
}

// The result is the host's own, or SIP_E_ERR_PARAM when the call is dead and the host was not
// asked.
uint32_t SipMngOpenChannelRequest(uint32_t id) {
  APP_LOG_INFO("SIPDIALOG id=%#x, OpenChanReq ,index= %u ", id, SipMngIndexOf(id));
  return Report(id, &SipCallFnS::pfnOpenChannelRequest);
}

uint32_t SipMngCloseChannelRequest(uint32_t id) { return Report(id, &SipCallFnS::pfnCloseChannelRequest); }
