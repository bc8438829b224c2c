#include "app/call/machine/states.h"

#include "app/call/established/modification.h"
#include "app/call/established/release.h"
#include "app/call/established/update.h"
#include "app/call/incoming/callee.h"
#include "app/call/media/local_caps.h"
#include "app/call/outgoing/caller.h"
#include "app/call/outgoing/invite.h"
#include "app/call/reports/reports.h"
#include "app/core/manager_pool.h"
#include "media/channel/channel.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "ua/core/queries.h"

namespace {

using enum SipDiaEvent;
constexpr SipEsmEvent kNull = SipEsmEvent::Null;
constexpr SipEsmEvent kTimeOut = SipEsmEvent::TimeOut;
constexpr SipEsmEvent kFailoverTimeOut = SipEsmEvent::FailoverTimeOut;

constexpr EsmHandler kTake = SipEsmNullJudge;
constexpr EsmHandler kNone = SipEsmNullDisposer;
constexpr bool kJudgeReports = true;

// A little longer than a transaction can last.
constexpr uint32_t kGuardMs = 33500;
constexpr uint32_t kNoGuard = 0;
constexpr uint32_t kSecurityDelayMs = 80;

template <uint32_t Status>
uint32_t Over(SipManager& call, const EsmPkt&) {
  SipMngConnectionOverProc(call.ulId, Status, SIP_E_REASON_NORMAL);
  return kOk;
}

uint32_t OverWithStatus(SipManager& call, const EsmPkt& packet) {
  SipMngConnectionOverProc(call.ulId, packet.ulStatus, SIP_E_REASON_NORMAL);
  return kOk;
}

template <void (*Report)(uint32_t id)>
uint32_t Tell(SipManager& call, const EsmPkt&) {
  Report(call.ulId);
  return kOk;
}

uint32_t StopFailoverTimer(SipManager& call, const EsmPkt&) {
  SipStopTimer(call.pstDrTimer);
  return kEsmTake;
}

uint32_t SipDiaGetSessionConnInfo(SipManager& call, const EsmPkt&) {
  SipString callId{}, fromTag{}, toTag{};
  bool isEarly = false;
  if (call.ulSpConId != SipSpConId::None && SipUaGetDialogInfoByConId(call.usUaCxtId, call.ulSpConId, call.SuConId(),
                                                                      callId, fromTag, toTag, isEarly) == kOk) {
    CopyText(call.aszCallId, callId);
    CopyText(call.aszFromTag, fromTag);
    CopyText(call.aszToTag, toTag);
  }
  return kOk;
}

// Challenges are counted in a row within one state.
uint32_t ClearChallengeCount(SipManager& call, const EsmPkt&) {
  call.ucChallengeCount = 0;
  return kOk;
}

uint32_t SipCallEsmExitCallerReq(SipManager& call, const EsmPkt& packet) {
  ClearChallengeCount(call, packet);
  StopFailoverTimer(call, packet);
  return SipDiaGetSessionConnInfo(call, packet);
}

// A session that is still ending is left to the stack.
uint32_t SipCallEsmEntryCallIdle(SipManager& call, const EsmPkt& packet) {
  call.ulSpConId = SipSpConId::None;
  call.stDialogManager.bReleasePosted = true;
  return SipEsmPostRelease(call, packet);
}

uint32_t SipCallEsmEntryCallActive(SipManager& call, const EsmPkt&) {
  SipDialogManager& dialog = call.stDialogManager;
  if (SipChanHaveLocalNoStdCap(dialog.ulChanSession)) SipStartTimer(call, call.pstSecDelayTimer, kSecurityDelayMs);
  if (std::exchange(dialog.bModifyWaiting, false)) SipMngPostAsynFunc(call.ulId, SipCallEsmCallCfmDisposerMdfyCall);
  dialog.bModifyIsUpdate = false;
  SipChanResetSdpStatus(dialog.ulChanSession);
  SipDiaApplyHeldBackLocalCap(call);
  return kOk;
}

uint32_t SipCallEsmExitCallActive(SipManager& call, const EsmPkt&) {
  SipStopTimer(call.pstSecDelayTimer);
  return kOk;
}

constexpr EsmTrans kOnToIdle[] = {{kNull, kTake, kNone, &kSipCallIdle}};
constexpr EsmTrans kOnToCallerReq[] = {{kNull, kTake, kNone, &kSipCallerReq}};
constexpr EsmTrans kOnToActive[] = {{kNull, kTake, kNone, &kSipCallActive}};

// clang-format off
constexpr EsmTrans kCallIdle[] = {
    {Start,     kTake, kNone,                               &kSipCallerSetupReq},
    {InviteInd, kTake, SipCallEsmDisposerCallIdleInviteInd, &kSipCalleeReq},
    {EndCall,   kTake, kNone,                               &kSipCallIdle},
};

constexpr EsmTrans kCallerReq[] = {
    {AuthInd,             SipCallEsmJudgeCallerReqAuthInd,      OverWithStatus,                     &kSipCallFailed},
    {IntervalTooSmallInd, StopFailoverTimer,                    SipCallEsmDisposerCallerRestarted, &kSipCallerSetupReq},
    {RedirectInd,         StopFailoverTimer,                    SipCallEsmDisposerCallerReq302Ind, &kSipCallerSetupReq},
    {kFailoverTimeOut,    SipCallEsmJudgeCallerDisaterRecovry,  SipCallEsmDisposerCallerRestarted, &kSipCallerSetupReq},
    {ProgressInd,         SipCallEsmJudgeCallerReq1xxInd,       SipCallEsmDisposerCallerReq1xxInd,  &kSipCallerReq},
    {RingingInd,          SipCallEsmJudgeCallerReq180Ind,       SipCallEsmDisposerCallerReq180Ind,  &kSipCallerReq},
    {ForwardedInd,        StopFailoverTimer,                    Tell<SipMngOnBeFowardProc>,         &kSipCallerReq},
    {PrackSuccInd,        SipCallEsmJudgeCallerReqPrackSuccInd, kNone,                              &kSipCallerReq},
    {UpdateInd,           SipCallEsmJudgeCallerReqUpdateInd,    kNone,                              &kSipCallerReq},
    {UpdateSuccInd,       SipCallEsmJudgeCallerReqSuccInd,      kNone,                              &kSipCallerReq},
    {SuccInd,             SipCallEsmJudgeCallerReqSuccInd,      kNone,                              &kSipCallerCfm},
    {FailInd,             SipCallEsmJudgeCallerNextTarget,      SipCallEsmDisposerCallerRestarted, &kSipCallerSetupReq},
    {FailInd,             kTake,                                SipCallEsmDisposerCallerReqFailInd, &kSipCallFailed},
    {EndCall,             SipCallEsmJudgeCallerReqCancel,       kNone,                              &kSipCallerCancel},
    {EndCall,             kTake,                                Over<0>,                            &kSipCallIdle},
    {ByeInd,              kTake,                                Over<0>,                            &kSipEndCfm},
    {ByeSuccInd,          kTake,                                OverWithStatus,                     &kSipCallIdle},
    {ForceRelease,        SipCallEsmJudgeCallerReqForceRel,     Over<0>,                            &kSipCallIdle},
    {kTimeOut,            kTake,                                Over<kSipStatusRequestTimeout>,     &kSipCallFailed},
};

// The INVITE's final answer ends the call: a failure, or the answer to the BYE that followed a 2xx.
constexpr EsmTrans kCallerCancel[] = {
    {ByeSuccInd,   kTake,                             SipCallEsmDisposerCallerCancelEnded, &kSipCallIdle},
    {kTimeOut,     SipCallEsmJudgeCallerCancelDrop,   Over<kSipStatusRequestTimeout>,      &kSipCallIdle},
    {ForceRelease, SipCallEsmJudgeCallerCancelDrop,   Over<0>,                             &kSipCallIdle},
};

constexpr EsmTrans kCallerCfm[] = {
    {kNull, SipCallEsmJudgeCallerCfmNull,        kNone, &kSipCallActive, kJudgeReports},
    {kNull, SipCallEsmJudgeCallerCfmMediaFailed, kNone, &kSipEndReq, kJudgeReports},
};

constexpr EsmTrans kCalleeReq[] = {
    {Ack,          SipCallEsmJudgeCalleeReqAck,    kNone,                                &kSipCalleeReq},
    {Alert,        SipCallEsmJudgeCalleeReqAlert,  kNone,                                &kSipCalleeReq},
    {Accept,       kTake,                          kNone,                                &kSipCalleeConnect},
    {Reject,       SipCallEsmJudgeCalleeReqReject, kNone,                                &kSipCallFailed},
    {Divert,       SipCallEsmJudgeCalleeDivertReq, kNone,                                &kSipCallIdle},
    {CancelInd,    kTake,                          SipCallEsmDisposerCalleeReqCancelInd, &kSipCallFailed},
    {TimeoutInd,   kTake,                          Over<kSipStatusNotAcceptableHere>,    &kSipCallIdle},
    {ForceRelease, SipCallEsmJudgeCalleeReqReject, Over<0>,                              &kSipCallIdle},
    {ByeInd,       kTake,                          Over<0>,                              &kSipEndCfm},
    {ByeSuccInd,   kTake,                          OverWithStatus,                       &kSipCallIdle},
};

constexpr EsmTrans kCalleeConnect[] = {
    {AckInd,       kTake,                              SipCallEsmDisposerCalleeConnectAckInd, &kSipCalleeCfm},
    {Reject,       SipCallEsmJudgeCalleeConnectReject, kNone,                                 &kSipCalleeConnect},
    {ByeInd,       kTake,                              Over<kSipStatusRequestTerminated>,     &kSipEndCfm},
    {kTimeOut,     kTake,                              Over<kSipStatusBusyHere>,              &kSipEndReq},
    {ForceRelease, SipCallEsmJudgeCallActiveForceRel,  Over<kSipStatusRequestTerminated>,     &kSipCallIdle},
    {ByeSuccInd,   kTake,                              OverWithStatus,                        &kSipCallIdle},
};

constexpr EsmTrans kCalleeCfm[] = {
    {kNull, SipCallEsmJudgeCalleeCfmNull,        kNone, &kSipCallActive, kJudgeReports},
    {kNull, SipCallEsmJudgeCalleeCfmMediaFailed, kNone, &kSipEndReq, kJudgeReports},
};

// SuccInd is the answer to a session refresh that the stack sent by itself.
constexpr EsmTrans kCallActive[] = {
    {Modify,        kTake,                             kNone,                               &kSipMdfyerReq},
    {ModifyInd,     kTake,                             SipCallEsmDisposerCallActiveMdfyInd, &kSipMdfyeeReq},
    {UpdateInd,     SipCallEsmJudgeCallActiveUpdInd,   SipCallEsmDisposerCallActiveMdfyInd, &kSipMdfyeeReq},
    {SuccInd,       SipCallEsmJudgeMdfyerReqSuccInd,   SipCallEsmDisposerMdfyerReqSuccInd,  &kSipMdfyerCfm},
    {EndCall,       kTake,                             kNone,                               &kSipEndReq},
    {UpdateFailInd, kTake,                             Over<0>,                             &kSipEndReq},
    {ByeInd,        kTake,                             SipCallEsmDisposerCallActiveByeInd,  &kSipEndCfm},
    {ForceRelease,  SipCallEsmJudgeCallActiveForceRel, Over<0>,                             &kSipCallIdle},
    {ByeSuccInd,    kTake,                             OverWithStatus,                      &kSipCallIdle},
};

constexpr EsmTrans kMdfyerReq[] = {
    {AuthInd,      kTake,                             kNone,                              &kSipMdfyerReq},
    {SuccInd,      SipCallEsmJudgeMdfyerReqSuccInd,   SipCallEsmDisposerMdfyerReqSuccInd, &kSipMdfyerCfm},
    {FailInd,      SipCallEsmJudgeMdfyerReqGlare,     kNone,                              &kSipCallActive},
    {FailInd,      kTake,                             SipCallEsmDisposerMdfyerReqFailInd, &kSipCallActive},
    {kTimeOut,     kTake,                             SipCallEsmDisposerMdfyerReqFailInd, &kSipCallActive},
    {EndCall,      kTake,                             Over<0>,                            &kSipEndReq},
    {ByeInd,       kTake,                             Over<0>,                            &kSipEndCfm},
    {ForceRelease, SipCallEsmJudgeCallActiveForceRel, Over<kSipStatusNotAcceptableHere>,  &kSipCallIdle},
    {ByeSuccInd,   kTake,                             OverWithStatus,                     &kSipCallIdle},
};

constexpr EsmTrans kMdfyeeReq[] = {
    {Accept,       kTake,                             kNone,                             &kSipMdfyeeConnect},
    {Reject,       SipCallEsmJudgeMdfyeeReqReject,    SipCallEsmDisposerMdfyeeReqReject, &kSipCallActive},
    {kTimeOut,     SipCallEsmJudgeMdfyeeReqReject,    kNone,                             &kSipCallActive},
    {CancelInd,    kTake,                             Tell<SipMngModifyCancelProc>,      &kSipCallActive},
    {EndCall,      SipCallEsmJudgeMdfyeeReqReject,    kNone,                             &kSipEndReq},
    {ByeInd,       kTake,                             Over<0>,                           &kSipEndCfm},
    {ForceRelease, SipCallEsmJudgeCallActiveForceRel, kNone,                             &kSipCallIdle},
    {ByeSuccInd,   kTake,                             OverWithStatus,                    &kSipCallIdle},
};

constexpr EsmTrans kMdfyeeConnect[] = {
    {kNull,        SipCallEsmJudgeMdfyeeConnectNULL,  kNone,                                 &kSipCallActive,
     kJudgeReports},
    {AckInd,       kTake,                             SipCallEsmDisposerMdfyeeConnectAckInd, &kSipCallActive},
    {EndCall,      kTake,                             kNone,                                 &kSipEndReq},
    {kTimeOut,     kTake,                             Over<0>,                               &kSipEndReq},
    {ByeInd,       kTake,                             Over<0>,                               &kSipEndCfm},
    {ForceRelease, SipCallEsmJudgeCallActiveForceRel, kNone,                                 &kSipCallIdle},
    {ByeSuccInd,   kTake,                             OverWithStatus,                        &kSipCallIdle},
};

constexpr EsmTrans kEndReq[] = {
    {AuthInd,      SipCallEsmJudgeEndReqAuthInd, kNone, &kSipEndReq},
    {ByeSuccInd,   kTake,                        kNone, &kSipCallIdle},
    {ByeInd,       kTake,                        kNone, &kSipEndCfm},
    {kTimeOut,     kTake,                        kNone, &kSipCallFailed},
    {ForceRelease, kTake,                        kNone, &kSipCallIdle},
};
// clang-format on

}  // namespace

const EsmState kSipCallIdle = {"call_idle", SipCallEsmEntryCallIdle, kNone, kNoGuard, kCallIdle};
const EsmState kSipCallActive = {"call_active", SipCallEsmEntryCallActive, SipCallEsmExitCallActive, kNoGuard,
                                 kCallActive};
const EsmState kSipCallFailed = {"call_failed", kNone, kNone, kNoGuard, kOnToIdle};

const EsmState kSipCallerSetupReq = {"caller_setupreq", SipCallEsmEntryCallerSetupReq, kNone, kNoGuard, kOnToCallerReq};
const EsmState kSipCallerReq = {"caller_req", kNone, SipCallEsmExitCallerReq, kNoGuard, kCallerReq};
const EsmState kSipCallerCfm = {"caller_cfm", SipCallEsmEntryCallerCfm, kNone, kNoGuard, kCallerCfm};
const EsmState kSipCallerCancel = {"caller_cancel", kNone, kNone, kGuardMs, kCallerCancel};

const EsmState kSipCalleeReq = {"callee_req", kNone, SipDiaGetSessionConnInfo, kNoGuard, kCalleeReq};
const EsmState kSipCalleeConnect = {"callee_connect", SipCallEsmEntryCalleeConnect, kNone, kGuardMs, kCalleeConnect};
const EsmState kSipCalleeCfm = {"callee_cfm", kNone, kNone, kNoGuard, kCalleeCfm};

const EsmState kSipMdfyerReq = {"mdfyer_req", SipCallEsmEntryMdfyerReq, SipCallEsmExitMdfyerReq, kGuardMs, kMdfyerReq};
const EsmState kSipMdfyerCfm = {"mdfyer_cfm", SipCallEsmEntryMdfyerCfm, kNone, kNoGuard, kOnToActive};
const EsmState kSipMdfyeeReq = {"mdfyee_req", kNone, kNone, kGuardMs, kMdfyeeReq};
const EsmState kSipMdfyeeConnect = {"mdfyee_connect", SipCallEsmEntryMdfyeeConnect, kNone, kNoGuard, kMdfyeeConnect};

const EsmState kSipEndReq = {"end_req", SipCallEsmEntryEndReq, ClearChallengeCount, kGuardMs, kEndReq};
const EsmState kSipEndCfm = {"end_cfm", SipCallEsmEntryEndCfm, kNone, kNoGuard, kOnToIdle};

bool SipDiaIsEnding(const SipManager& call) {
  for (const EsmState* state : {&kSipCallIdle, &kSipCallFailed, &kSipCallerCancel, &kSipEndReq, &kSipEndCfm}) {
    if (call.pstState == state) return true;
  }
  return call.ulId == kSipNoManager;
}

uint32_t SipDiaFeed(uint32_t id, const EsmPkt& packet) {
  SipManager* call = SipMngFind(id);
  return call != nullptr ? EsmStateProc(*call, packet) : kFailed;
}
