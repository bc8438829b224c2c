// A console phone on one line. It signals, but carries no sound.
//
// Each feature brings its callbacks and its commands; main.cpp lists the features.
#pragma once

#include <ucsip/ucsip.h>

#include <span>
#include <string>
#include <string_view>

constexpr uint32_t kLine = 0;
// Where the line's password comes from.
constexpr char kPasswordVariable[] = "PHONE_PASSWORD";

struct Command {
  const char* name;
  const char* argument;  // Its name in the help; empty when the command takes none.
  const char* help;
  uint32_t (*run)(const std::string& argument);  // Returns a SipResult.
};

constexpr int kNothingDue = -1;

struct Feature {
  void (*fillCallbacks)(SipCallFnS& callbacks);
  std::span<const Command> commands;
  const char* events;  // For the help.
  // Begins to end what the feature has running, and tells whether that is done. Both may be null.
  void (*windDown)();
  bool (*isIdle)();
  // Does what has come due, and returns the milliseconds until more will, or kNothingDue. May be null.
  int (*runDue)();
};

extern const Feature kCallFeature;
extern const Feature kLineFeature;
extern const Feature kPresenceFeature;
extern const Feature kTransferFeature;

// Prints one event as a line of its own. Returns 0, which is what a callback answers.
uint32_t Say(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints "error COMMAND failed: WHY" for a SipResult. Returns 0.
uint32_t SayFailure(const char* command, uint32_t result);

// "ADDRESS:PORT", with an IPv6 address in brackets (RFC 3986 section 3.2.2).
inline std::string HostPort(std::string_view address, uint16_t port) {
  const std::string host(address);
  return (address.find(':') != std::string_view::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Cuts the text to fit.
inline void Copy(std::span<char> field, std::string_view text) {
  field[text.copy(field.data(), field.size() - 1)] = '\0';
}
