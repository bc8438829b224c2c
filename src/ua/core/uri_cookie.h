// The number that a back-to-back user agent leaves in a URI to recognise its own routes.
#pragma once

#include "message/model/message.h"

// The cookie is kSipNullU32 where there is none.
uint32_t SipUaExtractMagicCookieFromUri(uint16_t context, const SipAddrSpec& uri, uint32_t& cookie);
// Of a request with a Route: from its Request-URI, or else from its top Route.
uint32_t SipUaGetMagicCookieFromMsg(uint16_t context, const SipMsg& request);
uint32_t SipUaGetMagicCookieFromRecordRoute(uint16_t context, const SipMsg& msg);
// Gives the URI this parameter list in place of its own.
uint32_t SipUaSetMagicCookieInUri(SipAddrSpec& uri, SipGenericParamList* parameters);
