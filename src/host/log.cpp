#include "host/log.h"

#include <atomic>

namespace {

void DiscardRecord(const char*, uint32_t, const char*, const char*, uint32_t, const char*, ...) {}

// Not SipLogFn: a template argument cannot carry its format attribute.
std::atomic<void (*)(const char*, uint32_t, const char*, const char*, uint32_t, const char*, ...)> logFunction{
    DiscardRecord};

}  // namespace

SipLogFn HostLogFunction() { return logFunction.load(std::memory_order_acquire); }

bool HostLogEnabled() { return HostLogFunction() != DiscardRecord; }

uint32_t SIP_RegistLogFun(SipLogFn pfnLog) {
  logFunction.store(pfnLog != nullptr ? pfnLog : DiscardRecord, std::memory_order_release);
  return pfnLog != nullptr;
}
