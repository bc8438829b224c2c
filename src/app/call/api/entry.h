// The way into every export that acts on one call:
//
//   uint32_t SIP_Example(uint32_t ulConnectionId) {
//     return SipDiaActOnCall(ulConnectionId, [](SipManager& call) { ... });
//   }
#pragma once

#include "app/core/life_cycle.h"
#include "app/core/manager.h"

// What a family of exports answers for an id that names no live call.
enum class SipDiaDeadId {
  NoConnection,
  BySlot,         // SipMngDeadIdResult.
  SessionBySlot,  // The same, logged as the media exports log it.
};

// Logs the id in the name of `function` and returns that answer.
uint32_t SipDiaRefuseId(uint32_t id, SipDiaDeadId answer, const char* function = __builtin_FUNCTION());
// The call that the host may still act on: none once pfnCallOver has told it of the call's end.
SipManager* SipDiaFindCall(uint32_t id);

// Returns the action's result.
template <SipDiaDeadId Answer = SipDiaDeadId::NoConnection, typename Action>
uint32_t SipDiaActOnCall(uint32_t id, Action action, const char* function = __builtin_FUNCTION()) try {
  APP_ENTRY;
  SipManager* call = SipDiaFindCall(id);
  return call != nullptr ? action(*call) : SipDiaRefuseId(id, Answer, function);
}
HOST_CATCH
