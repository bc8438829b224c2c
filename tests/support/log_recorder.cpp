#include "support/log_recorder.h"

#include <ucsip/log.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/util/text.h"

namespace {

std::mutex recordsMutex;
std::vector<LogRecord> records;

bool IsPrinted(uint32_t level) {
  static const char* const setting = std::getenv("UCSIP_TEST_LOG");
  return setting != nullptr && level <= std::strtoul(setting, nullptr, 10);
}

__attribute__((format(printf, 6, 7))) void Record(const char* module, uint32_t level, const char* function,
                                                  const char* file, uint32_t line, const char* format, ...) {
  char* formatted = nullptr;
  va_list arguments;
  va_start(arguments, format);
  const int length = vasprintf(&formatted, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  const std::unique_ptr<char, decltype(&std::free)> text(formatted, &std::free);  // Freed even when the record throws.

  const std::lock_guard lock(recordsMutex);
  if (IsPrinted(level)) std::fprintf(stderr, "%u %s %s:%u %s: %s\n", level, module, file, line, function, text.get());
  records.push_back({module, level, function, text.get()});
}

}  // namespace

LogRecorder::LogRecorder() {
  Clear();
  SIP_RegistLogFun(Record);
}

LogRecorder::~LogRecorder() { Pause(); }

void LogRecorder::Pause() { SIP_RegistLogFun(nullptr); }

void LogRecorder::Resume() { SIP_RegistLogFun(Record); }

std::vector<LogRecord> LogRecorder::Records() const {
  const std::lock_guard lock(recordsMutex);
  return records;
}

size_t LogRecorder::Count(std::string_view text) const {
  const std::lock_guard lock(recordsMutex);
  return std::count_if(records.begin(), records.end(), [&](const auto& one) { return ContainsText(one.text, text); });
}

void LogRecorder::Clear() {
  const std::lock_guard lock(recordsMutex);
  records.clear();
}
