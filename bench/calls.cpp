// Measures what calls cost the whole library, on loopback. It takes about two minutes.
#include <ucsip/ucsip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <future>
#include <thread>

#include "platform/os/clock.h"
#include "platform/os/timer.h"
#include "support/automatic_host.h"
#include "support/automatic_peer.h"
#include "support/phone.h"
#include "support/process_figures.h"

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;
using std::chrono::steady_clock;

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "bench_calls: %s\n", what);
  std::exit(EXIT_FAILURE);
}

std::chrono::nanoseconds ThreadTime() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// The library's own threads, and what it does on this one. The peer's work on this thread does not count.
class LibraryTime {
 public:
  template <typename Work>
  void Count(Work work) {
    const auto start = ThreadTime();
    work();
    onThisThread_ += ThreadTime() - start;
  }
  Milliseconds Total() const { return ProcessorTime() - ThreadTime() + onThisThread_; }

 private:
  std::chrono::nanoseconds onThisThread_{};
};

void LogNothing(const char*, uint32_t, const char*, const char*, uint32_t, const char*, ...) {}

void ProcessorTimeOfACall() {
  // Each call leaves two transactions for 32 s of the clock, 640 of the 800 at this spacing.
  constexpr size_t kCalls = 1000;
  constexpr uint64_t kSpacingMs = 100;
  LibraryRig library;
  AutomaticHost host(library);
  AutomaticPeer peer(library);
  SIP_RegistLogFun(LogNothing);
  Require(library.Start() == SIP_E_OK, "the library did not start");
  SIP_SetZANTTICKTIME(1);

  LibraryTime time;
  const auto runUntil = [&](auto condition) {
    const auto step = [&] {
      if (library.host.QueuedCount() != 0) time.Count([&] { library.host.Pump(); });
      return peer.React(), condition();
    };
    Require(WaitUntil(step), "a call failed");
  };
  const Milliseconds before = time.Total();
  const auto start = steady_clock::now();
  for (size_t call = 0; call < kCalls; ++call) {
    peer.Dial();
    runUntil([&] { return host.calls.size() > call && host.calls[call].connected; });
    peer.HangUpAll();
    runUntil([&] { return host.calls[call].over; });
    time.Count([endMs = OsMonotonicMs() + kSpacingMs] {
      while (OsAdvanceManualClock(endMs)) continue;
    });
  }
  const Milliseconds busy = time.Total() - before;
  const auto elapsed = steady_clock::now() - start;
  std::this_thread::sleep_for(elapsed);
  const Milliseconds idle = time.Total() - before - busy;
  library.Stop();
  std::printf("processor time of an answered call: %.2f ms, besides %.2f ms of looking at idle sockets meanwhile\n",
              (busy - idle).count() / kCalls, idle.count() / kCalls);
  std::printf("  (%zu calls over UDP, INVITE to BYE; all the library's threads; the log function does nothing)\n",
              kCalls);
}

void IdleCost() {
  constexpr auto kPeriod = 10s;
  ScriptedPeer registrar;
  Phone phone({.servers = {registrar.HostPort()}});
  registrar.Respond(registrar.Receive("REGISTER"), "200 OK");
  Require(phone.Says("registered"), "the phone did not register");
  const auto before = ProcessorTime(phone.Id());
  std::this_thread::sleep_for(kPeriod);
  std::printf("idle and registered: %.2f%% of a core, %.1f MB resident\n  (the whole example phone, for %ld s)\n",
              100 * (Milliseconds(ProcessorTime(phone.Id()) - before) / kPeriod),
              static_cast<double>(ResidentKb(phone.Id())) / 1024, kPeriod.count());
}

PhoneOptions AnsweringPhone(bool tcp, int tickMs) {
  return {
      .user = "service", .transport = tcp ? "tcp" : "udp", .more = {"--auto-answer", "--tick", std::to_string(tickMs)}};
}

void AnswerDelay(int tickMs) {
  constexpr size_t kCalls = 101;
  LibraryRig rig;  // Only for its peer and its port: the library runs in the phone.
  const AutomaticHost namesTheLine(rig);
  AutomaticPeer peer(rig);
  PhoneOptions options = AnsweringPhone(false, tickMs);
  options.port = rig.port;
  Phone phone(options);

  std::minstd_rand random;
  std::vector<Milliseconds> delays;
  while (delays.size() < kCalls) {
    // So that an INVITE arrives at any moment of a tick.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (tickMs * 1000)));
    const auto start = steady_clock::now();
    for (peer.Dial(); peer.inviteOutcomes[200] == delays.size(); peer.React()) {
      Require(steady_clock::now() - start < kPatience, "a call failed");
    }
    delays.emplace_back(steady_clock::now() - start);
    peer.HangUpAll();
    Require(phone.Says("ended"), "a call did not end");
  }
  std::ranges::sort(delays);
  std::printf(
      "INVITE to 200 with a tick of %d ms: %.2f ms\n  (the median of %zu calls to the example phone over UDP)\n",
      tickMs, delays[kCalls / 2].count(), kCalls);
}

// The cumulative value of one of the counters on SIPp's last statistics screen.
std::string SippCounter(const std::string& output, std::string_view counter) {
  const size_t line = output.rfind(counter);
  if (line == std::string::npos) return "?";
  const std::string text = output.substr(line, output.find('\n', line) - line);
  const size_t last = text.find_last_of("0123456789");
  return last == std::string::npos ? "?" : text.substr(0, last + 1).substr(text.find_last_of(' ', last) + 1);
}

// Empty when every call succeeded in time; otherwise what went wrong, as SIPp saw it, and how busy each side was.
std::string Shortfall(bool tcp, int tickMs, int rate, int seconds) {
  constexpr auto kGrace = 2s;
  const Phone phone(AnsweringPhone(tcp, tickMs));
  // Without retransmissions, a lost message fails its call; without a limit, SIPp does not slow down for the phone.
  Sipp sipp = Sipp::Caller(phone.port, tcp, rate * seconds, {"-r", std::to_string(rate), "-l", "100000", "-nr"});
  const auto start = steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const auto shareOfACore = [elapsed = Milliseconds(steady_clock::now() - start)](int process) {
    return std::to_string(std::lround(100 * (Milliseconds(ProcessorTime(process)) / elapsed))) + "%";
  };
  const std::string load =
      " (the phone took " + shareOfACore(phone.Id()) + " of a core meanwhile, SIPp " + shareOfACore(sipp.Id()) + ")";
  if (sipp.AwaitExit(kGrace) == 0) return {};
  if (!sipp.HasExited()) {
    return "SIPp had not finished " + std::to_string(kGrace / 1s) + " s after the last call" + load;
  }
  return SippCounter(sipp.Output(), "Failed call") + " of " + std::to_string(rate * seconds) + " calls failed" + load;
}

void PrintRate(const char* transport, int rate, int failedRate, const std::string& failure, int seconds,
               const char* limit) {
  std::printf("highest call rate over %s: %d a second", transport, rate);
  failedRate != 0 ? std::printf("; at %d %s\n", failedRate, failure.c_str()) : std::printf(", and no more was tried\n");
  std::printf("  (SIPp for %d s; %s)\n", seconds, limit);
}

// A run must outlast the 32 seconds that a transaction lingers, so all rates are tried side by side.
void HighestRateOverUdp() {
  constexpr int kRates[] = {10, 11, 12, 13};
  constexpr int kSeconds = 40;
  constexpr int kUsualTickMs = 10;
  std::vector<std::future<std::string>> runs;
  for (const int rate : kRates) runs.push_back(std::async(Shortfall, false, kUsualTickMs, rate, kSeconds));
  size_t passed = 0;
  std::string failure;
  while (passed < runs.size() && (failure = runs[passed].get()).empty()) ++passed;
  PrintRate("UDP", passed > 0 ? kRates[passed - 1] : 0, passed < runs.size() ? kRates[passed] : 0, failure, kSeconds,
            "each call keeps its INVITE and its BYE for 32 s, and such lingering transactions may fill all 800, "
            "which allows 12");
}

void HighestRateOverTcp() {
  constexpr int kSeconds = 5;
  constexpr int kLowestRate = 25;
  constexpr int kHighestRate = 6400;
  constexpr int kUsualTickMs = 10;
  int rate = kLowestRate;
  std::string failure;
  while (rate <= kHighestRate && (failure = Shortfall(true, kUsualTickMs, rate, kSeconds)).empty()) rate *= 2;
  PrintRate("TCP", rate > kLowestRate ? rate / 2 : 0, rate <= kHighestRate ? rate : 0, failure, kSeconds,
            "doubling the rate each time; no transaction lingers over TCP");
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  double load = 0;
  getloadavg(&load, 1);
  std::printf("load average: %.1f on %u processors\n", load, std::thread::hardware_concurrency());
  ProcessorTimeOfACall();
  IdleCost();
  for (const int tickMs : {10, 1}) AnswerDelay(tickMs);
  HighestRateOverUdp();
  HighestRateOverTcp();
}
