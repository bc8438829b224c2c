// The sockets that the dispatcher listens on, and the settings of the signalling sockets. For the host's thread,
// except where a function says otherwise.
#pragma once

#include <cstdint>
#include <optional>

#include "transport/dispatcher/dispatcher.h"

// Makes the servers those of the list. `force` also reopens one whose address stays; `anyAddress` listens on every
// local address; with `nextPort` a busy port is tried again two higher, ten times in all. Servers that were made before
// a failure stay.
uint32_t SipTptDCfgSrvEx(const SipTptDOptCfg& addresses, bool force, bool anyAddress, bool nextPort);
// Keeps what stays, and moves off busy ports.
uint32_t SipTptDCfgSrv(const SipTptDOptCfg& addresses);

// Replaces `address` by that of the first server with its family and transport. kSipFailure when there is none.
uint32_t SipTptDGetLocalSrvAddr(TptAddr& address);

// Whether a server could be opened there now. It needs no running dispatcher.
bool SipTptDCheckAddrCanBind(const TptAddr& address);

uint32_t SipTptDSetDscpValue(uint32_t dscp);
// With 1, a tunnel of the host carries the signalling, and SipTptDCfgSrvEx leaves the servers as they are.
void SipTptDSetUseQub(uint32_t useTunnel);

struct TptDServer {
  TptDLink stLink;
  TptAddr stAddr{};  // With the port that was bound.
  bool bUsed = false;
};

namespace tptd {

void CreateServerTables(const SipTptDMandCfg& sizes);
void DeleteUdpServers();
void DestroyServerTables();

// From any thread.
std::optional<TptDServer> FindUdpServer(const TptAddr& ipAddress);
// TCP or TLS: what the listener of that connection id accepts.
SipTransportType ListenerTransport(uint32_t listenerConnId);
uint32_t TypeOfService();

}  // namespace tptd
