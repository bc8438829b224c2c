// The server that a manager talks to, the link to it, and the record that tells the stack about both.
#pragma once

#include "app/core/manager.h"
#include "base/ref_string.h"
#include "message/model/transport_address.h"

// `ucSvrIndex`, except while a registration that walks its servers is being refreshed.
uint8_t SipMngGetRegServerIndex(const SipManager& manager);

// The host of that server, or of its alternate. Returns SipMngParseHostPort's result, or SIP_E_ERR_PARAM.
uint32_t SipMngGetCurrentHost(const SipManager& manager, SipHostPortCtx& host);

// Whether the peer is that server: its literal address, or one that its name resolved to.
bool SipMngJudgeRemoteAddrIsRegAddr(const TptAddr& peer, const SipManager& manager);

// The ASD that goes with each of the manager's requests. Empty when memory has run out.
SipRefStringPtr SipMngCreateAsdInfo(const SipManager& manager);

// The manager's SipTransportKind; SIP_E_TRANSPORT_BUTT when it is not live.
uint32_t SipMngGetTptType(uint32_t id);

// Turns the stack's own 499 for a failed TCP or TLS send into the status that says why.
uint32_t SipMngGetTptFailStatusCode(uint32_t transport, uint32_t status);

// Takes over `latest`, unless that names no link.
void SipMngUpdateSvrAddr(SipSvrLink& link, const SipSvrLink& latest);
bool SipMngIsSvrLinkInUse(const SipSvrLink& link);
// Returns 1 while a manager still uses the link.
uint32_t SipMngDisconnectUnusedLink(const SipSvrLink& link);
