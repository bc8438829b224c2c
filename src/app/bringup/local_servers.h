// The local SIP servers, as the host's address configuration describes them, and the links that start from them.
#pragma once

#include <ucsip/uri.h>
#include "transport/dispatcher/dispatcher.h"

// IPv4 before IPv6, and TCP before TLS.
SipTptDOptCfg sipcfgGetTptdSrvList(const SipLocalAddrCfg& config);

struct SipSvrLink;

// Makes the servers those of the record. `force` also reopens the ones whose address stays. Returns 0 or 1.
uint32_t SipCfgReConfigLocalServer(const SipLocalAddrCfg& config, bool force);

// Finds or opens the TCP or TLS link to the server. Writes its local port into `local`, and which link it is.
uint32_t SipCreateTCPLocalPort(SipcAddr& local, const SipcAddr& server, uint32_t transport, SipSvrLink& link);
