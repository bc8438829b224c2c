// The transport layer's log records, counters and interface trace.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/log.h"
#include "message/model/sdu.h"

namespace tpt {

// Also the file number in the Warning headers that the layer generates.
constexpr uint32_t kFileId = 107;

// Those that end in "Udp" are followed by one each for TCP, SCTP and TLS.
enum class Counter : uint32_t {
  Encoded = 9,
  Decoded = 10,
  EncodeFailed = 11,
  Dropped = 12,
  MessageSentUdp = 13,
  StringSentUdp = 17,
  ReceivedUdp = 21,
  ResponseResolvedUdp = 25,
  SendFailedUdp = 29,
  UdpRequestString = 290,
  UdpResponseString = 291,
  MovedToTcp = 293,
  FellBackToUdp = 294,
};

void Count(uint16_t tptCxtId, Counter counter);
void Count(uint16_t tptCxtId, Counter udpCounter, SipTransportType transport);

enum class Interface : uint32_t {
  RequestMessage = 0,
  RequestString = 1,
  ResponseMessage = 2,
  ResponseString = 3,
  MessageSuccessUp = 4,
  MessageFailureUp = 5,
  StringSuccessUp = 6,
  StringFailureUp = 7,
  SuccessFromBelow = 8,
  FailureFromBelow = 9,
  Received = 10,
  LowerSend = 11,
};

// The object of another layer, or of this one, that a crossing is about.
struct ObjectRef {
  uint16_t usCxtId = kSipNoContext;
  uint32_t ulObjId = kSipNullU32;
  uint32_t ulTimeStamp = kSipNullU32;
};

// The record of SipTraceKind::InterfaceCall.
struct InterfaceTrace {
  Interface enInterface;
  ObjectRef stObject{};
  const TptNwInfo* pstNwInfo = nullptr;
  std::string_view strText{};
  const SipMsg* pstMsg = nullptr;
};

void TraceInterface(uint16_t tptCxtId, const InterfaceTrace& record);
void TraceTimer(uint16_t tptCxtId, uint32_t timerName, uint32_t tptObjId);
// For received text that is dropped; `msg` may be null.
void TraceErroneous(uint16_t tptCxtId, std::string_view text, const SipMsg* msg, const TptNwInfo& network);
void TraceMessage(uint16_t tptCxtId, SipTraceDirection direction, std::string_view text, const TptNwInfo& network,
                  SipRefString* asd, const SipSdu& sdu = {});

}  // namespace tpt

// The level is a name of SipLogLevel.
#define TPT_LOG(context, level, ...) \
  SIP_STACK_LOG_AS(tpt::kFileId, __func__, SipComponent::Transport, context, level, kSipLogCalleeFailed, __VA_ARGS__)
