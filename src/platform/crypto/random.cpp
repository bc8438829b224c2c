/*
 * Draws from OpenSSL's default library context and maps its status to ours.
 */
#include "platform/crypto/random.h"

#include <openssl/rand.h>

#include "platform/util/result.h"

uint32_t CRYPT_random(void* bytes, size_t count) {
  return RAND_bytes_ex(nullptr, static_cast<unsigned char*>(bytes), count, 0) == 1 ? kOk : kFailed;
}
