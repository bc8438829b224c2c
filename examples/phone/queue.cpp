#include "queue.h"

#include <sys/eventfd.h>

#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

struct Item {
  std::optional<SipPostedMsg> posted;  // A stack message has none, and its bytes begin with an envelope.
  std::vector<char> bytes;
};

// A buffer is given back once its item is handled, so that a message costs no allocation once the queue has warmed
// up. More are kept than one wake-up usually brings; beyond that they are freed.
constexpr size_t kKeptBuffers = 64;
// Beyond this many rounds of one wake-up, the main thread looks at its console and signals before it goes on.
constexpr int kRoundsAWakeUp = 8;

std::mutex mutex;
std::vector<Item> items;                // Under the mutex.
std::vector<std::vector<char>> spares;  // Under the mutex.
bool handingBack = false;               // Under the mutex: the main thread looks at the queue again before it waits.
const int wakeUp = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

// Only the first item wakes the main thread, and none while it is handing items back: it takes all that it finds, and
// what comes meanwhile on its next round. The signal goes after the lock, so that the main thread does not wake only to
// wait for it.
uint32_t Queue(std::optional<SipPostedMsg> posted, size_t envelope, std::span<const char> bytes) {
  std::unique_lock lock(mutex);
  std::vector<char> buffer;
  if (!spares.empty()) {
    buffer = std::move(spares.back());
    spares.pop_back();
  }
  buffer.resize(envelope);
  buffer.insert(buffer.end(), bytes.begin(), bytes.end());
  const bool signal = items.empty() && !handingBack;
  items.push_back({posted, std::move(buffer)});
  lock.unlock();
  if (signal) eventfd_write(wakeUp, 1);
  return SIP_E_OK;
}

uint32_t PostMessage(uint32_t id, uint32_t param1, uint32_t param2, void* data, uint32_t length) {
  return Queue(SipPostedMsg{id, param1, param2, nullptr, length}, 0, {static_cast<const char*>(data), length});
}

uint32_t SendStackMessage(uint32_t, uint32_t, uint32_t length, void* message) {
  return Queue(std::nullopt, SIP_D_STACK_MSG_ENVELOPE_LEN, {static_cast<const char*>(message), length});
}

// `taken` comes empty and is swapped in, so that both lists keep their room.
void TakeAll(std::vector<Item>& taken) {
  const std::lock_guard lock(mutex);
  std::swap(items, taken);
  handingBack = true;
}

// Returns whether items came while these were handled. If none did, the next one wakes the main thread again.
bool GiveBack(std::vector<Item>& handled) {
  const std::lock_guard lock(mutex);
  for (Item& item : handled) {
    if (spares.size() == kKeptBuffers) break;
    item.bytes.clear();
    spares.push_back(std::move(item.bytes));
  }
  handled.clear();
  handingBack = !items.empty();
  return handingBack;
}

// What is still queued wakes the main thread at once.
void StopHandingBack() {
  std::unique_lock lock(mutex);
  handingBack = false;
  const bool signal = !items.empty();
  lock.unlock();
  if (signal) eventfd_write(wakeUp, 1);
}

void Hand(std::vector<Item>& taken) {
  for (Item& item : taken) {
    if (item.posted) {
      item.posted->pvData = item.bytes.empty() ? nullptr : item.bytes.data();
      SIP_AsynRecvMsgExt(&*item.posted);
    } else {
      SIPCFG_StackMsgHdlrProc(item.bytes.data());
    }
  }
}

}  // namespace

void FillQueueCallbacks(SipCallFnS& callbacks) {
  callbacks.pfnPostMessage = PostMessage;
  callbacks.pfnSendStackMessage = SendStackMessage;
}

int QueueDescriptor() { return wakeUp; }

// Takes all that is queued, and what comes meanwhile. Called without a signal, as while winding down, it may leave one
// pending for items that it took: the next wait then ends at once, for nothing.
void HandBackQueued() {
  static std::vector<Item> taken;  // Main thread only, which never comes back in here from a handler.
  for (int round = 0; round < kRoundsAWakeUp; ++round) {
    TakeAll(taken);
    Hand(taken);
    if (!GiveBack(taken)) return;
  }
  StopHandingBack();
}
