// Memory and string primitives that know their destination's size and never write outside it.
#pragma once

#include <cstddef>

// Return 0, EINVAL for a null pointer, or ERANGE when the destination is too small. A refused call writes nothing.
int kiv_memset_s(void* destination, size_t destinationSize, int value, size_t count);
int kiv_memcpy_s(void* destination, size_t destinationSize, const void* source, size_t count);
int kiv_memmove_s(void* destination, size_t destinationSize, const void* source, size_t count);

// Returns the length written, or -1 with an empty destination when the text does not fit.
int kiv_sprintf_s(char* destination, size_t destinationSize, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

int ZELM_MemCmp(const void* a, const void* b, size_t count);

// Zeroes a secret in a way that the optimiser keeps.
void OsWipe(void* secret, size_t size);
