// Our INFO requests, and their answers.

#include "app/call/info/info.h"
#include "app/call/info/request_queue.h"
#include "app/call/messages.h"
#include "app/call/reports/reports.h"
#include "app/command/dispatch.h"
#include "app/headers/digest.h"
#include "app/headers/identity.h"
#include "app/headers/request_headers.h"
#include "host/log.h"
#include "platform/util/format.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

constexpr SipContentType kBareXml = {"type", "xml"};
constexpr SipContentType kExtendedMediaControl = {SipMediaTypeKind::Application, "media_control_qz+xml"};
constexpr SipContentType kDtmfRelay = {SipMediaTypeKind::Application, "dtmf-relay"};

struct BodyKind {
  SipDiaTxnKind enKind;
  SipContentType stType;
};

constexpr BodyKind kBodyKinds[] = {
    {SipDiaTxnKind::NonStandardCaps, kExtendedMediaControl},
    {SipDiaTxnKind::QosReport, kBareXml},
    {SipDiaTxnKind::KeyFrameRequest, {SipMediaTypeKind::Application, "media_control+xml"}},
    {SipDiaTxnKind::MicrophoneMute, kExtendedMediaControl},
    {SipDiaTxnKind::ConferenceJoin, kBareXml},
    {SipDiaTxnKind::DataConference, kBareXml},
    {SipDiaTxnKind::UeControl, {SipMediaTypeKind::Application, "ue_control_qz+xml"}},
    {SipDiaTxnKind::ConferenceCaps, {SipMediaTypeKind::Application, "xml"}},
};

bool SipMngIsRemoteLinphone(const SipManager& call) {
  return ContainsText(call.stRemoteProduct.aszProducts, "Linphone");
}

uint32_t AddContent(SipAppMsg& request, SipDiaTxnKind kind, std::string_view body, const SipContentType* hostType) {
  if (kind == SipDiaTxnKind::RecordOn) return SipAddRecord(request, "on");
  if (kind == SipDiaTxnKind::RecordOff) return SipAddRecord(request, "off");
  if (kind == SipDiaTxnKind::HostDefined && hostType != nullptr) return SipAddBody(request, *hostType, body);
  for (const BodyKind& known : kBodyKinds) {
    if (known.enKind == kind) return SipAddBody(request, known.stType, body);
  }
  APP_LOG_ERROR("unknow txn type [%u]", Number(kind));
  return SIP_E_ERR_PARAM;
}

uint32_t Refused(uint32_t stackResult, const char* function = __builtin_FUNCTION()) {
  HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "SipUaSetupSsnReq %x", stackResult);
  return SIP_E_ERR_STACK_REFUSED;
}

void SipDiaOnRcvInfoResp(uint32_t id, uint32_t status, const SipDiaTxn& entry, const SipMsg& response) {
  const uint32_t result = status == kSipStatusOk || status == kSipStatusAccepted ? kOk : kFailed;
  std::string body;
  switch (entry.enType) {
    case SipDiaTxnKind::RecordOn:
    case SipDiaTxnKind::RecordOff: return SipMngRecordResultProc(id, result);
    case SipDiaTxnKind::DataConference: return SipMngVoiceConfToVideoConfResultProc(id, result);
    case SipDiaTxnKind::UeControl:
      if (result == kOk && SipGetBody(response, body) == kOk && !body.empty()) SipMngXmlAttrProc(id, body);
      return;
    case SipDiaTxnKind::Dtmf:
      if (result != kOk) SipMngDtmfRefusedProc(id, entry.cSignal, status);
      return;
    default: return;
  }
}

// A peer that is still busy with the call's setup answers media control with 500.
bool IsWorthRepeating(uint32_t status, SipDiaTxnKind kind) {
  return status == kSipStatusServerInternalError &&
         (kind == SipDiaTxnKind::NonStandardCaps || kind == SipDiaTxnKind::MicrophoneMute);
}

// It is queued before it is sent, since the stack may report a failure before it returns. One INFO of the call is under
// way at a time: the next one goes when it has its final answer (RFC 3261 section 12.2.2: a peer refuses one that
// overtakes another).
uint32_t SendInTurn(SipManager& call, SipDiaTxn entry, const char* function = __builtin_FUNCTION()) {
  const uint32_t id = call.ulId;
  const uint32_t txnId = entry.ulTxnId = ++call.ulSuTxnId;
  const bool waiting = entry.bWaiting = SipDiaCheckTxnRunning(call);
  SIP_TRY(SipDiaAddToTxnListD(call, std::move(entry), function));
  if (waiting) return kOk;

  const uint32_t result = SipDiaSendTxn(call, *SipDiaGetTxnFromTxnList(call, txnId));
  if (result == kOk) return kOk;
  if (call.ulId == id) SipDiaDelTxnFromList(call, txnId);
  return Refused(result, function);
}

}  // namespace

uint32_t SipDiaSendInfo(SipManager& call, SipDiaTxnKind kind, std::string_view body, const SipContentType* hostType) {
  if (SipMngIsRemoteLinphone(call) && kind != SipDiaTxnKind::KeyFrameRequest) {
    APP_LOG_WARNING("Vendor in blacklist of non-standard signaling");
    return kOk;
  }
  SipAppMsgPtr request = SipMngNewRequest(SipMethodType::Info);
  if (!request) return SIP_E_ERR_NO_MEMORY;
  SipAddContact(*request, call.stContactEnd);
  SIP_TRY(AddContent(*request, kind, body, hostType));
  return SendInTurn(call, {.enType = kind, .pstAppMsg = std::move(request)});
}

uint32_t SipDiaSendINFODTMF(SipManager& call, uint32_t durationMs, char digit) {
  SipAppMsgPtr request = SipDiaCreateSsnReq(call, SipMethodType::Info);
  if (!request) {
    APP_LOG_ERROR("SipMngCreateNotifyMsg  %#08x", SIP_E_ERR_NO_MEMORY);
    return SIP_E_ERR_NO_MEMORY;
  }
  SipAddContact(*request, call.stContactEnd);
  SIP_TRY(SipAddBody(*request, kDtmfRelay, FormatText("Signal=%c\r\nDuration=%u\r\n", digit, durationMs)));
  return SendInTurn(call, {.enType = SipDiaTxnKind::Dtmf, .pstAppMsg = std::move(request), .cSignal = digit});
}

uint32_t SipDiaInfoRspInd(SipManager& call, uint32_t txnId, const SipMsg& response) {
  if (SipIsProvisional(response.iStatusCode)) return kOk;
  SipDiaTxn* entry = SipDiaGetTxnFromTxnList(call, txnId);
  if (entry == nullptr) {
    APP_LOG_ERROR("Invalid txn id[%u]", txnId);
    return SIP_E_ERR_PARAM;
  }
  const uint32_t id = call.ulId;
  const SipDiaTxnKind kind = entry->enType;
  const char signal = entry->cSignal;
  const uint32_t status = SipGetStatusCode(response, call);
  const bool challenged = SipIsChallenge(status);
  if (challenged) SipTakeChallenge(response, call);

  if ((challenged || IsWorthRepeating(status, kind)) && entry->ulRetry++ == 0) {
    txnId = entry->ulTxnId = ++call.ulSuTxnId;
    const uint32_t result = SipDiaSendTxn(call, *entry);
    if (result == kOk) return kOk;
    APP_LOG_ERROR("SipUaSsnRequestReq failed[%u] txn %u", result, txnId);
    if (call.ulId != id) return kOk;
  }
  SipDiaDelTxnFromList(call, txnId);
  // The host hears what the peer said, also of a challenge that is not answered.
  SipDiaOnRcvInfoResp(id, static_cast<uint32_t>(response.iStatusCode), {.enType = kind, .cSignal = signal}, response);
  return kOk;
}
