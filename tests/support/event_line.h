// The host's events as tests record them: a name and its arguments on one line, separated by spaces.
#pragma once

#include <cstdint>
#include <string>

inline std::string Word(uint32_t number) { return std::to_string(number); }
inline std::string Word(const char* text) { return text; }

template <typename... Words>
std::string EventLine(std::string name, Words... words) {
  return (name + ... + (" " + Word(words)));
}
