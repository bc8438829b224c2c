/*
 * Turns address records into the URIs of a message's headers and of its request line. An adder
 * opens a builder on the message's memory, has the record's URI parsed there, may give it a user
 * parameter and then the parameter of its URI type, and adds the result to the message. A failed
 * parse is handed to the builder instead of being returned at once, so the steps after it still
 * run and the last call gives the outcome.
 */
#include "app/headers/identity.h"

#include "app/core/number_masking.h"
#include "app/core/uri_text.h"
#include "app/headers/builder.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

struct UriParameter {
  SipUriType enType;
  std::string_view strName;
  std::string_view strValue;
};

// A type brings one parameter, that of its first entry here: CompletionBusy gives m=BS and
// CompletionNoReply gives m=NR.
constexpr UriParameter kUriParameters[] = {
    {SipUriType::Intercom, "intercom", "true"},
    {SipUriType::AppearancePrivate, "appearance-private", "true"},
    {SipUriType::CompletionBusy, "m", "BS"},
    {SipUriType::CompletionNoReply, "m", "NR"},
};

void FillUri(SipValueBuilder& builder, const SipUriInfo& info, SipAddrSpec& uri) {
  const uint32_t result = SipMngParseURI(builder.Memory(), info.WireText(), uri);
  if (result != kOk) {
    APP_LOG_WARNING("ParseURI [%s] fail: %#08x", info.aszURI, result);
    // The later steps run even after a failed parse, so nothing half filled in may be left for
    // them.
    uri = {};
  }
  builder.Check(result);
}

bool SipDisplayNameHasQuot(std::string_view name) {
  if (!ContainsText(name, "\"")) return false;
  APP_LOG_DEBUG("displayname[%.*s] has Quot", TEXT_ARGS(name));
  return true;
}

void SipGenDisplayname(SipValueBuilder& builder, const SipUriInfo& info, SipString*& field) {
  const std::string_view name = TextOf(info.aszDisplayName);
  if (!name.empty() && !SipDisplayNameHasQuot(name)) builder.Text(field, SipQuote(name));
}

SipUri* SipUriForParameters(const SipAddrSpec& uri) {
  if (SipUri* sipUri = SipAsSipOrSips(uri)) return sipUri;
  APP_LOG_WARNING("Not Support URI!!");
  return nullptr;
}

// The type's parameter takes the place of the URI's other ones.
uint32_t SipAddURIParm(SipValueBuilder& builder, SipAddrSpec& uri, SipUriType type) {
  // Returns before the list is cleared, so a record without a type keeps the URI's own parameters.
  if (type == SipUriType::None) return kOk;
  for (const UriParameter& parameter : kUriParameters) {
    if (parameter.enType != type) continue;
    SipUri* sipUri = SipUriForParameters(uri);
    if (sipUri == nullptr) return SIP_E_ERR_UNSUPPORTED;
    // Clears only the general list. The user parameter sits in pUser, so the one that
    // FillTargetUri has added before this stays.
    sipUri->pUriParams = nullptr;
    builder.Param(sipUri->pUriParams, parameter.strName, parameter.strValue);
    return kOk;
  }
  APP_LOG_ERROR("The param type invalid[%u]", Number(type));
  return SIP_E_ERR_UNSUPPORTED;
}

// An accepted type other than SIP_E_USER_PHONE is written as the text ipcclinkage. Where
// SipUriForParameters finds no SIP URI, the parameter is skipped and the result is still kOk, so
// only a type above SIP_E_USER_IPCC_LINKAGE fails.
uint32_t SipAddURIUser(SipValueBuilder& builder, SipAddrSpec& uri, uint32_t userType) {
  if (userType == SIP_E_USER_NONE) return kOk;
  if (userType > SIP_E_USER_IPCC_LINKAGE) {
    APP_LOG_ERROR("user type invalid!!%u", userType);
    return SIP_E_ERR_PARAM;
  }
  if (SipUri* sipUri = SipUriForParameters(uri)) {
    using User = SipToken<SipUserType>;
    SipUserParam& user = builder.New(sipUri->pUser);
    (userType == SIP_E_USER_PHONE ? User(SipUserType::Phone) : User("ipcclinkage"))
        .Write(builder, user.iUserType, user.pstrUserType);
  }
  return kOk;
}

// A parameter that cannot be given does not keep the request from going out.
void FillUriWithUser(SipValueBuilder& builder, const SipUriInfo& info, SipAddrSpec& uri) {
  FillUri(builder, info, uri);
  // Only logged and not handed to the builder, unlike a parse failure, which FillUri has already
  // passed on.
  if (const uint32_t result = SipAddURIUser(builder, uri, info.enUserType); result != kOk) {
    APP_LOG_WARNING("Add URI User Error[ret:%u]", result);
  }
}

void FillTargetUri(SipValueBuilder& builder, const SipUriInfo& info, SipAddrSpec& uri) {
  FillUriWithUser(builder, info, uri);
  if (const uint32_t result = SipAddURIParm(builder, uri, info.enUriType); result != kOk) {
    APP_LOG_ERROR("Add URI Param Error[ret:%u]!", result);
  }
}

}  // namespace

uint32_t SipFillUriByUriInfo(const SipUriInfo& info, SipAppMsg& message, SipAddrSpec& uri) {
  SipValueBuilder builder(message.pstMemcp);
  FillUri(builder, info, uri);
  return builder.Failed() ? kFailed : kOk;
}

uint32_t SipAddFromNTag(SipAppMsg& message, std::string_view tag, const SipUriInfo& from) {
  SipHeaderBuilder<SipHdrId::From> header(message);
  FillUri(header, from, header->uri);
  SipGenDisplayname(header, from, header->pstrDisplayName);
  header.Text(header->strTag, tag);
  return header.Add();
}

uint32_t SipAddTo(SipAppMsg& message, const SipUriInfo& to) {
  APP_LOG_DEBUG("To target Uri[%s],param[%u]", SipMngLogCallOutNumberPrint(to.aszURI).c_str(), Number(to.enUriType));
  SipHeaderBuilder<SipHdrId::To> header(message);
  FillTargetUri(header, to, header->uri);
  SipGenDisplayname(header, to, header->pstrDisplayName);
  return header.Add();
}

uint32_t SipAddRequestUri(SipAppMsg& message, const SipUriInfo& target) {
  APP_LOG_DEBUG("requst target uri[%s],param[%u]", SipMngLogCallOutNumberPrint(target.aszURI).c_str(),
                Number(target.enUriType));
  SipValueBuilder builder(message.pstMemcp);
  // Made in the message's memory and not on the stack: the element holds just a pointer to it,
  // which must stay good after this call.
  SipAddrSpec& uri = builder.New<SipAddrSpec>();
  FillTargetUri(builder, target, uri);
  return SipAddBuiltElement(message, builder, {.enIeId = SipIeId::RequestUri, .pValue = &uri});
}

uint32_t SipAddContact(SipAppMsg& message, const SipUriInfo& contact, const SipContactOptions& options) {
  APP_LOG_DEBUG("contact uri=%s", contact.aszURI);
  // Goes first so that the old and the new one never stand side by side. If building fails after
  // this, the message is left without a Contact.
  SipApiDelIeFromSipAppMsg(&message, SipApiIeOfHdr(SipHdrId::Contact));
  SipHeaderBuilder<SipHdrId::Contact> header(message);
  SipContact& item = header.Item(*header);
  FillUri(header, contact, item.uri);
  // Here an invalid user type goes to the builder and counts against the whole header, while To,
  // Refer-To and the Request-URI go on without the parameter.
  if (options.bWithUserType) header.Check(SipAddURIUser(header, item.uri, contact.enUserType));
  item.ulExpires = options.ulExpires;
  item.stQValue = kSipNoQValue;
  if (options.bCallCompletion) header.Param(item.pContactParams, "call-completion");
  return header.Add();
}

uint32_t SipAddReferredBy(SipAppMsg& message, const SipUriInfo& referrer) {
  SipHeaderBuilder<SipHdrId::ReferredBy> header(message);
  FillUri(header, referrer, header->uri);
  return header.Add();
}

uint32_t SipAddReferTo(SipAppMsg& message, const SipUriInfo& target, std::span<const SipUriHeader> uriHeaders) {
  SipHeaderBuilder<SipHdrId::ReferTo> header(message);
  FillUriWithUser(header, target, header->uri);
  // With no headers given, those from the URI's own text stay; otherwise the given ones replace
  // them. A URI that is not a SIP one takes none, and Refer-To is still added.
  if (SipUri* uri = uriHeaders.empty() ? nullptr : SipUriForParameters(header->uri)) {
    uri->pUriHeaders = nullptr;
    for (const SipUriHeader& field : uriHeaders) header.Param(uri->pUriHeaders, field.strName, field.strValue);
  }
  return header.Add();
}

uint32_t SipAddPPreferredID(SipAppMsg& message, const SipUriInfo& identity) {
  SipHeaderBuilder<SipHdrId::PPreferredIdentity> header(message);
  FillUri(header, identity, header.Item(*header).uri);
  return header.Add();
}
