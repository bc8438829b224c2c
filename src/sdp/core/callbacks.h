// The library makes no system call: memory, copying and printing all come through these callbacks.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

using SdpPrintFn = void (*)(const char* format, ...);
using SdpAllocFn = void* (*)(size_t size);  // Aligned as malloc's.
using SdpFreeFn = void (*)(void* memory);
using SdpCopyFn = int (*)(void* dest, size_t destSize, const void* source, size_t count);  // 0 on success.
using SdpFillFn = int (*)(void* dest, size_t destSize, int value, size_t count);

struct SdpCallbacks {
  SdpPrintFn pfnPrint = nullptr;        // Optional; reports a failed decode.
  SdpAllocFn pfnSecondAlloc = nullptr;  // The second pair must be given but is never called.
  SdpFreeFn pfnSecondFree = nullptr;
  SdpAllocFn pfnAlloc = nullptr;
  SdpFreeFn pfnFree = nullptr;
  SdpCopyFn pfnCopy = nullptr;
  SdpFillFn pfnFill = nullptr;

  template <class T>
  T* NewZeroed(size_t size = sizeof(T)) const {
    void* memory = pfnAlloc(size);
    if (memory != nullptr) pfnFill(memory, size, 0, size);
    return static_cast<T*>(memory);
  }

  // A record whose members are constructed, such as atomics, on memory that the callbacks give: value-initialised, so
  // that it starts as zero-filled memory does. Release takes it back, as it has nothing to destroy.
  template <class T>
  T* NewRecord() const {
    static_assert(std::is_trivially_destructible_v<T>);
    void* memory = pfnAlloc(sizeof(T));
    return memory != nullptr ? new (memory) T() : nullptr;
  }

  void Release(void* memory) const {
    if (memory != nullptr) pfnFree(memory);
  }
};
