/*
 * Keeps each shared string in one allocated block, a header followed by its bytes, with an atomic
 * reference count. Create returns the first reference, copy adds one and release drops one; the
 * release that ends the count frees the block through the owner kept in the header. The other
 * functions check the header's cookie through IsLive before they touch a string. Only the count is
 * atomic, so threads that change the bytes, pointer or length must coordinate themselves.
 */
#include "base/ref_string.h"

#include <atomic>
#include <cstring>
#include <new>

#include "base/log.h"

// The bytes follow in the same block.
struct SipRefString {
  uint32_t ulLength;
  char* pcData;
  uint32_t ulRefStrCookie;
  std::atomic<uint32_t> ulNoOfRef;
  SipMemCp* pstOwner;
};

namespace {

constexpr uint32_t kLogFileId = 103;
constexpr uint32_t kRefStringCookie = 0x0BADCAFE;

// Whether the handle names a live string. A foreign one is logged under the caller's name for it.
bool IsLive(const SipRefString* string, const char* function, const char* handleName) {
  // Null is an ordinary input and fails without a log entry.
  if (string == nullptr) return false;
  if (string->ulRefStrCookie == kRefStringCookie) return true;
  SIP_STACK_LOG_AS(kLogFileId, function, SipComponent::Base, kSipNoContext, Error, kSipLogCookieMismatch,
                   "%s=%p, ulRefStrCookie = %u", handleName, static_cast<const void*>(string), string->ulRefStrCookie);
  return false;
}

}  // namespace

uint32_t SipSmCreateRefString(SipMemCp* memCp, uint32_t length, const void* data, SipRefString*& out) {
  out = nullptr;
  // The limit also keeps header size plus length within 32 bits.
  if (memCp == nullptr || length > kSipMaxRefStringLength) return kSipFailure;
  char* block = SipMmNew<char>(memCp, static_cast<uint32_t>(sizeof(SipRefString)) + length);
  if (block == nullptr) return kSipFailure;

  char* bytes = length != 0 ? block + sizeof(SipRefString) : nullptr;
  if (bytes != nullptr && data != nullptr) std::memcpy(bytes, data, length);
  // Constructs the header only, so the bytes copied just before stay intact.
  out = new (block) SipRefString{length, bytes, kRefStringCookie, 1, memCp};
  return kSipOk;
}

uint32_t SipSmCopyRefString(SipRefString* string, SipRefString*& out) {
  out = nullptr;
  if (!IsLive(string, __func__, "pstRefStr")) return kSipFailure;
  uint32_t count = string->ulNoOfRef.load(std::memory_order_relaxed);
  do {
    // A count of 0 must not be revived, and one more than UINT32_MAX would wrap to 0. A failed
    // exchange reloads the count, so both checks run again.
    if (count == 0 || count == UINT32_MAX) {
      SIP_BASE_LOG(Error, kSipLogBadArgument);
      return kSipFailure;
    }
  } while (!string->ulNoOfRef.compare_exchange_weak(count, count + 1, std::memory_order_relaxed));
  out = string;
  return kSipOk;
}

void SipSmReleaseRefString(SipRefString*& string) {
  if (!IsLive(string, __func__, "pstRefStrHdl")) return;
  if (string->pstOwner == nullptr || string->ulNoOfRef.load(std::memory_order_relaxed) == 0) {
    SIP_BASE_LOG(Error, kSipLogBadArgument);
    return;
  }
  SipRefString* released = std::exchange(string, nullptr);
  // fetch_sub returns the count before the drop: of two holders releasing at once, one gets 2 and
  // leaves, the other gets 1 and frees.
  if (released->ulNoOfRef.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  released->ulRefStrCookie = 0;
  released->pstOwner->fnFree(released);
}

char* SipSmGetDataFromRefString(const SipRefString* string) {
  return IsLive(string, __func__, "hdlRefStr") ? string->pcData : nullptr;
}

uint32_t SipSmGetLenFromRefString(const SipRefString* string) {
  return IsLive(string, __func__, "hdlRefStr") ? string->ulLength : 0;
}

std::string_view SipSmViewRefString(const SipRefString* string) {
  if (!IsLive(string, __func__, "hdlRefStr")) return {};
  return {string->pcData, string->ulLength};
}

uint32_t SipSmSetLenToRefString(SipRefString* string, uint32_t length) {
  if (!IsLive(string, __func__, "hdlRefStr")) return kSipFailure;
  string->ulLength = length;
  return kSipOk;
}

// Swaps the pointer alone: the length stays, and release frees only the string's own block, never
// `data`.
uint32_t SipSmSetDataToRefString(SipRefString* string, char* data) {
  if (!IsLive(string, __func__, "hdlRefStr")) return kSipFailure;
  string->pcData = data;
  return kSipOk;
}

uint32_t SipSmFillDataToRefString(SipRefString* string, const void* data, uint32_t offset, uint32_t count) {
  if (data == nullptr || count == 0 || !IsLive(string, __func__, "pstRefStr")) return kSipFailure;
  // Summed in 64 bits: offset 0xFFFFFFFF plus count 2 would wrap to 1 in 32.
  if (uint64_t{offset} + count > string->ulLength) return kSipFailure;
  std::memmove(string->pcData + offset, data, count);
  return kSipOk;
}
