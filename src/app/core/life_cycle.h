// Whether the library runs, for the exported functions that need it to:
//
//   uint32_t SIP_Example(uint32_t ulLineId) try {
//     APP_ENTRY;
//     ...
//   } HOST_CATCH
#pragma once

#include "host/entry.h"

// Marks a call from the host as under way. A SIP_DeInit from inside a callback cannot pull the stack from under the
// calls below it, so it takes effect when the outermost of these ends.
class SipAppEntry {
 public:
  SipAppEntry();
  SipAppEntry(const SipAppEntry&) = delete;
  SipAppEntry& operator=(const SipAppEntry&) = delete;
  ~SipAppEntry();

  bool IsRunning() const;
};

// Returns the given value from the export while the library is stopped.
#define APP_ENTRY_OR(...)     \
  const SipAppEntry appEntry; \
  if (!appEntry.IsRunning()) return __VA_ARGS__
#define APP_ENTRY APP_ENTRY_OR(SIP_E_ERR_PARAM)
