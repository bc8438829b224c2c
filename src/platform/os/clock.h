// Time. Timers and the uptime follow one monotonic clock, which a test can take over and move by hand.
#pragma once

#include <cstdint>

uint64_t OsMonotonicMs();

// Whole seconds of the monotonic clock.
uint32_t ZELM_GetSysRunTimeSec();

// Seconds since 1970, UTC.
uint64_t ZELM_GetSystemTime();

// Sleeps in real time, whichever clock drives the timers.
void ZELM_SleepMs(uint32_t milliseconds);

// Milliseconds of real, monotonic time, which a test that takes over the timers' clock does not stop.
uint64_t OsRealMs();

// Stops the monotonic clock where it stands, or lets it run on from where it was moved to. It never goes back.
// While it stands, only OsAdvanceManualClock (timer.h) moves it.
void OsSetManualClock(bool manual);
bool OsIsManualClock();
void OsMoveManualClockTo(uint64_t monotonicMs);
