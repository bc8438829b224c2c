// Finds and changes headers in a message that is already text, so that the transport need not encode it again.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/ref_string.h"
#include "message/encoder/encoder.h"

// The byte after the colon of the first header line called `name`, or null. The search stops at the empty line, a NUL
// or the end of `text`. `compactName` is looked for only when `name` is empty.
const char* SipTptFindHdrInEncMsg(std::string_view text, std::string_view name, std::string_view compactName = {});

// Both make a changed copy of `message`; `out` is null after a failure. kSipFailure when there is no Via.

// Replaces only the transport token of the top Via.
uint32_t SipTptSetViaTransportInEncMsg(SipMemCp* memCp, const SipRefString* message, SipTransportType transport,
                                       SipRefString*& out);
// Sets the transport and the sent-by port of the top Via, whose line is decoded and encoded again.
uint32_t SipTptSetTopViaInEncMsg(SipMemCp* memCp, const SipRefString* message, SipTransportType transport,
                                 SipRefString*& out, int32_t port, const SipEncOptions& options);
