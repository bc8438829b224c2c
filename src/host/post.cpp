#include "host/post.h"

#include <atomic>
#include <vector>

#include "host/callbacks.h"
#include "host/pending.h"
#include "platform/util/number.h"

static_assert(sizeof(SipPostedMsg) == 32 && offsetof(SipPostedMsg, pvData) == 16 &&
              offsetof(SipPostedMsg, ulDataLen) == 24);

namespace {

// Up to this size, posting takes no memory. Nothing would make up for a lost expiry or a lost release of a manager.
constexpr size_t kSmallPostSize = 64;

// Follows the bytes of every posted message.
using RunStamp = uint32_t;
std::atomic<RunStamp> currentRun{0};

}  // namespace

uint32_t HostPost(HostMsgId id, uint32_t param1, uint32_t param2, std::span<const std::byte> data) {
  const auto post = HostSlot(&SipCallFnS::pfnPostMessage);
  if (post == nullptr) return kFailed;

  const RunStamp run = currentRun;
  const size_t size = data.size() + sizeof run;
  std::byte small[kSmallPostSize];
  std::vector<std::byte> large(size > sizeof small ? size : 0);
  const std::span<std::byte> stamped(large.empty() ? small : large.data(), size);
  std::copy(data.begin(), data.end(), stamped.begin());
  std::memcpy(&stamped[data.size()], &run, sizeof run);
  post(Number(id), param1, param2, stamped.data(), static_cast<uint32_t>(stamped.size()));
  return kOk;
}

std::optional<SipPostedMsg> HostAcceptPosted(const SipPostedMsg& handedBack) {
  SipPostedMsg message = handedBack;
  if (message.pvData == nullptr) {
    message.ulDataLen = 0;
    return message;
  }
  RunStamp run = 0;
  if (message.ulDataLen < sizeof run) return std::nullopt;
  message.ulDataLen -= sizeof run;
  std::memcpy(&run, static_cast<const std::byte*>(message.pvData) + message.ulDataLen, sizeof run);
  if (run != currentRun) return std::nullopt;
  if (message.ulDataLen == 0) message.pvData = nullptr;
  return message;
}

uint32_t HostPostWork(HostMsgId id, uint32_t param1, std::function<void()> work) {
  const HostToken token = HostPark(std::move(work));
  const uint32_t result = HostPostRecord(id, param1, 0, token);
  if (result != kOk) HostClaimItem(token);
  return result;
}

void HostRunPostedWork(const SipPostedMsg& message) {
  const HostToken token = HostPostedRecord<HostToken>(message).value_or(HostToken::None);
  const auto work = HostClaim<std::function<void()>>(token);
  if (work && *work) (*work)();
}

void HostEndRun() {
  ++currentRun;
  HostDropPending();
}

uint32_t HostSendStackMessage(uint32_t sourceAppId, uint32_t destinationAppId, void* message, uint32_t length) {
  return HostService(&SipCallFnS::pfnSendStackMessage, sourceAppId, destinationAppId, length, message);
}
