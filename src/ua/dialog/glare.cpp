#include "ua/dialog/glare.h"

#include "base/random_batch.h"

namespace {

struct GlareWait {
  uint32_t ulShortestMs;
  uint32_t ulLongestMs;
};
constexpr uint32_t kGlareStepMs = 10;
constexpr GlareWait kCallIdOwnerWait = {2100, 4000};
constexpr GlareWait kOtherSideWait = {kGlareStepMs, 2000};

}  // namespace

uint32_t SipUaGlareWaitMs(ua::CallerType caller) {
  const GlareWait wait = caller == ua::CallerType::Local ? kCallIdOwnerWait : kOtherSideWait;
  const uint32_t steps = (wait.ulLongestMs - wait.ulShortestMs) / kGlareStepMs + 1;
  uint32_t drawn = 0;
  // A generator that fails leaves the shortest wait, which still keeps the two sides apart.
  if (SipRandomBytes(&drawn, sizeof drawn) != 0) drawn = 0;
  return wait.ulShortestMs + drawn % steps * kGlareStepMs;
}
