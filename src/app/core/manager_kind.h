// What differs between the four types of manager. Each feature defines its own record; the pool, the engine and the
// life cycle reach the features only through these.
#pragma once

#include <span>
#include <string>

#include "app/core/engine.h"
#include "app/core/manager_id.h"

struct SipMngKind {
  const char* pcName;  // In logs.
  const EsmState* pstInitialState;
  std::span<const EsmEventName> astEventNames;

  // Completes a new manager, whose common fields and timers are set. `registration` is the one that anchors its line,
  // or null; the server index, addresses and credentials have been taken from it. May be null.
  uint32_t (*pfnSetUp)(SipManager& manager, const SipManager* registration);
  // Releases its connection in the stack, before it is freed.
  void (*pfnReleaseStack)(SipManager& manager);
  // Gives up what its own destructors do not. Also runs after a failed pfnSetUp. May be null.
  void (*pfnTearDown)(SipManager& manager);
  // Ends it by force, telling the peer, because its line is shut down. Null where it is only deposed.
  void (*pfnForceEnd)(SipManager& manager);
  // Its description for SIP_DisplayByCmd. May be null.
  std::string (*pfnDisplay)(const SipManager& manager);
};

extern const SipMngKind kSipRegKind;
extern const SipMngKind kSipSubKind;
extern const SipMngKind kSipDiaKind;
extern const SipMngKind kSipDimKind;

// `type` is that of a live manager.
const SipMngKind& SipMngKindOf(SipMngType type);
