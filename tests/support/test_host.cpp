/*
 * Stands in for the host's message loop. The two handlers set in the constructor copy what the
 * library posts into one queue under a mutex, and Pump takes items off it and gives them back to
 * the library on the caller's thread. TakeQueued and QueuedCount first merge in the send results
 * that still wait in the dispatcher.
 */
#include "support/test_host.h"

#include <cstring>
#include <utility>

#include "platform/util/result.h"
#include "support/allocation_scope.h"
#include "transport/dispatcher/glue.h"
#include "transport/dispatcher/waiting_results.h"

TestHost::TestHost() {
  On<&SipCallFnS::pfnPostMessage>([this](uint32_t id, uint32_t param1, uint32_t param2, void* data, uint32_t length) {
    // The queue's own allocations are marked as the fixture's, not the library's.
    const AllocationScope scope(AllocationScope::kFixture);
    const char* bytes = static_cast<const char*>(data);
    Queue({SipPostedMsg{id, param1, param2, nullptr, length}, {bytes, bytes + length}});
  });
  On<&SipCallFnS::pfnSendStackMessage>([this](uint32_t, uint32_t, uint32_t length, void* message) -> uint32_t {
    if (refusals_ != 0) {
      --refusals_;
      return kFailed;
    }
    const AllocationScope scope(AllocationScope::kFixture);
    // Room for the envelope stays in front, because HandBack passes the address of the envelope,
    // not of the message.
    std::vector<char> bytes(SIP_D_STACK_MSG_ENVELOPE_LEN + length);
    std::copy_n(static_cast<const char*>(message), length, bytes.begin() + SIP_D_STACK_MSG_ENVELOPE_LEN);
    Queue({std::nullopt, std::move(bytes)});
    return kOk;
  });
}

TestHost::~TestHost() {
  // The handlers capture this host, so the library must lose them before it is gone.
  const SipCallFnS empty{};
  SIP_RegSipCallFnS(&empty);
}

size_t TestHost::Pump() {
  size_t count = 0;
  // The lock is free again when HandBack runs, so the library may post from inside it.
  for (; std::optional<Item> item = TakeOldest(); ++count) HandBack(std::move(*item));
  return count;
}

bool TestHost::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  return WaitUntil(
      [&] {
        Pump();
        return condition();
      },
      limit);
}

std::deque<TestHost::Item> TestHost::TakeQueued() {
  QueueWaitingResults();
  const std::lock_guard lock(mutex_);
  return std::exchange(queue_, {});
}

size_t TestHost::QueuedCount() {
  QueueWaitingResults();
  const std::lock_guard lock(mutex_);
  return queue_.size();
}

// Each goes before the first item whose step would take it, as the library hands them over.
void TestHost::QueueWaitingResults() {
  const AllocationScope scope(AllocationScope::kFixture);
  const std::lock_guard lock(mutex_);
  for (size_t next = 0;; ++next) {
    const bool last = next == queue_.size();
    std::vector<TptDSendSuccMsg> results;
    tptd::TakeWaitingResults(results, last ? tptd::kEveryResult : ResultsMarkOf(queue_[next]));
    // With A and B queued and one result due before A, the queue becomes result, A, B. The
    // insertion moves next on to A, and the loop's own step then reaches B, so nothing is looked
    // at twice. The round past the last item appends the results that are left.
    for (const TptDSendSuccMsg& result : results) {
      std::vector<char> bytes(SIP_D_STACK_MSG_ENVELOPE_LEN + sizeof result);
      std::memcpy(bytes.data() + SIP_D_STACK_MSG_ENVELOPE_LEN, &result, sizeof result);
      queue_.insert(queue_.begin() + static_cast<std::ptrdiff_t>(next++), {std::nullopt, std::move(bytes)});
    }
    if (last) return;
  }
}

// A stack message is the dispatcher's, but for a test's own bytes sent through the porting table.
uint64_t TestHost::ResultsMarkOf(const Item& item) {
  uint32_t type = 0;
  if (item.posted || item.bytes.size() < SIP_D_STACK_MSG_ENVELOPE_LEN + sizeof type) return tptd::kEveryResult;
  const char* message = item.bytes.data() + SIP_D_STACK_MSG_ENVELOPE_LEN;
  std::memcpy(&type, message, sizeof type);
  return tptd::ResultsMarkOf(type, message);
}

void TestHost::HandBack(Item item) {
  const AllocationScope scope(AllocationScope::kLibrary);
  if (!item.posted) return SIPCFG_StackMsgHdlrProc(item.bytes.data());
  // Set only now, because it must point into this copy of the bytes, which lives until the call
  // returns.
  item.posted->pvData = item.bytes.empty() ? nullptr : item.bytes.data();
  SIP_AsynRecvMsgExt(&*item.posted);
}

void TestHost::Queue(Item item) {
  const std::lock_guard lock(mutex_);
  queue_.push_back(std::move(item));
}

std::optional<TestHost::Item> TestHost::TakeOldest() {
  const std::lock_guard lock(mutex_);
  if (queue_.empty()) return std::nullopt;
  Item item = std::move(queue_.front());
  queue_.pop_front();
  return item;
}
