// Telling the application about a session's messages. It may do anything inside the call (control_block.h).
#pragma once

#include "ua/core/interfaces.h"
#include "ua/session/input.h"

namespace ua::ssm {

template <typename Slot>
struct IndicationOf {
  Slot SipUaHiFns::*pfnSlot;
  uint32_t ulCounter;
  const char* pcName;

  Slot Registered() const { return gSipUaHiFns.*pfnSlot; }
};
using Indication = IndicationOf<SipUaHiFns::TxnFn>;
using AckIndication = IndicationOf<SipUaHiFns::MsgFn>;

#define SSM_INDICATION(slot, counter) \
  { &SipUaHiFns::slot, counter, #slot }
constexpr Indication kAlertingInd = SSM_INDICATION(pfnSipUaAlertingInd, 20);
constexpr Indication kConnectInd = SSM_INDICATION(pfnSipUaConnectInd, 21);
constexpr AckIndication kConnectAckInd = SSM_INDICATION(pfnSipUaConnectAckInd, 22);
constexpr Indication kModifyInd = SSM_INDICATION(pfnSipUaModifySsnInd, 23);
constexpr Indication kModifyCfm = SSM_INDICATION(pfnSipUaModifySsnCfm, 24);
constexpr AckIndication kModifyAckInd = SSM_INDICATION(pfnSipUaModifySsnAckInd, 25);
constexpr Indication kModifyAlertingInd = SSM_INDICATION(pfnSipUaModifySsnAlertingInd, 26);
constexpr Indication kModifyCancelInd = SSM_INDICATION(pfnSipUaModifySsnCancelInd, 27);
constexpr Indication kReleaseInd = SSM_INDICATION(pfnSipUaReleaseSsnInd, 28);
constexpr Indication kReleaseCfm = SSM_INDICATION(pfnSipUaReleaseSsnCfm, 30);
constexpr Indication kRequestInd = SSM_INDICATION(pfnSipUaSsnRequestInd, 41);
constexpr Indication kRequestCfm = SSM_INDICATION(pfnSipUaSsnRequestCfm, 42);
#undef SSM_INDICATION

// All that an indication needs of a session, with references held, so that it can outlive the session.
class Report {
 public:
  // `msg` may be null. A record without a call record gets the session's.
  Report(const SipUaSsmData& session, SipMsg* msg, const SipUaIndInfo& info);

  // Each calls its slot and counts that. An empty slot is logged, and gives false.
  bool Send(const Indication& indication, uint32_t txnId) const;
  bool Send(const AckIndication& indication) const;
  bool SendSetup(uint32_t txnId) const;
  bool SendClone(SipSpConId source) const;
  bool SendReleaseComplete() const;
  bool SendServerTimeout(uint32_t txnId) const;
  // The stack has sent a request of its own.
  bool SendNotice(SipUaHiFns::SentFn slot, uint32_t txnId) const;

 private:
  template <typename Slot, typename... Arguments>
  bool Call(Slot slot, const char* name, uint32_t counter, Arguments... arguments) const;

  SipUaObj& ua_;
  SipUaConnIds ids_;
  MsgRef msg_;
  SipRefStringPtr asd_;
  SipUaIndInfo info_;
};

}  // namespace ua::ssm

// Indicates the event's message under its transaction id. False when the slot is empty.
inline bool SipUaSsmIndicate(const SipUaSsmData& session, const ua::ssm::Indication& indication,
                             const ua::ssm::Input& input) {
  return ua::ssm::Report(session, &input.Msg(), input.stInfo).Send(indication, input.ulTxnId);
}
