// The session manager's log ids, and the file ids that its Warning and Reason texts show to the peer.
#pragma once

#include "ua/core/log.h"

namespace ua::ssm {

constexpr uint32_t kEstablishedFileId = 154;
constexpr uint32_t kCallerFileId = 155;
constexpr uint32_t kCalleeFileId = 156;
constexpr uint32_t kEntriesFileId = 157;
constexpr uint32_t kHelpersFileId = 159;
constexpr uint32_t kTimersFileId = 160;

// SipLmGetErrDescStr has the texts.
enum class LogId : uint32_t {
  InvalidMessage = 242,
  HeaderFailed = 245,
  RequestFailed = 246,
  ResponseFailed = 247,
  OwnRequestFailed = 248,
  OwnResponseFailed = 249,
  UnexpectedEvent = 250,
  UnexpectedState = 251,
  InvalidTimer = 256,
  WarningFailed = 265,
  DispatchFailed = 270,
  CachedByeFailed = 273,
  AckResendFailed = 278,
  OkResendFailed = 279,
  AckFailed = 281,
  TimerGroupFailed = 310,
  NoInviteTxnId = 837,
  SuccessAfterCancel = 982,
  SuccessAfterCancelAnswered = 983,
};

}  // namespace ua::ssm

// Logs the code of a call that failed under a LogId, and returns it, or `code` in its place.
#define SSM_TRY_AS(owner, logId, code, ...)                                    \
  do {                                                                         \
    if (const uint32_t ssmResult = (__VA_ARGS__); ssmResult != kOk) {          \
      UA_LOG(owner, Error, ::ua::ssm::LogId::logId, "enRetVal=%u", ssmResult); \
      return code;                                                             \
    }                                                                          \
  } while (false)
#define SSM_TRY(owner, logId, ...) SSM_TRY_AS(owner, logId, ssmResult, __VA_ARGS__)
