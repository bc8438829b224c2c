// Completing outgoing messages. Unless it says otherwise, a function leaves a header that is already there alone.
#pragma once

#include "message/model/message.h"
#include "message/model/sdu.h"
#include "ua/core/context.h"
#include "ua/core/texts.h"

// The context's configured values, each where its option asks for it.
uint32_t SipUaUtilAddAllowHdr(const SipUaObj& ua, SipMsg& msg);
uint32_t SipUaUtilAddSupportedHdr(const SipUaObj& ua, SipMsg& msg);
uint32_t SipUaUtilAddUserAgentHeader(const SipUaObj& ua, SipMsg& msg);
uint32_t SipUaDlgUAddServerHeaders(const SipUaObj& ua, SipMsg& msg);
uint32_t SipUaDlgUAddOrganizationHeaders(const SipUaObj& ua, SipMsg& msg);  // Never to a NOTIFY.
uint32_t SipUaDlgUAddUserAgentAndOrgnizationHeaders(const SipUaObj& ua, SipMsg& msg);
uint32_t SipUaDlgUAddCommonHeaders(const SipUaObj& ua, SipMsg& msg);  // Max-Forwards.
uint32_t SipUaUtilAddAcceptHdr(const SipUaObj& ua, SipMsg& msg);
// Accept, Accept-Encoding, Accept-Language, Allow and Supported.
uint32_t SipUaAddOptionsResponseHeaders(const SipUaObj& ua, SipMsg& response);
// Puts the pre-loaded Route in front of the message's own.
uint32_t SipUaDlgUAppendRouteIntoMsg(const SipUaObj& ua, SipMsg& msg);
uint32_t SipUaDlgUAddCallIdHeader(const SipUaObj& ua, SipSdu& sdu);

// Appends to Supported or Require.
uint32_t SipUaUtilAddOption(const SipUaObj& ua, SipHdrId header, SipMsg& msg, const SipOptionTag& tag);
// The option tag "norefersub" (RFC 4488).
const SipOptionTag& SipUaNoReferSubTag();
// Under SIP_SOFT_CONFIG_NOREFERSUB, lists it in Supported, once.
uint32_t SipUaUtilAddNoReferSub(const SipUaObj& ua, SipMsg& msg);

// "Retry-After: 10".
uint32_t SipUaSsmAddRetryAfterHdr(SipMsg& response);
// Appends a Warning 399 from the local host.
uint32_t SipUaUtilAddWarningHdr(const SipUaObj& ua, ua::Warning warning, SipMsg& msg, SipRefString* asd,
                                const ua::Diagnostic& diagnostic);
// Appends a Reason, unless that is None.
uint32_t SipUaUtilAddReasonHdr(const SipUaObj& ua, ua::Reason reason, SipMsg& request, ua::Site site);

struct SipUaDlgCb;
// Makes or completes the request's top Via. Its sent-by, when not yet set, is `sentBy` or else `source`. With a
// dialog it gets the dialog's next branch; without one, a new branch unless it has one.
uint32_t SipUaDlgUAddViaHeader(const SipUaObj& ua, SipSdu& sdu, const SipHostPort* sentBy, const TptAddr& source,
                               const SipUaDlgCb* dialog);
