// The INVITE server transaction (RFC 3261 section 17.2.1, with the Accepted state of RFC 6026). It begins in a state
// of its own, WaitForTxnAck, which lasts until the TU has taken it.
#pragma once

#include "transaction/block.h"

namespace txn {

// Tells the TU of a CANCEL that has been answered: now, once it has taken the INVITE, or never when the INVITE has its
// final response.
void CancelInvite(Block& invite, SipSdu& cancel, const TptNwInfo& network);
// Whether the TU has yet to give the INVITE its final response.
bool CanBeCancelled(const Block& invite);

}  // namespace txn
