// Joins the user agent to the transaction layer, by filling each one's table with calls into the other.
#pragma once

#include "ua/core/ids.h"
#include "ua/core/life_cycle.h"

// Which contexts are joined. kSipUaNoCxtId keeps the current one.
struct SipUaTxnGlueCfg {
  uint16_t usTxnCxtId = 0;
  uint16_t usUaCxtId = 0;
};

uint32_t SipUaTxnGlueCfgOptParam(const SipUaTxnGlueCfg& config);
SipUaTxnGlueCfg SipUaTxnGlueGetCfgOptParam();
// Acts in the last phase.
uint32_t SipUaTxnGlueInit(SipUaInitPhase phase);
