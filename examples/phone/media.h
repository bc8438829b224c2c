// The answers that a real host would get from its media engine: PCMU, PCMA and telephone events, on ports that nobody
// reads.
#pragma once

#include "calls.h"

void FillMediaCallbacks(SipCallFnS& callbacks);

// Sets what the call offers next, or answers with. Returns a SipResult.
uint32_t SetMedia(const Call& call);
