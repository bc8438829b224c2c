#include "base/random_batch.h"

#include <array>
#include <cstring>

#include "platform/crypto/random.h"
#include "platform/util/result.h"

namespace {

constexpr size_t kBatchBytes = 256;

struct Batch {
  std::array<uint8_t, kBatchBytes> aucBytes;
  size_t ulUsed = kBatchBytes;  // All used: the first draw fills it.
};

thread_local Batch tBatch;

}  // namespace

uint32_t SipRandomBytes(void* bytes, size_t count) {
  if (count > kBatchBytes) return CRYPT_random(bytes, count);
  Batch& batch = tBatch;
  if (kBatchBytes - batch.ulUsed < count) {
    if (const uint32_t result = CRYPT_random(batch.aucBytes.data(), kBatchBytes); result != kOk) return result;
    batch.ulUsed = 0;
  }
  uint8_t* const taken = batch.aucBytes.data() + batch.ulUsed;
  std::memcpy(bytes, taken, count);
  std::memset(taken, 0, count);  // Handed out once; no copy stays behind.
  batch.ulUsed += count;
  return kOk;
}
