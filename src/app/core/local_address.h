// The application's addresses and transports, their counterparts in the stack, and the choice of a local address.
#pragma once

#include <ucsip/media_addr.h>
#include <ucsip/uri.h>

#include <string>

#include "message/model/transport_address.h"

// `transport` is a SipTransportKind. What is not UDP, TCP or TLS becomes no protocol one way and UDP the other.
SipTransportType SipConvertToTptDTptType(uint32_t transport);
uint32_t SipConvertFromTptDTptType(SipTransportType protocol);
const char* SipGetTptTypeStr(uint32_t transport);

TptAddr SipConvertToTptDAddr(const SipcAddr& address, uint32_t transport);
// Returns 1, with `out` untouched, for what is no IP address.
uint32_t SipConvertToSipcAddr(const TptAddr& address, SipcAddr& out);

SipcIpAddr SipAddrWithoutPort(const SipcAddr& address);

// Without port or brackets.
std::string SipAddrText(const SipcAddr& address);

// The local address for a peer with that SipHostCtxType. For a name the port stays as it is. Returns 0 or 1.
uint32_t SipChooseLocalAddr(uint32_t hostType, uint32_t transport, SipcAddr& local);
// The configured port of the transport.
uint16_t SipChooseLocalPort(uint32_t transport);
