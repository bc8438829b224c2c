#include "platform/os/thread.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <exception>

#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

constexpr size_t kThreadNameSize = 16;
constexpr uint32_t kNotAsked = 0;  // No thread has id 0.

// The socket layer's locks ask for the id at every turn, and a system call each time would cost more than the lock.
// A child of fork is a new thread with the id still cached from its parent, so the child forgets it.
thread_local uint32_t tThreadId = kNotAsked;

void ForgetThreadId() { tThreadId = kNotAsked; }

void* RunEntry(void* entry) {
  try {
    (*static_cast<std::function<void()>*>(entry))();
  } catch (const std::exception&) {
    // Out of memory on one of our threads must not end the host's process.
  }
  return nullptr;
}

// Signals that a fault raises stay open, so that the host's crash handler still runs.
sigset_t HostSignals() {
  sigset_t signals;
  sigfillset(&signals);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) sigdelset(&signals, fault);
  return signals;
}

}  // namespace

void OsThread::Join() {
  if (!joinable_) return;
  pthread_join(handle_, nullptr);
  joinable_ = false;
  entry_ = nullptr;
}

uint32_t ZELM_PthreadCreate(OsThread& thread, const char* name, std::function<void()> entry) {
  if (thread.joinable_ || !entry) return kFailed;
  thread.entry_ = std::move(entry);

  // A thread inherits its creator's signal mask.
  const sigset_t blocked = HostSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  thread.joinable_ = pthread_create(&thread.handle_, nullptr, RunEntry, &thread.entry_) == 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (!thread.joinable_) return kFailed;

  char shortName[kThreadNameSize];
  CopyText(shortName, TextOrEmpty(name));
  pthread_setname_np(thread.handle_, shortName);
  return kOk;
}

uint32_t ZELM_GetPID() { return static_cast<uint32_t>(getpid()); }

uint32_t OsOnChildOfFork(void (*forget)()) { return pthread_atfork(nullptr, nullptr, forget) == 0 ? kOk : kFailed; }

// The fork handler is set before any thread keeps an id, so that the id's every read need not look at it.
uint32_t OsThreadId() {
  if (tThreadId != kNotAsked) return tThreadId;
  [[maybe_unused]] static const uint32_t forgetsInChild = OsOnChildOfFork(ForgetThreadId);
  tThreadId = static_cast<uint32_t>(gettid());
  return tThreadId;
}

void OsSemaphore::Post() {
  const std::lock_guard lock(mutex_);
  ++count_;
  posted_.notify_one();
}

void OsSemaphore::Wait() {
  std::unique_lock lock(mutex_);
  posted_.wait(lock, [this] { return count_ > 0; });
  --count_;
}

bool OsSemaphore::WaitFor(uint32_t milliseconds) {
  std::unique_lock lock(mutex_);
  if (!posted_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return count_ > 0; })) return false;
  --count_;
  return true;
}
