// What the transaction layer counts, and what it tells the interface trace.
#pragma once

#include <cstdint>

#include "base/hooks.h"
#include "base/log.h"
#include "transport/trace/interface_trace.h"

struct SipMsg;

namespace txn {

struct Block;

// The ids of the statistics hook.
enum class Stat : uint32_t {
  // The hook receives these numbers as they stand, so an existing entry has to keep its number
  // when others are added.
  InviteClientCreated = 33,
  InviteClientRefused = 34,
  InviteResent = 35,
  InviteTimedOut = 36,
  InvitePeerSilent = 37,
  InviteTransportError = 38,
  InviteResendErrorIgnored = 39,
  InviteNotSent = 40,
  InviteNotResent = 41,
  InviteFailureRepeated = 42,
  InviteSuccessReceived = 43,
  InviteFailureReceived = 44,
  CancelHeld = 45,
  CancelSentAtOnce = 46,
  InviteClientTerminated = 47,
  NonInviteClientCreated = 48,
  NonInviteClientRefused = 49,
  RequestResent = 50,
  RequestTimedOut = 51,
  RequestTransportError = 52,
  RequestResendErrorIgnored = 53,
  RequestNotSent = 54,
  RequestNotResent = 55,
  FinalResponseReceived = 56,
  NonInviteClientTerminated = 57,
  InviteServerCreated = 58,
  InviteServerRefused = 59,
  InviteRepeated = 60,
  InviteUserSilent = 61,
  InviteProvisionalTransportError = 62,
  InviteProvisionalResendErrorIgnored = 63,
  InviteProvisionalNotSent = 64,
  InviteProvisionalNotResent = 65,
  InviteFinalTransportError = 66,
  InviteFinalResendErrorIgnored = 67,
  InviteFinalNotSent = 68,
  InviteFinalNotResent = 69,
  InviteFailureSent = 70,
  InviteFinalResent = 71,
  AckTimedOut = 72,
  InviteSuccessSent = 73,
  CancelReported = 74,
  InviteServerTerminated = 75,
  NonInviteServerCreated = 76,
  NonInviteServerRefused = 77,
  RequestRepeated = 78,
  RequestUserSilent = 79,
  ResponseTransportError = 80,
  ResponseResendError = 81,
  ProvisionalNotSent = 82,
  ResponseNotResent = 83,
  FinalResponseSent = 84,
  CancelOfNonInvite = 85,
  NonInviteServerTerminated = 86,
  CancelMatched = 87,
  CancelUnmatched = 88,
  StrayResponse = 89,
  AckPassedOn = 90,
};

// The context's own counters, for a debugger to read.
enum class Counter : uint32_t {
  // Each value is an index into the context's aulCounters, counted from 0, so the entries have to
  // stay without gaps.
  InsertRefused,
  TryingInCalling,
  ProvisionalInCalling,
  ProvisionalPassedUp,
  InviteSuccessReported,
  InviteFailureReported,
  InviteFailureRepeated,
  InviteProvisionalSent,
  InviteRepeatedInProceeding,
  InviteSuccessSent,
  InviteFailureSent,
  InviteRepeatedInCompleted,
  MergedRequestRefused,
};
// One more than the last index: MergedRequestRefused is 12. It has to grow with the enum, since
// the increment does not check its index.
constexpr uint32_t kCounterCount = 13;

// For events that have no block, such as a response that matches no transaction.
void Count(uint16_t txnCxtId, Stat stat);
void Count(const Block& block, Stat stat);
// The enum's type picks the target: a Stat goes to the hook, a Counter only to the memory of the
// block's context.
void Count(const Block& block, Counter counter);

// The calls into and out of the layer.
enum class Interface : uint32_t {
  // These numbers go into the trace records, so they are fixed. 12 to 15 and 27 name no call.
  RequestFromUser = 0,
  CancelFromUser = 1,
  ResponseFromUser = 2,
  MatchedCancelToUser = 3,
  UnmatchedCancelToUser = 4,
  TimeoutToUser = 5,
  RequestToUser = 6,
  ResponseToUser = 7,
  EncodedResponseToUser = 8,
  ResponseFailureToUser = 9,
  RequestAckFromUser = 10,
  TerminateFromUser = 11,
  StatelessMsgSentToUser = 16,
  StatelessStrSentToUser = 17,
  StatelessMsgFailureToUser = 18,
  StatelessRequestToUser = 19,
  StatelessResponseToUser = 20,
  StatelessStrFailureToUser = 21,
  MsgSentFromTransport = 22,
  StrSentFromTransport = 23,
  MsgFailureFromTransport = 24,
  StrFailureFromTransport = 25,
  MsgFromTransport = 26,
  RequestMsgToTransport = 28,
  RequestStrToTransport = 29,
  ResponseMsgToTransport = 30,
  ResponseStrToTransport = 31,
};

// The records of the interface trace, by kind.
struct InterfaceCallRecord {
  Interface enInterface;
  // kSipNullU32 when the call concerns no object yet, as for a message just received from the
  // transport.
  uint32_t ulObjId;
};

// Written just before the timer's action runs, so only for an expiry that passed the checks.
struct TimerExpiryRecord {
  uint32_t enTimerName;
  uint32_t ulTxnObjId;
};

struct StateChangeRecord {
  uint32_t ulMachineCode;
  uint32_t ulState;
  uint32_t ulTxnObjId;
};

struct AckReceivedRecord {
  uint32_t ulMachineCode;
  // Only the pointer is in the record, not the message, so it can be followed only as long as the
  // ACK exists.
  const SipMsg* pstAck;
  uint32_t ulState;
  uint32_t ulTxnObjId;
};

// The record is handed over as raw bytes with its size, so it must be a plain struct. It is often
// a temporary, as in TXN_ENTER, and then lasts only for the call.
template <typename Record>
void Trace(uint16_t txnCxtId, SipTraceKind kind, const Record& record) {
  // The kind tells the receiver which struct the bytes are; kind and record type have to match at
  // each call.
  if (SipLmIntfTraceWanted(SipComponent::Transaction, kind))
    SipLmTraceIntf(SipComponent::Transaction, txnCxtId, kind, &record, sizeof record);
}

}  // namespace txn

// The first line of each entry into the layer.
#define TXN_ENTER(txnCxtId, interface, objId)                                                                      \
  do {                                                                                                             \
    SIP_STACK_TRACE(SipComponent::Transaction, txnCxtId, "%s", __func__);                                          \
    txn::Trace(txnCxtId, SipTraceKind::InterfaceCall, txn::InterfaceCallRecord{txn::Interface::interface, objId}); \
  } while (false)
