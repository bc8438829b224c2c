// Starts and stops the socket component, and runs the tick thread that drives it. Host's thread only.
#pragma once

#include <cstdint>

// A failure is also posted to the host; the library then runs without sockets.
uint32_t ZANT_Init();
void ZANT_DeInit();

// Joins the tick thread, after which no callback of the component runs by itself.
void ZANT_StopTickTask();

// From 1 to 9, the ms between data steps while a link has work counted in ticks; any other value gives the usual 10.
uint32_t ZANT_SetZANTTICKTIME(uint32_t milliseconds);

// The component's log and statistics outputs. They run on any thread.
[[gnu::format(printf, 3, 4)]] void zantDebugSendAdapter(uint32_t level, uint32_t reserved, const char* format, ...);
void zantSocketStatistic(uint32_t kind, uint32_t linkId, uint32_t count);
