// The tables of functions through which the transport layer talks to its neighbours. All are called on the host's
// thread. `asd` is the borrowed handle of a SipAsdInfo, and may be null.
#pragma once

#include <cstdint>

#include "base/hooks.h"
#include "message/model/sdu.h"
#include "transport/layer/result.h"

// Upward, to the transaction layer. All but the last are required. The three "upper" values are those given with the
// send.
struct SipTptHiFns {
  // `text` is the message as it was encoded; the user takes a reference to send it again.
  void (*fnMsgSendSuccInf)(uint16_t upperCxtId, uint32_t upperObjId, uint32_t upperTimeStamp, SipRefString* text,
                           const TptNwInfo& network, bool movedToTcp, SipRefString* asd);
  void (*fnStrSendSuccInf)(uint16_t upperCxtId, uint32_t upperObjId, uint32_t upperTimeStamp, const TptNwInfo& network,
                           SipRefString* asd);
  void (*fnMsgSendFailInf)(uint16_t upperCxtId, uint32_t upperObjId, uint32_t upperTimeStamp, uint32_t failureCode,
                           SipRefString* asd);
  void (*fnStrSendFailInf)(uint16_t upperCxtId, uint32_t upperObjId, uint32_t upperTimeStamp, uint32_t failureCode,
                           SipRefString* asd);
  // A valid message: it has From, To, Call-ID, CSeq and Via. The unit only borrows it.
  void (*fnMsgRcvdInf)(uint16_t tptCxtId, SipSdu& sdu, const TptNwInfo& network, SipRefString* asd);
  // A stream link that the peer or a fault ended; `failureCode` is as for a failed send. May be null.
  void (*fnLinkLostInf)(uint16_t tptCxtId, uint32_t appConnId, uint32_t linkTimeStamp, uint32_t failureCode);
};

// Downward, to the dispatcher.
struct SipTptLiFns {
  // Returns 0 when the text was queued. Object id and time stamp are kSipNullU32 for a send without a control block.
  uint32_t (*fnStrSendReq)(uint16_t tptCxtId, uint32_t tptObjId, uint32_t timeStamp, SipRefString* text,
                           const TptNwInfo& network, uint32_t flags, SipRefString* asd, const SipCompInfo& compression);
};

enum class SipTptCbEvent : uint32_t { Allocated = 0, Released = 1 };

// The port that leaves a Via's sent-by as it is.
constexpr int32_t kSipTptKeepViaPort = -2;

// The application's hooks. Each may be null; the two port hooks only together.
struct SipTptHookFns {
  // The transport for a request that is too large for UDP; Udp keeps it there.
  SipTransportType (*fnGetSwitchedProtocol)(uint16_t tptCxtId, const SipSdu& sdu, const TptNwInfo& network);
  // What it stores in `hookData` at the allocation comes back at the release.
  void (*fnMsgCbNotify)(uint16_t tptCxtId, uint32_t tptObjId, SipTptCbEvent event, uint32_t& hookData);
  // Sees, and may change, each message before it is encoded or validated. Anything but 0 stops the message.
  uint32_t (*fnMsgHook)(uint16_t tptCxtId, SipTraceDirection direction, const SipSdu& sdu, const TptNwInfo& network,
                        SipRefString* asd);
  // The local port for the top Via of a request that moves to TCP, and of one that falls back to UDP.
  int32_t (*fnGetSwitchedPort)(uint16_t tptCxtId, const SipSdu& sdu, const TptNwInfo& network, SipRefString* asd);
  int32_t (*fnGetUdpPort)(uint16_t tptCxtId, SipRefString* asd, const TptNwInfo& network);
  // The host that generated Warning headers name. It stays the hook's, or lives in the message's memory.
  uint32_t (*fnGetLocalHost)(uint16_t tptCxtId, SipMsg& msg, SipRefString* asd, const SipHostPort*& host);
  // Asked only when there is no fnGetSwitchedProtocol.
  SipTransportType (*fnGetSwitchedProtocolEx)(uint16_t tptCxtId, const SipSdu& sdu, const TptNwInfo& network,
                                              SipRefString* text, SipRefString* asd);
  // Told just before a generated 400 or 505 is sent.
  void (*fnErrRspNotify)(uint16_t tptCxtId, const SipMsg& request, SipMsg& response, SipRefString* asd);
};

// Each of these zeroes the caller's record and allows one registration of that table.
uint32_t SipTptRegTptHiFnInit(SipTptHiFns& table);
uint32_t SipTptRegTptLiFnInit(SipTptLiFns& table);
uint32_t SipTptRegTptHookFnInit(SipTptHookFns& table);

uint32_t SipTptRegTptHiFn(const SipTptHiFns& table);
uint32_t SipTptRegTptLiFn(const SipTptLiFns& table);
uint32_t SipTptRegTptHookFn(const SipTptHookFns& table);

namespace tpt {

const SipTptHiFns& Upper();
const SipTptLiFns& Lower();
const SipTptHookFns& Hooks();

}  // namespace tpt
