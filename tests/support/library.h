// The whole library, started through SIP_Init on a loopback port, between a test host and a scripted peer and on a
// manual clock.
#pragma once

#include <gmock/gmock.h>
#include <ucsip/config.h>

#include <memory>

#include "support/manual_clock.h"
#include "support/scripted_peer.h"
#include "support/test_host.h"

// Usable without GoogleTest's fixture, by fuzzers and benchmarks.
class LibraryRig {
 public:
  // `config` listens on `port` for UDP and TCP and allows every method. Change it, then call Start.
  LibraryRig();
  virtual ~LibraryRig();

  uint32_t Start();
  void Stop();

  // Lets the library finish all that it has begun, and the peer read what was sent.
  void Settle();

  const uint16_t port = FreePort();
  const std::unique_ptr<SipInitCfg> config = std::make_unique<SipInitCfg>();
  TestHost host;
  ManualClock clock{[this] { Settle(); }};
  ScriptedPeer peer{[this] { host.Pump(); }};
};

// Checks at the end that stopping the library left no block behind.
class LibraryTest : public testing::Test, public LibraryRig {
 protected:
  LibraryTest();
  ~LibraryTest() override;

 private:
  size_t blocksAtStart_;
};
