// Starts the library, then serves its queue and the console on one thread until it is time to quit.

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "digest.h"
#include "options.h"
#include "phone.h"
#include "queue.h"
#include "wait.h"

namespace {

// In the order in which they wind down.
const Feature* const kFeatures[] = {&kCallFeature, &kTransferFeature, &kPresenceFeature, &kLineFeature};

constexpr std::chrono::seconds kWindDownLimit(4);
constexpr int kWindDownWaitMs = 100;
constexpr int kExitUsage = 2;

void PrintHelp() {
  PrintUsage();
  std::puts("\nCommands, one a line on standard input:");
  for (const Feature* feature : kFeatures) {
    for (const Command& command : feature->commands) {
      std::printf("  %-25s%s\n", (std::string(command.name) + " " + command.argument).c_str(), command.help);
    }
  }
  std::printf("  %-25s%s\n", "quit",
              "hangs up, ends subscriptions, unregisters and exits; so do Ctrl-C and the end of input");
  std::puts("\nEvents, one a line on standard output:\n  ready, error TEXT");
  for (const Feature* feature : kFeatures) std::printf("  %s\n", feature->events);
}

// Called from every thread of the library.
__attribute__((format(printf, 6, 7))) void Log(const char* module, uint32_t level, const char* function, const char*,
                                               uint32_t, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  flockfile(stderr);
  std::fprintf(stderr, "[%s %u %s] ", module, level, function);
  std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  funlockfile(stderr);
  va_end(arguments);
}

void RegisterCallbacks() {
  SipCallFnS callbacks{};
  FillQueueCallbacks(callbacks);
  FillDigestCallbacks(callbacks);
  for (const Feature* feature : kFeatures) feature->fillCallbacks(callbacks);
  SIP_RegSipCallFnS(&callbacks);
  if (options.verbose) SIP_RegistLogFun(Log);
}

// Returns what went wrong, or an empty text.
std::string StartLibrary() {
  for (const std::string* file : {&options.caFile, &options.certificateFile, &options.keyFile}) {
    if (!file->empty() && access(file->c_str(), R_OK) != 0) return "cannot read " + *file;
  }
  RegisterCallbacks();
  const auto config = std::make_unique<SipInitCfg>();
  Configure(*config);
  if (SIP_CheckPortCanBind(&config->stLocalAddrCfg) == 0) {
    return "cannot listen on port " + std::to_string(options.listen.usPort) +
           ": it is busy, or the address is not ours";
  }
  if (SIP_Init(config.get()) != SIP_E_OK) return "the library did not start; --verbose shows why";

  // SIP_Init resets these.
  if (!options.caFile.empty()) SIP_SetTlsRootCert(options.caFile.c_str());
  if (!options.certificateFile.empty()) {
    SIP_SetTlsServerCert(options.certificateFile.c_str());
    SIP_SetTlsServerKeyCert(options.keyFile.c_str());
  }
  SIP_SetSrtpEncryptType(options.srtp);
  if (options.tickMs != 0) SIP_SetZANTTICKTIME(options.tickMs);
  return {};
}

const Command* FindCommand(const std::string& name) {
  for (const Feature* feature : kFeatures) {
    for (const Command& command : feature->commands) {
      if (name == command.name) return &command;
    }
  }
  return nullptr;
}

// Returns false for "quit".
bool RunCommand(const std::string& line) {
  std::string name;
  std::string argument;
  std::getline(std::istringstream(line) >> name >> std::ws, argument);
  if (name.empty() || name == "quit") return name.empty();

  const Command* command = FindCommand(name);
  if (command == nullptr) {
    Say("error unknown command %s", name.c_str());
  } else if (*command->argument != '\0' && argument.empty()) {
    Say("error %s needs %s", command->name, command->argument);
  } else if (const uint32_t result = command->run(argument); result != SIP_E_OK) {
    SayFailure(command->name, result);
  }
  return true;
}

// Runs the whole lines that have come. Returns false when it is time to quit.
bool ReadCommands(std::string& unread) {
  char buffer[BUFSIZ];
  const ssize_t length = read(STDIN_FILENO, buffer, sizeof buffer);
  if (length <= 0) return false;
  unread.append(buffer, length);
  for (size_t end; (end = unread.find('\n')) != std::string::npos; unread.erase(0, end + 1)) {
    if (!RunCommand(unread.substr(0, end))) return false;
  }
  return true;
}

// What the servers will ask for and the options leave out, said before anything is sent.
void WarnOfMissingSettings() {
  if (options.servers.empty()) return;
  if (std::getenv(kPasswordVariable) == nullptr) {
    std::fprintf(stderr, "phone: %s is not set, so the servers' challenges are answered with an empty password\n",
                 kPasswordVariable);
  }
  if (options.transport == SIP_E_TRANSPORT_TLS && options.caFile.empty()) {
    std::fputs("phone: TLS to a server needs --ca FILE, the root certificates that its certificate must lead to\n",
               stderr);
  }
}

// Comes before the library starts, so that its threads inherit the mask.
int CatchSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  return signalfd(-1, &signals, SFD_CLOEXEC);
}

// Returns the milliseconds until the soonest that is due next, or kNothingDue.
int RunDue() {
  int soonest = kNothingDue;
  for (const Feature* feature : kFeatures) {
    const int next = feature->runDue != nullptr ? feature->runDue() : kNothingDue;
    if (next != kNothingDue && (soonest == kNothingDue || next < soonest)) soonest = next;
  }
  return soonest;
}

// Sleeps until the library, the console or a signal has something, or until a feature has something due.
void Serve(Waiter& waiter) {
  for (std::string unread;;) {
    const Ready ready = waiter.Wait(RunDue());
    if (ready.queue) HandBackQueued();
    if ((ready.input && !ReadCommands(unread)) || ready.interrupt) return;
  }
}

// SIP_DeInit tells no peer, so each feature first gets a little time to do that.
void WindDown(const Feature& feature, Waiter& waiter) {
  if (feature.windDown == nullptr) return;
  feature.windDown();
  const auto limit = std::chrono::steady_clock::now() + kWindDownLimit;
  while (!feature.isIdle() && std::chrono::steady_clock::now() < limit) {
    waiter.Wait(kWindDownWaitMs);
    HandBackQueued();
  }
}

}  // namespace

uint32_t Say(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::putchar('\n');
  return SIP_E_OK;
}

int main(int argc, char** argv) {
  std::setvbuf(stderr, nullptr, _IOLBF, 0);  // A log record does not break into an event's line.
  if (const std::string fault = ReadOptions({argv + 1, argv + argc}); !fault.empty()) {
    std::fprintf(stderr, "phone: %s\nTry 'phone --help'.\n", fault.c_str());
    return kExitUsage;
  }
  if (options.help) {
    PrintHelp();
    return EXIT_SUCCESS;
  }
  WarnOfMissingSettings();
  Waiter waiter(QueueDescriptor(), STDIN_FILENO, CatchSignals());
  if (!waiter.Usable()) {
    std::fprintf(stderr, "phone: cannot wait for events: %s\n", std::strerror(errno));
    return EXIT_FAILURE;
  }
  if (const std::string fault = StartLibrary(); !fault.empty()) {
    std::fprintf(stderr, "phone: %s\n", fault.c_str());
    return EXIT_FAILURE;
  }
  Say("ready");
  if (!options.servers.empty()) RunCommand("register");
  Serve(waiter);
  waiter.WatchQueueOnly();
  for (const Feature* feature : kFeatures) WindDown(*feature, waiter);
  SIP_DeInit();
  return EXIT_SUCCESS;
}
