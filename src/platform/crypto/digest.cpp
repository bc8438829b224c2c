/*
 * Hashes the bytes in one OpenSSL call; the array fits the output exactly.
 */
#include "platform/crypto/digest.h"

#include <openssl/evp.h>

std::optional<Sha256Digest> KIV_CRYPT_digest(std::string_view bytes) {
  Sha256Digest digest;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, EVP_sha256(), nullptr) != 1) return std::nullopt;
  return digest;
}
