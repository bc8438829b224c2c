// What every entry for the transaction layer does first: tracing the call, and preparing the unit that it brings.
#pragma once

#include <utility>

#include "message/model/sdu.h"
#include "ua/core/context.h"
#include "ua/core/ids.h"

namespace ua {

enum class LowerEvent : uint32_t {
  Request = 8,
  Response,
  MatchedCancel,
  UnmatchedCancel,
  Ack,
  StrayResponse,
  Encoded2xx,
  EncodedAck,
  RequestAck,
  AckSendError,
  TextSendResult,
  ServerTimeout,
  ResponseFailure,
};

// The records that the interface-trace hook gets.
struct LowerEventIds {
  uint32_t ulUaObjId;
  uint32_t ulTxnObjId;
  uint32_t ulTxnCxtId;
};

struct LowerEventRecord {
  LowerEvent enEvent;
  const SipMsg* pstSipMsg;
  const SipString* pstrEncoded;
  const LowerEventIds* pstIds;
  uint32_t ulIdsLength;
};

struct DropRecord {
  uint32_t aulReserved[2];
  const SipMsg* pstSipMsg;
  TptAddr stSrcAddr;
  TptAddr stDstAddr;
  uint32_t ulAppConnectId;
};

void TraceLowerEvent(uint16_t context, LowerEvent event, uint32_t uaObjId, SipUaTxnId txn, const SipMsg* msg,
                     const SipRefString* text = nullptr);
void TraceDrop(const SipUaObj& ua, const SipMsg& msg, const TptNwInfo& network);

// Gives a received unit its addresses, ours as the source, and for the scope the transaction's call record.
class Arrival {
 public:
  Arrival(SipSdu& sdu, const TptNwInfo& network, SipRefString* asd) : sdu_(sdu), own_(std::exchange(sdu.hdlAsd, asd)) {
    sdu.stSrcAddr = network.stDstAddr;
    sdu.stDstAddr = network.stSrcAddr;
  }
  Arrival(const Arrival&) = delete;
  Arrival& operator=(const Arrival&) = delete;
  ~Arrival() { sdu_.hdlAsd = own_; }

 private:
  SipSdu& sdu_;
  SipRefString* own_;
};

inline std::string_view CallIdOf(const SipMsg& msg) {
  return msg.pCallID != nullptr ? msg.pCallID->strCallId.View() : std::string_view();
}

}  // namespace ua
