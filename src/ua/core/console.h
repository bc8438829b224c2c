// The user agent's commands of the soft-debug console (base/console.h).
#pragma once

#include <cstdint>

struct SipUaDbgParams {
  uint16_t usUaCxtId;
  uint32_t ulSubject;  // The index of a block or entry, or the state to count.
  uint32_t ulType;     // Of the subscriptions to count.
};

// Commands 50 to 77; any other prints the stack's help.
uint32_t SipUaDbgCmdProc(uint32_t command, const SipUaDbgParams* params);
