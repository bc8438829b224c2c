#include "base/random_batch.h"

#include <array>
#include <cstring>

#include "platform/crypto/random.h"
#include "platform/os/thread.h"
#include "platform/util/result.h"

namespace {

constexpr size_t kBatchBytes = 256;

struct Batch {
  std::array<uint8_t, kBatchBytes> aucBytes;
  size_t ulUsed = kBatchBytes;  // All used: the first draw fills it.
};

thread_local Batch tBatch;

// A child of fork has only the thread that forked, which must not hand out again what its parent still holds.
void ForgetBatch() { tBatch = Batch{}; }

uint32_t Refill(Batch& batch) {
  // Set before any batch holds bytes, so that no fork can come between.
  [[maybe_unused]] static const uint32_t forgetsInChild = OsOnChildOfFork(ForgetBatch);
  if (const uint32_t result = CRYPT_random(batch.aucBytes.data(), kBatchBytes); result != kOk) return result;
  batch.ulUsed = 0;
  return kOk;
}

}  // namespace

uint32_t SipRandomBytes(void* bytes, size_t count) {
  if (count > kBatchBytes) return CRYPT_random(bytes, count);
  Batch& batch = tBatch;
  if (kBatchBytes - batch.ulUsed < count) {
    if (const uint32_t result = Refill(batch); result != kOk) return result;
  }
  uint8_t* const taken = batch.aucBytes.data() + batch.ulUsed;
  std::memcpy(bytes, taken, count);
  std::memset(taken, 0, count);  // Handed out once; no copy stays behind.
  batch.ulUsed += count;
  return kOk;
}
