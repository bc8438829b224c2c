// Connects the transaction layer to the transport layer, which know nothing of each other.
#pragma once

#include <cstdint>

// Leaves a context id as it is.
constexpr uint16_t kSipTxnTptGlueKeepCxtId = 0xFFFF;

struct SipTxnTptGlueCfg {
  uint16_t usTptCxtId;
  uint16_t usTxnCxtId;
  uint32_t bStateless;  // 1 hands every received message up without a transaction. Only 0 and 1 count.
};

constexpr uint32_t kSipTxnTptGluePhaseRegister = 6;

uint32_t SipTxnTptGlueCfgOptParam(const SipTxnTptGlueCfg& config);
// Both layers must be running by the registration phase. The other phases have no work.
uint32_t SipTxnTptGlueInit(uint32_t phase);
