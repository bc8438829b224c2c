// The runs under load and faults. They are short, as CTest runs them, unless UCSIP_SOAK=full is in the environment.
#pragma once

#include <ucsip/ucsip.h>

#include <cstdio>
#include <cstdlib>

#include "support/automatic_host.h"
#include "support/automatic_peer.h"
#include "support/pool_use.h"
#include "support/registered_line.h"

inline bool IsFullSoak() {
  const char* setting = std::getenv("UCSIP_SOAK");
  return setting != nullptr && std::string_view(setting) == "full";
}

inline size_t SoakSize(size_t brief, size_t full) { return IsFullSoak() ? full : brief; }

#define FIGURE(format, ...) std::printf("    " format "\n", __VA_ARGS__)

// The library between a host and a peer that both go on by themselves.
class SoakTest : public RegisteredLineTest {
 protected:
  // Longer than any transaction lingers, also one that follows another's time-out.
  static constexpr auto kAftermath = 80s;

  SoakTest() {
    if (std::getenv("UCSIP_TEST_LOG") == nullptr) SIP_RegistLogFun(nullptr);
  }
  ~SoakTest() override { Stop(); }

  uint32_t StartBriskly() {
    const uint32_t result = Start();
    SIP_SetZANTTICKTIME(1);
    return result;
  }

  PoolUse PoolsAfterwards() {
    remote.ConverseFor(kAftermath);
    return PoolsInUse();
  }

  // Whether a call from the peer connects, and ends with its BYE.
  bool TakesACall() {
    const size_t before = local.calls.size();
    remote.Dial();
    remote.Converse();
    remote.HangUpAll();
    remote.Converse();
    return local.calls.size() == before + 1 && local.calls.back().connected && local.calls.back().over;
  }

  AutomaticHost local{*this};
  AutomaticPeer remote{*this};
};
