// Telling the application about a subscription. It may do anything inside the call (block.h).
#pragma once

#include "ua/core/report.h"
#include "ua/subscription/block.h"

namespace ua::sum {

constexpr SetupIndication kSetupRefInd = UA_INDICATION(pfnSipUaSetupRefInd, 17);
constexpr TxnIndication kSetupRefCfm = UA_INDICATION(pfnSipUaSetupRefCfm, 18);
constexpr TxnIndication kLateSetupRefCfm = UA_INDICATION(pfnSipUaSetupRefCfm, kNotCounted);
constexpr SetupIndication kSetupSubInd = UA_INDICATION(pfnSipUaSetupSubInd, 31);
constexpr TxnIndication kSetupSubCfm = UA_INDICATION(pfnSipUaSetupSubCfm, 32);
constexpr TxnIndication kNotifyInd = UA_INDICATION(pfnSipUaNotifySubInd, 33);
constexpr TxnIndication kNotifyCfm = UA_INDICATION(pfnSipUaNotifySubCfm, 34);
constexpr TxnIndication kRefreshInd = UA_INDICATION(pfnSipUaRefreshSubInd, 36);
constexpr TxnIndication kRefreshCfm = UA_INDICATION(pfnSipUaRefreshSubCfm, 37);
constexpr TxnIndication kRequestInd = UA_INDICATION(pfnSipUaSubRequestInd, 43);
constexpr TxnIndication kRequestCfm = UA_INDICATION(pfnSipUaSubRequestCfm, 44);

class Report : public ConnectionReport {
 public:
  explicit Report(const SipUaSubsCb& subscription, SipMsg* msg = nullptr, const SipUaIndInfo& info = {})
      : ConnectionReport(subscription.Ua(), subscription.ConnIds(), subscription.hdlAsd.get(), msg, info) {}

  bool SendClone(SipSpConId source, uint32_t txnId) const;
  bool SendReleaseComplete() const;
  bool SendIntercheck() const;
};

}  // namespace ua::sum

// How the stack ends a subscription: it is deleted, and then the application is told why.
void SipUaSumDeleteSubsAndRelComInd(SipUaSubsCb& subscription, ua::SumCause cause, SipMsg* msg = nullptr,
                                    SipUaIndInfo info = {});
