#include "app/registration/flow_recovery.h"

#include <ucsip/utility.h>

#include <algorithm>
#include <utility>

#include "platform/os/clock.h"

namespace {

// RFC 5626 section 4.5: base-time when every flow has failed, as the line's one flow has, and max-time. A link that
// lived as long as the base time was no failure.
constexpr uint64_t kBaseWaitMs = 30'000;
constexpr uint64_t kLongestWaitMs = 1'800'000;
constexpr uint32_t kMostDoublings = 6;  // The base doubled this often passes the longest wait.

bool IsFlowLink(const SipRegFlow& flow, const SipSvrLink& link) {
  return flow.ulTptConId == link.ulTptConId && flow.ulLinkTimeStamp == link.ulLinkTimeStamp;
}

// Uniformly between half the wait and all of it.
uint32_t Randomised(uint64_t waitMs) {
  const uint64_t half = waitMs / 2;
  return static_cast<uint32_t>(half + SIP_Random() % (waitMs - half + 1));
}

}  // namespace

void SipRegNoteFlow(SipManager& manager) {
  SipRegFlow& flow = manager.stRegisterManager.stFlow;
  const SipSvrLink& link = manager.stSvrLink;
  if (link == SipSvrLink{} || IsFlowLink(flow, link)) return;
  flow.ulTptConId = link.ulTptConId;
  flow.ulLinkTimeStamp = link.ulLinkTimeStamp;
  flow.ullSinceMs = OsMonotonicMs();
}

uint32_t SipRegFlowRecoveryWaitMs(SipManager& manager, const SipSvrLink& lost) {
  SipRegFlow& flow = manager.stRegisterManager.stFlow;
  const uint64_t lived = IsFlowLink(flow, lost) ? OsMonotonicMs() - flow.ullSinceMs : 0;
  flow = {.ulShortLived = flow.ulShortLived};
  if (lived >= kBaseWaitMs) {
    flow.ulShortLived = 0;
    return 0;
  }
  const uint32_t before = std::exchange(flow.ulShortLived, std::min(flow.ulShortLived + 1, kMostDoublings + 1));
  // The first link after one that lived is made at once, as a new one is; the wait begins when that one fails too.
  if (before == 0) return 0;
  return Randomised(std::min(kLongestWaitMs, kBaseWaitMs << (before - 1)));
}
