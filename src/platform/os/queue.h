// A bounded queue of messages between threads, for any number of writers and one reader.
#pragma once

#include <atomic>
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

// Lets one thread sleep until another wakes it, with no lock between them. A wake-up given before the sleep is kept, so
// the sleeper cannot miss it.
class OsWakeUp {
 public:
  // Returns once Post has been called since the last return.
  void Wait();
  // As Wait, but gives up at `deadline` of the steady clock: returns whether Post came.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline);
  void Post();

 private:
  std::atomic<uint32_t> ulPosted_{0};
};

template <typename Message>
class OsQueue {
 public:
  explicit OsQueue(size_t capacity) : capacity_(capacity) {}

  // Waits up to `timeoutMs` of real time for room. Returns 0, kOsQueueFull, kOsQueueClosed or kOsQueueNoMemory; a
  // refused message stays with the caller.
  uint32_t Write(Message&& message, uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto hasRoom = [this] { return closed_ || messages_.size() < capacity_; };
    if (!hasRoom()) {
      ++writersWaiting_;
      const bool room = roomMade_.wait_for(lock, std::chrono::milliseconds(timeoutMs), hasRoom);
      --writersWaiting_;
      if (!room) return kOsQueueFull;
    }
    return AppendAndWake(std::move(message), lock);
  }

  // Queues beyond the capacity and never waits. The message is merged into, that is dropped in favour of, a queued one
  // for which `repeats(queued)` holds.
  template <typename Predicate>
  uint32_t WriteBeyondLimit(Message&& message, Predicate repeats) {
    std::unique_lock lock(mutex_);
    for (const Message& queued : messages_) {
      if (repeats(queued)) return 0;
    }
    return AppendAndWake(std::move(message), lock);
  }

  // Waits for the oldest message. Gives nothing once the queue is closed and empty. Only one thread may read.
  std::optional<Message> Read() {
    std::unique_lock lock(mutex_);
    while (messages_.empty() && !closed_) {
      bReaderAsleep_ = true;
      lock.unlock();
      wakeUp_.Wait();
      lock.lock();
    }
    return TakeOldest(lock);
  }

  // As Read, but gives nothing at `deadline` of the steady clock either; Closed tells the two apart.
  std::optional<Message> ReadUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    while (messages_.empty() && !closed_) {
      bReaderAsleep_ = true;
      lock.unlock();
      const bool woken = wakeUp_.WaitUntil(deadline);
      lock.lock();
      if (!woken) {
        bReaderAsleep_ = false;  // A writer that comes now finds the reader awake and spares the wake-up.
        break;
      }
    }
    return TakeOldest(lock);
  }

  bool Closed() {
    const std::lock_guard lock(mutex_);
    return closed_;
  }

  // Refuses further messages and wakes everyone who waits.
  void Close() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    WakeReader(lock);
    roomMade_.notify_all();
  }

 private:
  std::optional<Message> TakeOldest(std::unique_lock<std::mutex>& lock) {
    if (messages_.empty()) return std::nullopt;
    std::optional<Message> message(std::move(messages_.front()));
    messages_.pop_front();
    const bool writerWaits = writersWaiting_ > 0;
    lock.unlock();
    if (writerWaits) roomMade_.notify_one();
    return message;
  }

  // The reader sleeps only on an empty queue, and the first writer after that takes the flag; so a writer that finds
  // messages before its own wakes nobody, and one wake-up serves a burst.
  uint32_t AppendAndWake(Message&& message, std::unique_lock<std::mutex>& lock) {
    if (closed_) return kOsQueueClosed;
    // The queue's growth is a failure to send like any other, not an exception through the sender's state.
    if (!RunsWithinMemory([&] { messages_.push_back(std::move(message)); })) return kOsQueueNoMemory;
    WakeReader(lock);
    return 0;
  }

  // The lock is given up first, so that the reader does not wake only to wait for it.
  void WakeReader(std::unique_lock<std::mutex>& lock) {
    const bool asleep = std::exchange(bReaderAsleep_, false);
    lock.unlock();
    if (asleep) wakeUp_.Post();
  }

  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable roomMade_;
  std::deque<Message> messages_;
  OsWakeUp wakeUp_;
  uint32_t writersWaiting_ = 0;
  bool bReaderAsleep_ = false;
  bool closed_ = false;
};
