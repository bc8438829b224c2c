// The transactions' timers. A transaction runs at most one timer of each of two groups, so starting a timer replaces
// the one that ran in its group, and stopping any timer of a group stops that one.
#pragma once

#include <cstdint>

#include "transaction/context.h"

namespace txn {

enum class Timer : uint16_t {
  A = 1,
  B = 2,
  D = 3,
  E = 4,
  F = 5,
  G = 6,
  H = 7,
  I = 8,
  J = 9,
  K = 10,
  WaitForUser = 11,       // For its final response.
  WaitForPeer = 12,       // For an INVITE's final response, after a provisional one.
  WaitForTransport = 13,  // For its report on a final response.
  L = 14,
};

uint32_t SipTxnInitTimerGrp(uint16_t txnCxtId);
void FreeTimerGroups(Context& context);

// Without a length, the timer gets the one that the context gives it.
uint32_t SipTxnStartTimer(const Block& block, Timer timer);
uint32_t SipTxnStartTimer(const Block& block, Timer timer, uint32_t lengthMs);
void SipTxnStopTimer(const Block& block, Timer timer);
void StopAllTimers(const Block& block);

// Starts a timer without which the transaction would never end; when that fails it ends now, and the result is false.
bool StartTimerOrDestroy(Block& block, Timer timer);

// 64 times T1, the time-out of timers B, F, H and J, in whole seconds rounded up.
uint32_t SipTxnTimeoutSeconds(const Context& context);

// How long an INVITE that was cancelled or abandoned still waits for its final response.
uint32_t LastWaitForPeerMs(const Block& block);

// Doubles the retransmission interval, but not beyond T2.
uint32_t BackOffUpToT2(Block& block);

}  // namespace txn
