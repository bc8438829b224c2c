// Bring-up and shut-down of the user agent. The caller runs the phases in order: first the common ones, then those
// of each context; at shut-down the other way round. What a failed bring-up leaves is freed by the shut-down.
#pragma once

#include "ua/core/config.h"

enum class SipUaInitPhase : uint32_t { Begin, Configure, Allocate, Tables, Options, Timers, Backup };
enum class SipUaDeInitPhase : uint32_t { Begin, LiveObjects, Timers, Memory };

// Each phase reads what it needs.
struct SipUaCxtPara {
  const SipUaCxtMandCfg* pstMandCfg = nullptr;  // Configure.
  const SipUaCxtOptCfg* pstOptCfg = nullptr;    // Options; may be null.
  const SipUaCxtAdvCfg* pstAdvCfg = nullptr;    // Options; may be null.
};

uint32_t SipUaComInit(SipUaInitPhase phase, const SipUaComMandCfg* config);
uint32_t SipUaCxtInit(uint16_t context, SipUaInitPhase phase, const SipUaCxtPara& parameters);
void SipUaCxtDeInit(uint16_t context, SipUaDeInitPhase phase);
// The contexts go in the phase LiveObjects.
void SipUaComDeInit(SipUaDeInitPhase phase);
