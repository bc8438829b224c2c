// The peer's INFO requests.

#include <ucsip/call.h>

#include "app/call/info/info.h"
#include "app/call/messages.h"
#include "app/command/dispatch.h"
#include "host/callbacks.h"
#include "host/log.h"
#include "message/model/keywords.h"
#include "platform/util/text.h"
#include "platform/xml/xml.h"

namespace {

void SipDiaInfoNotify(uint32_t appId, const SipMediaType& type, const std::string& body) {
  SipInfoContentType names{};
  // SipTokenText is given both the enumerated kind and the text from the message, because an
  // extension type is known by its text alone.
  CopyText(names.aszType, SipTokenText(type.iMediaType, type.pstrMediaType));
  CopyText(names.aszSubType, SipTokenText(type.iSubMediaType, type.pstrSubMediaType));
  if (type.iMediaType == SipMediaTypeKind::Other) {
    APP_LOG_DEBUG(" recv extension mediatype <%s>", names.aszType);
  } else {
    APP_LOG_DEBUG("recv standard mediatype <%s>", names.aszType);
  }
  if (type.iSubMediaType == SipMediaSubType::Other) {
    APP_LOG_DEBUG(" recv extension submediatype <%s>", names.aszSubType);
  } else {
    APP_LOG_DEBUG(" recv standard submediatype <%s>", names.aszSubType);
  }
  HostNotify(&SipCallFnS::pfnInfoMediaNotice, appId, &names, body.c_str());
}

// <cmd>key=Pin Code OK</cmd>
SipPinCodeResult sipDiaPinCodeInfoBodyProcess(std::string_view body) {
  XmlDocument document;
  if (document.Parse(body) != kOk) {
    APP_LOG_ERROR("XML parse fail.%.*s", TEXT_ARGS(body));
    return SIP_E_PIN_UNKNOWN;
  }
  if (document.Root().Name() != "cmd") {
    APP_LOG_ERROR("unsupported Joint xml info.%.*s", TEXT_ARGS(body));
    return SIP_E_PIN_UNKNOWN;
  }
  const std::string_view value = document.Root().Text();
  // Only the beginning is compared, so text after it does no harm: "key=Pin Code error 2" still
  // counts as wrong. Another "key=" value gives unknown silently, and text without "key=" gives
  // unknown with a log entry.
  if (value.starts_with("key=Pin Code OK")) return SIP_E_PIN_OK;
  if (value.starts_with("key=Pin Code error")) return SIP_E_PIN_WRONG;
  if (!value.starts_with("key=")) APP_LOG_ERROR("Error  Joint xml info.%.*s", TEXT_ARGS(body));
  return SIP_E_PIN_UNKNOWN;
}

// The host is shown every readable body as it came, whatever its type. Only then are the subtypes
// handled that this side understands itself.
void SipDiaInfoBodyProc(const SipManager& call, const SipMsg& info, const SipMediaType& type) {
  std::string body;
  if (SipGetBody(info, body) != kOk) {
    APP_LOG_ERROR("SipGetBody error");
    return;
  }
  const uint32_t id = call.ulId;
  SipDiaInfoNotify(call.ulAppId, type, body);
  // The host may have ended the call during the notice, and the record may be in use for another
  // one by now.
  if (call.ulId != id) return;

  const std::string_view subtype = SipTokenText(type.iSubMediaType, type.pstrSubMediaType);
  // The main type is not looked at, so application/xml and text/xml are treated alike.
  if (subtype == "xml" || subtype == "media_control_qz+xml" || subtype == "media_control+xml") {
    // Gets the id and not the call, so it does not rely on this reference staying valid while
    // commands are carried out.
    SipMngXmlAttrProc(id, body);
  } else if (subtype == "Pin-Code") {
    HostNotify(&SipCallFnS::pfnPinCodeResult, call.ulAppId, sipDiaPinCodeInfoBodyProcess(body));
  }
}

// Without a Record header the host is told nothing, so the last reported state stands. With one,
// both flags are reported anew: "statuson;iscontroller=yes" sets both, "statusoff" clears both.
void SipDiaRecordProc(const SipManager& call, const SipMsg& info) {
  const SipExtHdr* header = SipDsmGetExtHdrByName("Record", info);
  if (header == nullptr) return;
  const std::string_view value = header->strHdrValue;
  const SipRecordState state = {.bRecording = ContainsText(value, "statuson"),
                                .bController = ContainsText(value, "iscontroller=yes")};
  if (state.bRecording != 0) APP_LOG_INFO("Record status is on!");
  if (state.bController != 0) APP_LOG_INFO("Record right enable!");
  if (HostNotify(&SipCallFnS::pfnRecordState, call.Line(), call.ulAppId, &state) != kOk) {
    APP_LOG_ERROR("RecordInfo Notification fail!");
  }
}

}  // namespace

uint32_t SipDiaInfoReqInd(SipManager& call, uint32_t spTxnId, const SipMsg& info) {
  const uint32_t id = call.ulId;
  // First, because the host may end the call in any of the reports.
  if (const uint32_t result = SipDiaAnswerRequest(call, spTxnId, SipMethodType::Info, kSipStatusOk); result != kOk) {
    APP_LOG_ERROR("Update Response failed(ret=%u)", result);
  }
  const SipMediaType* type = SipDsmGetHdrFromMsg<SipHdrId::ContentType>(info);
  // The id is checked before each of the two reports, since the first may end the call that the
  // second would read. A failed answer does not hold the reports back.
  if (call.ulId == id && type != nullptr) SipDiaInfoBodyProc(call, info, *type);
  if (call.ulId == id) SipDiaRecordProc(call, info);
  return kOk;
}
