/*
 * Completes outgoing messages, largely from the context's configured values. The functions for
 * such values check their option, if they have one, and go through AddMissing, so running them
 * twice on a message adds nothing twice. Route, Warning, Reason and single option tags are
 * inserted or appended instead, and there a repeated call can add the same item again.
 */
#include "ua/core/headers.h"

#include "base/identifiers.h"
#include "base/soft_config.h"
#include "message/model/diagnostics.h"
#include "ua/core/addresses.h"
#include "ua/core/log.h"
#include "ua/core/result.h"

namespace {

constexpr uint32_t kLogFileId = 167;
constexpr uint32_t kMiscellaneousWarning = 399;
constexpr uint32_t kMaxDiagnosticValue = 99999;
constexpr uint32_t kRetryAfterSeconds = 10;

// A header that is present but not yet decoded counts as there; otherwise the message would end up
// with two.
bool Lacks(const SipMsg& msg, SipHdrId id) { return !msg.headerBitSet.Has(id) && !msg.undecodedHeaderBitSet.Has(id); }

// Copies `value`, if there is one, into a message that lacks the header.
uint32_t AddMissing(const SipUaObj& ua, SipMsg& msg, SipHdrId id, const void* value, uint32_t failure) {
  // Having no value is not an error: the header is left out. A failed copy is reported under the
  // caller's code, which tells the headers apart.
  if (value != nullptr && Lacks(msg, id)) UA_TRY_AS(ua, failure, SipDsmCloneHdrToMsg(id, msg, value));
  return kOk;
}

}  // namespace

uint32_t SipUaUtilAddAllowHdr(const SipUaObj& ua, SipMsg& msg) {
  if (!ua.Has(SipUaOption::InsAllow)) return kOk;
  return AddMissing(ua, msg, SipHdrId::Allow, ua.pstAllowCfg, ua::kAllowFailed);
}

uint32_t SipUaUtilAddSupportedHdr(const SipUaObj& ua, SipMsg& msg) {
  if (!ua.Has(SipUaOption::InsSupported)) return kOk;
  return AddMissing(ua, msg, SipHdrId::Supported, ua.pstSupportedCfg, ua::kSupportedFailed);
}

uint32_t SipUaUtilAddUserAgentHeader(const SipUaObj& ua, SipMsg& msg) {
  // The message is checked before the configuration, so one that brings its own User-Agent passes
  // even when no value is configured.
  if (!ua.Has(SipUaOption::InsUserAgent) || !Lacks(msg, SipHdrId::UserAgent)) return kOk;
  UA_REFUSE_IF(ua, ua.pstUserAgentCfg == nullptr, ua::kNoUserAgentValue);
  return AddMissing(ua, msg, SipHdrId::UserAgent, ua.pstUserAgentCfg, ua::kUserAgentFailed);
}

uint32_t SipUaDlgUAddServerHeaders(const SipUaObj& ua, SipMsg& msg) {
  if (!ua.Has(SipUaOption::InsServer) || !Lacks(msg, SipHdrId::Server)) return kOk;
  // Unlike for User-Agent, a missing value is only logged; AddMissing then skips the header and
  // the message still goes out.
  if (ua.pstServerCfg == nullptr) UA_LOG_WARNING(ua, "pstServer : %p", ua::Ptr(ua.pstServerCfg));
  return AddMissing(ua, msg, SipHdrId::Server, ua.pstServerCfg, ua::kServerFailed);
}

uint32_t SipUaDlgUAddOrganizationHeaders(const SipUaObj& ua, SipMsg& msg) {
  if (!ua.Has(SipUaOption::InsOrganization) || msg.MethodType() == SipMethodType::Notify) return kOk;
  if (ua.pstOrganizationCfg == nullptr && Lacks(msg, SipHdrId::Organization)) UA_LOG_WARNING(ua);
  return AddMissing(ua, msg, SipHdrId::Organization, ua.pstOrganizationCfg, ua::kOrganizationFailed);
}

uint32_t SipUaDlgUAddUserAgentAndOrgnizationHeaders(const SipUaObj& ua, SipMsg& msg) {
  // A failure here does not hold back the message: only the outcome for Organization is returned.
  SipUaUtilAddUserAgentHeader(ua, msg);
  return SipUaDlgUAddOrganizationHeaders(ua, msg);
}

uint32_t SipUaDlgUAddCommonHeaders(const SipUaObj& ua, SipMsg& msg) {
  const SipMaxForwards maxForwards{ua.ulMaxForwards};
  return AddMissing(ua, msg, SipHdrId::MaxForwards, &maxForwards, ua::kMaxForwardsFailed);
}

uint32_t SipUaUtilAddAcceptHdr(const SipUaObj& ua, SipMsg& msg) {
  return AddMissing(ua, msg, SipHdrId::Accept, ua.pstAcceptCfg, ua::kAcceptFailed);
}

uint32_t SipUaAddOptionsResponseHeaders(const SipUaObj& ua, SipMsg& response) {
  SIP_TRY(SipUaUtilAddAcceptHdr(ua, response));
  SIP_TRY(AddMissing(ua, response, SipHdrId::AcceptEncoding, ua.pstAcceptEncodingCfg, ua::kAcceptEncodingFailed));
  SIP_TRY(AddMissing(ua, response, SipHdrId::AcceptLanguage, ua.pstAcceptLanguageCfg, ua::kAcceptLanguageFailed));
  SIP_TRY(SipUaUtilAddAllowHdr(ua, response));
  SIP_TRY(SipUaUtilAddSupportedHdr(ua, response));
  // This has to follow the configured Supported list. Were "norefersub" added first, the header
  // would exist already and the configured tags would be skipped.
  return SipUaUtilAddNoReferSub(ua, response);
}

uint32_t SipUaDlgUAppendRouteIntoMsg(const SipUaObj& ua, SipMsg& msg) {
  const auto routes = ua.stRoute.Items();
  if (routes.empty()) return kOk;
  if (msg.pRouteList == nullptr) {
    UA_TRY_AS(ua, ua::kRouteFailed, SipDsmCloneHdrToMsg<SipHdrId::Route>(msg, ua.stRoute));
    return kOk;
  }
  // Each item goes in on top, so the list is walked backwards to keep its order. With A, B
  // configured and C in the message, B is inserted first and then A, which gives A, B, C.
  for (auto route = routes.rbegin(); route != routes.rend(); ++route) {
    UA_REFUSE_IF(ua, *route == nullptr, ua::kMissingRouteEntry);
    UA_TRY_AS(ua, ua::kInsertItemFailed, SipDsmInsertTopHdrItemToMsg<SipHdrId::Route>(msg, **route));
  }
  return kOk;
}

uint32_t SipUaDlgUAddCallIdHeader(const SipUaObj& ua, SipSdu& sdu) {
  SipMsg& msg = *sdu.pstSipMsg;
  if (msg.pCallID != nullptr) return kOk;
  SipString* host = nullptr;
  // The host is looked up before the header is made, so a failed lookup leaves no empty Call-ID in
  // the message.
  UA_TRY(ua, SipUaGetLocalHost(ua, msg, sdu.hdlAsd, host));
  SipCallId* callId = SipDsmCreateHdrInMsg<SipHdrId::CallId>(msg);
  UA_REFUSE_IF(ua, callId == nullptr, ua::kCreateHeaderFailed);
  UA_TRY(ua, SipUtilGenCallId(msg.pMemCp, *host, callId->strCallId));
  return kOk;
}

uint32_t SipUaUtilAddOption(const SipUaObj& ua, SipHdrId header, SipMsg& msg, const SipOptionTag& tag) {
  // The header is made only when missing, so tags already listed stay. Nothing here looks for a
  // duplicate; a caller that needs the tag only once must check first, as SipUaUtilAddNoReferSub
  // does.
  UA_REFUSE_IF(ua, Lacks(msg, header) && SipDsmCreateHdrInMsg(header, msg) == nullptr, ua::kCreateHeaderFailed);
  UA_TRY(ua, SipDsmAppendHdrItemToMsg(header, msg, &tag));
  return kOk;
}

const SipOptionTag& SipUaNoReferSubTag() {
  // The tag points to this string, and callers keep a reference to the tag, so both are static and
  // the string comes first.
  static SipString text = SipSmBorrow("norefersub");
  static const SipOptionTag tag{SipOptionTagType::Other, &text};
  return tag;
}

uint32_t SipUaUtilAddNoReferSub(const SipUaObj& ua, SipMsg& msg) {
  if (SipSoftConfigValue(SIP_SOFT_CONFIG_NOREFERSUB) == 0) return kOk;
  if (SipDsmIsTokenInHdr(SipHdrId::Supported, SipUaNoReferSubTag(), msg)) return kOk;
  const uint32_t result = SipUaUtilAddOption(ua, SipHdrId::Supported, msg, SipUaNoReferSubTag());
  UA_REFUSE_IF(ua, result != kOk, ua::kAddOptionTagFailed, "Adding 'norefersub' failed. enRetVal=%u", result);
  return kOk;
}

uint32_t SipUaSsmAddRetryAfterHdr(SipMsg& response) {
  const SipRetryAfter retryAfter{.ulDeltaSeconds = kRetryAfterSeconds, .ulDuration = kSipNullU32};
  UA_TRY_AS(kSipNoContext, ua::kRetryAfterFailed, SipDsmCloneHdrToMsg<SipHdrId::RetryAfter>(response, retryAfter));
  return kOk;
}

uint32_t SipUaUtilAddWarningHdr(const SipUaObj& ua, ua::Warning warning, SipMsg& msg, SipRefString* asd,
                                const ua::Diagnostic& diagnostic) {
  SipString* host = nullptr;
  UA_TRY_AS(ua, ua::kLocalHostFailed, SipUaGetLocalHost(ua, msg, asd, host));
  SipWarningValue item{kMiscellaneousWarning, *host, SipSmBorrow(QuotedText(warning))};
  SipDiagText text;
  // The file id is shifted by the host's module base: with a base of 1000, file 167 is reported as
  // 1167. An error code of 99999 is passed on, but 100000 becomes 0.
  UA_TRY(ua, SipDsmBuildDiagWarnText(item, text.out(), gSipLmHooks.ulLogModuleBase + diagnostic.stSite.ulFileId,
                                     diagnostic.stSite.ulLocation,
                                     diagnostic.ulError <= kMaxDiagnosticValue ? diagnostic.ulError : 0,
                                     diagnostic.bWithState, diagnostic.ulState, diagnostic.ulEvent));
  UA_TRY(ua, SipDsmAppendHdrItemToMsg<SipHdrId::Warning>(msg, item));
  return kOk;
}

uint32_t SipUaUtilAddReasonHdr(const SipUaObj& ua, ua::Reason reason, SipMsg& request, ua::Site site) {
  // None bounds the valid reasons, so the comparison also keeps values beyond it away from the
  // text lookup.
  if (reason >= ua::Reason::None) return kOk;
  SipNameValue parameter{SipSmBorrow("text"), SipSmBorrow(QuotedText(reason))};
  SipDiagText text;
  UA_TRY(ua, SipDsmBuildDiagReasonText(parameter, text.out(), site.ulFileId, site.ulLocation));
  // The list points to the array, and that to the local parameter, so the append must finish
  // before this function returns.
  SipNameValue* items[] = {&parameter};
  SipGenericParamList parameters{1, items};
  UA_TRY(ua, SipDsmAppendHdrItemToMsg<SipHdrId::Reason>(request, {SipReasonProtocol::Sip, nullptr, &parameters}));
  return kOk;
}
