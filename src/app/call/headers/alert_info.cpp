/*
 * Builds Alert-Info and Call-Info headers and adds them to a message. For either header, the
 * specific functions put together name and value pairs and hand them to one general function,
 * which writes the URI and the parameters and adds the header as its last step.
 */
#include "app/call/headers/alert_info.h"

#include "app/core/settings.h"
#include "app/headers/builder.h"
#include "app/headers/identity.h"
#include "host/log.h"
#include "platform/crypto/base64.h"
#include "platform/util/result.h"

namespace {

using Parameters = std::initializer_list<SipCallInfoParam>;

// The scheme is always http; only what follows the colon is taken from `url`.
uint32_t AddAlertInfo(SipAppMsg& message, std::string_view url, Parameters parameters) {
  SipHeaderBuilder<SipHdrId::AlertInfo> header(message);
  SipInfoParam& item = header.Item(*header);
  SipString& remainder = header.New<SipString>();
  header.Text(remainder, url.substr(url.find(':') + 1));
  item.uri = {.iURISchemeType = SipUriScheme::Other, .pValue = &remainder};
  header.Text(item.uri.pstrScheme, "http");
  for (const auto& [name, value] : parameters) header.Param(item.pGenericParam, name, value);
  return header.Add();
}

}  // namespace

uint32_t SipAddAlertInfo(SipAppMsg& message, std::string_view text) {
  // The error code tells the caller that no header was added; the ringing response goes out
  // regardless.
  if (text.empty()) {
    APP_LOG_DEBUG("No Need to add alertinfo!");
    return SIP_E_ERR_PARAM;
  }
  return AddAlertInfo(message, SipGetSettings().strRingUrl,
                      {{"msg", SipQuote(JOV_BASE64Encode(text))}, {"encoding", "\"base64\""}});
}

uint32_t SipAddIntercomAlertInfo(SipAppMsg& message, std::string_view info, uint32_t delay) {
  APP_LOG_DEBUG("SipAddIntercomAlertInfo");
  // The parameters are views, here of a temporary string that lives until this call returns, so
  // the list must not be kept beyond it.
  return AddAlertInfo(message, "http://X", {{"info", info}, {"delay", std::to_string(delay)}});
}

uint32_t SipAddCallInfo(SipAppMsg& message, const SipUriInfo& uri, std::span<const SipCallInfoParam> parameters) {
  SipHeaderBuilder<SipHdrId::CallInfo> header(message);
  SipInfo& item = header.Item(*header);
  // The purpose is left out of its own field because callers pass it among the parameters, as in
  // "purpose" with "call-completion".
  item.iPurpose = SipPurposeType::Absent;
  for (const auto& [name, value] : parameters) header.Param(item.pInfoParams, name, value);
  if (SipFillUriByUriInfo(uri, message, item.uri) != kOk) {
    APP_LOG_ERROR("Add uri to info ERROR=====!");
    return SIP_E_ERR_ADD_HEADER;
  }
  return header.Add();
}

uint32_t SipAddCallCompletionCallInfo(SipAppMsg& message, const SipManager& manager) {
  std::vector<SipCallInfoParam> parameters = {{"purpose", "call-completion"}};
  // Other completion types get the purpose without an "m" parameter.
  if (manager.ulCallCompletionType == SIP_E_SUBCALLBACK_BS) parameters.push_back({"m", "BS"});
  if (manager.ulCallCompletionType == SIP_E_SUBCALLBACK_NR) parameters.push_back({"m", "NR"});
  return SipAddCallInfo(message, manager.stLocalEnd, parameters);
}
