// Starting and stopping the transaction layer, and the application's hook in it.
#pragma once

#include <ucsip/config.h>

#include <cstdint>

// A failure leaves nothing of the layer behind.
uint32_t sipcfgTxnInit(const SipStackCfg& config);
void sipcfgTxnDeInit();

// Gives the running layer the host's T1 and T2.
uint32_t sipcfgTxnSetTimes(const SipStackCfg& config);

uint32_t SipApp2TxnRegHookFn();
