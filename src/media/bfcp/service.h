// The BFCP service, which all calls share, and its settings. Without the module a setter succeeds and a start gives
// SIP_E_ERR_BFCP; otherwise a failure is the module's own code.
#pragma once

#include <ucsip/bfcp.h>
#include <ucsip/config.h>

#include <cstdint>

// A start does nothing, with success, unless the host's media configuration enables BFCP.
uint32_t SipChanStartBFCPService();
uint32_t SipChanStopBFCPService();
uint32_t SipChanReStartBFCPService();

// These two also start a service that is not running.
uint32_t SipChanSetBfcpCfg(const SipBfcpCfg* cfg);
uint32_t SipChanSetBFCPServiceAddr(const SipLocalAddrCfg* addresses);

uint32_t SipChanSetBFCPLogCfg(const SipBfcpLogCfg* cfg);
uint32_t SipChanSetBfcpFireWallMode(uint32_t mode);
uint32_t SipChanSetBfcpTlsParams(const SipBfcpTlsParams* params);
uint32_t SipChanBfcpSetDSCPValue(uint32_t dscp);
uint32_t SipChanSetBfcpCipherList(const uint32_t* ciphers, uint32_t count);
uint32_t SipChanAddBfcpCipherList(const uint32_t* ciphers, uint32_t count);
