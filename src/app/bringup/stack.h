// Bringing the whole SIP stack up under the application layer, and taking it down again.
#pragma once

#include <ucsip/config.h>

// Returns 0, or the failing step's code with everything taken down again.
uint32_t SIPSTACK_Init(const SipInitCfg& config);
void SIPSTACK_DeInit();
