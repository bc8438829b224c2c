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

// Whether a write wakes the reader at once, or leaves that to a later Wake, so that a writer that gives several
// messages in one stretch of work wakes it once.
enum class OsQueueWake { Now, Later };

template <typename Message>
class OsQueue {
 public:
  explicit OsQueue(size_t capacity) : capacity_(capacity) {}

  // Waits up to `timeoutMs` of real time for room. Returns 0, kOsQueueFull, kOsQueueClosed or kOsQueueNoMemory; a
  // refused message stays with the caller. A writer that must wait for room wakes the reader first, since what fills
  // the queue may be messages whose wake it has put off.
  uint32_t Write(Message&& message, uint32_t timeoutMs, OsQueueWake wake = OsQueueWake::Now) {
    std::unique_lock lock(mutex_);
    const auto hasRoom = [this] { return closed_ || messages_.size() < capacity_; };
    if (!hasRoom()) {
      changed_.notify_all();
      if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), hasRoom)) return kOsQueueFull;
    }
    if (wake == OsQueueWake::Later) return Append(std::move(message));
    return AppendAndNotify(std::move(message), lock);
  }

  // Wakes the reader for the messages written with OsQueueWake::Later.
  void Wake() { changed_.notify_all(); }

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
    return TakeOldest(lock);
  }

  // The oldest message, or nothing when none is queued. Never waits.
  std::optional<Message> TryRead() {
    std::unique_lock lock(mutex_);
    return TakeOldest(lock);
  }

  // Refuses further messages and wakes everyone who waits.
  void Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  // Under the lock.
  uint32_t Append(Message&& message) {
    if (closed_) return kOsQueueClosed;
    // The queue's growth is a failure to send like any other, not an exception through the sender's state.
    if (!RunsWithinMemory([&] { messages_.push_back(std::move(message)); })) return kOsQueueNoMemory;
    return 0;
  }

  // The lock is given up before the reader is woken, so that it does not wake only to wait for the lock.
  uint32_t AppendAndNotify(Message&& message, std::unique_lock<std::mutex>& lock) {
    const uint32_t result = Append(std::move(message));
    if (result != 0) return result;
    lock.unlock();
    changed_.notify_all();
    return 0;
  }

  // A writer that waits for room is woken after the lock is given up.
  std::optional<Message> TakeOldest(std::unique_lock<std::mutex>& lock) {
    if (messages_.empty()) return std::nullopt;
    std::optional<Message> message(std::move(messages_.front()));
    messages_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return message;
  }

  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Message> messages_;
  bool closed_ = false;
};
