/*
 * Checks sizes and pointers around the C library's memory and formatting calls, and reports a
 * refusal through the return value.
 */
#include "platform/os/bounded.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

int kiv_memset_s(void* destination, size_t destinationSize, int value, size_t count) {
  if (destination == nullptr) return EINVAL;
  if (count > destinationSize) return ERANGE;
  std::memset(destination, value, count);
  return 0;
}

int kiv_memmove_s(void* destination, size_t destinationSize, const void* source, size_t count) {
  if (destination == nullptr || source == nullptr) return EINVAL;
  if (count > destinationSize) return ERANGE;
  std::memmove(destination, source, count);
  return 0;
}

int kiv_memcpy_s(void* destination, size_t destinationSize, const void* source, size_t count) {
  // Goes through memmove, so the two ranges may overlap here as well.
  return kiv_memmove_s(destination, destinationSize, source, count);
}

int kiv_sprintf_s(char* destination, size_t destinationSize, const char* format, ...) {
  if (destination == nullptr || destinationSize == 0) return -1;
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(destination, destinationSize, format, arguments);
  va_end(arguments);
  // vsnprintf returns the length that the whole text needs, without its terminator: in 8 bytes a
  // length of 7 fits, and 8 does not.
  if (length >= 0 && static_cast<size_t>(length) < destinationSize) return length;
  destination[0] = '\0';
  return -1;
}

// For a count of 0 the pointers are not passed on, since memcmp wants valid ones even then.
int ZELM_MemCmp(const void* a, const void* b, size_t count) { return count == 0 ? 0 : std::memcmp(a, b, count); }

void OsWipe(void* secret, size_t size) {
  if (secret != nullptr) explicit_bzero(secret, size);
}
