#include "support/console_capture.h"

#include <cstdarg>
#include <cstdio>

#include "base/hooks.h"

namespace {

// The hook is a plain function, so what it prints goes here.
std::string printed;

[[gnu::format(printf, 1, 2)]] void Print(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char line[512];
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  printed += line;
}

}  // namespace

ConsoleCapture::ConsoleCapture() {
  printed.clear();
  SipLmRegConsolePrintFn(Print);
}

ConsoleCapture::~ConsoleCapture() { SipLmRegConsolePrintFn(nullptr); }

const std::string& ConsoleCapture::Text() const { return printed; }

void ConsoleCapture::Clear() { printed.clear(); }
