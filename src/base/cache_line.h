// How much memory a processor brings into its cache at once. A table that is read for every line of a message keeps
// each row within one cache line, since such a table is seldom still cached when a message comes in.
#pragma once

#include <cstddef>

constexpr size_t kSipCacheLineSize = 64;
