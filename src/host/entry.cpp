#include "host/entry.h"

#include <atomic>

#include "host/log.h"

namespace {

std::atomic<bool> entered{false};

}  // namespace

HostEntryFlag::HostEntryFlag(const char* function) {
  if (entered.exchange(true)) {
    HOST_LOG_AS(kAppLogModule, SIP_E_LOG_WARNING, function, "SIP_D_MULTIINS_CHECK_AND_LOCK return");
  }
}

HostEntryFlag::~HostEntryFlag() { entered = false; }
