// The stack's soft-configuration parameters that the application sets.
#pragma once

#include <cstdint>

// The values of the bring-up.
uint32_t SipLmSetSoftConfigParaAdaptor();

uint32_t SipLmSetSessionTimerLenient(uint32_t value);
uint32_t SipLmSetStrictCheckCSEQ(uint32_t value);
