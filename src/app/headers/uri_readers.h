// Reading URIs and identities from received messages, and keeping a SipUriInfo in step with them. A reader that fails
// leaves its record as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/core/uri_info.h"
#include "message/model/message.h"

// Sets only the URI text. Returns 1 for a URI that cannot be encoded.
uint32_t SipFillUriInfoByUri(const SipAddrSpec& uri, SipUriInfo& info);
// Port 0 removes the port. Returns 1 for what is no sip or sips URI.
uint32_t SipFillUriInfoHostPort(SipUriInfo& info, uint16_t port);
// Switches between sip and sips; any other scheme changes nothing.
void SipUpdUriScheme(SipUriScheme scheme, SipUriInfo& info);
// Follows the scheme of the peer's Contact.
uint32_t SipUpdateLocalContactURI(const SipMsg& message, SipUriInfo& local);

// The user of a sip or sips URI, as received and perhaps empty, or the number of a tel URI.
std::optional<std::string_view> SipGetUserNumber(const SipAddrSpec& uri);
// Of a sip or sips URI; else null.
const SipHostPort* SipGetUriHostPort(const SipAddrSpec& uri);
bool SipIsDomainURI(const SipAddrSpec& uri);

// "sip:" and the number. A local number gets its phone context in front, unless `checkContext` finds it in the number
// or `numberOnly` is set. Nothing for what is no tel URI.
std::optional<std::string> SipGetPhoneNumberFromTelURI(const SipAddrSpec& uri, bool checkContext,
                                                       bool numberOnly = false);

// True when neither To nor the Request-URI has a user.
bool SipMsgHaveRequestNumber(const SipMsg& request);

// Ipcc when the first parameter is ipcc=true, else None. A Request-URI without parameters gives NotFound.
SipUriType SipGetUriTypeFromParamList(const SipGenericParamList* parameters);
SipUriType SipGetRequserUriType(const SipMsg& request);

// The first Contact, or null.
const SipContact* SipGetFirstContact(const SipMsg& message);
bool SipContactHasUserInfo(const SipMsg& message);
// These two return 0 or SIP_E_ERR_UNSUPPORTED.
uint32_t SipGetContactURI(const SipMsg& message, SipUriInfo& contact);
uint32_t SipGetAssociatedURI(const SipMsg& message, SipUriInfo& associated);

// With only a tel identity, `sip` is made from its number. Returns 1 when there is none at all.
uint32_t SipGetPAIHeaderInfo(const SipMsg& message, SipUriInfo& sip, SipUriInfo& tel);
