#include "transport/dispatcher/service_marks.h"

#include <array>
#include <atomic>

#include "platform/util/result.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/servers.h"

namespace {

// A socket whose mark was overwritten by another that shares its slot is only set again.
constexpr size_t kMarkNum = 16;

struct ServiceMark {
  TptDLink stLink;
  uint32_t ulValue = 0;
  uint32_t ulEpoch = 0;  // What gEpoch was when it was set.
  bool bSet = false;
};

std::array<ServiceMark, kMarkNum> gMarks;  // The dispatcher's thread's, under its mutex.
std::atomic<uint32_t> gEpoch;

}  // namespace

namespace tptd {

uint32_t MarkTypeOfService(const TptDLink& link) {
  const uint32_t value = TypeOfService();
  const uint32_t epoch = gEpoch.load(std::memory_order_acquire);
  ServiceMark& mark = gMarks[link.ulLinkId % kMarkNum];
  if (mark.bSet && mark.ulEpoch == epoch && mark.ulValue == value && mark.stLink.IsSameLink(link)) return kSipOk;
  const uint32_t result = SetTypeOfService(link.ulLinkId, value);
  mark = {link, value, epoch, result == kSipOk};
  return result;
}

void ForgetServiceMarks() { gEpoch.fetch_add(1, std::memory_order_release); }

}  // namespace tptd
