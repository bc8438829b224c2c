// Threads, and the mutexes and semaphores between them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

using OsMutex = std::mutex;
using OsRecursiveMutex = std::recursive_mutex;

// A thread that is joined when its owner goes.
class OsThread {
 public:
  OsThread() = default;
  OsThread(const OsThread&) = delete;
  OsThread& operator=(const OsThread&) = delete;
  ~OsThread() { Join(); }

  bool Joinable() const { return joinable_; }
  // Waits for the entry function to return. Does nothing when no thread was started.
  void Join();

 private:
  friend uint32_t ZELM_PthreadCreate(OsThread& thread, const char* name, std::function<void()> entry);

  std::function<void()> entry_;
  std::thread::native_handle_type handle_{};
  bool joinable_ = false;
};

// Runs `entry` on a new thread, which takes none of the host's signals. An exception ends only that thread.
// Returns 0, or 1 when `thread` is in use or the system refuses.
uint32_t ZELM_PthreadCreate(OsThread& thread, const char* name, std::function<void()> entry);

uint32_t ZELM_GetPID();
uint32_t OsThreadId();

// Has `forget` run in the child of every later fork, on its only thread (the one that forked), for what a thread keeps
// that the child must not use again. Returns 0, or 1 when the system refuses.
uint32_t OsOnChildOfFork(void (*forget)());

// A counting semaphore that starts at 0. Its waits are in real time.
class OsSemaphore {
 public:
  void Post();
  void Wait();
  // Returns false when the time ran out.
  bool WaitFor(uint32_t milliseconds);

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  uint32_t count_ = 0;
};
