// Starting, configuring and stopping the transport layer and its contexts. Host's thread only.
#pragma once

#include <cstdint>

#include "message/encoder/encoder.h"
#include "transport/layer/result.h"

struct SipTptComMandCfg {
  uint32_t ulMaxCxt;  // 1 to 255.
};

struct SipTptCxtMandCfg {
  uint32_t ulMaxObjs;  // Control blocks: sends whose result is awaited at one time.
};

// Bits of ulOptFlags.
constexpr uint32_t kSipTptOptLargeRequestsOverTcp = 0x1;    // RFC 3261 section 18.1.1
constexpr uint32_t kSipTptOptResolveFailedResponses = 0x2;  // RFC 3263 section 5

// A null pointer keeps the present value; the others are copied.
struct SipTptCxtOptCfg {
  uint32_t ulPathMtu;  // Below 200 it means 1500.
  uint32_t ulOptFlags;
  const SipEncOptions* pstEncOptions;
  const SipHdrSet* pstDecodeSet;  // The headers to decode on arrival; the others are decoded when read.
};

struct SipTptCxtAdvCfg {
  uint32_t ulTptTimerVal;  // How long a send waits for its result, in ms. 0 keeps the present value.
};

// What the phases of a context's start-up read.
struct SipTptCxtInitCfg {
  const SipTptCxtMandCfg* pstMandCfg;
  const SipTptCxtOptCfg* pstOptCfg;  // May be null.
  const SipTptCxtAdvCfg* pstAdvCfg;  // May be null.
};

// The phases in which this layer has work; it ignores the others.
constexpr uint32_t kSipTptPhaseConfigure = 1;
constexpr uint32_t kSipTptPhaseAllocate = 2;
constexpr uint32_t kSipTptPhaseOptions = 4;
constexpr uint32_t kSipTptPhaseTimers = 5;

constexpr uint32_t kSipTptStopReleaseObjects = 1;
constexpr uint32_t kSipTptStopTimers = 2;
constexpr uint32_t kSipTptStopFreeMemory = 3;

uint32_t SipTptComInit(uint32_t phase, const SipTptComMandCfg& config);
uint32_t SipTptCxtInit(uint16_t tptCxtId, uint32_t phase, const SipTptCxtInitCfg& config);
void SipTptCxtDeInit(uint16_t tptCxtId, uint32_t phase);
void SipTptComDeInit(uint32_t phase);

uint32_t SipTptComMandConfig(const SipTptComMandCfg& config);
// Also gives every other setting of the context its default.
uint32_t SipTptCxtMandConfig(uint16_t tptCxtId, const SipTptCxtMandCfg& config);
uint32_t SipTptCxtOptConfig(uint16_t tptCxtId, const SipTptCxtOptCfg& config);
uint32_t SipTptCxtAdvConfig(uint16_t tptCxtId, const SipTptCxtAdvCfg& config);

// kSipNullU32 for a context that does not exist.
uint32_t SipTptGetNumOfUsedMsgCb(uint16_t tptCxtId);
