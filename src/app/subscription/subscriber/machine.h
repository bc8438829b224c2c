// The state machine that keeps one subscription alive: it refreshes, retries, subscribes again and unsubscribes.
#pragma once

#include "app/core/engine.h"

extern const EsmState kSipSubIdle;

// The waits after a failure, in seconds. The short one doubles until it has passed the long one.
inline constexpr uint32_t kSipSubShortRetry = 5;
inline constexpr uint32_t kSipSubLongRetry = 60;

// Whether its release has been posted, or will be as soon as the report under way returns.
bool SipSubIsEnding(const SipManager& subscription);
