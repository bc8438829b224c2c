/*
 * Keeps one last error per thread and empties OpenSSL's queue whenever it changes, so that no
 * later failure picks up an old reason.
 */
#include <openssl/err.h>

#include "platform/tls/handles.h"

namespace tls {
namespace {

thread_local int32_t lastError = kNoError;

}  // namespace

int32_t LastError() { return lastError; }

bool Fail(int32_t error) {
  ERR_clear_error();
  lastError = error;
  return false;
}

// The reason is read before Fail empties the queue.
bool FailWithReason() { return Fail(kErrorReasonBase + ERR_GET_REASON(ERR_peek_error())); }

void ClearErrors() {
  ERR_clear_error();
  lastError = kNoError;
}

}  // namespace tls
