// Turning dialled numbers into URIs: a prefix step gives the scheme, a suffix step the line's server, and a validity
// step parses the result.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/core/uri_info.h"

struct SipManager;

// "sips:" becomes "sip:".
std::string SipMngTargetPrefixDisposal(uint32_t line, std::string_view number);
// Leaves a tel URI, and one with a host, as it is. Returns 0 or SIP_E_ERR_NO_SERVER.
uint32_t SipMngTargetSuffixDisposal(uint32_t line, std::string& uri);
// Returns 0, or SIP_E_ERR_UNSUPPORTED for a URI that does not parse or is too long for a SipUriInfo.
uint32_t SipMngTargetValidityDisposal(std::string_view uri, uint32_t& scheme);

// All three steps. Sets the scheme and the URI of `target`, or returns the failing step's code and leaves it alone.
uint32_t SipMngGenTarget(uint32_t line, std::string_view number, SipUriInfo& target);

// Takes our identity and Contact from the line's registration, and makes the number the remote end.
uint32_t SipMngGenBothTarget(SipManager& manager, std::string_view number);
// "number@server" for a bare number; a whole URI stays as it is.
uint32_t SipMngGenPickupCallerRemote(uint32_t line, std::string_view number, std::span<char> remote);

// An empty identity is the usual one for such a call.
uint32_t SipFillAnonymousUri(uint32_t line, std::string_view identity, SipUriInfo& end);
uint32_t SipFillEmergencyUri(uint32_t line, SipUriInfo& end, std::string_view identity);
