// Telling the application about a session's messages. It may do anything inside the call (control_block.h).
#pragma once

#include "ua/core/report.h"
#include "ua/session/input.h"

namespace ua::ssm {

using AckIndication = IndicationOf<SipUaHiFns::MsgFn>;
using SentIndication = IndicationOf<SipUaHiFns::SentFn>;

// The type of each constant fixes the callback's signature and so the Send overload that takes it.
// A slot with other arguments needs a method of its own, as SendClone and SendReleaseComplete
// show.
constexpr SetupIndication kSetupInd = UA_INDICATION(pfnSipUaSetupSsnInd, 16);
constexpr TxnIndication kAlertingInd = UA_INDICATION(pfnSipUaAlertingInd, 20);
constexpr TxnIndication kConnectInd = UA_INDICATION(pfnSipUaConnectInd, 21);
constexpr AckIndication kConnectAckInd = UA_INDICATION(pfnSipUaConnectAckInd, 22);
constexpr TxnIndication kModifyInd = UA_INDICATION(pfnSipUaModifySsnInd, 23);
// Reports the outcome of the application's own re-INVITE, whether the peer accepted it, refused it
// or gave no answer; kModifyInd is for the peer's.
constexpr TxnIndication kModifyCfm = UA_INDICATION(pfnSipUaModifySsnCfm, 24);
constexpr AckIndication kModifyAckInd = UA_INDICATION(pfnSipUaModifySsnAckInd, 25);
constexpr TxnIndication kModifyAlertingInd = UA_INDICATION(pfnSipUaModifySsnAlertingInd, 26);
constexpr TxnIndication kModifyCancelInd = UA_INDICATION(pfnSipUaModifySsnCancelInd, 27);
constexpr TxnIndication kReleaseInd = UA_INDICATION(pfnSipUaReleaseSsnInd, 28);
constexpr TxnIndication kReleaseCfm = UA_INDICATION(pfnSipUaReleaseSsnCfm, 30);
constexpr TxnIndication kRequestInd = UA_INDICATION(pfnSipUaSsnRequestInd, 41);
constexpr TxnIndication kRequestCfm = UA_INDICATION(pfnSipUaSsnRequestCfm, 42);
// The stack has sent a request of its own.
constexpr SentIndication kByeSentInd = UA_INDICATION(pfnSipUaByeSentInd, kNotCounted);
constexpr SentIndication kRefreshInviteInd = UA_INDICATION(pfnSipUaSsnRefreshInviteInd, kNotCounted);
constexpr SentIndication kRefreshUpdateInd = UA_INDICATION(pfnSipUaSsnRefreshUpdateInd, kNotCounted);

// Gathers what the callbacks need from a session, so that a caller names just the indication.
// Build it while the session still exists, since the constructor reads the ids and hdlAsd from it.
class Report : public ConnectionReport {
 public:
  // The message and info can be left out for a report that no message caused.
  explicit Report(const SipUaSsmData& session, SipMsg* msg = nullptr, const SipUaIndInfo& info = {})
      : ConnectionReport(session.Ua(), session.ConnIds(), session.hdlAsd.get(), msg, info) {}

  using ConnectionReport::Send;
  // The using-declaration above matters: without it these overloads would hide the base class's
  // Send, which takes the indications with a transaction id.
  bool Send(const AckIndication& indication) const;
  bool Send(const SentIndication& indication, uint32_t txnId) const;
  bool SendClone(SipSpConId source) const;
  bool SendReleaseComplete() const;
};

}  // namespace ua::ssm

// Indicates the event's message under its transaction id. False when the slot is empty.
inline bool SipUaSsmIndicate(const SipUaSsmData& session, const ua::TxnIndication& indication,
                             const ua::ssm::Input& input) {
  return ua::ssm::Report(session, &input.Msg(), input.stInfo).Send(indication, input.ulTxnId);
}
