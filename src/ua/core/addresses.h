// The local host and address, as the link manager knows them, and addresses in Via headers and URIs.
#pragma once

#include "message/model/message.h"
#include "message/model/sdu.h"
#include "ua/core/context.h"

// As text, in the message's memory.
uint32_t SipUaGetLocalHost(const SipUaObj& ua, SipMsg& msg, SipRefString* asd, SipString*& host);
// Both fill in the source address: for the transport of the destination, and for none in particular.
uint32_t SipUtilGetSrcNwInfo(const SipUaObj& ua, TptNwInfo& network, SipRefString* asd);
uint32_t SipUaUtilGetLocalAddr(const SipUaObj& ua, SipRefString* asd, TptNwInfo& network);

// Where the response to a request with this top Via goes. Host names are not resolved.
uint32_t SipUaUtilGetTptAddrFromUri(const SipVia& via, TptAddr& out);
// <sip:address:port>, without parameters.
uint32_t SipUaUtilCreateUriFromTptAddr(SipMemCp* memCp, const TptAddr& address, SipContact*& out);
