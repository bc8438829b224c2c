#include "app/subscription/subscriber/target.h"

#include "app/core/targets.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

constexpr auto kNowhere = std::string_view::npos;

// The list is named after the presence server where the line has one, and else after the line itself.
uint32_t MakeResourceList(std::string_view server, SipUriInfo& target) {
  const std::string address(target.WireText());
  APP_LOG_INFO("SIP_E_EVENT_TYPE_PRESENCE : uri: %s, KTR[%.*s]", address.c_str(), TEXT_ARGS(server));
  const size_t colon = address.find(':');
  if (colon == kNowhere) {
    APP_LOG_ERROR("SIP_E_EVENT_TYPE_PRESENCE : bad uri: %s", address.c_str());
    return kFailed;
  }
  std::string owner = server.empty() ? address.substr(colon + 1) : std::string(server);
  if (!server.empty() && !ContainsText(server, "@")) {
    const size_t at = address.find('@');
    if (at == kNowhere) {
      APP_LOG_WARNING("SIP_E_EVENT_TYPE_PRESENCE : imcomplete uri: KTR[%.*s]", TEXT_ARGS(server));
      return kFailed;
    }
    owner += address.substr(at);
  }
  CopyText(target.aszURI, address.substr(0, colon) + ":rls_" + owner);
  APP_LOG_INFO("SIP_E_EVENT_TYPE_PRESENCE : final rls uri: [%s]", target.aszURI);
  return kOk;
}

uint32_t MakeMonitoredParty(const SipManager& manager, SipUriInfo& target, const char* logPrefix = "") {
  const std::string& party = *manager.stSubscribeManager.pszMonitorUri;
  target = {};
  const uint32_t result = SipMngGenTarget(manager.Line(), party, target);
  if (result == kOk) return kOk;
  APP_LOG_ERROR("%sSipMngTargetValidityDisposal FAIL:%u, uri: %s", logPrefix, result, party.c_str());
  return kFailed;
}

uint32_t SipMngGetSubCallbackRemoteEnd(const SipManager& manager, SipUriInfo& target) {
  SIP_TRY(MakeMonitoredParty(manager, target, "GetSubCallbackRemoteEnd "));
  if (manager.ulCallCompletionType == SIP_E_SUBCALLBACK_BS) target.enUriType = SipUriType::CompletionBusy;
  if (manager.ulCallCompletionType == SIP_E_SUBCALLBACK_NR) target.enUriType = SipUriType::CompletionNoReply;
  return kOk;
}

// `target` comes as the line's own address.
uint32_t MakeTarget(const SipManager& manager, SipUriInfo& target) {
  const SipAccount& account = manager.stAccount;
  switch (manager.stSubscribeManager.ulEventType) {
    case SIP_E_EVENT_TYPE_PRESENCE: return MakeResourceList(TextOf(account.aszPresenceServer), target);
    case SIP_E_EVENT_TYPE_DIALOG: return MakeMonitoredParty(manager, target);
    case SIP_E_EVENT_TYPE_CALL_COMPLETION: return SipMngGetSubCallbackRemoteEnd(manager, target);
    case SIP_E_EVENT_TYPE_MESSAGE_SUMMARY:
      if (account.aszMwiUri[0] != '\0') CopyText(target.aszURI, TextOf(account.aszMwiUri));
      return kOk;
    default: return kOk;
  }
}

}  // namespace

uint32_t SipSubSetParties(SipManager& manager, const SipManager& registration) {
  const std::string_view displayName = TextOf(manager.stAccount.aszDisplayName);
  SipUriInfo target = registration.stLocalEnd;
  CopyText(target.aszDisplayName, displayName);
  SIP_TRY(MakeTarget(manager, target));

  manager.ulRegId = registration.ulId;
  manager.ucSvrIndex = registration.ucSvrIndex;
  manager.stRemoteEnd = target;
  manager.stLocalEnd = registration.stLocalEnd;
  CopyText(manager.stLocalEnd.aszDisplayName, displayName);
  manager.stContactEnd = registration.stContactEnd;
  return kOk;
}
