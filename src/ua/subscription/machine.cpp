/*
 * Runs each subscription through Idle, Pending and Active, as subscriber or as notifier.
 * SipUaSumEnterFSM looks up role, state and event in one table and calls the handler found there.
 * Events from the application end in SendRequest, SendResponse or a new dialog; events from the
 * dialog layer end in an indication to the application. A handler may delete the subscription, and
 * the application may do so inside an indication, so state is set before indicating and a
 * subscription is not touched afterwards unless a Watch says it lives.
 */
#include "ua/subscription/machine.h"

#include "base/soft_config.h"
#include "ua/core/headers.h"
#include "ua/core/log.h"
#include "ua/dialog/records.h"
#include "ua/dialog/user.h"
#include "ua/subscription/indications.h"
#include "ua/subscription/matching.h"

using namespace ua::sum;
using ua::DialogEvent;
using ua::SumCause;
using ua::SumEvent;

namespace {

constexpr uint32_t kLogFileId = kFileId;

// Serves 2xx responses as well as requests, through SipUaSumAddRspOptionHeaders.
uint32_t SipUaSumAddReqOptionHeaders(const SipUaObj& ua, SipMsg& request) {
  UA_TRY(ua, SipUaUtilAddAllowHdr(ua, request));
  UA_TRY(ua, SipUaUtilAddSupportedHdr(ua, request));
  if (request.MethodType() == SipMethodType::Refer) UA_TRY(ua, SipUaUtilAddNoReferSub(ua, request));
  return kOk;
}

// A 202 gets Allow and Supported, a 403 only Allow.
uint32_t SipUaSumAddRspOptionHeaders(const SipUaObj& ua, SipMsg& response) {
  return SipIsSuccess(response.iStatusCode) ? SipUaSumAddReqOptionHeaders(ua, response)
                                            : SipUaUtilAddAllowHdr(ua, response);
}

// Only the subscription knows the id that tells one REFER's from another's in the dialog, so a "refer" without one
// takes ours (RFC 3515 section 2.4.6).
uint32_t AddOwnEvent(const SipUaSubsCb& subscription, SipMsg& request) {
  if (const SipEvent* given = SipDsmGetHdrFromMsg<SipHdrId::Event>(request)) {
    // With our id 93, a bare "refer" is replaced and leaves as "refer;id=93", while "refer;id=7"
    // or another event package goes out as the application wrote it.
    const bool lacksOurId = subscription.IsRefer() && SipUaSumIsReferEvent(*given) && given->pstrId == nullptr &&
                            subscription.stEvent.pstrId != nullptr;
    if (!lacksOurId) return kOk;
    // The old header has to go first, or the request would carry two Event headers.
    SipDsmRmvHdrFromMsg(SipHdrId::Event, request);
  }
  // Also reached when the application gave no Event at all; the request then takes the
  // subscription's.
  UA_TRY_AS(subscription, kEventNotCopied, SipDsmCloneHdrToMsg<SipHdrId::Event>(request, subscription.stEvent));
  return kOk;
}

// Whether the 2xx to a REFER says that there will be no subscription (RFC 4488).
bool DeclinesSubscription(const SipUaSubsCb& subscription, const SipMsg& response) {
  // With the setting at 0 the header is ignored and the REFER keeps its subscription.
  if (!subscription.IsRefer() || SipSoftConfigValue(SIP_SOFT_CONFIG_NOREFERSUB) == 0) return false;
  const SipReferSub* header = SipDsmGetHdrFromMsg<SipHdrId::ReferSub>(response);
  // Only an explicit "Refer-Sub: false" declines; without the header the subscription goes on.
  return header != nullptr && header->bReferSub == 0;
}

// Needs a dialog that exists already. The id of the new transaction is dropped, since answers are
// matched to the application by ulSuTxnId.
uint32_t SendRequest(const SipUaSubsCb& subscription, const Input& input, SipUaDlgUOpt* options = nullptr) {
  uint32_t spTxnId = kSipNullU32;
  UA_TRY(subscription, SipUaDlgUDlgReq(subscription.Ua(), subscription.User(), subscription.ulDialogCBIdx,
                                       input.ulSuTxnId, DialogEvent::ByPassReq_App, input.stSdu, spTxnId, options));
  return kOk;
}

// `event` tells the dialog layer whether this response confirms the dialog, rejects it or merely
// passes through.
uint32_t SendResponse(const SipUaSubsCb& subscription, const Input& input, DialogEvent event) {
  UA_TRY(subscription, SipUaDlgUDlgRsp(subscription.Ua(), subscription.User(), subscription.ulDialogCBIdx,
                                       input.ulSpTxnId, event, input.stSdu));
  return kOk;
}

Report ReportOf(const SipUaSubsCb& subscription, const Input& input) {
  return Report(subscription, &input.Msg(), input.stInfo);
}

// `refusal` is the result when the slot is empty.
template <typename Slot>
uint32_t Indicate(const SipUaSubsCb& subscription, const Input& input, const ua::IndicationOf<Slot>& indication,
                  uint32_t refusal = kOk) {
  // A request is reported with the peer's transaction, which the application needs to respond; a
  // response with the transaction that the application named when it sent the request.
  const uint32_t txnId = input.Msg().IsRequest() ? input.ulSpTxnId : input.ulSuTxnId;
  return ReportOf(subscription, input).Send(indication, txnId) ? kOk : refusal;
}

// Returns kOk because the event has been dealt with, even though the subscription is gone. Callers
// return at once and do not touch it again.
uint32_t End(SipUaSubsCb& subscription, const Input& input, SumCause cause) {
  SipUaSumDeleteSubsAndRelComInd(subscription, cause, &input.Msg(), input.stInfo);
  return kOk;
}

// The subscriber

uint32_t SendInitialRequest(SipUaSubsCb& subscription, const Input& input, SipUaDlgUOpt& options) {
  // In an existing dialog the request goes out without the Allow and Supported headers added
  // below.
  if (subscription.ulDialogCBIdx != kSipNullU32) return SendRequest(subscription, input, &options);
  SIP_TRY(SipUaSumAddReqOptionHeaders(subscription.Ua(), input.Msg()));
  options.enRetryOption = ua::RetryOption::WhileTrying;
  uint32_t spTxnId = kSipNullU32;
  // Writes the index of the new dialog into the subscription, where later requests and responses
  // find it.
  UA_TRY(subscription, SipDlgUDlgNewDialogReq(subscription.Ua(), subscription.User(), input.ulSuTxnId, input.stSdu,
                                              subscription.ulDialogCBIdx, spTxnId, &options));
  return kOk;
}

uint32_t SipUaSum_SIdle_SubsFrmApp(SipUaSubsCb& subscription, const Input& input) {
  const bool isRefer = input.Method() == SipMethodType::Refer;
  // A REFER also asks for the CSeq it was sent with, which the next step needs.
  SipUaDlgUOpt options = {.ulFlags = kDlgUFlagAddSubscription | (isRefer ? kDlgUFlagReportCSeq : 0)};
  SIP_TRY(SendInitialRequest(subscription, input, options));
  // NOTIFYs name their REFER by its CSeq number: after a REFER with CSeq 93 they carry
  // "refer;id=93". The number is known only once the request has been sent.
  if (isRefer) subscription.ulReferId = options.ulCSeqUsed;
  const uint32_t result = SipUaSumSetState(subscription, State::Pending);
  // The request is already out, but a subscription that cannot enter Pending is not kept. Create
  // notices through its Watch that the block has gone and does not free it again.
  if (result != kOk) SipUaSumDeleteSubs(subscription);
  return result;
}

// A NOTIFY may overtake the 2xx to the SUBSCRIBE or REFER. It makes the subscription active by
// itself, and the 2xx is then handled in the active state.
uint32_t SipUaSum_Req_ReqFrmDlg(SipUaSubsCb& subscription, const Input& input) {
  // Checked before the state changes, so that without a listener the subscription stays pending
  // and can still get its 2xx.
  UA_REFUSE_IF(subscription, kNotifyInd.Registered() == nullptr, kUnexpectedNotify,
               "Event = %u,SIPUA_HIFN_NOTIFYSUBIND = %p", Number(input.enEvent), ua::Ptr(nullptr));
  if (SipUaSumSetState(subscription, State::Active) != kOk) {
    if (SipSoftConfigValue(SIP_SOFT_CONFIG_DELETE_TXN_AFTER_ERROR) != 0) {
      // Has to come before End, which deletes the subscription that holds the dialog index.
      SipUaDlmSetDlgTxnInfoDelFlag(subscription.Ua(), subscription.ulDialogCBIdx, input.ulSpTxnId, kSipNullU32, true);
    }
    return End(subscription, input, SumCause::TimerFailed);
  }
  // Set before the indication, inside which the application may delete the subscription. It marks
  // that the answer to the initial request is still to come.
  subscription.bNotfRecvdFlag = true;
  return Indicate(subscription, input, kNotifyInd);
}

uint32_t SipUaSum_Req_2xxSubsFrmDlg(SipUaSubsCb& subscription, const Input& input) {
  // The application gets the faulty response along with the cause.
  if (input.stSdu.bCheckFailed) return End(subscription, input, SumCause::InvalidResponse);
  if (SipUaSumSetState(subscription, State::Active) != kOk) {
    SipUaSumDeleteSubsAndRelComInd(subscription, SumCause::TimerFailed, nullptr, input.stInfo);
    return kOk;
  }
  // The report takes what it needs before a possible deletion. When the REFER's subscription is
  // declined, the application still gets its confirmation, but by then the block is gone.
  const Report report = ReportOf(subscription, input);
  if (DeclinesSubscription(subscription, input.Msg())) SipUaSumDeleteSubs(subscription);
  report.Send(input.Method() == SipMethodType::Refer ? kSetupRefCfm : kSetupSubCfm, input.ulSuTxnId);
  return kOk;
}

// A 481 comes here too while pending, so it is reported as Refused; Gone is kept for active
// subscriptions.
uint32_t SipUaSum_Req_3xxto6xxFrmDlg(SipUaSubsCb& subscription, const Input& input) {
  return End(subscription, input, SumCause::Refused);
}

uint32_t SipUaSum_SActive_SubsFrmApp(SipUaSubsCb& subscription, const Input& input) {
  // A refresh has to name the same event as the subscription, so a missing Event is filled in
  // before sending.
  SIP_TRY(AddOwnEvent(subscription, input.Msg()));
  return SendRequest(subscription, input);
}

uint32_t SipUaSum_SActive_2xxSubsFrmDlg(SipUaSubsCb& subscription, const Input& input) {
  // Tells a late first answer from a refresh. After NOTIFY, 2xx, 2xx the first 2xx is reported as
  // the setup confirmation and clears the flag, the second as a refresh. If the first 2xx came
  // before any NOTIFY, the flag was never set and each later one is a refresh.
  if (!std::exchange(subscription.bNotfRecvdFlag, false)) return Indicate(subscription, input, kRefreshCfm);
  return Indicate(subscription, input, input.Method() == SipMethodType::Refer ? kLateSetupRefCfm : kSetupSubCfm);
}

uint32_t SipUaSum_SActive_2xxFrmDlg(SipUaSubsCb& subscription, const Input& input) {
  return Indicate(subscription, input, kRequestCfm);
}

uint32_t SipUaSum_SActive_3xxTo6xxFrmDlg(SipUaSubsCb& subscription, const Input& input) {
  // A refused request of another kind says nothing about the subscription, which goes on.
  if (!IsSubscribing(input.Method())) return Indicate(subscription, input, kRequestCfm);
  // The flag is still set, so this refuses the initial request, and the NOTIFY that came first
  // does not save the subscription. A refused refresh is only reported, and the subscription stays
  // active.
  if (subscription.bNotfRecvdFlag) return End(subscription, input, SumCause::RefusedAfterNotify);
  return Indicate(subscription, input, kRefreshCfm);
}

// The notifier

uint32_t SipUaSum_NIdle_SubsFrmDlg(SipUaSubsCb& subscription, const Input& input) {
  // Must come before the indication: the application may respond inside the call, and the table
  // accepts a first response only in Pending.
  SIP_TRY(SipUaSumSetState(subscription, State::Pending));
  // Without a registered function nobody could answer the request, so the empty slot becomes an
  // error, with a different code for REFER and SUBSCRIBE.
  return input.Method() == SipMethodType::Refer ? Indicate(subscription, input, kSetupRefInd, kNoIndicationSlot)
                                                : Indicate(subscription, input, kSetupSubInd, ua::kNoUserSlot);
}

// After a refusal the subscription stays pending, until the application releases it.
uint32_t SipUaSum_Recv_2xx6xxSubsFrmApp(SipUaSubsCb& subscription, const Input& input) {
  UA_TRY(subscription, SipUaSumAddRspOptionHeaders(subscription.Ua(), input.Msg()));
  if (input.enEvent != SumEvent::SubsOkFrmApp) {
    return SendResponse(subscription, input, DialogEvent::DlgCreateRejResp_App);
  }
  // Sending the response can end the subscription, so it is looked at again only if it still
  // exists.
  const ua::Watch alive(subscription);
  SIP_TRY(SendResponse(subscription, input, DialogEvent::DlgCreateCfmResp_App));
  if (!alive) return kOk;
  if (!DeclinesSubscription(subscription, input.Msg())) return SipUaSumSetState(subscription, State::Active);
  // Our own 2xx told the peer that there is no subscription, so the block goes without a report to
  // the application.
  SipUaSumDeleteSubs(subscription);
  return kOk;
}

uint32_t SipUaSum_NActive_NotfFrmApp(SipUaSubsCb& subscription, const Input& input) {
  // The Event tells the subscriber which subscription in the dialog the NOTIFY belongs to.
  SIP_TRY(AddOwnEvent(subscription, input.Msg()));
  SIP_TRY(SipUaSumAddReqOptionHeaders(subscription.Ua(), input.Msg()));
  return SendRequest(subscription, input);
}

uint32_t SipUaSum_NActive_2xxSubsFrmApp(SipUaSubsCb& subscription, const Input& input) {
  // Accepts a refresh. The state does not change, and unlike the first response this one gets no
  // option headers here.
  return SendResponse(subscription, input, DialogEvent::DlgCreateCfmResp_App);
}

uint32_t SipUaSum_NActive_SubsFrmDlg(SipUaSubsCb& subscription, const Input& input) {
  return Indicate(subscription, input, kRefreshInd, ua::kNoUserSlot);
}

// Success and failure are reported alike, and the application reads the status code. A NOTIFY
// refused with 500 does not end the subscription; a 481 does, through its own table row.
uint32_t SipUaSum_NActive_2xxto6xxFrmDlg(SipUaSubsCb& subscription, const Input& input) {
  return input.Method() == SipMethodType::Notify ? Indicate(subscription, input, kNotifyCfm, ua::kNoUserSlot)
                                                 : Indicate(subscription, input, kRequestCfm, kNoIndicationSlot);
}

// Either, while active

uint32_t SipUaSumActiveReqFrmDlgCommonProcess(SipUaSubsCb& subscription, const Input& input) {
  if (input.Method() != SipMethodType::Notify) return Indicate(subscription, input, kRequestInd, kNoIndicationSlot);
  const SipUaHiFns::TxnFn slot = kNotifyInd.Registered();
  // Only a subscriber can be notified, so a NOTIFY that reaches a notifier is refused, as is one
  // that nobody listens for.
  UA_REFUSE_IF(subscription, !subscription.IsSubscriber() || slot == nullptr, kUnexpectedNotify,
               "pstSubCb->enType= %u, SIPUA_HIFN_NOTIFYSUBIND = %p", Number(subscription.enType),
               reinterpret_cast<void*>(slot));
  return Indicate(subscription, input, kNotifyInd);
}

uint32_t SipUaSumActiveReqFrmAppCommonProcess(SipUaSubsCb& subscription, const Input& input) {
  return SendRequest(subscription, input);
}

uint32_t SipUaSumActiveRespFrmAppCommonProcess(SipUaSubsCb& subscription, const Input& input) {
  return SendResponse(subscription, input, DialogEvent::ByPassResp_App);
}

// A 481 means that the peer no longer knows the dialog or subscription, so either role ends here,
// whatever request it answers.
uint32_t SipUaSumActive481FrmDlgCommonProcess(SipUaSubsCb& subscription, const Input& input) {
  return End(subscription, input, SumCause::Gone);
}

// One row of the table: the handler runs when role, state and event all match.
struct Transition {
  Role enRole;
  State enState;
  SumEvent enEvent;
  uint32_t (*pfnHandler)(SipUaSubsCb& subscription, const Input& input);
};

// No combination occurs twice, so the order of the rows does not matter. One that is absent is
// refused with kUnexpectedEvent: a SUBSCRIBE from the peer, for example, while the notifier's
// first response is still due. A new event needs a row for each role and state that is to accept
// it.
constexpr Transition kTransitions[] = {
    {Role::Subscriber, State::Idle, SumEvent::SubsFrmApp, SipUaSum_SIdle_SubsFrmApp},

    {Role::Subscriber, State::Pending, SumEvent::NotfFrmDlg, SipUaSum_Req_ReqFrmDlg},
    {Role::Subscriber, State::Pending, SumEvent::SubsOkFrmDlg, SipUaSum_Req_2xxSubsFrmDlg},
    {Role::Subscriber, State::Pending, SumEvent::FailureFrmDlg, SipUaSum_Req_3xxto6xxFrmDlg},
    {Role::Subscriber, State::Pending, SumEvent::GoneFrmDlg, SipUaSum_Req_3xxto6xxFrmDlg},

    {Role::Subscriber, State::Active, SumEvent::SubsFrmApp, SipUaSum_SActive_SubsFrmApp},
    {Role::Subscriber, State::Active, SumEvent::RespFrmApp, SipUaSumActiveRespFrmAppCommonProcess},
    {Role::Subscriber, State::Active, SumEvent::ReqFrmApp, SipUaSumActiveReqFrmAppCommonProcess},
    {Role::Subscriber, State::Active, SumEvent::NotfFrmDlg, SipUaSumActiveReqFrmDlgCommonProcess},
    {Role::Subscriber, State::Active, SumEvent::ReqFrmDlg, SipUaSumActiveReqFrmDlgCommonProcess},
    {Role::Subscriber, State::Active, SumEvent::SubsOkFrmDlg, SipUaSum_SActive_2xxSubsFrmDlg},
    {Role::Subscriber, State::Active, SumEvent::OkFrmDlg, SipUaSum_SActive_2xxFrmDlg},
    {Role::Subscriber, State::Active, SumEvent::FailureFrmDlg, SipUaSum_SActive_3xxTo6xxFrmDlg},
    {Role::Subscriber, State::Active, SumEvent::GoneFrmDlg, SipUaSumActive481FrmDlgCommonProcess},

    {Role::Notifier, State::Idle, SumEvent::SubsFrmDlg, SipUaSum_NIdle_SubsFrmDlg},

    {Role::Notifier, State::Pending, SumEvent::SubsOkFrmApp, SipUaSum_Recv_2xx6xxSubsFrmApp},
    {Role::Notifier, State::Pending, SumEvent::RespFrmApp, SipUaSum_Recv_2xx6xxSubsFrmApp},

    {Role::Notifier, State::Active, SumEvent::NotfFrmApp, SipUaSum_NActive_NotfFrmApp},
    {Role::Notifier, State::Active, SumEvent::SubsOkFrmApp, SipUaSum_NActive_2xxSubsFrmApp},
    {Role::Notifier, State::Active, SumEvent::RespFrmApp, SipUaSumActiveRespFrmAppCommonProcess},
    {Role::Notifier, State::Active, SumEvent::ReqFrmApp, SipUaSumActiveReqFrmAppCommonProcess},
    {Role::Notifier, State::Active, SumEvent::NotfFrmDlg, SipUaSumActiveReqFrmDlgCommonProcess},
    {Role::Notifier, State::Active, SumEvent::SubsFrmDlg, SipUaSum_NActive_SubsFrmDlg},
    {Role::Notifier, State::Active, SumEvent::ReqFrmDlg, SipUaSumActiveReqFrmDlgCommonProcess},
    {Role::Notifier, State::Active, SumEvent::OkFrmDlg, SipUaSum_NActive_2xxto6xxFrmDlg},
    {Role::Notifier, State::Active, SumEvent::FailureFrmDlg, SipUaSum_NActive_2xxto6xxFrmDlg},
    {Role::Notifier, State::Active, SumEvent::GoneFrmDlg, SipUaSumActive481FrmDlgCommonProcess},
};

}  // namespace

uint32_t SipUaSumEnterFSM(SipUaSubsCb& subscription, const Input& input) {
  // Read before the handler runs, because it may change the state; the log then shows the state
  // that the event met.
  const State state = subscription.unCbState;
  const char* stateName = subscription.IsSubscriber() ? "iSubsState" : "enNotfState";
  const SipSuConId suConId = subscription.ConnIds().ulSuConId;
  for (const Transition& transition : kTransitions) {
    if (transition.enRole != subscription.enType || transition.enState != state ||
        transition.enEvent != input.enEvent) {
      continue;
    }
    const uint32_t result = transition.pfnHandler(subscription, input);
    // The handler's own code goes back to the caller, so kUnexpectedNotify, for one, is not
    // flattened into a general error.
    UA_REFUSE_IF(subscription, result != kOk, result,
                 "%s=%u enMsgEvent=%u ulSuTxnId=%u ulSpTxnId=%u ulSuConId=%u ulSubsCBId=%u method=%d statuscode=%d, "
                 "enRetVal = %u",
                 stateName, Number(state), Number(input.enEvent), input.ulSuTxnId, input.ulSpTxnId, Number(suConId),
                 subscription.ulIndex, Number(input.Method()), input.Msg().iStatusCode, result);
    return kOk;
  }
  // No handler ran, so the subscription is as it was before the event.
  UA_LOG_ERROR(subscription, "%s = %u, enMsgEvent = %u", stateName, Number(state), Number(input.enEvent));
  return kUnexpectedEvent;
}
