// Random bytes from the crypto library's generator, taken from a batch that each thread refills as it runs out. A draw
// from the generator costs about as much for a few bytes as for a batch, and a call needs several small draws.
// A child of fork starts with an empty batch. Not for keys: the rest of a batch waits in memory until it is drawn.
// Keys come straight from CRYPT_random.
#pragma once

#include <cstddef>
#include <cstdint>

// Returns 0, or 1 when the generator fails; the bytes must not be used then. Any thread may call it.
[[nodiscard]] uint32_t SipRandomBytes(void* bytes, size_t count);
