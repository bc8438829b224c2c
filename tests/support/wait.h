// Waiting in real time for another thread or process, with a limit generous enough for a loaded machine.
#pragma once

#include <chrono>
#include <functional>

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kPatience = 30s;

// Tries `condition` every millisecond. Returns false when the limit ran out.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience);
