// Digest authentication (RFC 2617). The password and both hash steps come from the host.
#pragma once

#include "app/core/manager.h"
#include "ua/core/app_message.h"

// The status to act on; call it once for each response. The fifth challenge in a row counts as a 403.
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

// A value in the buffer memory, for the header that SipAuthorHeaderId names; null on failure, also when the host's
// slots gave no digest.
SipCredentialsList* SipCreateAuthorHeader(SipMemCp* memory, SipMethodType method, SipManager& manager);
inline SipHdrId SipAuthorHeaderId(const SipManager& manager) {
  return manager.stAuthInfo.bFromProxy ? SipHdrId::ProxyAuthorization : SipHdrId::Authorization;
}

// Adds credentials for the stored challenge. Without one (`bChallenged`) it adds nothing.
uint32_t SipAddAuthInfo(SipAppMsg& message, SipMethodType method, SipManager& manager);
