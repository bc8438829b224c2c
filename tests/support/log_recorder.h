// Is the host's log function while it lives. With UCSIP_TEST_LOG=<level> in the environment it also prints the records
// up to that level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct LogRecord {
  std::string module;
  uint32_t level = 0;
  std::string function;
  std::string text;
};

class LogRecorder {
 public:
  LogRecorder();
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;
  ~LogRecorder();

  std::vector<LogRecord> Records() const;
  // How many records hold the text.
  size_t Count(std::string_view text) const;
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  void Clear();
  // The library has no log function between these, as for a host that registers none.
  static void Pause();
  static void Resume();
};
