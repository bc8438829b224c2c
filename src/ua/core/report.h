// Telling the application about a session or a subscription. It may do anything inside the call, so a report holds
// all that the indication needs, with references, and can outlive the block that it is about.
#pragma once

#include "platform/util/out_of_memory.h"
#include "ua/core/context.h"
#include "ua/core/interfaces.h"

namespace ua {

constexpr uint32_t kNotCounted = kSipNullU32;

// A slot of gSipUaHiFns, and the context's counter of its calls.
template <typename Slot>
struct IndicationOf {
  Slot SipUaHiFns::*pfnSlot;
  uint32_t ulCounter;
  const char* pcName;

  Slot Registered() const { return gSipUaHiFns.*pfnSlot; }
};

#define UA_INDICATION(slot, counter) \
  ::ua::IndicationOf<decltype(SipUaHiFns::slot)> { &SipUaHiFns::slot, counter, #slot }

using TxnIndication = IndicationOf<SipUaHiFns::TxnFn>;
using SetupIndication = IndicationOf<SipUaHiFns::NewConnFn>;

constexpr TxnIndication kServerTimeoutInd = UA_INDICATION(pfnSipUaSrvTxnTimeout, kNotCounted);

class ConnectionReport {
 public:
  // Each calls its slot and counts that. False when the slot is empty, which is logged, or ran out of memory.
  bool Send(const TxnIndication& indication, uint32_t txnId) const;
  bool Send(const SetupIndication& indication, uint32_t txnId) const;
  // Names the connection that the application's request has made.
  bool SendCreated() const;

 protected:
  // `msg` may be null. An `info` without a call record gets `ownAsd`.
  ConnectionReport(SipUaObj& ua, SipUaConnIds ids, SipRefString* ownAsd, SipMsg* msg, const SipUaIndInfo& info);

  template <typename Slot, typename... Arguments>
  bool Call(const IndicationOf<Slot>& indication, const Arguments&... arguments) const {
    const Slot slot = indication.Registered();
    if (!Account(slot != nullptr, indication.pcName, indication.ulCounter)) return false;
    return RunsWithinMemory([&] { slot(ua_.usUaCxtId, arguments...); });
  }

  SipUaObj& ua_;
  SipUaConnIds ids_;
  MsgRef msg_;
  SipRefStringPtr asd_;
  SipUaIndInfo info_;

 private:
  bool Account(bool registered, const char* name, uint32_t counter) const;
};

}  // namespace ua
