// Is the stack's console-print hook while it lives, and keeps what the console printed.
#pragma once

#include <string>

class ConsoleCapture {
 public:
  ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  ~ConsoleCapture();

  const std::string& Text() const;
  void Clear();
};
