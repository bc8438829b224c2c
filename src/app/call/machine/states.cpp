#include "app/call/machine/states.h"

#include "app/call/established/modification.h"
#include "app/call/established/release.h"
#include "app/call/established/update.h"
#include "app/call/incoming/callee.h"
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
constexpr SipEsmEvent Null = SipEsmEvent::Null;
constexpr SipEsmEvent TimeOut = SipEsmEvent::TimeOut;
constexpr SipEsmEvent FailoverTimeOut = SipEsmEvent::FailoverTimeOut;

constexpr EsmHandler Take = SipEsmNullJudge;
constexpr EsmHandler None = SipEsmNullDisposer;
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

uint32_t ClearNonceCount(SipManager& call, const EsmPkt&) {
  call.stAuthInfo.ulNonceCount = 0;
  return kOk;
}

uint32_t SipCallEsmExitCallerReq(SipManager& call, const EsmPkt& packet) {
  ClearNonceCount(call, packet);
  StopFailoverTimer(call, packet);
  return SipDiaGetSessionConnInfo(call, packet);
}

// A session that is still ending is left to the stack.
uint32_t SipCallEsmEntryCallIdle(SipManager& call, const EsmPkt& packet) {
  call.ulSpConId = SipSpConId::None;
  return SipEsmPostRelease(call, packet);
}

uint32_t SipCallEsmEntryCallActive(SipManager& call, const EsmPkt&) {
  SipDialogManager& dialog = call.stDialogManager;
  if (SipChanHaveLocalNoStdCap(dialog.ulChanSession)) SipStartTimer(call, call.pstSecDelayTimer, kSecurityDelayMs);
  if (std::exchange(dialog.bModifyWaiting, false)) SipMngPostAsynFunc(call.ulId, SipCallEsmCallCfmDisposerMdfyCall);
  dialog.bModifyIsUpdate = false;
  SipChanResetSdpStatus(dialog.ulChanSession);
  return kOk;
}

uint32_t SipCallEsmExitCallActive(SipManager& call, const EsmPkt&) {
  SipStopTimer(call.pstSecDelayTimer);
  return kOk;
}

constexpr EsmTrans kOnToIdle[] = {{Null, Take, None, &kSipCallIdle}};
constexpr EsmTrans kOnToCallerReq[] = {{Null, Take, None, &kSipCallerReq}};
constexpr EsmTrans kOnToActive[] = {{Null, Take, None, &kSipCallActive}};

// clang-format off
constexpr EsmTrans kCallIdle[] = {
    {Start,     Take, None,                                &kSipCallerSetupReq},
    {InviteInd, Take, SipCallEsmDisposerCallIdleInviteInd, &kSipCalleeReq},
    {EndCall,   Take, None,                                &kSipCallIdle},
};

constexpr EsmTrans kCallerReq[] = {
    {AuthInd,             SipCallEsmJudgeCallerReqAuthInd,      OverWithStatus,                     &kSipCallFailed},
    {IntervalTooSmallInd, StopFailoverTimer,                    SipCallEsmDisposerCallerRestarted, &kSipCallerSetupReq},
    {RedirectInd,         StopFailoverTimer,                    SipCallEsmDisposerCallerReq302Ind, &kSipCallerSetupReq},
    {FailoverTimeOut,     SipCallEsmJudgeCallerDisaterRecovry,  SipCallEsmDisposerCallerRestarted, &kSipCallerSetupReq},
    {ProgressInd,         SipCallEsmJudgeCallerReq1xxInd,       SipCallEsmDisposerCallerReq1xxInd,  &kSipCallerReq},
    {RingingInd,          SipCallEsmJudgeCallerReq180Ind,       SipCallEsmDisposerCallerReq180Ind,  &kSipCallerReq},
    {ForwardedInd,        StopFailoverTimer,                    Tell<SipMngOnBeFowardProc>,         &kSipCallerReq},
    {PrackSuccInd,        SipCallEsmJudgeCallerReqPrackSuccInd, None,                               &kSipCallerReq},
    {UpdateInd,           SipCallEsmJudgeCallerReqUpdateInd,    None,                               &kSipCallerReq},
    {UpdateSuccInd,       SipCallEsmJudgeCallerReqSuccInd,      None,                               &kSipCallerReq},
    {SuccInd,             SipCallEsmJudgeCallerReqSuccInd,      None,                               &kSipCallerCfm},
    {FailInd,             Take,                                 SipCallEsmDisposerCallerReqFailInd, &kSipCallFailed},
    {EndCall,             Take,                                 None,                               &kSipCallerCancel},
    {ByeInd,              Take,                                 Over<0>,                            &kSipEndCfm},
    {ByeSuccInd,          Take,                                 OverWithStatus,                     &kSipCallIdle},
    {ForceRelease,        SipCallEsmEntryCallerCancel,          Over<0>,                            &kSipCallIdle},
    {TimeOut,             Take,                                 Over<kSipStatusRequestTimeout>,     &kSipCallFailed},
};

constexpr EsmTrans kCallerCfm[] = {
    {Null, SipCallEsmJudgeCallerCfmNull,        None, &kSipCallActive, kJudgeReports},
    {Null, SipCallEsmJudgeCallerCfmMediaFailed, None, &kSipEndReq,     kJudgeReports},
};

constexpr EsmTrans kCalleeReq[] = {
    {Ack,          SipCallEsmJudgeCalleeReqAck,    None,                                 &kSipCalleeReq},
    {Alert,        SipCallEsmJudgeCalleeReqAlert,  None,                                 &kSipCalleeReq},
    {Accept,       Take,                           None,                                 &kSipCalleeConnect},
    {Reject,       SipCallEsmJudgeCalleeReqReject, None,                                 &kSipCallFailed},
    {Divert,       SipCallEsmJudgeCalleeDivertReq, None,                                 &kSipCallIdle},
    {CancelInd,    Take,                           SipCallEsmDisposerCalleeReqCancelInd, &kSipCallFailed},
    {TimeoutInd,   Take,                           Over<kSipStatusNotAcceptableHere>,    &kSipCallIdle},
    {ForceRelease, SipCallEsmJudgeCalleeReqReject, Over<0>,                              &kSipCallIdle},
    {ByeInd,       Take,                           Over<0>,                              &kSipEndCfm},
    {ByeSuccInd,   Take,                           OverWithStatus,                       &kSipCallIdle},
};

constexpr EsmTrans kCalleeConnect[] = {
    {AckInd,       Take,                               SipCallEsmDisposerCalleeConnectAckInd, &kSipCalleeCfm},
    {Reject,       SipCallEsmJudgeCalleeConnectReject, None,                                  &kSipCalleeConnect},
    {ByeInd,       Take,                               Over<kSipStatusRequestTerminated>,     &kSipEndCfm},
    {TimeOut,      Take,                               Over<kSipStatusBusyHere>,              &kSipEndReq},
    {ForceRelease, SipCallEsmJudgeCallActiveForceRel,  Over<kSipStatusRequestTerminated>,     &kSipCallIdle},
    {ByeSuccInd,   Take,                               OverWithStatus,                        &kSipCallIdle},
};

constexpr EsmTrans kCalleeCfm[] = {
    {Null, SipCallEsmJudgeCalleeCfmNull,        None, &kSipCallActive, kJudgeReports},
    {Null, SipCallEsmJudgeCalleeCfmMediaFailed, None, &kSipEndReq,     kJudgeReports},
};

// SuccInd is the answer to a session refresh that the stack sent by itself.
constexpr EsmTrans kCallActive[] = {
    {Modify,        Take,                              None,                                &kSipMdfyerReq},
    {ModifyInd,     Take,                              SipCallEsmDisposerCallActiveMdfyInd, &kSipMdfyeeReq},
    {UpdateInd,     SipCallEsmJudgeCallActiveUpdInd,   SipCallEsmDisposerCallActiveMdfyInd, &kSipMdfyeeReq},
    {SuccInd,       SipCallEsmJudgeMdfyerReqSuccInd,   SipCallEsmDisposerMdfyerReqSuccInd,  &kSipMdfyerCfm},
    {EndCall,       Take,                              None,                                &kSipEndReq},
    {UpdateFailInd, Take,                              Over<0>,                             &kSipEndReq},
    {ByeInd,        Take,                              SipCallEsmDisposerCallActiveByeInd,  &kSipEndCfm},
    {ForceRelease,  SipCallEsmJudgeCallActiveForceRel, Over<0>,                             &kSipCallIdle},
    {ByeSuccInd,    Take,                              OverWithStatus,                      &kSipCallIdle},
};

constexpr EsmTrans kMdfyerReq[] = {
    {AuthInd,      Take,                              None,                               &kSipMdfyerReq},
    {SuccInd,      SipCallEsmJudgeMdfyerReqSuccInd,   SipCallEsmDisposerMdfyerReqSuccInd, &kSipMdfyerCfm},
    {FailInd,      Take,                              SipCallEsmDisposerMdfyerReqFailInd, &kSipCallActive},
    {TimeOut,      Take,                              SipCallEsmDisposerMdfyerReqFailInd, &kSipCallActive},
    {EndCall,      Take,                              Over<0>,                            &kSipEndReq},
    {ByeInd,       Take,                              Over<0>,                            &kSipEndCfm},
    {ForceRelease, SipCallEsmJudgeCallActiveForceRel, Over<kSipStatusNotAcceptableHere>,  &kSipCallIdle},
    {ByeSuccInd,   Take,                              OverWithStatus,                     &kSipCallIdle},
};

constexpr EsmTrans kMdfyeeReq[] = {
    {Accept,       Take,                              None,                              &kSipMdfyeeConnect},
    {Reject,       SipCallEsmJudgeMdfyeeReqReject,    SipCallEsmDisposerMdfyeeReqReject, &kSipCallActive},
    {TimeOut,      SipCallEsmJudgeMdfyeeReqReject,    None,                              &kSipCallActive},
    {CancelInd,    Take,                              Tell<SipMngModifyCancelProc>,      &kSipCallActive},
    {EndCall,      SipCallEsmJudgeMdfyeeReqReject,    None,                              &kSipEndReq},
    {ByeInd,       Take,                              Over<0>,                           &kSipEndCfm},
    {ForceRelease, SipCallEsmJudgeCallActiveForceRel, None,                              &kSipCallIdle},
    {ByeSuccInd,   Take,                              OverWithStatus,                    &kSipCallIdle},
};

constexpr EsmTrans kMdfyeeConnect[] = {
    {Null,         SipCallEsmJudgeMdfyeeConnectNULL,  None,                                  &kSipCallActive,
     kJudgeReports},
    {AckInd,       Take,                              SipCallEsmDisposerMdfyeeConnectAckInd, &kSipCallActive},
    {EndCall,      Take,                              None,                                  &kSipEndReq},
    {TimeOut,      Take,                              Over<0>,                               &kSipEndReq},
    {ByeInd,       Take,                              Over<0>,                               &kSipEndCfm},
    {ForceRelease, SipCallEsmJudgeCallActiveForceRel, None,                                  &kSipCallIdle},
    {ByeSuccInd,   Take,                              OverWithStatus,                        &kSipCallIdle},
};

constexpr EsmTrans kEndReq[] = {
    {AuthInd,      SipCallEsmJudgeEndReqAuthInd, None, &kSipEndReq},
    {ByeSuccInd,   Take,                         None, &kSipCallIdle},
    {ByeInd,       Take,                         None, &kSipEndCfm},
    {TimeOut,      Take,                         None, &kSipCallFailed},
    {ForceRelease, Take,                         None, &kSipCallIdle},
};
// clang-format on

}  // namespace

const EsmState kSipCallIdle = {"call_idle", SipCallEsmEntryCallIdle, None, kNoGuard, kCallIdle};
const EsmState kSipCallActive = {"call_active", SipCallEsmEntryCallActive, SipCallEsmExitCallActive, kNoGuard,
                                 kCallActive};
const EsmState kSipCallFailed = {"call_failed", None, None, kNoGuard, kOnToIdle};

const EsmState kSipCallerSetupReq = {"caller_setupreq", SipCallEsmEntryCallerSetupReq, None, kNoGuard, kOnToCallerReq};
const EsmState kSipCallerReq = {"caller_req", None, SipCallEsmExitCallerReq, kNoGuard, kCallerReq};
const EsmState kSipCallerCfm = {"caller_cfm", SipCallEsmEntryCallerCfm, None, kNoGuard, kCallerCfm};
const EsmState kSipCallerCancel = {"caller_cancel", SipCallEsmEntryCallerCancel, None, kNoGuard, kOnToIdle};

const EsmState kSipCalleeReq = {"callee_req", None, SipDiaGetSessionConnInfo, kNoGuard, kCalleeReq};
const EsmState kSipCalleeConnect = {"callee_connect", SipCallEsmEntryCalleeConnect, None, kGuardMs, kCalleeConnect};
const EsmState kSipCalleeCfm = {"callee_cfm", None, None, kNoGuard, kCalleeCfm};

const EsmState kSipMdfyerReq = {"mdfyer_req", SipCallEsmEntryMdfyerReq, SipCallEsmExitMdfyerReq, kGuardMs, kMdfyerReq};
const EsmState kSipMdfyerCfm = {"mdfyer_cfm", SipCallEsmEntryMdfyerCfm, None, kNoGuard, kOnToActive};
const EsmState kSipMdfyeeReq = {"mdfyee_req", None, None, kGuardMs, kMdfyeeReq};
const EsmState kSipMdfyeeConnect = {"mdfyee_connect", SipCallEsmEntryMdfyeeConnect, None, kNoGuard, kMdfyeeConnect};

const EsmState kSipEndReq = {"end_req", SipCallEsmEntryEndReq, ClearNonceCount, kGuardMs, kEndReq};
const EsmState kSipEndCfm = {"end_cfm", SipCallEsmEntryEndCfm, None, kNoGuard, kOnToIdle};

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
