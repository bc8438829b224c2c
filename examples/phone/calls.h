// The phone's calls. Commands act on the newest one.
#pragma once

#include <ucsip/ucsip.h>

#include <chrono>

struct Call {
  enum class State { Dialling, Offered, Answered };

  uint32_t appId;  // Ours, which every report carries.
  uint32_t id;     // The library's.
  State state;
  bool held = false;                                   // By us, as the last answer to our offers left it.
  bool heldByPeer = false;                             // As the peer's last offer said.
  bool holdWanted = false;                             // What our offer under way asks for.
  bool modifying = false;                              // Whether one is.
  bool answering = false;                              // Whether the peer's is under way.
  std::chrono::steady_clock::time_point ringsUntil{};  // Of an incoming call that we have not answered.
};

// Both give null when there is no such call.
Call* CurrentCall();
Call* FindCall(uint32_t appId);

// Both return a SipResult.
uint32_t PlaceCall(const SipCallParam& parameters);
uint32_t EndCall(Call& call);
