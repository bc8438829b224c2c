#include "transport/layer/refused_requests.h"

#include <algorithm>
#include <array>
#include <ranges>
#include <vector>

#include "platform/os/clock.h"
#include "transport/layer/context.h"
#include "transport/layer/control_block.h"
#include "transport/layer/function_tables.h"
#include "transport/layer/result.h"
#include "transport/layer/send.h"

namespace {

using tpt::ObjectRef;

// A refusal comes back within a round trip; a request to a server that fails later is left to its timers.
constexpr uint64_t kRefusalWindowMs = 4000;
// More requests than a phone sends in the window; the oldest note makes room.
constexpr size_t kNoteNum = 64;

struct Note {
  TptAddr stDestination{};
  ObjectRef stUpper;
  uint16_t usTptCxtId = kSipNoContext;
  uint64_t ullSentMs = 0;
  bool bUsed = false;
};

std::array<Note, kNoteNum> gNotes;
size_t gNextNote = 0;

bool IsSameEnd(const TptAddr& a, const TptAddr& b) {
  return a.iPort == b.iPort && std::ranges::equal(SipDsmIpBytes(a), SipDsmIpBytes(b));
}

void FailNotedRequests(const TptAddr& destination) {
  const auto report = tpt::Upper().fnMsgSendFailInf;
  const uint64_t now = OsMonotonicMs();
  for (Note& note : gNotes) {
    if (!note.bUsed || now - note.ullSentMs > kRefusalWindowMs || !IsSameEnd(note.stDestination, destination)) {
      continue;
    }
    note.bUsed = false;
    const ObjectRef upper = note.stUpper;
    tpt::TraceInterface(note.usTptCxtId, {tpt::Interface::MessageFailureUp, upper});
    // The sender finds its own transaction by the stamp, or logs and drops a report for one that has ended.
    if (report != nullptr) report(upper.usCxtId, upper.ulObjId, upper.ulTimeStamp, kTptFailSend, nullptr);
  }
}

// The socket thread reports the error apart from the send, so it may come before the send's success: such a request
// still has its block, and ends with the failure; the success that follows finds the block gone.
void FailWaitingRequests(SipTptCxt& context, const TptAddr& destination) {
  std::vector<ObjectRef> refused;  // Gathered first: the sender may send anew as it hears of the failure.
  context.stMsgCbs.ForEachUsed([&](uint32_t, const SipTptMsgCb& cb) {
    if (tpt::IsReportedUdpRequest(cb) && IsSameEnd(cb.stDstAddr, destination)) {
      refused.push_back({context.usId, cb.ulTptObjId, cb.ulTimeStamp});
    }
  });
  for (const ObjectRef& block : refused) {
    if (SipTptMsgCb* cb = tpt::FindBlock(context, block.ulObjId, block.ulTimeStamp)) {
      tpt::EndWithFailure(context, *cb, kTptFailSend);
    }
  }
}

}  // namespace

bool tpt::IsReportedUdpRequest(const SipTptMsgCb& cb) {
  return cb.stKind.bMessage && !cb.stKind.bResponse && cb.stDstAddr.enProtocol == SipTransportType::Udp &&
         (cb.ulReportFlags & kSipTptReportResult) != 0;
}

void tpt::NoteUdpRequest(uint16_t tptCxtId, const TptAddr& destination, const ObjectRef& upper) {
  gNotes[gNextNote] = {destination, upper, tptCxtId, OsMonotonicMs(), true};
  gNextNote = (gNextNote + 1) % kNoteNum;
}

void SipTptLiDestinationRefusedInf(const TptAddr& destination) {
  FailNotedRequests(destination);
  for (uint16_t tptCxtId = 0; tptCxtId < tpt::ContextCount(); ++tptCxtId) {
    if (SipTptCxt* context = tpt::FindContext(tptCxtId)) FailWaitingRequests(*context, destination);
  }
}
