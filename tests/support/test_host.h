// The host in tests: it queues what the library posts from any thread, hands it back when asked, records the log, and
// lets a test put a lambda into any slot. One exists at a time.
#pragma once

#include <ucsip/callbacks.h>
#include <ucsip/messages.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "support/log_recorder.h"
#include "support/wait.h"

class TestHost {
 public:
  // One queued item. A stack message has no `posted`, and its bytes begin with the envelope.
  struct Item {
    std::optional<SipPostedMsg> posted;
    std::vector<char> bytes;
  };

  TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;
  ~TestHost();

  // Fills a slot. A handler that returns nothing answers 0:
  //   host.On<&SipCallFnS::pfnPortChanged>([&](uint32_t, uint16_t port) { ports.push_back(port); });
  template <auto Slot, typename Handler>
  void On(Handler handler) {
    using Entry = SlotEntry<Slot, std::remove_reference_t<decltype(table_.*Slot)>>;
    Entry::handler = [handler](auto... arguments) mutable -> uint32_t {
      if constexpr (std::is_void_v<decltype(handler(arguments...))>) {
        handler(arguments...);
        return 0;
      } else {
        return handler(arguments...);
      }
    };
    table_.*Slot = Entry::Call;
    SIP_RegSipCallFnS(&table_);
  }

  // Empties a slot, as a host that lacks it.
  template <auto Slot>
  void Off() {
    table_.*Slot = nullptr;
    SIP_RegSipCallFnS(&table_);
  }

  // Hands back everything queued, and what that queues in turn. Returns how many items that were.
  size_t Pump();
  // Pumps until the condition holds. Returns false when the limit ran out.
  [[nodiscard]] bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience);

  // For handing items back late, twice or never. The send results that wait for the library's next step count as
  // queued, and are taken as the stack messages that they stand for.
  std::deque<Item> TakeQueued();
  size_t QueuedCount();
  static void HandBack(Item item);
  // The next `count` stack messages are refused, as by a host whose queue is full.
  void RefuseStackMessages(uint32_t count) { refusals_ = count; }

  LogRecorder log;

 private:
  template <auto Slot, typename Function>
  struct SlotEntry;
  template <auto Slot, typename... Arguments>
  struct SlotEntry<Slot, uint32_t (*)(Arguments...)> {
    static inline std::function<uint32_t(Arguments...)> handler;
    static uint32_t Call(Arguments... arguments) { return handler(arguments...); }
  };

  void Queue(Item item);
  void QueueWaitingResults();
  static uint64_t ResultsMarkOf(const Item& item);
  std::optional<Item> TakeOldest();

  SipCallFnS table_{};
  std::mutex mutex_;
  std::deque<Item> queue_;
  std::atomic<uint32_t> refusals_{0};
};
