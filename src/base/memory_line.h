// How much memory a processor reads into its cache at once. A table that is read for every line of a message keeps
// each row within one such line, since these tables are seldom still in a cache when a message comes in.
#pragma once

#include <cstddef>

constexpr size_t kSipMemoryLineSize = 64;
