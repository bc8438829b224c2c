/*
 * Reads a dialog-info document into the account and status of the monitored party. The entity
 * gives the account, and the state text is looked up in a small table. The version is handed back
 * only when both could be read, so a document that fails leaves the caller's version alone.
 */
#include "app/subscription/bodies/dialog_info.h"

#include "app/core/uri_text.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "platform/xml/xml.h"

namespace {

struct DialogState {
  std::string_view strText;
  SipContactStatus enStatus;
};

// Several states may share one status: "trying" and "proceeding" both give TRYING. "terminated"
// gives ONLINE, as the party is free again once its dialog has ended.
constexpr DialogState kDialogStates[] = {
    {"early", SIP_E_CONTACT_STATUS_RINGING},     {"proceeding", SIP_E_CONTACT_STATUS_TRYING},
    {"trying", SIP_E_CONTACT_STATUS_TRYING},     {"confirmed", SIP_E_CONTACT_STATUS_CALLING},
    {"terminated", SIP_E_CONTACT_STATUS_ONLINE}, {"offline", SIP_E_CONTACT_STATUS_OFFLINE},
};

uint32_t ReadStatus(const XmlNode& info, uint32_t& status) {
  // Without a dialog the text is empty, matches no entry and ends as a failure with the status
  // untouched.
  const std::string_view text = info.Find("dialog-info.dialog.state").Text();
  for (const DialogState& state : kDialogStates) {
    if (!EqualsNoCase(text, state.strText)) continue;
    status = state.enStatus;
    return kOk;
  }
  APP_LOG_ERROR("bad dialog-info.dialog.state: %.*s", TEXT_ARGS(text));
  return kFailed;
}

}  // namespace

uint32_t sipSubProcessDialogXmlBody(std::string_view body, uint32_t& version, SipPresenceContact& party) {
  XmlDocument document;
  if (const uint32_t result = document.Parse(body, XmlCdata::Drop); result != kOk) {
    APP_LOG_ERROR("XML parse fail: %u", result);
    return kFailed;
  }
  const XmlNode info = document.Root().Find("dialog-info");
  const std::optional<std::string_view> versionText = info.Attribute("version");
  if (!versionText) {
    APP_LOG_ERROR("get dialog-info version fail");
    return kFailed;
  }
  const uint32_t newVersion = XmlDecimal(*versionText);
  // Zero means that no version has been seen yet. An older or repeated version is only logged, and
  // the document is still applied.
  if (version != 0 && newVersion <= version) APP_LOG_ERROR("bad dialog-info version: %u, %u", newVersion, version);

  const std::string_view entity = info.Attribute("entity").value_or("");
  if (SipMngGetAccountPartFormUri(entity, party.aszAccount) != kOk) {
    APP_LOG_ERROR("bad dialog-info entity: %.*s", TEXT_ARGS(entity));
    return kFailed;
  }
  // The account has already been written to party when this fails, so a caller must not use party
  // after a failure.
  SIP_TRY(ReadStatus(info, party.enStatus));
  version = newVersion;
  return kOk;
}
