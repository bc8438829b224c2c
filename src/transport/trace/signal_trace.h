// Writes every SIP message that is sent or received to the host's log, masked. Host's thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/hooks.h"

struct TptAddr;

// Writes a SipLmNumPrintMode; a mode that it leaves alone keeps the numbers readable.
using SipLmNumPrintModeFn = uint32_t (*)(uint32_t* mode);

uint32_t SipLmRegNumPrintModeFn(SipLmNumPrintModeFn function);

void SipLmMsgTraceHandler(uint32_t context, SipTraceDirection direction, const SipString* text, const SipSdu* sdu,
                          const TptNwInfo* network, SipRefString* asd);

// Logs a text of any length, in pieces that end at a line where they can.
void SipLmSignalTrace(SipLogLevel level, std::string_view text);

// The address without its port; IPv6 in full.
void SipLmGetAddrStr(const TptAddr& address, std::span<char> out);
