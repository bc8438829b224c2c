// The memory of the SDP library: every pool of a body starts with a block of the initial size and takes most of its
// blocks at that size, so blocks of that size come from a fixed store and go back to it, and only the rest reach the
// heap. A body takes a dozen blocks and gives them all back a moment later, more than the heap's per-thread cache
// holds for one size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

constexpr uint32_t kSdpPoolInitialSize = 256;

// Aligned as malloc's; null when memory has run out. Safe from any thread.
void* SdpMemAlloc(size_t size);
// Takes what SdpMemAlloc gave, and null.
void SdpMemFree(void* memory);

}  // namespace media
