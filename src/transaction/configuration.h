// Starting, configuring and stopping the transaction layer and its contexts. Like all of the layer, these run on the
// host's thread only.
#pragma once

#include <cstdint>

#include "transaction/result.h"

struct SipTxnComMandCfg {
  uint32_t ulMaxCxt;  // 1 to 255.
};

struct SipTxnCxtMandCfg {
  uint32_t ulMaxObjs;  // Transactions at one time: 1 to 0xFFFFFF.
};

// In both records the times are milliseconds, and 0 or kSipNullU32 keeps the present value.
struct SipTxnCxtOptCfg {
  uint32_t ulSipTxnT1val;
  uint32_t ulSipTxnT2Val;
  uint32_t ulSipTxnT4Val;
  uint32_t ulSipTxnTDVal;
};

struct SipTxnCxtAdvCfg {
  uint32_t ulSipTxnTURespVal;     // How long a server transaction waits for its user's final response.
  uint32_t ulSipTxnPeerRespVal;   // How long an INVITE waits after a provisional response.
  uint32_t ulSipTxnCBFromTptVal;  // How long a final response waits for the transport's report.
};

// What the phases of a context's start-up read. The last two may be null.
struct SipTxnCxtInitCfg {
  const SipTxnCxtMandCfg* pstMandCfg;
  const SipTxnCxtOptCfg* pstOptCfg;
  const SipTxnCxtAdvCfg* pstAdvCfg;
};

// The phases in which this layer has work; it ignores the others.
constexpr uint32_t kSipTxnPhaseConfigure = 1;
constexpr uint32_t kSipTxnPhaseAllocate = 2;
constexpr uint32_t kSipTxnPhaseOptions = 4;
constexpr uint32_t kSipTxnPhaseTimers = 5;

constexpr uint32_t kSipTxnStopReleaseObjects = 1;
constexpr uint32_t kSipTxnStopTimers = 2;
constexpr uint32_t kSipTxnStopFreeMemory = 3;

uint32_t SipTxnComInit(uint32_t phase, const SipTxnComMandCfg& config);
uint32_t SipTxnCxtInit(uint16_t txnCxtId, uint32_t phase, const SipTxnCxtInitCfg& config);
void SipTxnCxtDeInit(uint16_t txnCxtId, uint32_t phase);
void SipTxnComDeInit(uint32_t phase);

uint32_t SipTxnComMandConfig(const SipTxnComMandCfg& config);
// Also gives every timer of the context its default.
uint32_t SipTxnCxtMandConfig(uint16_t txnCxtId, const SipTxnCxtMandCfg& config);
uint32_t SipTxnCxtOptConfig(uint16_t txnCxtId, const SipTxnCxtOptCfg& config);
uint32_t SipTxnCxtAdvConfig(uint16_t txnCxtId, const SipTxnCxtAdvCfg& config);
uint32_t SipTxnGetCxtMandConfig(uint16_t txnCxtId, SipTxnCxtMandCfg& config);
uint32_t SipTxnGetCxtOptConfig(uint16_t txnCxtId, SipTxnCxtOptCfg& config);
uint32_t SipTxnGetCxtAdvConfig(uint16_t txnCxtId, SipTxnCxtAdvCfg& config);

// -1 for a context that does not exist.
int32_t SipTxnGetNumOfUsedElementsInTxnTab(uint16_t txnCxtId);
int32_t SipTxnGetNumOfFreeElementsInTxnTab(uint16_t txnCxtId);
