#include "queue.h"

#include <sys/eventfd.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct Item {
  std::optional<SipPostedMsg> posted;  // A stack message has none, and its bytes begin with an envelope.
  std::vector<char> bytes;
};

std::mutex mutex;
std::vector<Item> items;
const int wakeUp = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

// Only the first item wakes the main thread: it takes all that it finds. The signal goes after the lock, so that the
// main thread does not wake only to wait for it.
uint32_t Queue(Item item) {
  std::unique_lock lock(mutex);
  const bool wasEmpty = items.empty();
  items.push_back(std::move(item));
  lock.unlock();
  if (wasEmpty) eventfd_write(wakeUp, 1);
  return SIP_E_OK;
}

uint32_t PostMessage(uint32_t id, uint32_t param1, uint32_t param2, void* data, uint32_t length) {
  const char* bytes = static_cast<const char*>(data);
  return Queue({SipPostedMsg{id, param1, param2, nullptr, length}, {bytes, bytes + length}});
}

uint32_t SendStackMessage(uint32_t, uint32_t, uint32_t length, void* message) {
  std::vector<char> bytes(SIP_D_STACK_MSG_ENVELOPE_LEN + length);
  std::memcpy(bytes.data() + SIP_D_STACK_MSG_ENVELOPE_LEN, message, length);
  return Queue({std::nullopt, std::move(bytes)});
}

// The signal is read before the items are taken: one that comes after is for an item that is still to come.
std::vector<Item> TakeAll() {
  eventfd_t count = 0;
  eventfd_read(wakeUp, &count);
  const std::lock_guard lock(mutex);
  return std::exchange(items, {});  // Left empty, so that the next item wakes the main thread again.
}

}  // namespace

void FillQueueCallbacks(SipCallFnS& callbacks) {
  callbacks.pfnPostMessage = PostMessage;
  callbacks.pfnSendStackMessage = SendStackMessage;
}

int QueueDescriptor() { return wakeUp; }

void HandBackQueued() {
  for (Item& item : TakeAll()) {
    if (item.posted) {
      item.posted->pvData = item.bytes.empty() ? nullptr : item.bytes.data();
      SIP_AsynRecvMsgExt(&*item.posted);
    } else {
      SIPCFG_StackMsgHdlrProc(item.bytes.data());
    }
  }
}
