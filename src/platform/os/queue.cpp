#include "platform/os/queue.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
              "the kernel waits on the word itself");

uint32_t* WordOf(std::atomic<uint32_t>& word) { return reinterpret_cast<uint32_t*>(&word); }

constexpr uint32_t kNotPosted = 0;
constexpr uint32_t kPosted = 1;
constexpr int kOneWaiter = 1;

}  // namespace

// A condition variable would take its mutex back on waking in a way that makes the next unlock a system call, even
// with nobody else there; the bare futex costs the sleep and the wake-up alone.
void OsWakeUp::Wait() {
  while (ulPosted_.exchange(kNotPosted, std::memory_order_acquire) == kNotPosted) {
    syscall(SYS_futex, WordOf(ulPosted_), FUTEX_WAIT_PRIVATE, kNotPosted, nullptr, nullptr, 0);
  }
}

// The kernel reads the deadline itself, on the monotonic clock as the steady clock does, so the waiter reads no clock.
bool OsWakeUp::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  // The kernel refuses a time before the clock's start, so a deadline that lies there has passed at its start.
  const auto sinceBoot = std::max(deadline.time_since_epoch(), std::chrono::steady_clock::duration::zero());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceBoot);
  const timespec at = {static_cast<time_t>(seconds.count()),
                       static_cast<long>(std::chrono::nanoseconds(sinceBoot - seconds).count())};
  while (ulPosted_.exchange(kNotPosted, std::memory_order_acquire) == kNotPosted) {
    // A signal, a Post that came first or a stray wake-up looks at the word again; only the deadline ends the wait.
    if (syscall(SYS_futex, WordOf(ulPosted_), FUTEX_WAIT_BITSET_PRIVATE, kNotPosted, &at, nullptr,
                FUTEX_BITSET_MATCH_ANY) != 0 &&
        errno == ETIMEDOUT) {
      return ulPosted_.exchange(kNotPosted, std::memory_order_acquire) == kPosted;
    }
  }
  return true;
}

void OsWakeUp::Post() {
  ulPosted_.store(kPosted, std::memory_order_release);
  syscall(SYS_futex, WordOf(ulPosted_), FUTEX_WAKE_PRIVATE, kOneWaiter, nullptr, nullptr, 0);
}
