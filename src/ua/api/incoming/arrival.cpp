/*
 * Packs events from the transaction layer and dropped messages into records for the interface
 * trace; these live on the stack and point to other locals, so a hook must copy what it keeps.
 */
#include "ua/api/incoming/arrival.h"

#include "ua/core/interface_trace.h"

namespace ua {

void TraceLowerEvent(uint16_t context, LowerEvent event, uint32_t uaObjId, SipUaTxnId txn, const SipMsg* msg,
                     const SipRefString* text) {
  if (!SipUaIntfTraceWanted(SipTraceKind::InterfaceCall)) return;
  // An unknown transaction is traced with kSipNullU32 as its context id.
  const LowerEventIds ids{uaObjId, txn.ulTxnObjId, txn.IsKnown() ? txn.usTxnCtxId : kSipNullU32};
  const SipString encoded = SipSmBorrow(SipSmViewRefString(text));
  const LowerEventRecord record{event, msg, text != nullptr ? &encoded : nullptr, &ids, sizeof ids};
  SipLmTraceIntf(SipComponent::UserAgent, context, SipTraceKind::InterfaceCall, &record, sizeof record);
}

void TraceDrop(const SipUaObj& ua, const SipMsg& msg, const TptNwInfo& network) {
  const DropRecord record{{}, &msg, network.stSrcAddr, network.stDstAddr, network.ulAppConnectId};
  SipUaTraceIntf(ua.usUaCxtId, SipTraceKind::ReceivedMessage, record);
}

}  // namespace ua
