// What single elements of an application message add to the message being built.
#pragma once

#include "ua/core/app_message.h"
#include "ua/core/context.h"

// Copies the element where the rules for `method` let it in, and skips it otherwise.
uint32_t SipUaApmDefaultIeProcess(const SipUaObj& ua, SipSdu& sdu, const SipAppIe& element, SipMethodType method);

// The top Via and the Contact of a request from behind a NAT.
uint32_t SipUaApmGenNATVia(const TptAddr& address, SipMsg& request);
uint32_t SipUaApmGenNATTarget(const SipUaObj& ua, const TptAddr& address, SipMsg& request);

// Adds or replaces a header that is sent as text; without a text, removes it.
uint32_t SipUaApmUtilUndecHdrIeProc(SipMsg& msg, const SipUndecodedHdrIe& element);
// Behind the extension headers that the message has.
uint32_t SipUaApmAppendExtHdrs(SipMsg& msg, const SipExtHdrsIe& element);
// Takes the Call-ID, the tag and the branch from the application's own random characters.
uint32_t SipUaApmApplyRandomData(const SipUaObj& ua, const SipString* data, SipMsg& msg);
