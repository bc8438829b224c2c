// The result codes that every layer of the stack shares. Each layer adds codes of its own.
#pragma once

#include <cstdint>

constexpr uint32_t kSipOk = 0;
constexpr uint32_t kSipFailure = 1;
constexpr uint32_t kSipNoMemory = 2;
constexpr uint32_t kSipBadArgument = 8;

// An absent index, id or optional number.
constexpr uint32_t kSipNullU32 = 0xFFFFFFFF;
