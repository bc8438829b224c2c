// Which headers a message must have and which it may not, and what their URIs may be.
#pragma once

#include "message/model/message.h"
#include "ua/core/context.h"

namespace ua {

// Decoded or kept raw.
inline bool HasHeader(const SipMsg& msg, SipHdrId id) {
  return msg.headerBitSet.Has(id) || msg.undecodedHeaderBitSet.Has(id);
}

// sip or sips.
constexpr bool IsSipUri(const SipAddrSpec& uri) {
  return uri.iURISchemeType == SipUriScheme::Sip || uri.iURISchemeType == SipUriScheme::Sips;
}
// The same, or tel under SIP_SOFT_CONFIG_ACCEPT_TEL_URI.
bool IsContactUri(const SipAddrSpec& uri);

}  // namespace ua

// Whether a final response of the application has the headers that its status calls for.
bool SipUaApmGetRspCodeRule(const SipMsg& response);
// The same for a received response, as a code.
uint32_t SipUaMpmRespMethodIndValidation(const SipUaObj& ua, const SipMsg& response);

// Whether a received request or 2xx has the headers that its method calls for. `insideDialog`: the response is to a
// request that was sent inside a dialog.
bool SipUaMpmCommonMethodSpecificValidation(const SipUaObj& ua, const SipMsg& msg, bool insideDialog = false);
// The same, naming the first header that is wanted but missing, or kSipNoHdr.
SipHdrId SipUaMpmFirstMissingHdr(const SipUaObj& ua, const SipMsg& msg, bool insideDialog = false);

// Remove the headers that belong to the other kind of message.
void SipUaMpmStripReqHdrs(SipMsg& request);
void SipUaMpmStripRspHdrs(SipMsg& response);

// 0, ua::kWrongUriScheme, or ua::kMpmBadHeader for a Contact or Request-URI of the wrong shape.
uint32_t SipUaMpmCheckSipUri(const SipUaObj& ua, const SipMsg& msg);
// Whether P-Asserted-Identity or P-Preferred-Identity is absent or sound (RFC 3325).
bool SipUaMpmCheckHdrValueKind(const SipMsg& msg, SipHdrId header);
// Takes every value, for when identity headers are not checked.
bool SipUaMpmNoHdrValueCheck(const SipMsg& msg, SipHdrId header);
// One of the two above, as SipUaConfigHeaderValidationFromNw last chose.
bool SipUaMpmCheckIdentity(const SipMsg& msg, SipHdrId header);
