// The text of credentials, challenges and Authentication-Info. These alone fold their long lines.
#pragma once

#include "message/encoder/writer.h"
#include "message/model/header_id.h"
#include "message/model/header_values.h"

// Credentials, challenges and Authentication-Info hold commas of their own, so each item needs its own line.
constexpr bool SipEncIsAuthHdr(SipHdrId id) {
  return id == SipHdrId::Authorization || id == SipHdrId::ProxyAuthorization || id == SipHdrId::WwwAuthenticate ||
         id == SipHdrId::ProxyAuthenticate || id == SipHdrId::AuthenticationInfo;
}

namespace encoder {

void SipEncCredentials(Writer& out, const SipCredentials& credentials);
void SipEncChallenge(Writer& out, const SipChallenge& challenge);
void SipEncDigestInfo(Writer& out, const SipDigestInfo& info);

}  // namespace encoder
