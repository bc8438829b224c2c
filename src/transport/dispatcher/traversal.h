// Firewall traversal: in that mode every message leaves and arrives as a plain datagram on one IPv4 socket of its
// own, whatever transport it names. For the host's thread, except where a function says otherwise.
#pragma once

#include <cstdint>

#include "transport/dispatcher/dispatcher.h"

struct TptDQueMsg;

void SipTransferInit();

void SipTransferSetFirewallMode(uint32_t mode);
bool SipTransferIsFirewallMode();  // From any thread.

// Binds the list's first UDP address in place of the dispatcher's UDP servers. Without `force`, a socket that is open
// there already stays.
uint32_t SipTransferStartServer(const SipTptDOptCfg& addresses, bool force);
void SipTransferStopServer();

// Fills in the type, address and port.
uint32_t SipTransferGetLocalAddr(TptAddr& address);

// On the dispatcher's thread.
uint32_t SipTransferSendDataOnTSock(const TptDQueMsg& request);
