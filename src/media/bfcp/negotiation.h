// The local, remote and common BFCP records of a channel session (RFC 4583), and handing the outcome to the module.
#pragma once

#include "media/channel/session.h"

// Whether a negotiated record, which may be null, has all that a connection needs.
bool sipchanIsBfcpCapUsable(const SipBfcpParam* param);

// The transport that the peer has offered, or else the one that the host prefers.
uint32_t sipchanGetBfcpTransType(const SipChanSession& session);

// Builds the local record, once the module has opened the session.
void sipchanCreateBfcpCap(SipChanSession& session);
// Keeps a copy of the remote record; null changes nothing.
void SipChanSetRmtBfcpCtrl(SipChanSession& session, const SipBfcpParam* remote);
// Makes the common record. A usable one also replaces the local one, so that re-offers carry it.
void SipChanCmpAuxFloorCtrlParam(SipChanSession& session);

// Shows the three records in the comparison's sets.
void sipchanCopyBfcpCaps(const SipChanSession& session, SipCapCmpRecord& record);

// Called at the comparison and again when channels open. It acts at the first, except that a TLS client waits for the
// second, by when the peer knows its fingerprint.
void sipchanUpdateBfcpParam(SipChanSession& session, bool bIsAfterAck);

namespace media {

// Between SIP_E_BFCP_TYPE_ and the transports of the m= line. Anything else counts as UDP.
uint32_t BfcpTypeOfTransport(uint32_t transport);
uint32_t BfcpTransportOfType(uint32_t type);

constexpr uint32_t DecidedRole(uint32_t role) {
  return role == SIP_E_BFCP_ROLE_SERVER ? SIP_E_BFCP_ROLE_SERVER : SIP_E_BFCP_ROLE_CLIENT;
}

constexpr uint32_t DecidedSetup(uint32_t setup) {
  return setup == SIP_E_SETUP_PASSIVE ? SIP_E_SETUP_PASSIVE : SIP_E_SETUP_ACTIVE;
}

}  // namespace media
