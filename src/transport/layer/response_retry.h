// The option that sends a response again, to the addresses of its top Via's host, when its first destination could
// not be reached (RFC 3263 section 5).
#pragma once

#include <cstdint>

#include "transport/layer/control_block.h"

// Returns 0 when the response is on its way again or the block has been ended; after anything else the caller ends it.
uint32_t SipTptRetryRspByDns(SipTptCxt& context, SipTptMsgCb& cb, SipRefString* asd);
