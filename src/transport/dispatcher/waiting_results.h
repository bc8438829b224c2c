// The success results of sends, kept in their order until the host's thread next runs a step, so that a result alone
// does not wake the host. A failure and everything else still go up as stack messages; the host takes what waits here
// before it handles any of them, so that results keep the order in which they came, and a result comes before
// whatever the host receives after it. Results are numbered as they are kept, and a datagram carries the mark of when
// it went up: its step takes only the results kept before, so that a result never overtakes what was queued first.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "transport/dispatcher/messages.h"

namespace tptd {

// Longest that a result of the dispatcher's waits for the host to come by itself, before the dispatcher calls it. Well
// under the transport's send-result timer, and above the usual gap between the messages of a call at tens of calls a
// second, which then take the results along.
inline constexpr std::chrono::milliseconds kResultsPatience{100};
// More than the sends of one step. So many waiting results call the host at once: the sends that wait for a control
// block go on as the results free theirs, and do not stall for the patience when nothing else brings the host.
inline constexpr size_t kResultsAtOnce = 32;

enum class KeptResult {
  Alone,       // Nothing waited before it: the thread that keeps it sees that the host is called.
  WithOthers,  // The host is called for those before it, or is to be.
  Enough,      // It makes kResultsAtOnce: the host is to be called now, from whichever thread.
  Refused,     // Results went up as messages that the host has not handled yet, or memory ran out: it goes up too.
};

// From any thread.
KeptResult KeepSendResult(const TptDSendSuccMsg& result);
// A result or a refusal goes up as its own message, before which nothing may be kept: one kept now could reach the
// transport first, at the start of whatever step comes before the message's own.
void ResultPosted();
// That message did not reach the host, or the host's thread has now handled it.
void PostedResultGone();
// When the host must be called for the results that wait; nothing while none wait, or once it has been called.
std::optional<std::chrono::steady_clock::time_point> WaitingResultsDue();
// Whether results wait and the host has not been called for them: from now it has.
bool CallingHostForResults();
// The call did not reach the host: the dispatcher makes it again after another wait.
void HostMissedCallForResults();

// From any thread: the number that the next result kept gets. A step whose item went up with this mark takes only the
// results numbered below it.
uint64_t ResultsMark();
inline constexpr uint64_t kEveryResult = std::numeric_limits<uint64_t>::max();
// The host's thread. Puts what waits with a number below `mark`, oldest first, into `into`, which comes empty; when
// that is all, by a swap, so that both keep their room. Short of memory for a part, it takes all. Whether any are left.
bool TakeWaitingResults(std::vector<TptDSendSuccMsg>& into, uint64_t mark = kEveryResult);
// The host's thread, after a call for results whose mark left some: those need a call of their own.
void HostAnsweredCallForResults();
// Once the dispatcher's thread has ended.
void DropWaitingResults();

}  // namespace tptd
