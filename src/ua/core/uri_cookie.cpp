/*
 * Reads and writes a number kept as a parameter of a SIP URI, and looks for it in the routing
 * headers of a message. The message functions return the number itself, with kSipNullU32 for
 * "none".
 */
#include "ua/core/uri_cookie.h"

#include "ua/core/log.h"
#include "ua/core/result.h"

namespace {

constexpr uint32_t kLogFileId = 167;
constexpr std::string_view kCookieParameter = "X-QzB2bUaCookie";

uint32_t CookieOf(uint16_t context, const SipAddrSpec& uri) {
  uint32_t cookie = kSipNullU32;
  // The result is ignored on purpose of the return type: each early failure leaves the cookie at
  // kSipNullU32.
  SipUaExtractMagicCookieFromUri(context, uri, cookie);
  return cookie;
}

uint32_t CookieOfTop(uint16_t context, const SipRouteList* routes) {
  const SipRouteItem* top = SipFirstItem(routes);
  return top != nullptr ? CookieOf(context, top->uri) : kSipNullU32;
}

}  // namespace

uint32_t SipUaExtractMagicCookieFromUri(uint16_t context, const SipAddrSpec& uri, uint32_t& cookie) {
  cookie = kSipNullU32;
  const SipUriScheme scheme = uri.iURISchemeType;
  UA_REFUSE_IF(context, scheme < SipUriScheme::Sip || scheme > SipUriScheme::Other, ua::kUnknownUriScheme,
               "URI scheme = %d", Number(scheme));
  const SipUri* sip = uri.AsSipUri();
  if (sip == nullptr) return ua::kNotApplicable;
  const SipNameValue* parameter = SipDsmGetGenericParamByName(sip->pUriParams, kCookieParameter);
  return parameter != nullptr ? SipSmStringToNum(parameter->strValue, cookie) : kFailed;
}

uint32_t SipUaGetMagicCookieFromMsg(uint16_t context, const SipMsg& request) {
  // Without a Route header the Request-URI is not searched either.
  if (request.pRouteList == nullptr) return kSipNullU32;
  // The Request-URI comes first, since a strict router moves the next route there.
  const uint32_t cookie = CookieOf(context, request.firstLine.requestLine.requestUri);
  return cookie != kSipNullU32 ? cookie : CookieOfTop(context, request.pRouteList);
}

uint32_t SipUaGetMagicCookieFromRecordRoute(uint16_t context, const SipMsg& msg) {
  return CookieOfTop(context, msg.pRecordRouteList);
}

uint32_t SipUaSetMagicCookieInUri(SipAddrSpec& uri, SipGenericParamList* parameters) {
  if (parameters == nullptr) return kSipBadArgument;
  if (uri.AsSipUri() == nullptr) return ua::kWrongUriScheme;
  // Replaces the whole parameter list instead of adding to it.
  uri.AsSipUri()->pUriParams = parameters;
  return kOk;
}
