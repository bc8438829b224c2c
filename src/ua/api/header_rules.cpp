/*
 * Holds received messages, and the application's own final responses, to tables that tie a status
 * or a method to the headers it calls for, and checks the URI schemes of Route, Record-Route,
 * Contact, Reply-To and the Request-URI. The status table is constant. The method rules and the
 * headers to strip live in two process-wide copies, one for requests and one for responses, which
 * the configuration functions edit in place, and the identity check is a function pointer switched
 * the same way. SipUaInstallValidationFeature returns this state to its defaults, so configuration
 * has to come after it.
 */
#include "ua/api/header_rules.h"

#include <algorithm>

#include "base/soft_config.h"
#include "ua/api/building/element_rules.h"
#include "ua/api/method_set.h"
#include "ua/api/result.h"
#include "ua/api/validation_config.h"
#include "ua/core/features.h"
#include "ua/core/log.h"

namespace {

using namespace ua::methods;
using ua::HasHeader;
using ua::IsSipUri;
using ua::MethodSet;
using enum SipHdrId;
using Method = SipMethodType;

constexpr uint32_t kLogFileId = 163;

// One row: a response with iStatus to one of `methods` must carry enHeader. ulFailure is what the
// check of received responses returns when it does not; the check of the application's responses
// has no use for it.
struct StatusHeader {
  int32_t iStatus;
  MethodSet methods;
  SipHdrId enHeader;
  uint32_t ulFailure;
  const char* pcName;  // For the log.
};

// The search stops at the first row with the status, so a status can have one row only, and a
// second header for it would go unnoticed. A method outside the row's set is not checked: a
// kSipStatusIntervalTooBrief to REGISTER needs Min-Expires, the same status to INVITE needs
// nothing.
constexpr StatusHeader kStatusHeaders[] = {
    {kSipStatusBadExtension, kInvite | kOptions | kBye | kRegister | kPrack | kUpdate, Unsupported,
     ua::kStatusHeaderAbsent, "Unsupported"},
    {kSipStatusSessionIntervalTooSmall, kInvite | kUpdate, MinSe, ua::kStatusHeaderAbsent, "Min SE"},
    {kSipStatusIntervalTooBrief, kRegister | kSubscribe | kPublish, MinExpires, ua::kUnexpectedMethod, "Min Expire"},
    {kSipStatusBadEvent, kSubscribe | kNotify | kPublish, AllowEvents, ua::kUnexpectedMethod, "Allow event"},
    {kSipStatusUnauthorized, AllBut(kCancel | kInfo), WwwAuthenticate, ua::kStatusHeaderAbsent, "WWW Authenticate"},
    {kSipStatusMethodNotAllowed, AllBut(kCancel | kInfo), Allow, ua::kStatusHeaderAbsent, "Allow"},
    {kSipStatusProxyAuthenticationRequired, AllBut(kCancel | kInfo), ProxyAuthenticate, ua::kStatusHeaderAbsent,
     "Pxy Authenticate"},
};

struct MandatoryHeaders {
  Method enMethod;
  SipHdrSet headers;
};

// What holds for received requests, or for received responses.
struct ReceivedRules {
  // The request table fills all six rows. The response table fills five, and its last is
  // value-initialised with an empty header set, so it demands nothing.
  static constexpr size_t kMaxMethods = 6;

  MandatoryHeaders astMandatory[kMaxMethods];
  SipHdrSet stripped;

  // Null for a method that is not checked.
  SipHdrSet* MandatoryFor(Method method) {
    // The pointer leads into the table itself, not to a copy: configuration writes through it, and
    // a reader that wants to change the set must copy it first.
    auto* found = std::ranges::find(astMandatory, method, &MandatoryHeaders::enMethod);
    return found != std::end(astMandatory) ? &found->headers : nullptr;
  }
};

// NOTIFY and PUBLISH demand nothing by default. Their empty rows are still needed, because
// configuration can only add a mandatory header to a method that has a row.
constexpr ReceivedRules kRequestDefaults = {
    {{Method::Invite, SipHdrSetOf({Contact})},
     {Method::Subscribe, SipHdrSetOf({Contact})},
     {Method::Refer, SipHdrSetOf({Contact, ReferTo})},
     {Method::Prack, SipHdrSetOf({RAck})},
     {Method::Notify, {}},
     {Method::Publish, {}}},
    SipHdrSetOf({AuthenticationInfo, ErrorInfo, MinExpires, ProxyAuthenticate, RetryAfter, Server, Unsupported, Warning,
                 WwwAuthenticate, RSeq, PAssociatedUri, ServiceRoute})};

// These apply to 2xx responses alone. PRACK has a row for requests but none here, so a 2xx to it
// is not checked and cannot be given a mandatory header.
constexpr ReceivedRules kResponseDefaults = {
    {{Method::Invite, SipHdrSetOf({Contact})},
     {Method::Subscribe, SipHdrSetOf({Contact, Expires})},
     {Method::Refer, SipHdrSetOf({Contact})},
     {Method::Notify, {}},
     {Method::Publish, SipHdrSetOf({Expires, SipETag})}},
    SipHdrSetOf({Authorization, InReplyTo, MaxForwards, Priority, ProxyAuthorization, ProxyRequire, Route, Subject,
                 RAck, Event, SubscriptionState, Replaces, ReferTo, ReferredBy, PCalledPartyId, PVisitedNetworkId,
                 SipIfMatch, RequestDisposition, SuppressIfMatch})};

// The live rules, shared by all contexts. A change takes effect with the next message that is
// checked or stripped.
ReceivedRules requestRules = kRequestDefaults;
ReceivedRules responseRules = kResponseDefaults;
using ValueKindCheck = bool (*)(const SipMsg& msg, SipHdrId header);
// Each assignment stores one of two functions and never null, so SipUaMpmCheckIdentity calls it
// without a test.
ValueKindCheck valueKindCheck = SipUaMpmCheckHdrValueKind;

// Whatever is not a request gets the response rules, so a kind that comes from outside must be
// checked before this is called.
ReceivedRules& RulesFor(SipMsgKind kind) { return kind == SipMsgKind::Request ? requestRules : responseRules; }

// Returns the row whose header is missing, or null when the status has no row, the method is not
// in it, the rule is waived or the header is there. Both callers then treat some of the rows more
// leniently.
const StatusHeader* FindAbsentStatusHeader(const SipMsg& response) {
  const auto* row = std::ranges::find(kStatusHeaders, response.iStatusCode, &StatusHeader::iStatus);
  if (row == std::end(kStatusHeaders) || !row->methods.Has(response.MethodType())) return nullptr;
  // Only the Allow-Events row can be waived: with SIP_SOFT_CONFIG_BAD_EVENT_RULE not zero, a 489
  // without the header counts as complete.
  const bool waived = row->enHeader == AllowEvents && SipSoftConfigValue(SIP_SOFT_CONFIG_BAD_EVENT_RULE) != 0;
  return waived || HasHeader(response, row->enHeader) ? nullptr : row;
}

// A redirect is of use only with a Contact to go to. Just SUBSCRIBE and NOTIFY are held to this;
// redirects of other methods pass.
bool RedirectsNowhere(const SipMsg& response) {
  return SipIsRedirect(response.iStatusCode) && (kSubscribe | kNotify).Has(response.MethodType()) &&
         !HasHeader(response, Contact);
}

void Strip(SipMsg& msg, const SipHdrSet& headers) {
  // A shortcut for the common case. Raw headers are not looked at one by one here, so a single one
  // of whatever type is enough to send the message through the loop.
  if (SipDsmIsNoHdrPresent(msg, headers) && msg.NonDecodedHdrs().empty()) return;
  // The upper bound is inclusive: kSipHdrCount is itself tried as an id.
  for (uint32_t id = Number(Accept); id <= kSipHdrCount; ++id) {
    if (headers.Has(SipHdrId{id})) SipDsmRmvNonFixedHdrFromMsg(SipHdrId{id}, msg);
  }
}

// A list without items passes, since all_of holds over nothing.
bool SipUaMpmCheckRouteUris(const SipRouteList* routes) {
  return std::ranges::all_of(SipItems(routes), IsSipUri, &SipRouteItem::uri);
}

bool HasOnlyContactUris(const SipContactList* contacts) {
  return std::ranges::all_of(SipItems(contacts), ua::IsContactUri, &SipContact::uri);
}

// For messages other than REGISTER, which may name one Contact and no star. Shape is tested before
// scheme, so two sip contacts give kMpmBadHeader, while a single one with a scheme that is not
// accepted gives kWrongUriScheme.
uint32_t SipUaMpmUriCheckContact(const SipUaObj& ua, const SipContactList& contacts) {
  UA_REFUSE_IF(ua, contacts.bIsStarSet || contacts.iNoOfContact > 1, ua::kMpmBadHeader,
               "IsStarSet = %d, NoOfContact = %d", contacts.bIsStarSet, contacts.iNoOfContact);
  return HasOnlyContactUris(&contacts) ? kOk : ua::kWrongUriScheme;
}

// REGISTER may list several contacts or a star, so only the schemes are checked there. For other
// methods the Contact of a failure response is left alone, and a missing one is no error: whether
// it must be present is decided by SipUaMpmFirstMissingHdr.
uint32_t CheckContactUris(const SipUaObj& ua, const SipMsg& msg) {
  const SipContactList* contacts = SipDsmGetHdrFromMsg<Contact>(msg);
  if (msg.MethodType() == Method::Register) {
    UA_REFUSE_IF(ua, !HasOnlyContactUris(contacts), ua::kWrongUriScheme,
                 "Uri Validation failed for contact hdr of register req");
  } else if (contacts != nullptr && (msg.IsRequest() || !SipIsFailure(msg.iStatusCode))) {
    const uint32_t result = SipUaMpmUriCheckContact(ua, *contacts);
    UA_REFUSE_IF(ua, result != kOk, result, "Uri Validation failed for Contact hdr of non register req");
  }
  return kOk;
}

// Takes sip, sips, tel and service URNs. The Request-URI of a REGISTER names a domain and not a
// user, so sip:host passes where sip:user@host gives kMpmBadHeader.
uint32_t CheckRequestUri(const SipUaObj& ua, const SipMsg& request) {
  const SipAddrSpec& uri = *SipDsmGetReqUriFromMsg(request);
  UA_REFUSE_IF(ua, !IsSipUri(uri) && uri.AsTelUri() == nullptr && uri.AsUrnService() == nullptr, ua::kWrongUriScheme,
               "Uri Validation failed for request line (%u)", Number(uri.iURISchemeType));
  const bool namesUser = uri.iURISchemeType == SipUriScheme::Sip && !uri.AsSipUri()->stUserInfo.strUser.Empty();
  UA_REFUSE_IF(ua, request.MethodType() == Method::Register && namesUser, ua::kMpmBadHeader,
               "For register request userInfo data should not be present");
  return kOk;
}

}  // namespace

// The setting is read only once the URI has turned out to be tel; sip and sips do not depend on
// it.
bool ua::IsContactUri(const SipAddrSpec& uri) {
  return IsSipUri(uri) || (uri.AsTelUri() != nullptr && SipSoftConfigValue(SIP_SOFT_CONFIG_ACCEPT_TEL_URI) != 0);
}

bool SipUaApmGetRspCodeRule(const SipMsg& response) {
  const StatusHeader* absent = FindAbsentStatusHeader(response);
  // A missing Min-SE does not hold back the application's response, although the same gap in a
  // received one is refused.
  if ((absent != nullptr && absent->enHeader != MinSe) || RedirectsNowhere(response)) return false;
  if (!SipIsSuccess(response.iStatusCode)) return true;
  // From here on the response is a 2xx. One to SUBSCRIBE or PUBLISH must say how long the state
  // lasts, and one to PUBLISH must also carry the entity tag: with Expires but no SIP-ETag it is
  // false.
  if ((kSubscribe | kPublish).Has(response.MethodType()) && !HasHeader(response, Expires)) return false;
  return response.MethodType() != Method::Publish || HasHeader(response, SipETag);
}

uint32_t SipUaMpmRespMethodIndValidation(const SipUaObj& ua, const SipMsg& response) {
  const StatusHeader* absent = FindAbsentStatusHeader(response);
  // A 489 that names no package still says that ours is not served (RFC 6665 section 8.3.2): nothing that we do
  // with it needs the list, so it keeps its status rather than becoming a failure of ours.
  if (absent != nullptr && absent->enHeader == AllowEvents) {
    UA_LOG_WARNING(ua, "Allow event hdr absent for 489 rsp of method (%d)", Number(response.MethodType()));
    absent = nullptr;
  }
  // The row's members are read in the arguments although `absent` may be null, so this relies on
  // UA_REFUSE_IF evaluating them only when the condition holds.
  UA_REFUSE_IF(ua, absent != nullptr, absent->ulFailure, "%s hdr absent for %d rsp of method (%d)", absent->pcName,
               response.iStatusCode, Number(response.MethodType()));
  UA_REFUSE_IF(ua, RedirectsNowhere(response), ua::kStatusHeaderAbsent,
               "Contact hdr absent for rsp (%d) of method (%d)", response.iStatusCode, Number(response.MethodType()));
  return kOk;
}

bool SipUaMpmCommonMethodSpecificValidation(const SipUaObj& ua, const SipMsg& msg, bool insideDialog) {
  return SipUaMpmFirstMissingHdr(ua, msg, insideDialog) == kSipNoHdr;
}

// Subtracts what the message has from what its method demands. By default a 2xx to SUBSCRIBE with
// a Contact but no Expires gives Expires, and a 2xx to an INVITE with a Contact gives kSipNoHdr.
SipHdrId SipUaMpmFirstMissingHdr(const SipUaObj& ua, const SipMsg& msg, bool insideDialog) {
  const SipHdrSet* mandatory = RulesFor(msg.bRequest).MandatoryFor(msg.MethodType());
  // Provisional and failure responses owe none of these headers; what a failure owes is in the
  // status table.
  if (mandatory == nullptr || (msg.IsResponse() && !SipIsSuccess(msg.iStatusCode))) return kSipNoHdr;
  // A copy, because the Clear below would otherwise change the shared rules for all later
  // messages.
  SipHdrSet wanted = *mandatory;
  // A 2xx to a REFER inside a dialog creates no dialog (RFC 3261 section 12.1.1), so it need name no remote target.
  if (msg.IsResponse() && insideDialog && msg.MethodType() == Method::Refer) wanted.Clear(Contact);
  SipHdrSet present = msg.headerBitSet;
  // A header that was left undecoded is still present. Without this step it would be reported as
  // missing.
  for (const SipRawHdr* raw : msg.NonDecodedHdrs()) present.Set(raw->enHdrType);
  const SipHdrId missing = SipDsmGetFirstMissingHdr(present, wanted);
  if (missing != kSipNoHdr) UA_LOG_ERROR(ua, "Header absent %d", Number(missing));
  return missing;
}

void SipUaMpmStripReqHdrs(SipMsg& request) { Strip(request, requestRules.stripped); }

void SipUaMpmStripRspHdrs(SipMsg& response) { Strip(response, responseRules.stripped); }

// Checks run in the order Route, Record-Route, Contact, Reply-To, Request-URI, and the first
// failure decides the result.
uint32_t SipUaMpmCheckSipUri(const SipUaObj& ua, const SipMsg& msg) {
  UA_REFUSE_IF(ua, !SipUaMpmCheckRouteUris(SipDsmGetHdrFromMsg<Route>(msg)), ua::kWrongUriScheme,
               "Uri Validation failed for Route hdr");
  UA_REFUSE_IF(ua, !SipUaMpmCheckRouteUris(SipDsmGetHdrFromMsg<RecordRoute>(msg)), ua::kWrongUriScheme,
               "Uri Validation failed for Record Route hdr");
  SIP_TRY(CheckContactUris(ua, msg));
  const auto* replyTo = SipDsmGetHdrFromMsg<ReplyTo>(msg);
  // Reply-To takes sip and sips only; SIP_SOFT_CONFIG_ACCEPT_TEL_URI, which lets a Contact be tel,
  // has no effect here.
  UA_REFUSE_IF(ua, replyTo != nullptr && !IsSipUri(replyTo->uri), ua::kWrongUriScheme,
               "Uri Validation failed for reply to hdr ");
  return msg.IsRequest() ? CheckRequestUri(ua, msg) : kOk;
}

bool SipUaMpmCheckHdrValueKind(const SipMsg& msg, SipHdrId header) {
  if (!HasHeader(msg, header)) return true;
  // The cast holds only for a header that is stored as a SipPAssertedIdList, so callers must pass
  // one of the two identity headers.
  const auto values = SipItems(static_cast<const SipPAssertedIdList*>(SipDsmGetHdrFromMsg(header, msg)));
  const auto sipUris = std::ranges::count_if(values, IsSipUri, &SipPAssertedIdVal::uri);
  // AsTelUri gives a pointer, and one that is not null counts as a match.
  const auto telUris = std::ranges::count_if(values, &SipAddrSpec::AsTelUri, &SipPAssertedIdVal::uri);
  // At most one sip or sips URI, at most one tel URI, and nothing else. One of each gives 1 + 1 ==
  // 2 and passes; two sip URIs fail the first limit; a sip URI beside another scheme gives 1 + 0
  // against 2 and fails. A header that is present but yields no values fails too.
  return !values.empty() && sipUris <= 1 && telUris <= 1 && sipUris + telUris == std::ssize(values);
}

bool SipUaMpmNoHdrValueCheck(const SipMsg&, SipHdrId) { return true; }

bool SipUaMpmCheckIdentity(const SipMsg& msg, SipHdrId header) { return valueKindCheck(msg, header); }

uint32_t SipUaApiConfigNwHdrValidation(SipMsgKind kind, SipMethodType method, SipHdrId header, bool mandatory) {
  const bool knownKind = kind == SipMsgKind::Request || kind == SipMsgKind::Response;
  // The arguments may hold numbers outside their enums, so all are checked before a table is
  // touched.
  UA_REFUSE_IF(kSipNoContext, !knownKind || !AllBut(kExtension).Has(method) || !SipDsmIsValidHdrId(header),
               ua::kApiBadArgument, "enMethodType = %u, enHdr = %u, bIsMand = %u, enMsgType = %uret = %u",
               Number(method), Number(header), mandatory, Number(kind), ua::kApiBadArgument);
  ReceivedRules& rules = RulesFor(kind);
  // A method without a row is not an error: the call still returns 0, and only the strip set can
  // change.
  if (SipHdrSet* headers = rules.MandatoryFor(method)) SipDsmSetHdrBitValInner(header, *headers, mandatory);
  // The strip set belongs to the kind of message and not to the method: a Server header made
  // optional for INVITE requests is kept in all requests from then on. Making it mandatory later
  // does not put it back; only SipUaInstallValidationFeature does.
  if (!mandatory) rules.stripped.Clear(header);
  return kOk;
}

uint32_t SipUaConfigHeaderValidationFromNw(SipHdrId header, bool validate) {
  UA_REFUSE_IF(kSipNoContext, !SipDsmIsValidHdrId(header), ua::kApiBadArgument, "enHdr = %u, bValidate = %u, ret = %u",
               Number(header), validate, ua::kApiBadArgument);
  UA_REFUSE_IF(kSipNoContext, header != PAssertedIdentity && header != PPreferredIdentity, ua::kApiBadArgument,
               "enHdr = %u, ret = %u", Number(header), ua::kApiBadArgument);
  // One pointer serves both identity headers, so the last call decides for both, whichever it
  // named.
  valueKindCheck = validate ? SipUaMpmCheckHdrValueKind : SipUaMpmNoHdrValueCheck;
  return kOk;
}

// Calling it again discards all header rules configured in the meantime.
void SipUaInstallValidationFeature() {
  ua::RestoreElementRules();
  requestRules = kRequestDefaults;
  responseRules = kResponseDefaults;
  valueKindCheck = SipUaMpmCheckHdrValueKind;
  gSipUaFeatureFns.bValidation = true;
}
