// Start-up, instances and options. The library has one context for the process, made by the first SdpInit and gone
// with the last instance. Nothing is locked: start-up, registration and shut-down must overlap with no other call.
#pragma once

#include <cstdint>

#include "sdp/core/callbacks.h"
#include "sdp/core/result.h"

constexpr uint16_t kSdpNoInstance = UINT16_MAX;

struct SdpAttr;
// True for an attribute that its reader has no use for.
using SdpSpareAttrFn = bool (*)(const SdpAttr& attr);

struct SdpCfg {
  SdpCallbacks stCallbacks;
  uint32_t ulPoolInitialSize = 0;
  uint32_t ulPoolMaxSize = 0;
  uint16_t usEncodeBufferSize = 0;
  bool bStrictOrder = false;
  bool bNoEffect = false;     // Stored only.
  bool bKeepUnknown = false;  // Codecs keep an unregistered word as text instead of failing.
  // Optional. A list of a= lines that is full drops these to make room, rather than failing the body.
  SdpSpareAttrFn pfnIsSpareAttr = nullptr;
};

// The first call also registers the base vocabulary; line and attribute codecs are the caller's to register.
uint32_t SdpInit(const SdpCfg& cfg, uint16_t& instance);
void SdpDeInit(uint16_t instance);

uint32_t SdpCreateGlobalCtx(const SdpCfg& cfg, uint16_t& instance);
uint32_t SdpCreateInstance(uint16_t& instance, const SdpCfg& cfg);
uint32_t SdpCheckInstance(uint16_t instance);
uint32_t SdpFreeInstance(uint16_t instance);
uint32_t SdpReleaseInstance(uint16_t instance);

// The first five can be set only before SdpInit. All return to their defaults with the last instance.
enum class SdpOption : uint16_t {
  MapSize = 1,
  FirstCapacity,
  GrowthStep,
  IndexLimit,
  InstanceSlots,
  Lenient,        // A line that its codec rejects is kept as text.
  AppendLineEnd,  // A body whose last line has no line end is decoded as if it had.
  Reserved,
};

struct SdpUserCfgParam {
  uint16_t usValue = 0;  // For SdpOption::Lenient, the codec level.
  uint16_t usId = 0;     // For SdpOption::Lenient only, the line id.
  bool bFlag = false;    // For SdpOption::Lenient only.
};

uint32_t SdpSetUserCfgParam(SdpOption option, const SdpUserCfgParam& param);
uint32_t SdpGetUserCfgParam(SdpOption option, SdpUserCfgParam& param);

enum class SdpCfgField : uint16_t {
  PoolInitialSize = 1,
  PoolMaxSize,
  EncodeBufferSize,
  StrictOrder,
  NoEffect,
  Print,
  SecondAlloc,
  SecondFree,
  Alloc,
  Free,
  Copy,
  Fill,
  KeepUnknown,
};

// Takes the one field over from `source`. Sizes of 0 and null callbacks are refused.
uint32_t SdpSetInstanceCfgParam(uint16_t instance, SdpCfgField field, const SdpCfg& source);

const char* SdpGetVersion();
const char* SdpGetInnerVersion();
