// Relative timers on the monotonic clock. One thread runs every expiry function, one at a time and in the order of
// the deadlines; it exists only while a timer does. Every call is safe from any thread, also from an expiry function.
#pragma once

#include <cstdint>
#include <memory>

struct OsTimer;
struct OsTimerGroup;

enum class OsTimerMode : uint32_t { OneShot = 0, Periodic = 1 };

using OsTimerFn = void (*)(uintptr_t parameter);
// `turn` is the timer's turn that fired: see OsClaimGroupTimer.
using OsGroupTimerFn = void (*)(void* context, uint32_t index, uintptr_t parameter, uint32_t turn);

// Once it returns, the timer's function is not running and will not run again; so do not hold a lock that the
// function takes.
void ZELM_FreeRelTimer(OsTimer* timer);

struct OsTimerDelete {
  void operator()(OsTimer* timer) const { ZELM_FreeRelTimer(timer); }
};
using OsTimerPtr = std::unique_ptr<OsTimer, OsTimerDelete>;

// Returns null when there is no memory or no thread for it.
OsTimerPtr ZELM_CreateRelTimerM(OsTimerMode mode, OsTimerFn expiry);

// Starting a running timer replaces its deadline and parameter. Neither call waits for an expiry that has begun.
void ZELM_StartRelTimer(OsTimer& timer, uint32_t milliseconds, uintptr_t parameter);
void ZELM_StopRelTimer(OsTimer& timer);

// A group is `count` one-shot timers, addressed by index, with one expiry function. Returns null as above. Every start
// and stop of a timer begins a new turn of it, so an expiry handed to another thread can tell there whether it is
// still the timer's latest.
OsTimerGroup* ZELM_InitReltimerGrp(uint32_t count, OsGroupTimerFn expiry, void* context);
// Gives the guarantee of ZELM_FreeRelTimer for every timer of the group.
void ZELM_FreeRelTimerGrp(OsTimerGroup* group);
// Return 0, or 1 for an index outside the group.
uint32_t ZELM_StartRelTimerofGrp(OsTimerGroup& group, uint32_t index, uint32_t milliseconds, uintptr_t parameter);
uint32_t ZELM_StopRelTimerofGrp(OsTimerGroup& group, uint32_t index);
// True only while the timer is still in `turn`, the turn that its expiry reported, and then ends that turn: an expiry
// is claimed at most once, and never after a start or stop that came later. False for an index outside the group.
bool OsClaimGroupTimer(OsTimerGroup& group, uint32_t index, uint32_t turn);

// Moves the manual clock (clock.h) to the earliest deadline that is not after `limitMs` and runs that one expiry on
// the calling thread. When there is none, moves the clock to `limitMs` and returns false.
bool OsAdvanceManualClock(uint64_t limitMs);

// Makes the timer thread read the clock anew, after it was switched back from manual.
void OsWakeTimerThread();
