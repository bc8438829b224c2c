/*
 * Takes what the dialog layer reports for subscriptions, through the function table at the end,
 * and turns it into events for the subscription machine. A request inside a dialog is sorted by
 * method, then either matched to a subscription and given to Deliver, or used to create one beside
 * what the dialog already serves. What cannot be taken is mostly answered here with an error that
 * carries the place of refusal. Responses, forks, spirals and server timeouts name their
 * subscription by index. The machine may free the subscription it runs on, so a ua::Watch is asked
 * before the block is used again.
 */
#include "ua/subscription/dialog_entries.h"

#include "base/soft_config.h"
#include "ua/core/connections.h"
#include "ua/core/log.h"
#include "ua/dialog/records.h"
#include "ua/dialog/user.h"
#include "ua/subscription/indications.h"
#include "ua/subscription/machine.h"
#include "ua/subscription/matching.h"

using namespace ua::sum;
using ua::SumEvent;
using ua::Warning;

namespace {

constexpr uint32_t kLogFileId = kFileId;

// The values count on from 152: NewRefused is 153, BadResponse 154, Clone 155 and Spiral 156. An
// entry put in between would move those after it.
enum class Statistic : uint32_t { NotCreated = 152, NewRefused, BadResponse, Clone, Spiral };

// The places that answer a request themselves.
enum class Location : uint32_t {
  // These numbers appear in the diagnostics of error answers through SiteOf, so a new place
  // belongs at the end, where it leaves the others unchanged.
  BadEvent = 1,
  NoResources,
  NewRefused,
  EmptyDialog,
  Refused,
  IncompleteNotify,
  NoActiveSubscription,
  Bye,
  NoNotifier,
};

// The user named in an answer when no subscription can stand for the request.
constexpr ua::DialogUser kNoSubscription = {ua::DialogUserType::Subscription, kSipNullU32};

constexpr ua::Site SiteOf(Location location) { return {kFileId, Number(location)}; }

SipMsg& MsgOf(const SipUaDlgInd& ind) { return *ind.stSdu.pstSipMsg; }
const SipEvent* EventOf(const SipUaDlgInd& ind) { return SipDsmGetHdrFromMsg<SipHdrId::Event>(MsgOf(ind)); }

// A request has only a server transaction, so the place of the client transaction is null.
// HandleResponse fills the two the other way round.
Input RequestInput(SumEvent event, const SipUaDlgInd& ind) {
  return {event, ind.stSdu, kSipNullU32, ind.ulSpTxnId, SipUaUtilFillIndInfoFromSdu(ind.stSdu)};
}

// The index alone is not enough: its slot may by now hold a subscription on another dialog. Both
// must match, or the result is null.
SipUaSubsCb* FindOnDialog(const SipUaObj& ua, uint32_t index, uint32_t dialog) {
  SipUaSubsCb* subscription = SipUaSumFindSubsCb(ua, index);
  UA_REFUSE_IF(ua, subscription == nullptr || subscription->ulDialogCBIdx != dialog, nullptr,
               "ulSumCbIndex = %u, ulDlgObjId = %u", index, dialog);
  return subscription;
}

// The dialog has a separate event for refusing a subscribing request and for refusing a BYE. Other
// methods go out as a bypass response.
uint32_t Refuse(SipUaObj& ua, ua::DialogUser user, const SipUaDlgInd& ind, const ua::ErrorAnswer& answer) {
  const SipMethod& method = *MsgOf(ind).pSipMethod;
  const ua::DialogEvent event = IsSubscribing(method.iMethodType)          ? ua::DialogEvent::DlgCreateRejResp_App
                                : method.iMethodType == SipMethodType::Bye ? ua::DialogEvent::ByeResp_App
                                                                           : ua::DialogEvent::ByPassResp_App;
  UA_TRY(ua,
         SipUaDlgUSendFailResponse(ua, user, ind.ulDlgObjId, ind.ulSpTxnId, event, method, ind.stSdu.hdlAsd, answer));
  return kOk;
}

uint32_t RefuseForMachine(SipUaSubsCb& subscription, const SipUaDlgInd& ind, SumEvent event, uint32_t result,
                          Location location) {
  // The state is read after the machine has run, so the diagnostic shows where the machine
  // stopped, which may differ from where it began. The block must still exist.
  const ua::Diagnostic diagnostic = {SiteOf(location), result, true, Number(subscription.unCbState), Number(event)};
  return Refuse(subscription.Ua(), subscription.User(), ind,
                {kSipStatusServerInternalError, Warning::InnerProcessFailed, diagnostic});
}

// For a request that made no subscription. A dialog that it made goes with it.
uint32_t RefuseNewSubscription(SipUaObj& ua, const SipUaDlgInd& ind, const ua::ErrorAnswer& answer) {
  SIP_TRY(Refuse(ua, kNoSubscription, ind, answer));
  // Looked up only after the answer has gone out, as the dialog may have ended with it. A dialog
  // that still carries a session or another subscription is kept.
  const SipUaDlgCb* dialog = SipUaDlmFindDlgCb(ua, ind.ulDlgObjId);
  if (dialog != nullptr && dialog->Subscriptions().empty() && !dialog->HasSession()) {
    SipUaDlmDeleteDialog(ua, ind.ulDlgObjId, SiteOf(Location::EmptyDialog));
  }
  return kOk;
}

// Gives a new subscription the dialog and the request; after a failure it is gone.
uint32_t Attach(SipUaSubsCb& subscription, const SipUaDlgInd& ind, const SipUaDlgUOpt* options = nullptr) {
  // Set before the association, so that a report from the dialog during that call passes the check
  // in FindOnDialog.
  subscription.ulDialogCBIdx = ind.ulDlgObjId;
  const uint32_t result =
      SipUaDlgUDlgAssociate(subscription.Ua(), subscription.User(), ind.ulDlgObjId, ind.ulSpTxnId, options);
  if (result != kOk) SipUaSumFreeSubsCb(subscription);
  return result;
}

// Hands the result back unchanged, so that a caller can count, log and return in one step.
uint32_t NoteNotCreated(const SipUaObj& ua, uint32_t result) {
  SipUaStat(ua, Number(Statistic::NotCreated));
  UA_LOG_ERROR(ua, "enRetVal = %u", result);
  return result;
}

// `related` may be null.
uint32_t SipUaDlmSumCreateNewSubscription(SipUaObj& ua, const SipUaDlgInd& ind, const SipUaConnIds* related) {
  const SipEvent* event = EventOf(ind);
  // Only a REFER makes a subscription to "refer", so a SUBSCRIBE that asks for one is refused with
  // 403, as is one without an Event. A REFER skips this check and the next.
  if (MsgOf(ind).MethodType() == SipMethodType::Subscribe && (event == nullptr || SipUaSumIsReferEvent(*event))) {
    return RefuseNewSubscription(
        ua, ind,
        {kSipStatusForbidden, Warning::ReferEventInSubscribe, {SiteOf(Location::BadEvent), kBadSubscribeEvent}});
  }
  // Without a notifier above us no package is served, whatever Allow-Events says we accept (RFC 6665 section
  // 4.2.1.1).
  if (MsgOf(ind).MethodType() == SipMethodType::Subscribe && gSipUaHiFns.pfnSipUaSetupSubInd == nullptr) {
    return RefuseNewSubscription(
        ua, ind, {kSipStatusBadEvent, Warning::UnsupportedEvent, {SiteOf(Location::NoNotifier), kNoNotifier}});
  }
  SipUaSubsCb* subscription = nullptr;
  uint32_t result = SipUaSumCreateSubsCbByNw(ua, ind.stSdu, subscription);
  // After a failed Attach the pointer names a freed block. The error branch below therefore works
  // with `ind` alone.
  if (result == kOk) result = Attach(*subscription, ind);
  if (result != kOk) {
    NoteNotCreated(ua, result);
    // With the switch off, the error goes back to the dialog layer and nothing is answered here.
    // With it on, the peer gets a 503, and the caller sees kOk once that has been sent.
    if (SipSoftConfigValue(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED) == 0) return result;
    return RefuseNewSubscription(
        ua, ind, {kSipStatusServiceUnavailable, Warning::NoDialogResources, {SiteOf(Location::NoResources), result}});
  }

  Input input = RequestInput(SumEvent::SubsFrmDlg, ind);
  input.stInfo.pstRelatedConn = related;
  const ua::Watch alive(*subscription);
  result = SipUaSumEnterFSM(*subscription, input);
  // If the subscription is gone, its end has been dealt with inside the machine. The error is then
  // not reported, because the refusal below needs the block.
  if (result == kOk || !alive) return kOk;
  SipUaStat(ua, Number(Statistic::NewRefused));
  result = RefuseForMachine(*subscription, ind, input.enEvent, result, Location::NewRefused);
  // Sending the refusal can also end the subscription, so the watch is asked a second time. A new
  // subscription that was refused does not stay.
  if (alive) SipUaSumDeleteSubs(*subscription);
  return result;
}

// The new subscription belongs to another connection, if there is one, and shares its call record.
uint32_t CreateBeside(SipUaObj& ua, const SipUaDlgInd& ind, const std::optional<SipUaCbSummary>& owner) {
  if (!owner) return SipUaDlmSumCreateNewSubscription(ua, ind, nullptr);
  const SipUaConnIds related = {owner->ulSpConId, SipUaSpConnTableGetSuConIdFrmSpConId(ua, owner->ulSpConId)};
  // Must live until the subscription has been made, because the call record is taken from the
  // message while the block is created.
  const ua::LentAsd lent(ind.stSdu, owner->hdlAsd);
  return SipUaDlmSumCreateNewSubscription(ua, ind, &related);
}

// The owner is the dialog's session, or else its first subscription.
uint32_t CreateInDialog(SipUaObj& ua, std::span<const uint32_t> subscriptions, const SipUaDlgInd& ind) {
  // If the dialog has no session and the list is empty, `owner` stays empty and the new
  // subscription is related to nothing.
  const SipUaDlgCb* dialog = SipUaDlmFindDlgCb(ua, ind.ulDlgObjId);
  std::optional<SipUaCbSummary> owner;
  if (dialog != nullptr && dialog->HasSession()) {
    owner = gSipUaFeatureFns.stSsm.pfnDescribeCb(ua, dialog->ulSsnCBIndex);
  } else if (!subscriptions.empty()) {
    owner = gSipUaFeatureFns.stSum.pfnDescribeCb(ua, subscriptions.front());
  }
  return CreateBeside(ua, ind, owner);
}

// Hands a request to a subscription that already exists. An error from the machine is answered
// with a 500, but the subscription stays, unlike a new one that is refused.
uint32_t Deliver(SipUaSubsCb& subscription, const SipUaDlgInd& ind, SumEvent event) {
  if (ind.ulSpTxnId != kSipNullU32) {
    // Claims the request for this subscription, which has to happen before the machine can answer
    // it. A request without a transaction has nothing to claim.
    UA_TRY(subscription, SipUaDlgUDlgReqAck(subscription.Ua(), subscription.User(), ind.ulDlgObjId, ind.ulSpTxnId));
  }
  const ua::Watch alive(subscription);
  const uint32_t result = SipUaSumEnterFSM(subscription, RequestInput(event, ind));
  return result == kOk || !alive ? kOk : RefuseForMachine(subscription, ind, event, result, Location::Refused);
}

// The first match in list order wins. Indexes that no longer name a subscription in use are
// skipped.
template <typename Predicate>
SipUaSubsCb* FirstThat(const SipUaObj& ua, std::span<const uint32_t> subscriptions, Predicate fits) {
  for (const uint32_t index : subscriptions) {
    SipUaSubsCb* subscription = SipUaSumFindSubsCb(ua, index);
    if (subscription != nullptr && fits(*subscription)) return subscription;
  }
  return nullptr;
}

// One switch for several cases: a NOTIFY that lacks headers is let through, and a request without
// an Event goes to the first subscription of the right role.
bool HeadersAreOptional() { return SipSoftConfigValue(SIP_SOFT_CONFIG_NOTIFY_WITHOUT_SUBSCRIPTION) != 0; }

uint32_t RefuseMissing(SipUaObj& ua, const SipUaDlgInd& ind) {
  return SipUaDlgUSendFailResponseWithReasonPhrase(
      ua, kNoSubscription, ind.ulDlgObjId, ind.ulSpTxnId, ua::DialogEvent::ByPassResp_App, kSipStatusCallDoesNotExist,
      Warning::NoSuchSubscription, *MsgOf(ind).pSipMethod, "Subscription does not exist", ind.stSdu.hdlAsd);
}

// A dialog that is set up has its remote target; only a NOTIFY that sets one up must name it.
bool HasTarget(const SipUaObj& ua, const SipUaDlgInd& ind) {
  const SipUaDlgCb* dialog = SipUaDlmFindDlgCb(ua, ind.ulDlgObjId);
  return dialog != nullptr && dialog->enDlgState == ua::DialogState::Active;
}

// What keeps a NOTIFY from being taken, if anything: a header that it lacks, or one that came but cannot be read.
Warning MissingPartOf(const SipUaObj& ua, const SipUaDlgInd& ind) {
  const SipMsg& notify = MsgOf(ind);
  // The order decides which header is reported: a NOTIFY without Event and Contact is refused for
  // the Event. Contact is asked for only while the dialog is not yet active.
  for (const SipHdrId header : {SipHdrId::Event, SipHdrId::SubscriptionState, SipHdrId::Contact}) {
    if (SipDsmGetHdrFromMsg(header, notify) != nullptr || (header == SipHdrId::Contact && HasTarget(ua, ind))) continue;
    return ua::MissingHeaderWarning(notify, header);
  }
  return Warning::None;
}

uint32_t HandleNotify(SipUaObj& ua, std::span<const uint32_t> subscriptions, const SipUaDlgInd& ind) {
  const SipEvent* event = EventOf(ind);
  // With the switch on, the request goes on in spite of a missing header, so `event` may be null
  // from here on.
  if (const Warning missing = MissingPartOf(ua, ind); missing != Warning::None && !HeadersAreOptional()) {
    return Refuse(ua, kNoSubscription, ind,
                  {kSipStatusBadRequest, missing, {SiteOf(Location::IncompleteNotify), kIncompleteNotify}});
  }
  // Only our subscriber side can receive a NOTIFY. Without an Event, the first subscriber on the
  // dialog takes it.
  SipUaSubsCb* subscription = FirstThat(ua, subscriptions, [&](const SipUaSubsCb& candidate) {
    return candidate.IsSubscriber() && (event == nullptr || SipUaSumMatchNotify(candidate, *event));
  });
  if (subscription == nullptr) {
    UA_LOG_ERROR(ua, "ulDlgObjId = %u, ulNumOfSubId = %zu", ind.ulDlgObjId, subscriptions.size());
    return RefuseMissing(ua, ind);
  }
  // A refresh of a REFER's subscription must quote the id that the notifier uses.
  if (event != nullptr && SipUaSumIsReferEvent(*event)) SIP_TRY(SipUaSumSetEvent(*subscription, *event));
  return Deliver(*subscription, ind, SumEvent::NotfFrmDlg);
}

uint32_t HandleSubscribe(SipUaObj& ua, std::span<const uint32_t> subscriptions, const SipUaDlgInd& ind) {
  const SipEvent* event = EventOf(ind);
  // A SUBSCRIBE can only refresh or end a subscription that we serve as notifier. For "refer" the
  // match goes by event id, for other packages by comparing the Event headers.
  SipUaSubsCb* subscription = FirstThat(ua, subscriptions, [&](const SipUaSubsCb& candidate) {
    if (candidate.IsSubscriber()) return false;
    if (event == nullptr) return HeadersAreOptional();
    return SipUaSumIsReferEvent(*event) ? SipUaSumMatchEventId(candidate, *event)
                                        : SipUaSumCompareEventHdr(candidate.stEvent, *event);
  });
  const bool refers = event != nullptr && SipUaSumIsReferEvent(*event);
  // A REFER's subscription begins when we accept the REFER (RFC 3515 section 2.4.4): until then it is not there.
  if (subscription != nullptr && !(refers && subscription->unCbState == State::Pending)) {
    return Deliver(*subscription, ind, SumEvent::SubsFrmDlg);
  }
  // Only a REFER makes a subscription to "refer", so one that is not here has ended or never was (RFC 6665 section
  // 4.2.1.2).
  if (refers) return RefuseMissing(ua, ind);
  // Another Event on the same dialog makes one more subscription. A SUBSCRIBE without an Event
  // that matched nothing also comes here, and the creation refuses it with 403.
  return CreateInDialog(ua, subscriptions, ind);
}

uint32_t SipUaDlmSumIndependentReqHandler(SipUaObj& ua, std::span<const uint32_t> subscriptions,
                                          const SipUaDlgInd& ind) {
  // These methods name no subscription, so the first active one takes them, in either role. Idle
  // and pending ones are passed over, and if no active one is left the peer gets a 500.
  SipUaSubsCb* subscription =
      FirstThat(ua, subscriptions, [](const SipUaSubsCb& candidate) { return candidate.unCbState == State::Active; });
  if (subscription != nullptr) return Deliver(*subscription, ind, SumEvent::ReqFrmDlg);
  return Refuse(ua, kNoSubscription, ind,
                {kSipStatusServerInternalError,
                 Warning::NoSubscriptionForMethod,
                 {SiteOf(Location::NoActiveSubscription), kNoActiveSubscription}});
}

// A request that opens its own dialog has no owner there, so no related connection is given.
uint32_t SipDlmSumNewDlgInd(SipUaObj& ua, const SipUaDlgInd& ind, const TptNwInfo&) {
  return SipUaDlmSumCreateNewSubscription(ua, ind, nullptr);
}

uint32_t SipUaDlmSumReq(SipUaObj& ua, std::span<const uint32_t> subscriptions, const SipUaDlgInd& ind) {
  switch (MsgOf(ind).MethodType()) {
    // A BYE ends a session, and this path has none to end. It is refused with 403 and the
    // subscriptions go on.
    case SipMethodType::Bye:
      return Refuse(ua, kNoSubscription, ind,
                    {kSipStatusForbidden, Warning::ByeOnSubscribeDialog, {SiteOf(Location::Bye), kByeWithoutSession}});
    // Each REFER makes a subscription of its own, even if the dialog already has one to "refer";
    // the event id tells them apart.
    case SipMethodType::Refer: return CreateInDialog(ua, subscriptions, ind);
    case SipMethodType::Subscribe: return HandleSubscribe(ua, subscriptions, ind);
    case SipMethodType::Notify: return HandleNotify(ua, subscriptions, ind);
    default: return SipUaDlmSumIndependentReqHandler(ua, subscriptions, ind);
  }
}

uint32_t HandleResponse(SipUaObj& ua, uint32_t index, uint32_t suTxnId, const SipUaDlgInd& ind) {
  SipUaSubsCb* subscription = FindOnDialog(ua, index, ind.ulDlgObjId);
  if (subscription == nullptr) return kBadArgument;
  const int32_t status = MsgOf(ind).iStatusCode;
  // A provisional response is no event for the machine. The code returned here makes
  // SipUaDlmSumRsp count it among the bad responses.
  if (SipIsProvisional(status)) return kProvisionalResponse;
  // Failure is assumed first and replaced for a success: 481 gives GoneFrmDlg, 500 gives
  // FailureFrmDlg, 200 to a SUBSCRIBE gives SubsOkFrmDlg and 200 to a NOTIFY gives OkFrmDlg.
  SumEvent event = status == kSipStatusCallDoesNotExist ? SumEvent::GoneFrmDlg : SumEvent::FailureFrmDlg;
  if (SipIsSuccess(status))
    event = IsSubscribing(MsgOf(ind).MethodType()) ? SumEvent::SubsOkFrmDlg : SumEvent::OkFrmDlg;
  return SipUaSumEnterFSM(*subscription,
                          {event, ind.stSdu, suTxnId, kSipNullU32, SipUaUtilFillIndInfoFromSdu(ind.stSdu)});
}

uint32_t SipUaDlmSumRsp(SipUaObj& ua, uint32_t index, uint32_t suTxnId, const SipUaDlgInd& ind) {
  const uint32_t result = HandleResponse(ua, index, suTxnId, ind);
  if (result != kOk) SipUaStat(ua, Number(Statistic::BadResponse));
  return result;
}

// The original keeps its dialog, and the clone is attached to the one named in `ind`.
uint32_t SipUaDlmSumCloneInd(SipUaObj& ua, uint32_t sourceIndex, uint32_t, const SipUaDlgInd& ind) {
  SipUaStat(ua, Number(Statistic::Clone));
  // The application learns of a clone only through this function, so without it none is made.
  UA_REFUSE_IF(ua, gSipUaHiFns.pfnSipUaCloneSubInd == nullptr, kBadArgument, "pfnSipUaCloneSubInd not registered");
  SipUaSubsCb* source = SipUaSumFindSubsCb(ua, sourceIndex);
  UA_REFUSE_IF(ua, source == nullptr, kNoOriginal, "ulSumCbIndex = %u", sourceIndex);
  const SipEvent* event = EventOf(ind);
  UA_REFUSE_IF(ua, event == nullptr || !SipUaSumMatchNotify(*source, *event), kUnexpectedNotify);
  // The original takes over the notifier's id before it is cloned, so that the clone's copy of the
  // Event has it too.
  if (SipUaSumIsReferEvent(*event)) SIP_TRY(SipUaSumSetEvent(*source, *event));

  SipUaSubsCb* clone = nullptr;
  const SipUaDlgUOpt options = {.bCloneAssoc = true};
  uint32_t result = SipUaSumCloneSubs(*source, ind.stSdu, clone);
  if (result == kOk) result = Attach(*clone, ind, &options);
  // Nothing is left to free here: a failed clone leaves a null pointer, and a failed Attach has
  // already freed the block.
  if (result != kOk) return NoteNotCreated(ua, result);
  // The block is not used after this report, so no watch is needed if the application releases the
  // clone inside it.
  Report(*clone, &MsgOf(ind), SipUaUtilFillIndInfoFromSdu(ind.stSdu)).SendClone(source->ulSpConId, ind.ulSpTxnId);
  return kOk;
}

// The request has come round to a user agent that already holds an older subscription for it. It
// gets a second one, related to the older one's connection.
uint32_t SipDlmSumSpiralInd(SipUaObj& ua, uint32_t olderIndex, bool, const SipUaDlgInd& ind) {
  SipUaStat(ua, Number(Statistic::Spiral));
  const SipUaSubsCb* older = SipUaSumFindSubsCb(ua, olderIndex);
  UA_REFUSE_IF(ua, older == nullptr, kNoOriginal, "ulSumCbIndex = %u", olderIndex);
  // A SUBSCRIBE must name the older subscription's Event. A REFER is let through without this
  // comparison.
  if (MsgOf(ind).MethodType() == SipMethodType::Subscribe) {
    const SipEvent* event = EventOf(ind);
    UA_REFUSE_IF(ua, event == nullptr || !SipUaSumCompareEventHdr(older->stEvent, *event), kOtherEvent);
  }
  return CreateBeside(ua, ind, gSipUaFeatureFns.stSum.pfnDescribeCb(ua, olderIndex));
}

void SipUaDlmSumServerTimeout(SipUaObj& ua, uint32_t index, const SipUaDlgInd& ind) {
  SipUaSubsCb* subscription = FindOnDialog(ua, index, ind.ulDlgObjId);
  if (subscription == nullptr) return;
  const SipUaIndInfo info = SipUaUtilFillIndInfoFromSdu(ind.stSdu);
  // Past Pending, the timeout concerns a single request: the application is told and the
  // subscription goes on.
  if (subscription->unCbState != State::Pending) {
    Report(*subscription, ind.stSdu.pstSipMsg, info).Send(ua::kServerTimeoutInd, ind.ulSpTxnId);
  } else if (subscription->IsSubscriber()) {
    UA_LOG_ERROR(ua, "iSubsState = %u", Number(subscription->unCbState));
  } else {
    // A pending notifier still owes the answer to the request that made it. That can no longer be
    // given, so the subscription ends and the application is told why.
    SipUaSumDeleteSubsAndRelComInd(*subscription, ua::SumCause::ServerTimeout, ind.stSdu.pstSipMsg, info);
  }
}

void SipUaDlmSumNotifyReferId(SipUaObj& ua, uint32_t index, uint32_t dialog, uint32_t cseq) {
  // Null means that there is no number to note, and the one already stored must not be overwritten
  // by it.
  if (cseq == kSipNullU32) return;
  if (SipUaSubsCb* subscription = FindOnDialog(ua, index, dialog)) subscription->ulReferId = cseq;
}

}  // namespace

// The dialog layer reaches the functions above only through this table, so their parameters must
// keep to its types even where one goes unused.
const SipUaDlgUserFns kSipUaSumDlgUserFns = {
    .pfnNewDlgInd = SipDlmSumNewDlgInd,
    .pfnReq = SipUaDlmSumReq,
    .pfnRsp = SipUaDlmSumRsp,
    .pfnCloneInd = SipUaDlmSumCloneInd,
    .pfnSpiralInd = SipDlmSumSpiralInd,
    .pfnServerTimeout = SipUaDlmSumServerTimeout,
    .pfnNotifyReferId = SipUaDlmSumNotifyReferId,
};
