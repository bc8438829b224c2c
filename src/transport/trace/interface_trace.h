// The debug switches of the layer manager, and the interface trace that they control. Host's thread only.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/hooks.h"
#include "platform/util/number.h"

// A set of numbered switches, all off at first. A number outside the set gives kSipBadArgument.
template <size_t Count>
class SipLmSwitches {
 public:
  uint32_t Enable(uint32_t id) { return Set(id, true); }
  uint32_t Disable(uint32_t id) { return Set(id, false); }
  uint32_t EnableOnly(uint32_t id) {
    if (id < Count) DisableAll();
    return Enable(id);
  }
  void EnableAll() { on_.set(); }
  void DisableAll() { on_.reset(); }
  bool IsOn(uint32_t id) const { return id < Count && on_[id]; }

 private:
  uint32_t Set(uint32_t id, bool on) {
    if (id >= Count) return kSipBadArgument;
    on_[id] = on;
    return kSipOk;
  }

  std::bitset<Count> on_;
};

constexpr uint32_t kSipLmTraceTypeCount = 7;
constexpr uint32_t kSipLmTraceKindCount = 6;

struct SipLmDebugSwitches {
  SipLmSwitches<kSipComponentCount> stCompLog;
  SipLmSwitches<kSipLmTraceTypeCount> stTraceType;
  SipLmSwitches<kSipComponentCount> stIntfTraceComp;
  SipLmSwitches<kSipLmTraceKindCount> stIntfTraceKind;
};

extern SipLmDebugSwitches gSipLmDebugSwitches;

uint32_t SipLmEnableCompLog(SipComponent component);
uint32_t SipLmEnableTraceType(uint32_t type);
uint32_t SipLmEnableIntfTraceComp(SipComponent component);

// How the records of the kinds SentMessage and ReceivedMessage begin.
struct SipLmRawTextTrace {
  const char* pcData;
  uint32_t ulLength;
};

// Dumps the raw text of a record whose component and kind are both switched on. The dump is unmasked, so it never
// goes to the log: it is kept for a debugger to read.
void SipLmIntfTraceHandler(SipComponent component, uint32_t context, SipTraceKind kind, const void* record,
                           uint32_t length);
std::string_view SipLmGetLastIntfDump();

// Whether SipLmIntfTraceHandler keeps anything of a record of that component and kind.
inline bool SipLmIntfTraceDumps(SipComponent component, SipTraceKind kind) {
  const bool hasText = kind == SipTraceKind::SentMessage || kind == SipTraceKind::ReceivedMessage;
  return hasText && gSipLmDebugSwitches.stIntfTraceComp.IsOn(Number(component)) &&
         gSipLmDebugSwitches.stIntfTraceKind.IsOn(Number(kind));
}

// Whether a record is worth making: a hook of anybody else's takes every record, ours only those it dumps.
inline bool SipLmIntfTraceWanted(SipComponent component, SipTraceKind kind) {
  const SipLmIntfTraceFn hook = gSipLmHooks.pfnIntfTrace;
  return hook != nullptr && (hook != SipLmIntfTraceHandler || SipLmIntfTraceDumps(component, kind));
}
