// The answers that a real host would get from its media engine: the audio codecs of the command line and telephone
// events, on ports that nobody reads.
#pragma once

#include <string_view>

#include "calls.h"

#define kAudioCodecNames "opus, g722, pcmu, pcma, g7221"

bool IsAudioCodec(std::string_view name);

void FillMediaCallbacks(SipCallFnS& callbacks);

// Sets what the call offers next, or answers with, in that direction (SIP_E_MEDIA_DIR_). Returns a SipResult.
uint32_t SetMedia(const Call& call, uint32_t direction = SIP_E_MEDIA_DIR_SENDRECV);
