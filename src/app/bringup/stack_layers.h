// Starts the layers of the stack from the bottom up and joins them, and takes them down again.
#pragma once

#include <ucsip/config.h>

#include <cstdint>

// Returns 0, or the code that names the failing layer, with the layers below it taken down again.
uint32_t SipcStackCfgInit(const SipInitCfg& config);
void SipcStackCfgDeInit();

// Passes on the result of one call of a start-up, and logs it when it is a failure.
uint32_t sipcfgCheck(uint32_t result, const char* step, const char* caller = __builtin_FUNCTION());
