// Digest authentication (RFC 2617, RFC 7616 with MD5). The password and both hash steps come from the host.
#pragma once

#include <string_view>
#include <vector>

#include "app/core/manager.h"
#include "ua/core/app_message.h"

// The status to act on; call it once for each response. The fifth challenge in a row counts as a 403, and so does one
// of which no challenge can be answered, so that the request ends at once.
uint32_t SipGetStatusCode(const SipMsg& response, SipManager& manager);

// Starts afresh with the challenge of a 401 or 407. Returns SipGetAuthInfo's result; the request may be sent again
// whatever that is, since the count of challenges ends the attempt.
uint32_t SipTakeChallenge(const SipMsg& response, SipManager& manager);

// The two halves of that. The second returns 1 for an over-long field, and all ones when there is no challenge.
void SipMngCreateAuthInfo(SipManager& manager);
uint32_t SipGetAuthInfo(const SipMsg& response, SipManager& manager);

// False when the host lacks the password or a digest slot that an answer to a challenge needs: a request with an
// empty response would only be challenged again.
bool SipCanAnswerChallenge(uint32_t line);

// Forgets the challenge: the next request goes without credentials.
void SipMngClearAuthInfo(SipManager& manager);

// The request goes to another target from now on: after a redirect, or to the line's next server. A 401 came from the
// old target, which alone asked for it; a 407 goes on only while `throughSameProxy`, as the proxy that asked is still
// on the way.
void SipAuthRetarget(SipManager& manager, bool throughSameProxy);

// A manager made for a line starts with its registration's challenge.
void SipMngInheritAuthInfo(SipManager& manager, const SipManager& registration);

// Whether the manager's requests may answer a stored challenge (RFC 3261 sections 22.2 to 22.4). Its own challenges
// go with each request it sends after, to the hops that issued them. Of those taken from the registration, only a
// proxy's 407 goes, on requests through the line's server, which consumes Proxy-Authorization. A registrar's 401 is
// for the registrar alone: a proxy passes its Authorization on to whoever the request is for.
bool SipAuthGoesWith(const SipManager& manager);

// What a request's line will carry, as the encoder writes it: its own Request-URI when it has one, else the one that
// the stack fills in for the `dialog` connection, its strict router or its remote target. Empty when there is none.
std::string SipAuthRequestUri(const SipAddrSpec* own, uint16_t context, SipSpConId dialog);

struct SipAuthorHeader {
  SipHdrId enHeader;  // Authorization or Proxy-Authorization.
  SipCredentialsList* pstCredentials;
};

// Adds to `headers` one value in the buffer memory for each stored challenge that goes with the request, as
// SipAuthGoesWith says. False on failure, also when the host's slots gave no digest or `requestUri` is empty.
// `requestUri` is the request's Request-URI as its request line writes it, which the digest covers (RFC 2617 section
// 3.2.2.5).
bool SipCreateAuthorHeaders(SipMemCp* memory, SipMethodType method, std::string_view requestUri, SipManager& manager,
                            std::vector<SipAuthorHeader>& headers);

// Adds credentials for the stored challenges, where SipAuthGoesWith lets them go; otherwise it adds nothing. A request
// without a Request-URI of its own takes the remote target of the `dialog` connection, which is the manager's unless
// given. SIP_E_ERR_ADD_HEADER when no credentials could be made.
uint32_t SipAddAuthInfo(SipAppMsg& message, SipMethodType method, SipManager& manager);
uint32_t SipAddAuthInfo(SipAppMsg& message, SipMethodType method, SipManager& manager, SipSpConId dialog);
