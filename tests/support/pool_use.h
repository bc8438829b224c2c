// How much of each pool of the running library is taken.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// By the pool's name. Pools of which nothing is taken are left out.
using PoolUse = std::map<std::string, uint32_t>;

PoolUse PoolsInUse();
