// The option that moves a request too large for UDP to TCP, and back when that fails (RFC 3261 section 18.1.1).
#pragma once

#include <cstdint>

#include "transport/layer/control_block.h"

// A new text whose top Via has that transport and, unless it is kSipTptKeepViaPort, that port.
uint32_t SipTptRewriteEncMsgTopVia(const SipRefString* text, SipTransportType protocol, SipRefString*& out,
                                   int32_t port, const SipEncOptions& options);

namespace tpt {

// Replaces `text`, and changes `send` to match, if the request is to move.
uint32_t ApplyLargeRequestRule(const SipTptCxt& context, const SipSdu& sdu, Outgoing& send, SipRefStringPtr& text);

// After a failure the caller ends the block.
uint32_t FallBackToUdp(SipTptCxt& context, SipTptMsgCb& cb, SipRefString* asd);

}  // namespace tpt
