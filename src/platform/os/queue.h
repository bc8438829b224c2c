// A bounded queue of messages between threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/util/out_of_memory.h"

inline constexpr uint32_t kOsQueueFull = 0x20050016;
inline constexpr uint32_t kOsQueueClosed = 0x20050018;
inline constexpr uint32_t kOsQueueNoMemory = 0x20050019;

template <typename Message>
class OsQueue {
 public:
  explicit OsQueue(size_t capacity) : capacity_(capacity) {}

  // Waits up to `timeoutMs` of real time for room. Returns 0, kOsQueueFull, kOsQueueClosed or kOsQueueNoMemory; a
  // refused message stays with the caller.
  uint32_t Write(Message&& message, uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto hasRoom = [this] { return closed_ || messages_.size() < capacity_; };
    if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), hasRoom)) return kOsQueueFull;
    return AppendAndNotify(std::move(message), lock);
  }

  // Queues beyond the capacity and never waits. The message is merged into, that is dropped in favour of, a queued one
  // for which `repeats(queued)` holds.
  template <typename Predicate>
  uint32_t WriteBeyondLimit(Message&& message, Predicate repeats) {
    std::unique_lock lock(mutex_);
    for (const Message& queued : messages_) {
      if (repeats(queued)) return 0;
    }
    return AppendAndNotify(std::move(message), lock);
  }

  // Waits for the oldest message. Gives nothing once the queue is closed and empty.
  std::optional<Message> Read() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || !messages_.empty(); });
    if (messages_.empty()) return std::nullopt;
    std::optional<Message> message(std::move(messages_.front()));
    messages_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return message;
  }

  // Refuses further messages and wakes everyone who waits.
  void Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  // The lock is given up before the reader is woken, so that it does not wake only to wait for the lock.
  uint32_t AppendAndNotify(Message&& message, std::unique_lock<std::mutex>& lock) {
    if (closed_) return kOsQueueClosed;
    // The queue's growth is a failure to send like any other, not an exception through the sender's state.
    if (!RunsWithinMemory([&] { messages_.push_back(std::move(message)); })) return kOsQueueNoMemory;
    lock.unlock();
    changed_.notify_all();
    return 0;
  }

  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Message> messages_;
  bool closed_ = false;
};
