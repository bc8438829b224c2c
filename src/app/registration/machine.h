// The state machine that keeps one line registered: it refreshes, retries, walks the servers and unregisters.
#pragma once

#include "app/core/manager.h"

enum class SipRegEvent : uint32_t {
  Register = 200,
  Success = 201,
  Challenge = 202,
  TooBrief = 203,
  Failure = 204,
  Unregister = 205,
  RetryAfter = 206,  // The registrar has ended the registration in a notification.
  Redirect = 207,
  End = 208,
};

// Both return 1 when the state does not allow it. The first asks for `ulRegExpire`; while a REGISTER is under way, the
// next one follows its answer.
uint32_t SipRegRequest(SipManager& manager);
// The same after `waitMs`, on the refresh timer of a registered line, unless its refresh is due first. Any other line
// registers at once.
uint32_t SipRegRequestAfter(SipManager& manager, uint32_t waitMs);
uint32_t SipUnregRequest(SipManager& manager, bool force);

// The line's instance for that server, unless there is none or it is on its way to release.
SipManager* SipRegRunningInstance(uint32_t line, uint32_t serverIndex);

// A call or request of the line has moved to that server and address of its name: a line that registers with one
// server at a time registers there too, unless it is there already or a REGISTER is under way.
void SipRegFollowMove(uint32_t line, uint8_t serverIndex, uint32_t addressIndex);
