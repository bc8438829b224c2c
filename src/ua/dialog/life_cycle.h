// The dialog manager's share of a context's bring-up and shut-down.
#pragma once

#include "ua/core/context.h"
#include "ua/core/life_cycle.h"

uint32_t SipUaDlmCxtMandConfig(SipUaObj& ua, const SipUaCxtMandCfg& config);
uint32_t SipUaDlmCxtInit(SipUaObj& ua, SipUaInitPhase phase);
void SipUaDlmCxtDeInit(SipUaObj& ua, SipUaDeInitPhase phase);
