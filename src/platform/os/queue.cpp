#include "platform/os/queue.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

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

bool OsWakeUp::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  while (ulPosted_.exchange(kNotPosted, std::memory_order_acquire) == kNotPosted) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    // The kernel measures a wait's time on the monotonic clock, as the steady clock does.
    const timespec wait = {static_cast<time_t>(seconds.count()),
                           static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
    syscall(SYS_futex, WordOf(ulPosted_), FUTEX_WAIT_PRIVATE, kNotPosted, &wait, nullptr, 0);
  }
  return true;
}

void OsWakeUp::Post() {
  ulPosted_.store(kPosted, std::memory_order_release);
  syscall(SYS_futex, WordOf(ulPosted_), FUTEX_WAKE_PRIVATE, kOneWaiter, nullptr, nullptr, 0);
}
