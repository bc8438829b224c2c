#include "host/callbacks.h"

#include <cstddef>
#include <mutex>

namespace {

constexpr size_t kSlotCount = 127;
constexpr size_t kPostMessageSlot = 90;
constexpr size_t kPublishFailedSlot = 93;
static_assert(sizeof(SipCallFnS) == kSlotCount * sizeof(SipUnusedFn));
static_assert(offsetof(SipCallFnS, pfnPostMessage) == kPostMessageSlot * sizeof(SipUnusedFn));
static_assert(offsetof(SipCallFnS, pfnPublishFailed) == kPublishFailedSlot * sizeof(SipUnusedFn));

std::mutex tableMutex;
SipCallFnS table;

}  // namespace

HostTableReader::HostTableReader() { tableMutex.lock(); }

HostTableReader::~HostTableReader() { tableMutex.unlock(); }

const SipCallFnS& HostTableReader::Table() const { return table; }

uint32_t SIP_RegSipCallFnS(const SipCallFnS* pstCallFnS) {
  if (pstCallFnS == nullptr) return SIP_E_ERR_PARAM;
  const std::lock_guard lock(tableMutex);
  table = *pstCallFnS;
  return kOk;
}
