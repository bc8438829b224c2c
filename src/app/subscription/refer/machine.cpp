/*
 * Runs a REFER through tables of transitions, in which a row holds an event, a judge that may
 * refuse it, a disposer that acts on it, and the next state. As transferor the machine sends the
 * REFER on entering refer_req and turns the status in each NOTIFY's body into a result for the
 * transfer. As transferee it answers the REFER and sends its NOTIFYs from within the judges, which
 * work from the stNotifyReq left in the manager. Both roles finish in ref_inactive, from which the
 * Null event leads to the idle state and the release, except that an automatic callback may pass
 * to the subscriber's machine instead.
 */
#include "app/subscription/refer/machine.h"

#include "app/call/transfer/reports.h"
#include "app/core/manager_pool.h"
#include "app/headers/bodies.h"
#include "app/subscription/bodies/text_bodies.h"
#include "app/subscription/connection.h"
#include "app/subscription/events.h"
#include "app/subscription/feeders.h"
#include "app/subscription/refer/requests.h"
#include "app/subscription/subscriber/machine.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "ua/api/subscriptions.h"

namespace {

// Time limit of refer_success, where the transferor counts an expiry as a failed transfer. It must
// stay above the transferee's 64 seconds below; the margin is 26 seconds.
constexpr uint32_t kProgressWaitMs = 90000;
// How long the transferee waits for news of the new call: within the transferor's own wait, so that it hears how the
// transfer ended from us.
constexpr uint32_t kNewCallWaitMs = 64000;

// ---- The transferor ----

uint32_t SipSubEsmEntryReferReq(SipManager& refer, const EsmPkt&) { return SipSubSendRefer(refer); }

uint32_t SipSubEsmDisposerReferReqSucc(SipManager& refer, const EsmPkt&) {
  return SipMngRecvReferSucRspProc(refer.ulId);
}

uint32_t SipSubEsmDisposerReferReqFail(SipManager& refer, const EsmPkt&) {
  return SipMngTransferResultProc(refer.ulId, kFailed);
}

// Reports 408 instead of the general failure, so that a REFER nobody answered can be told from one
// that was refused.
uint32_t SipSubEsmDisposerReferReqTimeout(SipManager& refer, const EsmPkt&) {
  return SipMngTransferResultProc(refer.ulId, kSipStatusRequestTimeout);
}

// What a status in a NOTIFY means for the transfer; nothing while that goes on.
std::optional<uint32_t> TransferResult(SipTransferType type, uint32_t status) {
  // Lenient types take any status from 200 to 399 as success, strict ones 200 alone. A 202 thus
  // completes a blind transfer, but gives no result for an attended one, which goes on waiting.
  const bool isLenient = type == SIP_E_TRANSFER_BLIND || type == SIP_E_TRANSFER_BLIND_PLAIN;
  const bool isStrict =
      type == SIP_E_TRANSFER_ATTENDED || type == SIP_E_TRANSFER_BLIND_STRICT || type == SIP_E_TRANSFER_ATTENDED_ALT;
  if (!isLenient && !isStrict) return std::nullopt;
  // Outside 100 to 399 the status is itself the result. That covers kFailed, which the caller puts
  // in when the body yields no status, so an unreadable NOTIFY fails the transfer.
  if (status < kSipStatusTrying || status >= kSipStatusBadRequest) return status;
  if (status == kSipStatusOk || (isLenient && status > kSipStatusOk)) return kOk;
  if (isLenient) APP_LOG_INFO("refer notify 1xx ind do nothing");
  return std::nullopt;
}

// Serves active and terminated NOTIFYs alike: the table row picks the next state, while the host
// hears only what the status in the body means for this type of transfer.
uint32_t SipSubEsmDisposerRefSuccessNtfyInd(SipManager& refer, const EsmPkt& packet) {
  const SipEventPackageType package = SipDsmGetHdrFromMsg<SipHdrId::Event>(*packet.pstMsg)->stEventType.iEventPackage;
  if (package != SipEventPackageType::Refer) {
    APP_LOG_ERROR("unexpected event type: %u", Number(package));
    return kFailed;
  }
  std::string body;
  SipGetBody(*packet.pstMsg, body);
  const uint32_t status = SipProcessSipfragBody(body).value_or(kFailed);

  APP_LOG_INFO("pstRefManager id=%u ,readerid=%u", refer.ulId, refer.stSubscribeManager.ulReaderId);
  const std::optional<uint32_t> result = TransferResult(refer.stSubscribeManager.enTransferType, status);
  return result ? SipMngTransferResultProc(refer.ulId, *result) : kOk;
}

// ---- The transferee ----

// The first NOTIFY leaves only when the host has accepted the REFER inside its callback.
uint32_t SipSubEsmDisposerReferIdleRefInd(SipManager& refer, const EsmPkt&) {
  // The steps after the host's callback go by this id, so they do not rely on the manager still
  // being there when the callback returns.
  const uint32_t id = refer.ulId;
  // An automatic callback is accepted on the spot, without asking the host about a transfer.
  if (refer.stSubscribeManager.bAutoCallback) {
    SipSubAcceptRefer(refer);
    return SipMngACBCallRequestProc(id);
  }
  if (SipMngRemoteTransferRequestProc(id) == kOk) {
    APP_LOG_INFO("send notify 100trying");
    SipSubNotifyProgress(id, {SipSubStateType::Active, kSipStatusTrying});
  } else {
    APP_LOG_INFO("send notify terminated");
    SipSubNotifyProgress(id, {SipSubStateType::Terminated, kSipStatusServerInternalError});
  }
  // Acceptance and refusal have both been passed on through SipSubNotifyProgress, so neither
  // counts as an error of this step.
  return kOk;
}

// Sends the response as a side effect of judging. The transition is taken even if no response
// could be built, so the machine never stays behind in refee_req.
uint32_t AnswerRefer(const SipManager& refer, uint32_t status) {
  if (const SipAppMsgPtr response = SipSubCreateSsnRsp(refer, status)) {
    SipUaSetupRefRsp(refer.usUaCxtId, refer.ulSpConId, refer.SuConId(), refer.ulSpTxnId, *response);
  }
  return kEsmTake;
}

uint32_t SipDimEsmJudgeRefeeReqSucc(SipManager& refer, const EsmPkt&) { return AnswerRefer(refer, kSipStatusAccepted); }

uint32_t SipDimEsmJudgeRefeeReqFail(SipManager& refer, const EsmPkt&) { return AnswerRefer(refer, kSipStatusBusyHere); }

// Sends whatever stNotifyReq holds at this moment. A failed send is only logged and the state
// still changes.
uint32_t SipSubEsmJudgeRefSuccessNtfy(SipManager& refer, const EsmPkt&) {
  if (const uint32_t result = SipSubSendProgress(refer); result != kOk) {
    APP_LOG_DEBUG("SipSubEsmJudgeRefSuccessNtfyActive:SipSubNotifyRequest FAIL = [0x%x]", result);
  }
  return kEsmTake;
}

// The new call was never made, or has gone quiet (RFC 3515 section 2.4.4: the transferor must learn the outcome).
uint32_t SipSubEsmJudgeRefeeSuccessTimeout(SipManager& refer, const EsmPkt& packet) {
  APP_LOG_WARNING("no news of the new call, refer id:%#08x", refer.ulId);
  // Overwrites any earlier progress, because SipSubSendProgress reads nothing but this field. The
  // transferor then gets a last NOTIFY with a 503 in it.
  refer.stSubscribeManager.stNotifyReq = {SipSubStateType::Terminated, kSipStatusServiceUnavailable};
  return SipSubEsmJudgeRefSuccessNtfy(refer, packet);
}

// A final response ends the REFER only if the progress last asked for was the terminating one;
// after an active NOTIFY the machine stays and waits for more news.
uint32_t SipSubEsmJudgeRefeeSuccessFinalRsp(SipManager& refer, const EsmPkt&) {
  return EsmTakeIf(refer.stSubscribeManager.stNotifyReq.ulSubState == SipSubStateType::Terminated);
}

uint32_t SipSubEsmJudgeRefeeSuccessNull(SipManager& refer, const EsmPkt&) {
  return EsmTakeIf(refer.stSubscribeManager.bAutoCallback);
}

// Goes by the state that SipSubSendProgress recorded when it last ran, not by the response itself.
uint32_t SipSubEsmJudgeNtfyerReqSucc(SipManager& refer, const EsmPkt&) {
  return EsmTakeIf(refer.stSubscribeManager.ucNotifyState != SipSubStateType::Terminated);
}

uint32_t SipSubEsmExitNtfyerReq(SipManager&, const EsmPkt&) {
  APP_LOG_DEBUG("===========SipSubEsmExitNtfyerReq======\n");
  return kOk;
}

// ---- The tables ----

using enum SipSubEvent;
constexpr SipEsmEvent kNull = SipEsmEvent::Null;
constexpr SipEsmEvent kTimeOut = SipEsmEvent::TimeOut;
constexpr EsmHandler kTake = SipEsmNullJudge;
constexpr EsmHandler kNone = SipEsmNullDisposer;

// Declared ahead because tables and states point at each other: a row holds the address of its
// next state, and a state holds its table.
extern const EsmState kReferReq, kReferSuccess, kRefInactive, kRefeeReq, kRefeeSuccess, kNtfyerReq;

// The first event settles the role: Refer leads into the transferor's states, ReferInd into the
// transferee's.
constexpr EsmTrans kFromRefIdle[] = {
    {Refer, kTake, kNone, &kReferReq},
    {ReferInd, kTake, SipSubEsmDisposerReferIdleRefInd, &kRefeeReq},
};

// Challenge and TooBrief lead back to refer_req, whose entry sends the REFER. NOTIFYs are taken
// here too, since one can overtake the response to the REFER; an active one then counts as
// acceptance.
constexpr EsmTrans kFromReferReq[] = {
    {Challenge, kTake, kNone, &kReferReq},
    {TooBrief, kTake, kNone, &kReferReq},
    {Success, kTake, SipSubEsmDisposerReferReqSucc, &kReferSuccess},
    {Failure, kTake, SipSubEsmDisposerReferReqFail, &kRefInactive},
    {kTimeOut, kTake, SipSubEsmDisposerReferReqTimeout, &kRefInactive},
    {NotifyActiveInd, kTake, SipSubEsmDisposerRefSuccessNtfyInd, &kReferSuccess},
    {NotifyTerminatedInd, kTake, SipSubEsmDisposerRefSuccessNtfyInd, &kRefInactive},
};

constexpr EsmTrans kFromReferSuccess[] = {
    {NotifyActiveInd, kTake, SipSubEsmDisposerRefSuccessNtfyInd, &kReferSuccess},
    {NotifyTerminatedInd, kTake, SipSubEsmDisposerRefSuccessNtfyInd, &kRefInactive},
    {kTimeOut, kTake, SipSubEsmDisposerReferReqFail, &kRefInactive},
};

constexpr EsmTrans kFromRefInactive[] = {
    {kNull, kTake, kNone, &kSipRefIdle},
};

// The first three rows answer the REFER from their judges: 202 for Accept, 486 for a refusal or a
// host that stays silent. Gone leaves without an answer.
constexpr EsmTrans kFromRefeeReq[] = {
    {Accept, SipDimEsmJudgeRefeeReqSucc, kNone, &kRefeeSuccess},
    {Reject, SipDimEsmJudgeRefeeReqFail, kNone, &kRefInactive},
    {kTimeOut, SipDimEsmJudgeRefeeReqFail, kNone, &kRefInactive},
    {Gone, kTake, kNone, &kRefInactive},
};

// An active NOTIFY moves on to ntfyer_req to await its response, while a terminated one goes
// straight to ref_inactive. Challenge sends the current progress once more.
constexpr EsmTrans kFromRefeeSuccess[] = {
    {Challenge, SipSubEsmJudgeRefSuccessNtfy, kNone, &kRefeeSuccess},
    {NotifyActive, SipSubEsmJudgeRefSuccessNtfy, kNone, &kNtfyerReq},
    {NotifyTerminated, SipSubEsmJudgeRefSuccessNtfy, kNone, &kRefInactive},
    {Success, SipSubEsmJudgeRefeeSuccessFinalRsp, kNone, &kRefInactive},
    {Failure, SipSubEsmJudgeRefeeSuccessFinalRsp, kNone, &kRefInactive},
    {kNull, SipSubEsmJudgeRefeeSuccessNull, kNone, &kSipSubIdle},
    {kTimeOut, SipSubEsmJudgeRefeeSuccessTimeout, kNone, &kRefInactive},
    {Gone, kTake, kNone, &kRefInactive},
};

// The order of the two Success rows matters: the first is refused once the recorded state is
// Terminated, and the second then ends the REFER. With Active recorded, the first leads back to
// refee_success.
constexpr EsmTrans kFromNtfyerReq[] = {
    {Challenge, SipSubEsmJudgeRefSuccessNtfy, kNone, &kNtfyerReq},
    {Success, SipSubEsmJudgeNtfyerReqSucc, kNone, &kRefeeSuccess},
    {Success, kTake, kNone, &kRefInactive},
    {NotifyActive, SipSubEsmJudgeRefSuccessNtfy, kNone, &kNtfyerReq},
    {NotifyTerminated, SipSubEsmJudgeRefSuccessNtfy, kNone, &kRefInactive},
    {kTimeOut, kTake, kNone, &kRefInactive},
    {Gone, kTake, kNone, &kRefInactive},
};

const EsmState kReferReq = {"refer_req", SipSubEsmEntryReferReq, kNone, kSipSubRequestGuardMs, kFromReferReq};
const EsmState kReferSuccess = {"refer_success", kNone, kNone, kProgressWaitMs, kFromReferSuccess};
const EsmState kRefInactive = {"ref_inactive", kNone, kNone, 0, kFromRefInactive};
const EsmState kRefeeReq = {"refee_req", kNone, kNone, kSipSubRequestGuardMs, kFromRefeeReq};
const EsmState kRefeeSuccess = {"refee_success", kNone, kNone, kNewCallWaitMs, kFromRefeeSuccess};
const EsmState kNtfyerReq = {"ntfyer_req", kNone, SipSubEsmExitNtfyerReq, kSipSubRequestGuardMs, kFromNtfyerReq};

}  // namespace

// Both the start and the end of a REFER: coming back here runs SipEsmPostRelease.
const EsmState kSipRefIdle = {"ref_idle", SipEsmPostRelease, kNone, 0, kFromRefIdle};

// Compares the addresses of the states, so a new state in which NOTIFYs are still owed must be
// added here. False in refee_req, where the host has yet to answer.
bool SipSubIsNotifier(const SipManager& manager) {
  return manager.pstState == &kRefeeSuccess || manager.pstState == &kNtfyerReq;
}
