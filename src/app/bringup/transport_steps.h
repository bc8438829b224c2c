// The steps of the stack's start-up that belong to the transport: its log adaptor, dispatcher, layer, glue and link
// manager. A step that fails leaves nothing of itself behind.
#pragma once

#include <ucsip/config.h>

#include <cstdint>

// The stack's log, trace, alarm and statistics handlers, and its soft configuration.
void sipcfgRegisterSMP();

uint32_t sipcfgTptdInit(const SipInitCfg& config);
void sipcfgTptdDeInit();

uint32_t sipcfgTptInit(const SipInitCfg& config);
void sipcfgTptDeInit();

// Joins the transport layer and the dispatcher.
uint32_t sipcfgTptGlueInit();

// Connects the dispatcher's and the trace's hooks to the host's callbacks.
void sipcfgInstallHooks();

uint32_t sipcfgHllmInit(const SipInitCfg& config);
