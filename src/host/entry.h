// What an exported function needs on its way in from the host.
#pragma once

#include <ucsip/api.h>

#include <exception>

// Keeps exceptions from crossing the C interface. Only the standard containers throw, when memory runs out:
//   uint32_t SIP_Example(uint32_t ulLineId) try {
//     ...
//   } HOST_CATCH
#define HOST_CATCH_WITH(...)      \
  catch (const std::exception&) { \
    return __VA_ARGS__;           \
  }
#define HOST_CATCH HOST_CATCH_WITH(SIP_E_ERR_NO_MEMORY)

// Warns when entries overlap. It is no lock: the work goes on, and a nested entry clears the flag for its caller too.
class HostEntryFlag {
 public:
  explicit HostEntryFlag(const char* function);
  HostEntryFlag(const HostEntryFlag&) = delete;
  HostEntryFlag& operator=(const HostEntryFlag&) = delete;
  ~HostEntryFlag();
};

#define SIP_D_MULTIINS_CHECK_AND_LOCK const HostEntryFlag hostEntryFlag(__func__)
