// The steps that the two server machines share. Each may end the transaction.
#pragma once

#include <cstdint>

#include "transaction/generated_messages.h"
#include "transaction/statistics.h"

namespace txn {

// Leaves Idle and begins the wait for the TU's response. False when that failed, and the request has been refused.
bool BeginServing(Block& block, State state, const Input& request);

// Asks the application's hook, if it has one. False when the request has been refused.
bool PassesScreening(Block& block, const Input& request);

// Answers a request that cannot go on, unless the TU has answered it. A transaction that cannot send the answer ends.
void RefuseThroughTransaction(Block& block, int32_t status, const Diagnosis& diagnosis, SipRefString* asd);

// Answers a repeated request. The last response's text may not be back from the transport yet; the peer will ask again.
void ResendLastResponse(Block& block, Stat failure);

// A failed retransmission is only counted. Otherwise the TU hears of the error, and the transaction ends unless only a
// provisional response was lost on a way that may work again.
void HandleTransportError(Block& block, const Input& input, Stat ignored, Stat reported);

}  // namespace txn
