// The result codes that every layer of the stack shares. Each layer adds codes of its own.
#pragma once

#include <cstdint>

#include "platform/util/result.h"

constexpr uint32_t kSipOk = kOk;
constexpr uint32_t kSipFailure = kFailed;
constexpr uint32_t kSipNoMemory = 2;
constexpr uint32_t kSipBadArgument = 8;

// An absent index, id or optional number.
constexpr uint32_t kSipNullU32 = 0xFFFFFFFF;
