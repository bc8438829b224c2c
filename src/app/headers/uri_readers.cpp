/*
 * Reads URIs and identities out of received messages and writes them into SipUriInfo records.
 * Record texts pass through StoreWireText, which keeps the readable form and, where it differs,
 * the escaped one beside it. Changes of port or scheme start from the wire text and store the
 * result the same way, so that both forms stay in step. The smaller readers look at a user, host,
 * parameter or first Contact, and give an empty result or a failure code for a scheme they do not
 * handle.
 */
#include "app/headers/uri_readers.h"

#include <algorithm>

#include "app/core/uri_text.h"
#include "app/headers/uri_escaping.h"
#include "host/log.h"
#include "message/encoder/encoder.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

constexpr size_t kMostAssertedIdentities = 2;  // RFC 3325, 9.1.

// "sip:a%20b" stores "sip:a b" in aszURI, and both forms in strEscaped and strDecoded. When the
// stored text equals the wire text, those two are emptied, which also clears what an earlier URI
// left there. `text` must not point into `info`, whose fields are overwritten while it is still
// needed.
void StoreWireText(std::string_view text, SipUriInfo& info) {
  CopyText(info.aszURI, SipUriUnescape(text));
  const bool differs = text != info.aszURI;
  info.strEscaped = differs ? text : "";
  info.strDecoded = differs ? info.aszURI : "";
}

}  // namespace

uint32_t SipFillUriInfoByUri(const SipAddrSpec& uri, SipUriInfo& info) {
  SipRefStringPtr text;
  if (const uint32_t result = SipEncUri(&gSipSystemMemCp, uri, text.out()); result != kOk) {
    APP_LOG_ERROR("SipEncUri   %#08x", result);
    return kFailed;
  }
  // Reached after a successful encoding alone, so a failure leaves `info` untouched.
  StoreWireText(SipSmViewRefString(text.get()), info);
  return kOk;
}

// Parses the wire text, changes the port in the parsed URI and encodes it again, instead of
// editing the string. Parameters and IPv6 colons therefore need no special care here.
uint32_t SipFillUriInfoHostPort(SipUriInfo& info, uint16_t port) {
  SipParsedUri parsed(info.WireText());
  SipUri* uri = parsed.Result() == kOk ? SipAsSipOrSips(parsed.Uri()) : nullptr;
  if (uri == nullptr) return kFailed;
  uri->stHostPort.iPort = port != 0 ? port : kSipNoPort;
  return SipFillUriInfoByUri(parsed.Uri(), info);
}

void SipUpdUriScheme(SipUriScheme scheme, SipUriInfo& info) {
  if (scheme != SipUriScheme::Sip && scheme != SipUriScheme::Sips) return;
  APP_LOG_DEBUG("update the uri scheme[%d],[%s]", Number(scheme), info.aszURI);
  const std::string_view wanted = scheme == SipUriScheme::Sip ? "sip:" : "sips:";
  const std::string_view other = scheme == SipUriScheme::Sip ? "sips:" : "sip:";
  const std::string_view text = info.WireText();
  // Text that already has the wanted scheme, or a third one such as "tel:", is left alone.
  if (!text.starts_with(other)) return;
  // Builds a new string first, because `text` may point into the record that StoreWireText
  // overwrites. Wanting Sip, "sips:a@b" becomes "sip:a@b".
  StoreWireText(std::string(wanted).append(text.substr(other.size())), info);
  APP_LOG_WARNING("update the uri scheme after:[%d],[%s]", Number(scheme), info.aszURI);
}

// A Contact that is neither sip nor sips still returns kOk, with `local` unchanged. Without a
// Contact the result is SIP_E_ERR_UNSUPPORTED.
uint32_t SipUpdateLocalContactURI(const SipMsg& message, SipUriInfo& local) {
  const SipContact* contact = SipGetFirstContact(message);
  if (contact == nullptr) return SIP_E_ERR_UNSUPPORTED;
  SipUpdUriScheme(contact->uri.iURISchemeType, local);
  return kOk;
}

// An empty view means a sip URI without a user, while nullopt means a scheme that is not handled;
// SipMsgHaveRequestNumber depends on the difference. The view points into `uri` and must not
// outlive it.
std::optional<std::string_view> SipGetUserNumber(const SipAddrSpec& uri) {
  if (const SipUri* sipUri = SipAsSipOrSips(uri)) return sipUri->stUserInfo.strUser;
  if (const SipTelUri* tel = uri.AsTelUri()) return tel->stPhoneNumber.strDigits;
  APP_LOG_ERROR("un support schemetype[%d]", Number(uri.iURISchemeType));
  return std::nullopt;
}

const SipHostPort* SipGetUriHostPort(const SipAddrSpec& uri) {
  if (const SipUri* sipUri = SipAsSipOrSips(uri)) return &sipUri->stHostPort;
  APP_LOG_WARNING("unsupport type!");
  return nullptr;
}

// False for a literal IP address and also for a URI without a host part, such as tel.
bool SipIsDomainURI(const SipAddrSpec& uri) {
  const SipHostPort* host = SipGetUriHostPort(uri);
  return host != nullptr && host->stHost.iHostType == SipHostType::Name;
}

std::optional<std::string> SipGetPhoneNumberFromTelURI(const SipAddrSpec& uri, bool checkContext, bool numberOnly) {
  const SipTelUri* tel = uri.AsTelUri();
  if (tel == nullptr) {
    APP_LOG_ERROR("error type: pstUri->iURISchemeType[%d]", Number(uri.iURISchemeType));
    return std::nullopt;
  }
  const std::string_view number = tel->stPhoneNumber.strDigits;
  std::string_view context = tel->iTelNumberType == SipTelNumberType::Local ? SipSmView(SipFirstItem(tel)) : "";
  // A local number 1234 with context +4930 gives "sip:+49301234". With `numberOnly` it gives
  // "sip:1234". With `checkContext`, a number that already contains +4930 is not given it twice.
  if (numberOnly || (checkContext && ContainsText(number, context))) context = {};
  std::string text = std::string("sip:").append(context).append(number);
  APP_LOG_INFO("SipGetPhoneNumberFromTelURI:phone number:%s", text.c_str());
  return text;
}

bool SipMsgHaveRequestNumber(const SipMsg& request) {
  const SipAddrSpec* target = SipDsmGetReqUriFromMsg(request);
  const auto toUser = request.pTo != nullptr ? SipGetUserNumber(request.pTo->uri) : std::nullopt;
  const auto targetUser = target != nullptr ? SipGetUserNumber(*target) : std::nullopt;
  // A missing To or Request-URI, or a scheme without a user, gives false here. False therefore
  // does not prove that a number is present.
  if (!toUser || !targetUser) {
    APP_LOG_ERROR("not support this uri!");
    return false;
  }
  return toUser->empty() && targetUser->empty();
}

// Looks at the first parameter alone: ipcc=true in second place gives None.
SipUriType SipGetUriTypeFromParamList(const SipGenericParamList* parameters) {
  const SipNameValue* first = SipFirstItem(parameters);
  if (first == nullptr) {
    APP_LOG_DEBUG("not have contact param");
    return SipUriType::None;
  }
  if (first->strName.View() != "ipcc" || first->strValue.View() != "true") return SipUriType::None;
  APP_LOG_DEBUG("ulUriParamType[%u]!", Number(SipUriType::Ipcc));
  return SipUriType::Ipcc;
}

// Reads the parameters of the URI itself, whereas SipGetContactURI reads those of the Contact
// header. A missing Request-URI, or one that is neither sip nor sips, gives NotFound too.
SipUriType SipGetRequserUriType(const SipMsg& request) {
  const SipAddrSpec* target = SipDsmGetReqUriFromMsg(request);
  const SipUri* uri = target != nullptr ? SipAsSipOrSips(*target) : nullptr;
  if (uri != nullptr && SipFirstItem(uri->pUriParams) != nullptr) return SipGetUriTypeFromParamList(uri->pUriParams);
  APP_LOG_DEBUG("not have uri param");
  return SipUriType::NotFound;
}

// The two branches merely log why there is no Contact; in both cases the last line yields null,
// which callers must check.
const SipContact* SipGetFirstContact(const SipMsg& message) {
  const SipContactList* contacts = SipDsmGetHdrFromMsg<SipHdrId::Contact>(message);
  if (contacts == nullptr) {
    APP_LOG_WARNING("SipDsmGetHdrFromMsg HEADER_TYPE_CONTACT failed");
  } else if (contacts->Items().empty()) {
    APP_LOG_WARNING("pstContactList->iNoOfContact=0x%x invalid", contacts->iNoOfContact);
  }
  return SipFirstItem(contacts);
}

bool SipContactHasUserInfo(const SipMsg& message) {
  const SipContact* contact = SipGetFirstContact(message);
  return contact != nullptr && !SipGetUserNumber(contact->uri).value_or("").empty();
}

uint32_t SipGetContactURI(const SipMsg& message, SipUriInfo& contact) {
  const SipContact* first = SipGetFirstContact(message);
  if (first == nullptr || SipFillUriInfoByUri(first->uri, contact) != kOk) return SIP_E_ERR_UNSUPPORTED;
  // SipFillUriInfoByUri sets the text alone, so the type has to be set here, after the fill has
  // succeeded.
  contact.enUriType = SipGetUriTypeFromParamList(first->pContactParams);
  return kOk;
}

uint32_t SipGetAssociatedURI(const SipMsg& message, SipUriInfo& associated) {
  const SipRouteItem* first = SipDsmGetTopHdrItemFromMsg<SipHdrId::PAssociatedUri>(message);
  if (first == nullptr || SipFillUriInfoByUri(first->uri, associated) != kOk) return SIP_E_ERR_UNSUPPORTED;
  return kOk;
}

// Sorts the first two identities by scheme into `tel` and `sip`. A second one of the same kind
// overwrites the first.
uint32_t SipGetPAIHeaderInfo(const SipMsg& message, SipUriInfo& sip, SipUriInfo& tel) {
  auto identities = SipItems(SipDsmGetHdrFromMsg<SipHdrId::PAssertedIdentity>(message));
  if (identities.empty()) return kFailed;
  identities = identities.first(std::min(identities.size(), kMostAssertedIdentities));

  bool hasSip = false;
  for (const SipPAssertedIdVal* identity : identities) {
    const bool isTel = identity->uri.AsTelUri() != nullptr;
    SipUriInfo& info = isTel ? tel : sip;
    SIP_TRY(SipFillUriInfoByUri(identity->uri, info));
    CopyText(info.aszDisplayName, SipSmView(identity->pstrDisplayName));
    hasSip |= !isTel;
  }
  if (!hasSip) {
    // Here each identity read was a tel URI, so `back()` is the one that `tel` now holds, and the
    // number taken from it cannot be missing. A global tel number +49301234 gives `sip` the text
    // "sip:+49301234".
    CopyText(sip.aszDisplayName, tel.aszDisplayName);
    CopyText(sip.aszURI, SipGetPhoneNumberFromTelURI(identities.back()->uri, true).value_or(""));
  }
  return kOk;
}
