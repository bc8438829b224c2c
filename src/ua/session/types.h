// The states, events, timers and result codes of INVITE sessions (RFC 3261, sections 13 to 15). The numbers appear
// in logs, Warning texts and backup records.
#pragma once

#include <cstdint>

#include "ua/core/result.h"

namespace ua::ssm {

// "Modify" stands for a re-INVITE. Everything from Connected on follows an acknowledged INVITE or ends the session.
enum class State : uint32_t {
  Idle,
  InviteSent,
  ProvisionalRecvd,
  UserAckWaiting,  // The application has yet to acknowledge the 2xx.
  CancelSent,
  AwaitingFinalRespToInv,  // Our CANCEL has been answered.
  InviteRecvd,
  CancelCached,  // Cancelled before the application took the session.
  ProvisionalSent,
  PeerAckWaiting,
  ByeCached,  // The application's BYE waits for the peer's ACK.
  Connected,
  ModifyInviteSent,
  ModifyUserAckWaiting,
  ModifyInviteRecvd,
  ModifyPeerAckWaiting,
  Modify1xxRecvd,
  Modify1xxSent,
  ModifyCancelSent,
  AwaitingFinalRespToModifyInv,
  ByeSent,
  ByeRecvd,
  WaitByeReq,  // A BYE of either side was challenged.
};
constexpr uint32_t kStateCount = static_cast<uint32_t>(State::WaitByeReq) + 1;

// A set of states, for tables: one bit for each.
template <typename... States>
constexpr uint32_t In(States... states) {
  return ((1U << static_cast<uint32_t>(states)) | ...);
}
constexpr uint32_t kAnyState = ~0U;

template <typename... States>
constexpr bool IsAnyOf(State state, States... states) {
  return ((state == states) || ...);
}

// Whether there is a dialog in which UPDATE, INFO and the like may travel.
constexpr bool AllowsOtherRequests(State state) {
  return IsAnyOf(state, State::ProvisionalRecvd, State::UserAckWaiting, State::ProvisionalSent,
                 State::PeerAckWaiting) ||
         (state >= State::Connected && state < State::ByeSent);
}

// What enters the session manager, from the application (App) or the network (Nw).
enum class Event : uint32_t {
  InviteApp,
  ReInviteApp,
  AckApp,
  ReInviteAckApp,
  PrackApp,
  UpdateApp,
  OtherRequestApp,
  ReleaseApp,          // The application wants a confirmation.
  ReleaseCompleteApp,  // It wants none.
  ReInviteCancelApp,
  AlertingApp,
  ConnectApp,
  ReInviteProvisionalApp,
  ReInviteFinalApp,
  UpdateResponseApp,
  OtherResponseApp,
  PrackResponseApp,
  ByeResponseApp,
  InviteNw,  // Also a re-INVITE, and so with the responses below.
  AckNw,
  ByeNw,
  CancelNw,
  PrackNw,
  UpdateNw,
  OtherRequestNw,
  InviteProvisionalNw,
  InviteSuccessNw,
  InviteFailureNw,
  ReleaseSuccessNw,  // To BYE or CANCEL.
  ReleaseOtherNw,
  CancelResponseNw,
  PrackResponseNw,
  PrackTimeout,  // The application did not answer it.
  OtherResponseNw,
  UpdateResponseNw,
  UpdateTimeout,
};
constexpr uint32_t kEventCount = static_cast<uint32_t>(Event::UpdateTimeout) + 1;

enum class Timer : uint32_t {
  Cancel = 40,   // The final response to a cancelled INVITE.
  Storage = 41,  // How long our ACK is kept for a repeated 2xx.
  Progress = 42,
  OkRetransmission = 43,
  OkProtection = 44,  // The peer's ACK.
  Rel1xxRetransmission = 45,
  Rel1xxLong = 46,
  SessionInterval = 47,
  SessionExpires = 48,
  StateProtection = 49,
  Intercheck = 50,
  StartIntercheck = 51,    // Walks the sessions after a restore.
  RestoredIntercheck = 52  // Drops a restored session.
};

// How long a transaction waits for its response (RFC 3261, section 17.1).
constexpr uint32_t kTransactionLifeInT1 = 64;

// Why the stack ended a session, as SipUaIndInfo tells the application.
enum class Cause : uint32_t {
  None = 0,
  Rel1xxMismatch = 2,
  NoUserAck = 3,
  NoPeerAck = 4,
  Response481 = 5,
  HeldByeUnsentAfterSendFailure = 6,
  SendFailure = 7,
  SessionTimerExpired = 8,
  EarlyDialogTimeout = 9,
  ResponseCheckFailed = 10,
  NoPrack = 12,
  InviteUnanswered = 13,
  InviteUnansweredAfter1xx = 14,
  ByeUnanswered = 15,
  InviteUnansweredAfterBye = 16,
  HeldByeUnsentAfterTimeout = 17,
  InviteRejected = 18,
  InviteRejectedAfter1xx = 19,
  ByeUnsent = 20,
  EndedWhileCancelling = 21,
  CancelledByPeer = 22,
  StateTimeout = 26,
  CancelledReInviteUnanswered = 27,
  SessionTimerCheckFailed = 28,
  CancelledInviteUnanswered = 29,
  ByeWhileByeCached = 30,
  Forked1xxCheckFailed = 32,
  Forked2xxCheckFailed = 33,
  ForkedRel1xxMismatch = 34,
  ForkedSessionTimerCheckFailed = 35,
  RefreshRetriesExceeded = 36,
  RefreshTimedOut = 37,  // Answered 408, or not at all.
};

// The transaction ids under which the stack sends requests of its own, and announces its BYE.
constexpr uint32_t kStackByeTxnId = 0xFFFFFFFE;
constexpr uint32_t kStackAckTxnId = 0xFFFFFFFD;
constexpr uint32_t kStackCancelTxnId = 0xFFFFFFFC;
constexpr uint32_t kStackRefreshTxnId = 0xFFFFFFFB;
constexpr uint32_t kByeNoticeTxnId = 0xFFFFFFFA;

constexpr uint32_t kNoSuchSession = 63;
constexpr uint32_t kCreateFailed = 5600;
constexpr uint32_t kAssociateFailed = 5601;
constexpr uint32_t kNoReplacedDialog = 5602;
constexpr uint32_t kCloneFailed = 5603;
constexpr uint32_t kCommonHeadersFailed = 5604;
constexpr uint32_t kAgentHeadersFailed = 5605;
constexpr uint32_t kRetryAfterHeaderFailed = 5606;
constexpr uint32_t kServerHeaderFailed = 5607;
constexpr uint32_t kCapabilityHeaderFailed = 5608;
constexpr uint32_t kNoConnectionRecord = 5609;
constexpr uint32_t kResponseNotCreated = 5612;
constexpr uint32_t kUnmappedEvent = 5621;
constexpr uint32_t kInvalidMessage = 5622;
constexpr uint32_t kInvalidSession = 5623;  // Or one that lacks what the event needs.
constexpr uint32_t kInvalidEvent = 5629;
constexpr uint32_t kBadArgument = 5630;
constexpr uint32_t kUnexpectedEvent = 5645;
constexpr uint32_t kWrongConnectionId = 7097;

}  // namespace ua::ssm
