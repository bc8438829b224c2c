// The INVITE client transaction (RFC 3261 section 17.1.1), and the CANCEL that must wait for its first provisional
// response (section 9.1).
#pragma once

#include <cstdint>

#include "transaction/block.h"

namespace txn {

// Keeps the CANCEL, whose transaction stays idle meanwhile.
uint32_t HoldCancel(Block& invite, Block& cancel, const SipSdu& sdu);
// Starts the CANCEL's transaction on the INVITE's path.
uint32_t SipTxnSendCancelForInvite(Block& invite, Block& cancel, SipSdu& sdu);

// The TU has cancelled or abandoned the INVITE: a peer that rings on or falls silent can no longer keep it for long.
void ShortenWaitForPeer(Block& invite);

// These end the transaction of a waiting CANCEL, if there is one: silently, or with a local response to its TU.
void DiscardWaitingCancel(InviteClientPart& invite);
void SipTxnTerminateCancelAndSendResp(InviteClientPart& invite, int32_t status);

}  // namespace txn
