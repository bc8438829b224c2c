// The events that the subscription machine and the REFER machine share.
#pragma once

#include <cstdint>

enum class SipSubEvent : uint32_t {
  Subscribe = 300,
  Accept,  // The host's answer to a REFER.
  Reject,
  Success,  // These five are responses to a request of ours. Failure comes without one when the stack gave up.
  Challenge,
  TooBrief,
  Gone,  // The dialog of a received REFER has ended. A 481 to a request of ours is a Failure.
  Failure,
  Unsubscribe,
  Refer,
  ReferInd,
  NotifyActive,  // These two send a NOTIFY,
  NotifyTerminated,
  NotifyActiveInd,  // and these two carry one that came.
  NotifyTerminatedInd,
  Redirect,
  Pause,
  Butt,
};

// Longer than a non-INVITE transaction, so that the stack's own time-out comes first.
inline constexpr uint32_t kSipSubRequestGuardMs = 33500;
