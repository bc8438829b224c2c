// Passes the bytes of one TCP connection at a time between a client and a server on loopback, and can cut it.
#pragma once

#include <cstdint>

#include "support/scripted_peer.h"

class Relay {
 public:
  explicit Relay(uint16_t serverPort);
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;
  ~Relay();

  // Does what there is to do, without waiting.
  void Poll();

  const uint16_t port = FreePort();
  // Only half of the server's next bytes get through, and then both sides are closed. It is cleared then.
  bool cutsNextAnswer = false;

 private:
  bool Pass(int from, int to, bool& cuts);
  void Cut();

  const uint16_t serverPort_;
  int listener_ = -1;
  int client_ = -1;
  int server_ = -1;
};
