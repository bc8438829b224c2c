// The texts of the Warning and Reason headers that the stack adds by itself, and the marks that say where.
#pragma once

#include <cstdint>
#include <string_view>

#include "message/model/message.h"

namespace ua {

enum class Warning : uint32_t {
  MergedRequest = 0,
  InviteOnNonInviteDialog = 1,
  InvalidCondition = 2,
  BadRequest = 3,
  CallLegMismatch = 4,
  TxnUserError = 5,
  DialogHandlerError = 6,
  InvalidSpConId = 7,
  ToTagPresent = 8,
  UnknownError = 9,
  NoSuchSubscription = 10,
  MandatoryHeaderAbsent = 11,
  MethodNotAllowed = 12,
  InvalidUriScheme = 13,
  UnsupportedExtension = 14,
  UnsupportedEvent = 15,
  MethodNotImplemented = 16,
  BodyTooShort = 17,
  InvalidCSeq = 18,
  PreferredIdUsage = 19,
  AssertedIdUsage = 20,
  SessionIntervalTooSmall = 21,
  MinSeTooSmall = 22,
  SeveralReferredBy = 23,
  SeveralReplaces = 24,
  ReplacesOutsideInvite = 25,
  SeveralReferTo = 26,
  NoDialogMatch = 27,
  InvalidRequestOnDialog = 28,
  InvalidStateOrEvent = 29,
  InnerProcessFailed = 30,
  NoDialogResource = 31,
  UnexpectedMessage = 32,
  SendToApplicationFailed = 33,
  InternalError = 34,
  DimInternalError = 35,
  DialogTerminating = 36,
  InviteInServerEarly = 37,
  TerminateInEarlyState = 38,
  RequestInTerminateState = 39,
  DialogUserFailed = 40,
  DialogDeleted = 41,
  ByeOnSubscribeDialog = 42,
  ReferEventInSubscribe = 43,
  NotifyWithoutSubscription = 44,
  NoToTagInDialog = 45,
  PrackWithoutMatch = 46,
  NoPrackReceived = 47,
  RequestPending = 48,
  InviteDuringReInvite = 49,
  CancelOnReInvite = 50,
  NoDimResources = 51,
  NoDialogResources = 52,
  NoDialogTxnResources = 53,
  TooLateToClone = 54,
  DialogInternalError = 55,
  NoDialogToReplace = 56,
  ReplaceNotAllowed = 57,
  NoSuchCallLeg = 58,
  WildcardContact = 59,
  SeveralContacts = 60,
  ByeGlare = 61,
  InvalidRefresher = 62,
  HllmQueryFailed = 63,
  NoResponseToRefresh = 64,
  SessionTerminatedByApp = 65,
  ResponseValidationFailed = 66,
  NoDialogForRequest = 67,
  MatchedDialogUnused = 68,
  SpiralFailed = 69,
  SpiralNotSupported = 70,
  CloneFailed = 71,
  CloneNotSupported = 72,
  NeitherCloneNorSpiral = 73,
  InvalidLwSumCb = 74,
  CancelAfterActive = 75,
  CancelBranchMismatch = 76,
  ToTagInDimRequest = 77,
  ToTagInNewDialog = 78,
  UserInfoInRegister = 79,
  ToTagInNewSubscribe = 80,
  EventHeaderAbsent = 81,
  InvalidSessionState = 82,
  DialogTerminatedInternally = 83,
  InviteWhileAwaitingUserAck = 84,
  InviteGlare = 85,
  UpdateGlare = 86,
  NotifyCannotClone = 87,
  NotifySentByUac = 88,
  SubscribeSentByUas = 89,
  ExtensionMethodNotSupported = 90,
  InviteBeforeProvisional = 91,
  DelayedInvite = 92,
  LwSumOneSpiralOnly = 93,
  LwSumNoCloning = 94,
  DimRequestInDialog = 95,
  MergedRequestInServerEarly = 96,
  FeatureNotSupported = 97,
  NoSubscriptionForMethod = 98,
  NoResponseFromPeer = 99,
  StrictMessagingError = 100,
  InvalidRouteUri = 101,
  NoReferSubUnsupported = 102,
  CancelledReInviteUnanswered = 103,
  NoResponseToReInvite = 104,
  ByeWhileByeCached = 105,
  ContactNotSips = 106,
  DialogCreateFailed = 107,
  DialogTxnCreateFailed = 108,
  AllowProcessingFailed = 109,
  DeletionPendingOnHllm = 110,
  UpdateDuringUpdate = 111,
  CancelOnInitialInvite = 112,
  CancelOnCachedReInvite = 113,
  RequestAckSlotMissing = 114,
  RequestAckFailed = 115,
  CancelFromTagMismatch = 116,
  SubscriptionEventAbsent = 117,
  FeatureNotSupportedByApp = 118,
  SessionExpiresBelowMinSe = 119,
  BadContactOutsideRegister = 120,
  NoDialogForCallId = 121,
  CookieMissing = 122,
  InvalidSpiralCSeq = 123,
  CachedReInviteFailed = 124,
  WrongCookie = 125,
  // The Reason texts follow, in their order, but an error answer carries no Warning from here on.
  FirstReason = 126,
  None = 153,
  // Beyond the texts above: a header that came but cannot be read is not absent.
  UnreadableEvent = 154,
  UnreadableSubscriptionState = 155,
  UnreadableContact = 156,
  UnreadableReferTo = 157,
  UnreadableRAck = 158,
  UnreadableHeader = 159,
  End = 160,
};

enum class Reason : uint32_t {
  NoRemoteTuple = 0,
  TemporarilyUnavailable = 1,
  ServerInternalError = 2,
  DialogDeleted = 3,
  RequestTerminated = 4,
  UacWithout100Rel = 5,
  Invite2xxInvalid = 6,
  RetransmissionFailed = 7,
  AckSendFailed = 8,
  Invite2xxAfterCancelSent = 9,
  InviteAckTimeout = 10,
  UserAckTimeout = 11,
  FinalResponseTimeout = 12,
  EarlyDialogTimeout = 13,
  ReliableProvisionalProblem = 14,
  SessionTimerExpired = 15,
  Invite2xxSessionTimerCheck = 16,
  Invite2xxAfterCancelAnswered = 17,
  ReInviteAckTimeout = 18,
  PrackTimeout = 19,
  Update2xxSessionTimerCheck = 20,
  Invite1xxInvalid = 21,
  ReInvite2xxInvalid = 22,
  ReInvite1xxInvalid = 23,
  Cloned2xxStrictCheck = 24,
  Cloned1xxStrictCheck = 25,
  SessionTimerRetriesExceeded = 26,
  None = 27,
};

// With their double quotes; empty for None.
std::string_view QuotedText(Warning warning);
// The Warning of a request refused for want of `header`, which may have come but not be readable.
Warning MissingHeaderWarning(const SipMsg& request, SipHdrId header);
// Whether an error answer with `warning` carries it: the Reason texts and None are no Warnings.
constexpr bool IsWarningText(Warning warning) { return warning < Warning::FirstReason || warning > Warning::None; }
std::string_view QuotedText(Reason reason);

// The place that made a message. Both numbers reach the peer, so each place has constants of its own.
struct Site {
  uint32_t ulFileId;
  uint32_t ulLocation;
};

struct Diagnostic {
  Site stSite;
  uint32_t ulError = 0;     // Shown as 0 when it has more than five digits.
  bool bWithState = false;  // Whether the next two are shown.
  uint32_t ulState = 0;
  uint32_t ulEvent = 0;
};

}  // namespace ua
