// What the extensions keep for a session: reliable provisional responses (RFC 3262), UPDATE (RFC 3311) and the
// session timer (RFC 4028). The defaults are the values of a new block.
#pragma once

#include <array>
#include <optional>

#include "message/model/message.h"
#include "ua/core/sdu.h"

namespace ua::ssm {

enum class OptionUse : int32_t { Unknown = -1, Absent = 0, Supported = 1, Required = 2 };

// One reliable 1xx, on either side.
enum class Rel1xxState : uint32_t {
  Idle,
  WaitPrack,
  WaitPrackResponse,
  WaitRetriedPrack,  // The PRACK was challenged.
  Free = kSipNullU32,
};

struct Rel1xxRecord {
  bool bIsUsed = false;
  uint32_t ulRSeq = kSipNullU32;
  uint32_t ulPrackTxnId = kSipNullU32;
  Rel1xxState en1xxRelState = Rel1xxState::Free;
};
using Rel1xxRecords = std::array<Rel1xxRecord, 5>;
constexpr uint32_t kFirstRSeq = 1;

enum class UpdateSupport : uint32_t { No, Yes, Unknown = kSipNullU32 };
enum class UpdateStatus : uint32_t { Sent, Received, None = kSipNullU32 };

// As the refresher parameter of a request that this side sends: Uac means that we refresh.
enum class Refresher : uint32_t { None, Uac, Uas };

struct TimeOfDay {
  uint32_t ulSeconds;
  uint32_t ulMilliseconds;

  bool operator==(const TimeOfDay&) const = default;
};
constexpr TimeOfDay kNoTimeOfDay = {0xBAADF00D, 0xBAADCAFE};

// The block, which is made if it is absent.
template <typename Block>
Block& Created(std::optional<Block>& block) {
  return block ? *block : block.emplace();
}

}  // namespace ua::ssm

struct SipUaSsm1xxRelData {
  // As callee.
  uint32_t ulNextRSeq = ua::ssm::kFirstRSeq;
  uint32_t ulRetransInterval = kSipNullU32;
  MsgRef pstRel1xxMsg;  // Awaits its PRACK.
  ua::ssm::Rel1xxRecords astUasRec;
  ua::OwnedSdu pstHeld2xx;  // The application's 2xx to the INVITE, which waits for the PRACK exchange to end.
  uint32_t ulHeld2xxTxnId = kSipNullU32;
  uint32_t ulPassedRSeq = kSipNullU32;  // A reliable 1xx without SDP that the 2xx did not wait for; its PRACK may come.

  // As caller.
  uint32_t ulLastRSeqRecvd = kSipNullU32;
  bool bPrackSent = false;
  ua::ssm::Rel1xxRecords astUacRec;
};

struct SipUaSsm1xxRelInfo {
  ua::ssm::OptionUse enExtPref = ua::ssm::OptionUse::Unknown;
  ua::ssm::OptionUse enPeerExtPref = ua::ssm::OptionUse::Unknown;
  std::optional<SipUaSsm1xxRelData> pst1xxRelData;  // From the first reliable 1xx on.
};

struct SipUaSsmUpdateInfo {
  ua::ssm::UpdateSupport enSupportedByPeer = ua::ssm::UpdateSupport::Unknown;
  ua::ssm::UpdateSupport enSupportedByUser = ua::ssm::UpdateSupport::Unknown;
  ua::ssm::UpdateStatus enUpdateStatus = ua::ssm::UpdateStatus::None;
  bool bListedByPeer = false;  // The peer named UPDATE in an Allow, or sent one: not only presumed to allow it.
};

// Intervals are in seconds, and kSipNullU32 for none.
struct SipUaSsmSessionTimerInfo {
  uint32_t ulSessionInterval = kSipNullU32;
  uint32_t ulOwnMinSE = kSipNullU32;
  ua::ssm::Refresher enRefresherRole = ua::ssm::Refresher::None;
  ua::ssm::OptionUse enTimerTagInRqst = ua::ssm::OptionUse::Unknown;
  ua::ssm::Refresher enOwnRefresherParam = ua::ssm::Refresher::None;
  ua::ssm::Refresher enRefresherInRqst = ua::ssm::Refresher::None;
  uint32_t ulSsnExpInRqst = kSipNullU32;
  uint32_t ulMinSEInRqst = kSipNullU32;
  bool bIntervalTimerOn = false;
  bool bExpiresTimerOn = false;
  bool bSsnTimerNegotiated = false;
  ua::ssm::TimeOfDay stTimeOfDay = ua::ssm::kNoTimeOfDay;  // When the expiry timer was last started.
  uint8_t ucRefreshRetryCount = 0;
  SipMethodType ucRefreshMethod = SipMethodType::None;  // Of the refresh in progress.
  bool bRefreshByUpdate = false;
};
