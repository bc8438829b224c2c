// Handing work to the host's thread, from any thread. Posted messages come back through SIP_AsynRecvMsgExt and stack
// messages through SIPCFG_StackMsgHdlrProc.
#pragma once

#include <ucsip/messages.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>

enum class HostMsgId : uint32_t {
  ManagerTimeout = 0x10100001,
  ReleaseManager = 0x10100002,
  SocketComponentFailed = 0x10100003,
  FailoverTimeout = 0x10100004,
  SecurityDelayTimeout = 0x10100005,
  AckCall = 0x10100006,
  StackTimer = 0x10100007,
  FloorRequestResult = 0x10100008,
  FloorRemoteRequest = 0x10100009,
  FloorReleased = 0x1010000A,
  FloorStatus = 0x1010000B,
  BfcpConfCtrl = 0x1010000C,
  DnsResult = 0x1010000D,
  PortRebind = 0x1010000E,
  DeferredCall = 0x1010000F,
};

// Returns 0, or 1 when the host has no function to post with. The bytes must hold no pointer (see pending.h).
uint32_t HostPost(HostMsgId id, uint32_t param1, uint32_t param2, std::span<const std::byte> data = {});

template <typename Record>
requires std::is_trivially_copyable_v<Record> uint32_t HostPostRecord(HostMsgId id, uint32_t param1, uint32_t param2,
                                                                      const Record& record) {
  return HostPost(id, param1, param2, std::as_bytes(std::span(&record, 1)));
}

// The record of a message that was handed back. The host's copy may be unaligned.
template <typename Record>
std::optional<Record> HostPostedRecord(const SipPostedMsg& message) {
  if (message.pvData == nullptr || message.ulDataLen != sizeof(Record)) return std::nullopt;
  Record record;
  std::memcpy(&record, message.pvData, sizeof record);
  return record;
}

// Has `work` run on the host's thread, at most once; what it captured is freed at shut-down if it never ran.
// The message's handler is HostRunPostedWork.
uint32_t HostPostWork(HostMsgId id, uint32_t param1, std::function<void()> work);
void HostRunPostedWork(const SipPostedMsg& message);

// The message as it was posted, or nothing when that was in an earlier run of the library.
std::optional<SipPostedMsg> HostAcceptPosted(const SipPostedMsg& handedBack);

// Makes everything posted so far stale and frees the pending items. Call it once the library's threads have ended.
void HostEndRun();

// Returns the host's result, or 1 when it has no function to send with.
uint32_t HostSendStackMessage(uint32_t sourceAppId, uint32_t destinationAppId, void* message, uint32_t length);
