// A transaction's sends. A send that the transport refuses leaves the block as it was.
#pragma once

#include <cstdint>

#include "transaction/block.h"

namespace txn {

uint32_t SipTxnSendMsgToTpt(Block& block, const SipSdu& sdu, SendKind kind);
// Sends the last message's text again; kSipFailure while its report has not brought that text.
uint32_t SipTxnSendStrToTpt(Block& block, SendKind kind);

}  // namespace txn
