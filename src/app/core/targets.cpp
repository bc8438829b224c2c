#include "app/core/targets.h"

#include "app/core/global.h"
#include "app/core/life_cycle.h"
#include "app/core/manager_pool.h"
#include "app/core/uri_text.h"
#include "app/registration/instances.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

// The parser's scheme number is handed to the host unconverted, so both enumerations must agree.
static_assert(Number(SipUriScheme::Sip) == SIP_E_SCHEME_SIP && Number(SipUriScheme::Sips) == SIP_E_SCHEME_SIPS &&
              Number(SipUriScheme::Tel) == SIP_E_SCHEME_TEL);

namespace {

constexpr std::string_view kSip = "sip:";
constexpr std::string_view kSips = "sips:";
constexpr std::string_view kTel = "tel:";
constexpr std::string_view kAnonymousIdentity = "anonymous@anonymous.invalid";  // RFC 3323, 4.1.1.3.
constexpr std::string_view kEmergencyIdentity = "emergency_call";

// The result points into the given entries and is valid only as long as they are.
std::string_view FirstServerName(std::span<const SipServerEntry> servers) {
  for (const SipServerEntry& server : servers) {
    if (server.szDomain[0] != '\0') return TextOf(server.szDomain);
  }
  return {};
}

// Without a live registration, the first named server of the account counts. With one at index 0,
// only the first two entries are considered, so an unnamed first entry yields the second. At a
// higher index it is exactly that entry of the registration's own account, and an empty name there
// means no server.
std::string_view LineServerName(uint32_t line) {
  const std::span<const SipServerEntry> configured = SipMngConfig().astAccount[line].astServer;
  const SipManager* registration = SipMngFind(SipGetLinePriorityRegInstance(line));
  if (registration == nullptr) return FirstServerName(configured);
  if (registration->ucSvrIndex == 0) return FirstServerName(configured.first<2>());
  return TextOf(registration->stAccount.astServer[registration->ucSvrIndex].szDomain);
}

// For callers that answer every failure alike.
uint32_t GenDialledTarget(uint32_t line, std::string_view number, SipUriInfo& target) {
  const uint32_t result = SipMngGenTarget(line, number, target);
  if (result == kOk) return kOk;
  // Only the suffix step gives SIP_E_ERR_NO_SERVER, so the log still tells the two failures apart
  // after the codes are merged.
  APP_LOG_ERROR("%s", result == SIP_E_ERR_NO_SERVER ? "SuffixDisposal Error!" : "Invalid URI NUM");
  return SIP_E_ERR_UNSUPPORTED;
}

}  // namespace

std::string SipMngTargetPrefixDisposal(uint32_t line, std::string_view number) {
  if (StartsWithNoCase(number, kSip) || StartsWithNoCase(number, kTel)) return std::string(number);
  if (StartsWithNoCase(number, kSips)) {
    // A bare "sips:" is only logged; it goes on as "sip:", and the later steps decide.
    if (number.size() == kSips.size()) APP_LOG_ERROR("ulLen <= 5, ulLen = %zu", number.size());
    return std::string(kSip).append(number.substr(kSips.size()));
  }
  // A tel URI has no host part, so a number with "@" becomes a sip URI even on a line that dials
  // as tel.
  const bool asTel =
      (SipMngConfig().astSgnMnr[line].ulFlags & SIP_D_DIAL_AS_TEL_URI) != 0 && !ContainsText(number, "@");
  return std::string(asTel ? kTel : kSip).append(number);
}

uint32_t SipMngTargetSuffixDisposal(uint32_t line, std::string& uri) {
  if (StartsWithNoCase(uri, kTel) || ContainsText(uri, "@")) return kOk;
  const std::string_view server = LineServerName(line);
  if (server.empty()) {
    APP_LOG_ERROR("0 == pstServer->szDomain[0]");
    return SIP_E_ERR_NO_SERVER;
  }
  uri.append("@").append(SipMngUriHost(server));
  return kOk;
}

uint32_t SipMngTargetValidityDisposal(std::string_view uri, uint32_t& scheme) {
  // `>=` keeps room for the terminator. The blank check below ignores only the outer ends of the
  // whole URI, so "200 " is refused: by then it reads "sip:200 @" and the host.
  if (uri.size() >= SIP_D_URI_SIZE) return SIP_E_ERR_UNSUPPORTED;
  // The decoder would stop there, and take what it has read for the whole URI.
  if (TrimText(uri).find_first_of(" \t\r\n") != std::string_view::npos) return SIP_E_ERR_UNSUPPORTED;
  SipParsedUri parsed(uri);
  if (parsed.Result() != kOk) return SIP_E_ERR_UNSUPPORTED;
  scheme = Number(parsed.Uri().iURISchemeType);
  return kOk;
}

uint32_t SipMngGenTarget(uint32_t line, std::string_view number, SipUriInfo& target) {
  std::string uri = SipMngTargetPrefixDisposal(line, number);
  if (const uint32_t result = SipMngTargetSuffixDisposal(line, uri); result != kOk) {
    APP_LOG_ERROR("SipMngTargetSuffixDisposal fail, Error = %u", result);
    return result;
  }
  // The scheme is written only after a successful parse, and the text only after this step, so a
  // failure changes nothing in `target`. The length check here also ensures that the copy fits.
  if (const uint32_t result = SipMngTargetValidityDisposal(uri, target.enScheme); result != kOk) {
    APP_LOG_ERROR("SipMngTargetValidityDisposal fail, Error = %u", result);
    return result;
  }
  CopyText(target.aszURI, uri);
  return kOk;
}

uint32_t SipMngGenBothTarget(SipManager& manager, std::string_view number) {
  const SipManager* registration = SipMngFind(SipGetLinePriorityRegInstance(manager.Line()));
  if (registration == nullptr) {
    APP_LOG_ERROR("null reg instance!");
    return SIP_E_ERR_NOT_REGISTERED;
  }
  // Both ends are set before the number is examined: if it is refused, they keep the new values
  // while stRemoteEnd stays as it was.
  manager.stLocalEnd = registration->stLocalEnd;
  manager.stContactEnd = registration->stContactEnd;
  return GenDialledTarget(manager.Line(), number, manager.stRemoteEnd);
}

uint32_t SipMngGenPickupCallerRemote(uint32_t line, std::string_view number, std::span<char> remote) {
  SipUriInfo target;
  SIP_TRY(GenDialledTarget(line, number, target));
  const std::string_view uri = target.aszURI;
  // The steps changed the number unless it was already a whole URI. "200" gives "sip:200@server"
  // and is stored as "200@server". "tel:" is as long as "sip:", so the same cut serves both.
  CopyText(remote, uri == number ? uri : uri.substr(kSip.size()));
  return kOk;
}

uint32_t SipFillAnonymousUri(uint32_t line, std::string_view identity, SipUriInfo& end) {
  // The default identity brings its own host, so it works on a line without a server. The
  // emergency one below has none and is completed like a dialled number.
  return SipMngGenTarget(line, identity.empty() ? kAnonymousIdentity : identity, end);
}

uint32_t SipFillEmergencyUri(uint32_t line, SipUriInfo& end, std::string_view identity) {
  return SipMngGenTarget(line, identity.empty() ? kEmergencyIdentity : identity, end);
}

// Both outputs are written only on success, and each failure past the entry check gives kFailed;
// the cause is found in the log.
uint32_t SIP_GetURIFromUse(uint32_t ulLineId, const char* pcNumber, char aszUri[SIP_D_URI_SIZE],
                           uint32_t* pulScheme) try {
  APP_ENTRY;
  if (ulLineId >= SIP_D_MAX_LINE || pcNumber == nullptr || aszUri == nullptr || pulScheme == nullptr) {
    APP_LOG_ERROR("SipMngGetURIFromUse PARAM Error");
    return kFailed;
  }
  SipUriInfo target;
  if (SipMngGenTarget(ulLineId, pcNumber, target) != kOk) return kFailed;
  CopyText({aszUri, SIP_D_URI_SIZE}, target.aszURI);
  *pulScheme = target.enScheme;
  return kOk;
}
HOST_CATCH
