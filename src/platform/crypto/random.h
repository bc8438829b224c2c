// Random bytes fit for keys, from OpenSSL's generator, which seeds itself.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns 0, or 1 when the generator fails; the bytes must not be used then.
[[nodiscard]] uint32_t CRYPT_random(void* bytes, size_t count);
