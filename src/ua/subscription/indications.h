// Telling the application about a subscription. It may do anything inside the call (block.h).
#pragma once

#include "ua/core/interfaces.h"
#include "ua/subscription/block.h"

namespace ua::sum {

constexpr uint32_t kNotCounted = kSipNullU32;

template <typename Slot>
struct IndicationOf {
  Slot SipUaHiFns::*pfnSlot;
  uint32_t ulCounter;
  const char* pcName;

  Slot Registered() const { return gSipUaHiFns.*pfnSlot; }
};
using Indication = IndicationOf<SipUaHiFns::TxnFn>;
using SetupIndication = IndicationOf<SipUaHiFns::NewConnFn>;

#define SUM_INDICATION(slot, counter) \
  { &SipUaHiFns::slot, counter, #slot }
constexpr SetupIndication kSetupRefInd = SUM_INDICATION(pfnSipUaSetupRefInd, 17);
constexpr Indication kSetupRefCfm = SUM_INDICATION(pfnSipUaSetupRefCfm, 18);
constexpr Indication kLateSetupRefCfm = SUM_INDICATION(pfnSipUaSetupRefCfm, kNotCounted);
constexpr SetupIndication kSetupSubInd = SUM_INDICATION(pfnSipUaSetupSubInd, 31);
constexpr Indication kSetupSubCfm = SUM_INDICATION(pfnSipUaSetupSubCfm, 32);
constexpr Indication kNotifyInd = SUM_INDICATION(pfnSipUaNotifySubInd, 33);
constexpr Indication kNotifyCfm = SUM_INDICATION(pfnSipUaNotifySubCfm, 34);
constexpr Indication kRefreshInd = SUM_INDICATION(pfnSipUaRefreshSubInd, 36);
constexpr Indication kRefreshCfm = SUM_INDICATION(pfnSipUaRefreshSubCfm, 37);
constexpr Indication kRequestInd = SUM_INDICATION(pfnSipUaSubRequestInd, 43);
constexpr Indication kRequestCfm = SUM_INDICATION(pfnSipUaSubRequestCfm, 44);
constexpr Indication kServerTimeoutInd = SUM_INDICATION(pfnSipUaSrvTxnTimeout, kNotCounted);
#undef SUM_INDICATION

// All that an indication needs of a subscription, with references held, so that it can outlive the subscription.
class Report {
 public:
  // `msg` may be null. A record without a call record gets the subscription's.
  explicit Report(const SipUaSubsCb& subscription, SipMsg* msg = nullptr, const SipUaIndInfo& info = {});

  // Each calls its slot and counts that. An empty slot is logged, and gives false.
  bool Send(const Indication& indication, uint32_t txnId) const;
  bool Send(const SetupIndication& indication, uint32_t txnId) const;
  bool SendCreated() const;
  bool SendClone(SipSpConId source, uint32_t txnId) const;
  bool SendReleaseComplete() const;
  bool SendIntercheck() const;

 private:
  template <typename Slot, typename... Arguments>
  bool Call(Slot slot, const char* name, uint32_t counter, const Arguments&... arguments) const;

  SipUaObj& ua_;
  SipUaConnIds ids_;
  MsgRef msg_;
  SipRefStringPtr asd_;
  SipUaIndInfo info_;
};

}  // namespace ua::sum

// How the stack ends a subscription: it is deleted, and then the application is told why.
void SipUaSumDeleteSubsAndRelComInd(SipUaSubsCb& subscription, ua::SumCause cause, SipMsg* msg = nullptr,
                                    SipUaIndInfo info = {});
