#include "transport/layer/refused_requests.h"

#include <algorithm>
#include <array>
#include <optional>
#include <ranges>
#include <string_view>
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
  SipRefStringPtr hdlText;
  uint16_t usTptCxtId = kSipNoContext;
  uint64_t ullSentMs = 0;
  bool bUsed = false;
};

std::array<Note, kNoteNum> gNotes;
size_t gNextNote = 0;

bool IsSameEnd(const TptAddr& a, const TptAddr& b) {
  return a.iPort == b.iPort && std::ranges::equal(SipDsmIpBytes(a), SipDsmIpBytes(b));
}

// Where the branch of the top Via ends in a request that this stack encoded: its Vias come right after the start
// line, and the top one first. 0 when there is none.
size_t BranchEnd(std::string_view text) {
  constexpr std::string_view kBranch = ";branch=";
  const size_t start = text.find(kBranch, text.find('\n'));
  if (start == std::string_view::npos) return 0;
  const size_t end = text.find_first_of(";, \t\r\n", start + kBranch.size());
  return end == std::string_view::npos ? 0 : end;
}

// The quote is of this request's own datagram, as far as its branch at least.
bool IsQuoted(std::string_view text, std::span<const uint8_t> quote) {
  const std::string_view quoted(reinterpret_cast<const char*>(quote.data()), quote.size());
  const size_t branchEnd = BranchEnd(text);
  return branchEnd != 0 && quoted.size() >= branchEnd && text.starts_with(quoted);
}

void FailNotedRequests(const TptAddr& destination, std::span<const uint8_t> quote) {
  const auto report = tpt::Upper().fnMsgSendFailInf;
  const uint64_t now = OsMonotonicMs();
  std::optional<ObjectRef> refused;
  uint16_t tptCxtId = kSipNoContext;
  for (Note& note : gNotes) {
    if (!note.bUsed || now - note.ullSentMs > kRefusalWindowMs || !IsSameEnd(note.stDestination, destination) ||
        !IsQuoted(SipSmViewRefString(note.hdlText.get()), quote)) {
      continue;
    }
    if (!refused) {
      refused = note.stUpper;
      tptCxtId = note.usTptCxtId;
    }
    note = {};  // A retransmission has a note of its own, for the same sender.
  }
  if (!refused) return;
  const ObjectRef upper = *refused;
  tpt::TraceInterface(tptCxtId, {tpt::Interface::MessageFailureUp, upper});
  // The sender finds its own transaction by the stamp, or logs and drops a report for one that has ended.
  if (report != nullptr) report(upper.usCxtId, upper.ulObjId, upper.ulTimeStamp, kTptFailSend, nullptr);
}

// The socket thread reports the error apart from the send, so it may come before the send's success: such a request
// still has its block, and ends with the failure; the success that follows finds the block gone.
void FailWaitingRequests(SipTptCxt& context, const TptAddr& destination, std::span<const uint8_t> quote) {
  std::vector<ObjectRef> refused;  // Gathered first: the sender may send anew as it hears of the failure.
  context.stMsgCbs.ForEachUsed([&](uint32_t, const SipTptMsgCb& cb) {
    if (tpt::IsReportedUdpRequest(cb) && IsSameEnd(cb.stDstAddr, destination) &&
        IsQuoted(SipSmViewRefString(cb.hdlEncMsg.get()), quote)) {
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

void tpt::NoteUdpRequest(uint16_t tptCxtId, const TptAddr& destination, const ObjectRef& upper, SipRefString* text) {
  gNotes[gNextNote] = {destination, upper, SipSmShareRefString(text), tptCxtId, OsMonotonicMs(), true};
  gNextNote = (gNextNote + 1) % kNoteNum;
}

void tpt::ForgetUdpRequests() { gNotes = {}; }

void SipTptLiDestinationRefusedInf(const TptAddr& destination, std::span<const uint8_t> quote) {
  FailNotedRequests(destination, quote);
  for (uint16_t tptCxtId = 0; tptCxtId < tpt::ContextCount(); ++tptCxtId) {
    if (SipTptCxt* context = tpt::FindContext(tptCxtId)) FailWaitingRequests(*context, destination, quote);
  }
}
