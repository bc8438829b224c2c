// Starting and stopping the user agent, and changing its options while it runs.
#pragma once

#include <ucsip/config.h>

#include <cstdint>

// A failure leaves nothing of the layer behind.
uint32_t sipcfgUaInit(const SipInitCfg& config);
void sipcfgUaDeInit();
