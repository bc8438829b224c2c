// One event on its way through a session's extensions and state machine.
#pragma once

#include "platform/util/number.h"
#include "ua/core/indication.h"
#include "ua/session/control_block.h"

namespace ua::ssm {

// For an ending that no message brought.
constexpr SipUaIndInfo InfoWithCause(Cause cause) { return {.ulRelCause = Number(cause)}; }

struct Input {
  Event enEvent;
  // With a request from the network and the application's answer to it, the dialog layer's id; with a request of the
  // application and the response to it, the application's.
  uint32_t ulTxnId;
  SipSdu& stSdu;
  SipUaIndInfo stInfo = {};   // Filled from the unit for an event from the network.
  bool bDropMessage = false;  // An extension sets it to consume the event.
  bool bForClone = false;     // The response has just made this session, by forking.
  // The session timer sends its refresh again, with this method, once the event has been handled.
  SipMethodType enRefreshAgain = SipMethodType::None;

  SipMsg& Msg() const { return *stSdu.pstSipMsg; }
  int32_t Status() const { return Msg().iStatusCode; }
  uint32_t CSeq() const { return Msg().pCseq->iSequence; }
  bool HasToTag() const { return Msg().pTo != nullptr && !Msg().pTo->strTag.Empty(); }
  bool IsReliable() const { return SipDsmIsOptionTagInHdr(SipHdrId::Require, SipOptionTagType::Rel100, Msg()); }
  SipUaIndInfo InfoWith(Cause cause) const {
    SipUaIndInfo info = stInfo;
    info.ulRelCause = Number(cause);
    return info;
  }
};

inline Input NetworkInput(Event event, uint32_t txnId, SipSdu& sdu) {
  return {event, txnId, sdu, SipUaUtilFillIndInfoFromSdu(sdu)};
}

using Handler = uint32_t (*)(SipUaSsmData& session, Input& input);

}  // namespace ua::ssm
