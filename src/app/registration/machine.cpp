/*
 * Drives a line's registration through tables of rows, each with an event, a judge, a disposer and
 * a next state. Judges prepare the manager and take or refuse the row, disposers report to the
 * host, and state entries send the REGISTER or arm the refresh timer. Where two rows share an
 * event, a refusal by the first passes it to the second, so their order matters. The public
 * functions set flags on the manager and then feed an event. A send may end the manager, so the
 * entries that send compare its id before they write to it again.
 */
#include "app/registration/machine.h"

#include <algorithm>
#include <utility>

#include "app/core/engine.h"
#include "app/core/global.h"
#include "app/core/manager_kind.h"
#include "app/core/manager_pool.h"
#include "app/registration/instances.h"
#include "app/registration/next_server.h"
#include "app/registration/reports.h"
#include "app/registration/request.h"
#include "app/registration/responses.h"
#include "app/registration/server_switch.h"
#include "host/log.h"
#include "platform/os/clock.h"
#include "platform/util/format.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

// When the unregistration is still unanswered after this time, the TimeOut row of unreg_req
// reports it as done and lets the manager go.
constexpr uint32_t kUnregisterGuardMs = 3000;
constexpr uint32_t kLongestRetrySeconds = 300;

// At least one second, so that a lifetime of 0 or 1 does not give a timer of no length.
void RefreshAtHalfLifetime(SipRegisterManager& registration) {
  registration.ulRefreshTimerLen = std::max(registration.ulRegExpire / 2, 1U);
}

// The time is cut to 150 before it is doubled, so the result neither overflows nor passes 300: 100
// becomes 200, and 200 becomes 300.
void DoubleRetryTime(SipRegisterManager& registration) {
  registration.ulRetryTimeLen = std::min(registration.ulRetryTimeLen, kLongestRetrySeconds / 2) * 2;
}

// Tries each server from the one in use until a request has started.
uint32_t StartAtAnyServer(SipManager& manager, bool redirected) {
  // Sending may end the manager. The loop stops once the id differs, since the server index is
  // then no longer this registration's to move.
  const uint32_t id = manager.ulId;
  uint32_t result = SIP_E_ERR_PARAM;
  // When no server can be sent to, the index is left on the last slot, which may be an empty
  // entry; SipRegMoveOn looks for that case.
  for (uint8_t index = SipRegIndexInUse(manager); index < SIP_D_MAX_SERVER && manager.ulId == id; ++index) {
    SipRegIndexInUse(manager) = index;
    // Only the first attempt counts as redirected; the servers after it are asked in the ordinary
    // way.
    result = sipStartRegReq(manager, std::exchange(redirected, false));
    if (result == kOk) {
      APP_LOG_INFO("sipStartRegReq() ulSvrIndex:%u Send OK! ", index);
      break;
    }
    APP_LOG_ERROR("sipStartRegReq() ulSvrIndex:%u Send Fail! ", index);
  }
  return result;
}

uint32_t SipRegEsmEntryRegReq(SipManager& manager, const EsmPkt& packet) {
  SipRegisterManager& registration = manager.stRegisterManager;
  // An unregistration that was refused leaves 0 behind.
  if (registration.ulRegExpire == 0) registration.ulRegExpire = manager.stAccount.ulRegExpires;

  const uint32_t id = manager.ulId;
  const bool redirected = packet.ulEvent == SipRegEvent::Redirect;
  const uint32_t result = SipMngIsParallelLine(manager.Line()) ? sipStartRegReq(manager, redirected)
                                                               : StartAtAnyServer(manager, redirected);
  // The manager ended during the send, so there is no registration left to store or to report as
  // failed.
  if (manager.ulId != id) return kOk;

  // Stored after the send, because the walk over the servers may have changed ucSvrIndex, which
  // picks the entry on a parallel line.
  SipSetLineRegInstance(manager.Line(), manager.ucSvrIndex, id);
  // A refresh leaves the state at REGISTERED, so SipGetLineRegedInstance still finds the line
  // while its old binding holds.
  if (!registration.ucRegRefreshFlag) registration.enRegState = SIP_E_REG_STATE_REGISTERING;
  if (result != kOk) {
    APP_LOG_ERROR("SIPCREG id=0x%x, send req failed iRet=%u", id, result);
    SipRegPostFailure(manager);
  }
  return kOk;
}

// The recovery timer belongs to the request under way; left running, it could still expire after
// another state has taken over.
uint32_t SipRegEsmExitRegReq(SipManager& manager, const EsmPkt&) {
  APP_LOG_INFO("Stop the Disaster Switch Reg timer! ");
  SipStopTimer(manager.pstRecoveryTimer);
  return kOk;
}

// The judge of the row that led here has already set ulRefreshTimerLen. After a refused
// unregistration this also turns UNREGISTERING back into REGISTERED.
uint32_t SipRegEsmEntryRegSuccess(SipManager& manager, const EsmPkt&) {
  SipStartTimer(manager, manager.pstRefreshTimer, SipSecondsToMs(manager.stRegisterManager.ulRefreshTimerLen));
  APP_LOG_INFO("reg succescc: ssd = 0x%x, LINEID = 0x%x, ulId = 0x%x \n ", manager.ulId, manager.Line(), manager.ulId);
  manager.stRegisterManager.enRegState = SIP_E_REG_STATE_REGISTERED;
  return kOk;
}

// Waits on the same timer as reg_success, but for the retry time, which the failure or timeout
// judge has just set.
uint32_t SipRegEsmEntryRegFailed(SipManager& manager, const EsmPkt&) {
  SipStartTimer(manager, manager.pstRefreshTimer, SipSecondsToMs(manager.stRegisterManager.ulRetryTimeLen));
  manager.stRegisterManager.enRegState = SIP_E_REG_STATE_UNREGISTERED;
  return kOk;
}

uint32_t SipRegEsmExitRegSuccess(SipManager& manager, const EsmPkt&) {
  SipStopTimer(manager.pstRefreshTimer);
  // The flag must not outlive its timer, or the next refresh would be taken for the replacement of
  // a lost link.
  manager.stRegisterManager.stFlow.bReplacing = false;
  return kOk;
}
constexpr EsmHandler SipRegEsmExitRegFailed = SipRegEsmExitRegSuccess;

uint32_t SendUnregister(SipManager& manager) {
  // A REGISTER with a lifetime of 0 asks the registrar to drop the binding. The 0 stays here until
  // a later registration puts the configured lifetime back.
  manager.stRegisterManager.ulRegExpire = 0;
  const uint32_t result = sipStartRegReq(manager);
  if (result != kOk) APP_LOG_ERROR("sipStartRegReq fail, Error = %u", result);
  return result;
}

uint32_t SipRegEsmEntryUnregReq(SipManager& manager, const EsmPkt&) {
  const uint32_t id = manager.ulId;
  if (SendUnregister(manager) != kOk) return kFailed;
  if (manager.ulId == id) manager.stRegisterManager.enRegState = SIP_E_REG_STATE_UNREGISTERING;
  return kOk;
}

// The host hears of it once, since the first report gives up the line's instance entry.
uint32_t SipRegEsmDisposerUnregReqSucc(SipManager& manager, const EsmPkt&) {
  SipRegReportUnregistered(manager, kOk);
  return kOk;
}
// An unregistration asked for in reg_failed sends no request: it is reported as done at once.
constexpr EsmHandler SipRegEsmDisposerRegFailedUnreg = SipRegEsmDisposerUnregReqSucc;

uint32_t SipRegEsmDisposerUnregReqFail(SipManager& manager, const EsmPkt&) {
  SipRegReportUnregistered(manager, kFailed);
  return kOk;
}

// Answers the challenge from within the judge and refuses the row, so the state is not entered
// anew and its entry does not send a second request.
uint32_t SipRegEsmJudgeUnregReqAuth(SipManager& manager, const EsmPkt&) {
  SendUnregister(manager);
  return kEsmRefuse;
}

// The state is set here because reg_inactive, which follows, has no entry that would do it.
uint32_t SipRegEsmJudgeUnregReqSucc(SipManager& manager, const EsmPkt&) {
  manager.stRegisterManager.enRegState = SIP_E_REG_STATE_UNREGISTERED;
  return kEsmTake;
}

// A forced unregistration ends even when the server refuses it. A normal one is refused here and
// falls to the next Failure row, which goes back to reg_success.
uint32_t SipRegEsmJudgeUnregReqFail_F(SipManager& manager, const EsmPkt&) {
  return EsmTakeIf(manager.stRegisterManager.ucUnregType == SipUnregType::Forced);
}

// No lifetime is left, so the line registers again after the shortest interval.
uint32_t SipRegEsmJudgeUnregReqFail(SipManager& manager, const EsmPkt&) {
  // ulRegExpire is 0 here, so the timer gets max(0 / 2, 1) = 1 second. When it fires, the refresh
  // asks for the configured lifetime again.
  RefreshAtHalfLifetime(manager.stRegisterManager);
  return kEsmTake;
}

// The first failure doubles the retry time, which then is the configured one.
uint32_t SipRegEsmJudgeRegIdleReg(SipManager& manager, const EsmPkt&) {
  const uint32_t retryTime = manager.stAccount.ulRegRetryTime;
  manager.stRegisterManager.ulRegExpire = manager.stAccount.ulRegExpires;
  // With 60 configured this gives 30, and the first failure makes it 60 again. A time of 1 is
  // kept, since half of it would be 0 and no doubling would ever raise that; its first wait is 2
  // seconds.
  manager.stRegisterManager.ulRetryTimeLen = retryTime > 1 ? retryTime / 2 : retryTime;
  return kEsmTake;
}

// The timer ran for the REGISTER that replaces a lost link, which goes as one asked for by the host.
uint32_t SipRegEsmJudgeRegSuccessReplaceLink(SipManager& manager, const EsmPkt&) {
  return EsmTakeIf(std::exchange(manager.stRegisterManager.stFlow.bReplacing, false));
}

uint32_t SipRegEsmJudgeRegSuccessTimeout(SipManager& manager, const EsmPkt&) {
  SipRegisterManager& registration = manager.stRegisterManager;
  // The last 2xx left the granted lifetime in ulRegExpire, so each refresh puts the configured one
  // back before it asks.
  registration.ulRegExpire = manager.stAccount.ulRegExpires;
  registration.ucSrvIdxBeforeUpReg.reset();
  // On a line that is not parallel, SipRegIndexInUse now yields ucUpdSrvIdx, so the refresh can
  // walk the servers while ucSvrIndex still names the one that holds the binding.
  registration.ucRegRefreshFlag = true;
  registration.ucUnregType = SipUnregType::None;
  manager.ulDomainAddrIdx = 0;
  registration.bNameAskedAgain = false;
  SipRegAbandonRequest(manager);
  // Picks where the walk starts, so it must come before the entry of reg_req, which sends from
  // that index.
  SipRegChooseRefreshServer(manager);
  return kEsmTake;
}

uint32_t SipRegEsmJudgeRegSuccessRetryafter(SipManager& manager, const EsmPkt&) {
  manager.stRegisterManager.ulRetryTimeLen = manager.stAccount.ulRegRetryTime;
  return kEsmTake;
}

uint32_t SipRegEsmDisposerRegSuccessRetryafter(SipManager& manager, const EsmPkt&) {
  SipRegReportResult(manager, SIP_E_REG_RESULT_LAPSED);
  return kOk;
}

uint32_t SipRegEsmJudgRegFailedRetry(SipManager& manager, const EsmPkt&) {
  manager.stRegisterManager.ucRetryFromFailed = true;
  return kEsmTake;
}

// Sends again from the judge and refuses the row whatever the outcome. Taking it would run the
// state's entry, which would send one more REGISTER.
uint32_t SipRegEsmJudgeRegReqAuth(SipManager& manager, const EsmPkt&) {
  if (const uint32_t result = sipStartRegReq(manager); result != kOk) {
    APP_LOG_ERROR("SipRegEsmJudgeRegReqAuth: sipStartRegReq failed, Error = %u", result);
    SipRegPostFailure(manager);
  }
  return kEsmRefuse;
}

// When the request cannot be sent again, the state's entry tries once more and reports the failure.
uint32_t SipRegEsmJudgeRegReq423(SipManager& manager, const EsmPkt&) {
  const uint32_t result = sipStartRegReq(manager);
  if (result == kOk) return kEsmRefuse;
  APP_LOG_ERROR("sipStartRegReq fail, Error = %u", result);
  return kEsmTake;
}

uint32_t SipRegEsmJudgeRegSucc(SipManager& manager, const EsmPkt&) {
  SipRegisterManager& registration = manager.stRegisterManager;
  // Must be set before SipRegRefreshDelay is called, which reads the granted lifetime from here.
  registration.ulGrantedLifetime = registration.ulRegExpire;
  registration.ullBindingEndsMs = OsMonotonicMs() + SipSecondsToMs(registration.ulRegExpire);
  // Half the lifetime, or less when the walk over the servers needs more room. If that walk could
  // take 100 seconds, a lifetime of 3600 gives min(1800, 3500) = 1800, and one of 120 gives
  // min(60, 20) = 20.
  registration.ulRefreshTimerLen = SipRegRefreshDelay(manager);
  // The full configured time, unlike the halved one of a first registration: with 60 configured, a
  // refresh that fails is tried again after 120 seconds.
  registration.ulRetryTimeLen = manager.stAccount.ulRegRetryTime;
  // A request that came in meanwhile makes this row refuse. The second Success row then reports
  // the result as well, but enters reg_req to send the next REGISTER.
  if (!std::exchange(registration.bRegisterAgain, false)) return kEsmTake;
  APP_LOG_DEBUG("reg again now!");
  return kEsmRefuse;
}

// A refusal leads to the row that sends the request again, to wherever the manager points then. A failure that no
// server gave, such as a connection that could not be opened, is no refusal.
uint32_t SipRegEsmJudgeRegReqFail(SipManager& manager, const EsmPkt& packet) {
  SipRegisterManager& registration = manager.stRegisterManager;
  // Taken out at once, so that a Retry-After from this answer cannot set the wait after a later
  // failure.
  const uint32_t retryAfter = std::exchange(registration.ulRetryAfter, 0);
  registration.bRegisterAgain = false;
  // A failure that comes without a message counts as a refusal, which does not move a busy line to
  // another server.
  const bool unserved = packet.pstMsg != nullptr && SipMngIsUnservedFailure(*packet.pstMsg);
  if (SipRegMoveOn(manager, unserved ? SipRegSetback::Unanswered : SipRegSetback::Refused)) return kEsmRefuse;

  DoubleRetryTime(registration);
  // The server's own time replaces the doubled one and is not held to the limit: 600 stays 600. A
  // further failure without a Retry-After then brings it to 300.
  if (retryAfter != 0) registration.ulRetryTimeLen = retryAfter;
  APP_LOG_ERROR("SIPCREG id=%#x failed, retryafer=%u, retryTimeLen=%u", manager.ulId, retryAfter,
                registration.ulRetryTimeLen);
  return kEsmTake;
}

// The request is given up either way: its late answer would be taken for that of the next one.
uint32_t SipRegEsmJudgeRegReqTimeout(SipManager& manager, const EsmPkt&) {
  manager.stRegisterManager.bRegisterAgain = false;
  SipRegAbandonRequest(manager);
  if (SipRegMoveOn(manager, SipRegSetback::Unanswered)) return kEsmRefuse;
  DoubleRetryTime(manager.stRegisterManager);
  return kEsmTake;
}

// Runs after SipRegMoveOn has moved the index, so the entry looked at is the one that the next
// REGISTER goes to.
uint32_t SipRegEsmJudgeRegReqFail_S(SipManager& manager, const EsmPkt&) {
  const uint8_t index = SipRegIndexInUse(manager);
  if (manager.stAccount.astServer[index].szDomain[0] == '\0') {
    APP_LOG_ERROR("SIPCREG id=0x%x, the next server[%u] is null, no need to switch", manager.ulId, index);
    return kEsmRefuse;
  }
  // The refused request is dropped before the state's entry starts a new one.
  SipRegAbandonRequest(manager);
  return kEsmTake;
}

// Abandons nothing, because the first TimeOut judge has already given the request up.
uint32_t SipRegEsmJudgeRegReqTimeout_S(SipManager& manager, const EsmPkt&) {
  return EsmTakeIf(manager.stAccount.astServer[manager.ucSvrIndex].szDomain[0] != '\0');
}

// Only notes the wish. The Success judge acts on it, while a failure or a timeout clears it, since
// these lead to another attempt anyway.
uint32_t SipRegEsmJudgeRegReqReg(SipManager& manager, const EsmPkt&) {
  manager.stRegisterManager.bRegisterAgain = true;
  return kEsmRefuse;
}

// The REGISTER under way is given up first, so that its answer is not taken for that of the
// unregistration sent next.
uint32_t SipRegEsmJudgeRegReqUnreg(SipManager& manager, const EsmPkt&) {
  SipRegAbandonRequest(manager);
  return kEsmTake;
}

// Tells the host whether a refresh failed and clears the flag with it, so the retry runs as a
// plain registration: it uses ucSvrIndex and shows REGISTERING.
uint32_t SipRegEsmDisposerRegReqFail(SipManager& manager, const EsmPkt& packet) {
  SipRegReportResult(manager, packet.ulStatus, std::exchange(manager.stRegisterManager.ucRegRefreshFlag, false));
  return kOk;
}

// States and tables refer to each other, so the states are declared before the tables and defined
// after them.
extern const EsmState kRegIdle, kRegInactive, kUnregReq, kRegSuccess, kRegFailed, kRegReq;

constexpr EsmHandler kTake = SipEsmNullJudge;
constexpr EsmHandler kNothing = SipEsmNullDisposer;

constexpr EsmTrans kRegIdleTrans[] = {
    {SipRegEvent::Register, SipRegEsmJudgeRegIdleReg, kNothing, &kRegReq},
};

// A passing state: its one row leads on to reg_idle, whose entry is SipEsmPostRelease.
constexpr EsmTrans kRegInactiveTrans[] = {
    {SipEsmEvent::Null, kTake, kNothing, &kRegIdle},
};

// The forced Failure row must stand before the general one, whose judge takes every failure. A
// second Unregister does not wait for the answer and ends the registration as done.
constexpr EsmTrans kUnregReqTrans[] = {
    {SipEsmEvent::TimeOut, kTake, SipRegEsmDisposerUnregReqSucc, &kRegInactive},
    {SipRegEvent::Challenge, SipRegEsmJudgeUnregReqAuth, kNothing, &kUnregReq},
    {SipRegEvent::Success, SipRegEsmJudgeUnregReqSucc, SipRegEsmDisposerUnregReqSucc, &kRegInactive},
    {SipRegEvent::Failure, SipRegEsmJudgeUnregReqFail_F, SipRegEsmDisposerUnregReqSucc, &kRegInactive},
    {SipRegEvent::Failure, SipRegEsmJudgeUnregReqFail, SipRegEsmDisposerUnregReqFail, &kRegSuccess},
    {SipRegEvent::Unregister, kTake, SipRegEsmDisposerUnregReqSucc, &kRegInactive},
};

// The replacement row must stand first, since the refresh judge below it takes every TimeOut. A
// Register from outside skips the refresh preparations, so the line shows REGISTERING meanwhile.
constexpr EsmTrans kRegSuccessTrans[] = {
    {SipEsmEvent::TimeOut, SipRegEsmJudgeRegSuccessReplaceLink, kNothing, &kRegReq},
    {SipEsmEvent::TimeOut, SipRegEsmJudgeRegSuccessTimeout, kNothing, &kRegReq},
    {SipRegEvent::Register, kTake, kNothing, &kRegReq},
    {SipRegEvent::Unregister, kTake, kNothing, &kUnregReq},
    {SipRegEvent::RetryAfter, SipRegEsmJudgeRegSuccessRetryafter, SipRegEsmDisposerRegSuccessRetryafter, &kRegInactive},
};

constexpr EsmTrans kRegFailedTrans[] = {
    {SipEsmEvent::TimeOut, SipRegEsmJudgRegFailedRetry, kNothing, &kRegReq},
    {SipRegEvent::Register, kTake, kNothing, &kRegReq},
    {SipRegEvent::Unregister, kTake, SipRegEsmDisposerRegFailedUnreg, &kRegInactive},
};

// Of each pair for Failure and TimeOut, the first row gives up and reports, and the second sends
// again after its judge has moved to another address or server. The host therefore hears of a
// failure only when the walk is over. The second Success row needs no judge, as the first one has
// already stored the lifetime before refusing.
constexpr EsmTrans kRegReqTrans[] = {
    {SipRegEvent::Challenge, SipRegEsmJudgeRegReqAuth, kNothing, &kRegReq},
    {SipRegEvent::TooBrief, SipRegEsmJudgeRegReq423, kNothing, &kRegReq},
    {SipRegEvent::Success, SipRegEsmJudgeRegSucc, SipRegEsmDisposerRegReqSucc, &kRegSuccess},
    {SipRegEvent::Success, kTake, SipRegEsmDisposerRegReqSucc, &kRegReq},
    {SipRegEvent::Failure, SipRegEsmJudgeRegReqFail, SipRegEsmDisposerRegReqFail, &kRegFailed},
    {SipRegEvent::Failure, SipRegEsmJudgeRegReqFail_S, kNothing, &kRegReq},
    {SipEsmEvent::TimeOut, SipRegEsmJudgeRegReqTimeout, SipRegEsmDisposerRegReqFail, &kRegFailed},
    {SipEsmEvent::TimeOut, SipRegEsmJudgeRegReqTimeout_S, kNothing, &kRegReq},
    {SipRegEvent::Register, SipRegEsmJudgeRegReqReg, kNothing, &kRegReq},
    {SipRegEvent::Unregister, SipRegEsmJudgeRegReqUnreg, kNothing, &kUnregReq},
    {SipRegEvent::Redirect, kTake, kNothing, &kRegReq},
};

// Only unreg_req has a time limit of its own. In reg_success and reg_failed the TimeOut comes from
// the refresh timer that their entries start.
const EsmState kRegIdle = {"reg_idle", SipEsmPostRelease, kNothing, 0, kRegIdleTrans};
const EsmState kRegInactive = {"reg_inactive", kNothing, kNothing, 0, kRegInactiveTrans};
const EsmState kUnregReq = {"unreg_req", SipRegEsmEntryUnregReq, kNothing, kUnregisterGuardMs, kUnregReqTrans};
const EsmState kRegSuccess = {"reg_success", SipRegEsmEntryRegSuccess, SipRegEsmExitRegSuccess, 0, kRegSuccessTrans};
const EsmState kRegFailed = {"reg_failed", SipRegEsmEntryRegFailed, SipRegEsmExitRegFailed, 0, kRegFailedTrans};
const EsmState kRegReq = {"reg_req", SipRegEsmEntryRegReq, SipRegEsmExitRegReq, 0, kRegReqTrans};

constexpr EsmEventName kEventNames[] = {
    {SipRegEvent::Register, "SIP_E_SMEVENT_REG_REG"},
    {SipRegEvent::Success, "SIP_E_SMEVENT_REG_SUCC"},
    {SipRegEvent::Challenge, "SIP_E_SMEVENT_REG_AUTH"},
    {SipRegEvent::TooBrief, "SIP_E_SMEVENT_REG_423"},
    {SipRegEvent::Failure, "SIP_E_SMEVENT_REG_FAIL"},
    {SipRegEvent::Unregister, "SIP_E_SMEVENT_REG_UNREG"},
    {SipRegEvent::RetryAfter, "SIP_E_SMEVENT_REG_RETRYAFTER"},
    {SipRegEvent::Redirect, "SIP_E_SMEVENT_REG_302"},
    {SipRegEvent::End, "SIP_E_SMEVENT_REG_BUTT"},
};

// reg_idle is also the initial state, so a manager that has not yet been asked to register counts
// as ending too.
bool IsEnding(const SipManager& manager) { return manager.pstState == &kRegInactive || manager.pstState == &kRegIdle; }

// Whatever error the engine gives is logged here, and callers see only kFailed.
uint32_t Feed(SipManager& manager, SipRegEvent event) {
  const uint32_t result = EsmStateProc(manager, {.ulEvent = event});
  if (result == kOk) return kOk;
  APP_LOG_ERROR("EsmStateProc fail, Error = %u", result);
  return kFailed;
}

std::string SipRegDisplay(const SipManager& manager) {
  const SipRegisterManager& registration = manager.stRegisterManager;
  // The server is looked up in the configuration of the line and not in the manager's own
  // stAccount.
  const SipServerEntry& server = SipMngEffectiveServer(SipMngConfig().astAccount[manager.Line()], manager.ucSvrIndex);
  return FormatText(
      "Register:this is reg\r\n"
      "LocalEnd        = %s\r\nSvrIndex        = %u\r\nRegExpire       = %u\r\nRefreshTimerLen = %u\r\n"
      "RetryAfter      = %u\r\nRegState        = %d\r\nEsmState        = %s\r\nRegServer       = %.*s:%u",
      manager.stLocalEnd.aszURI, manager.ucSvrIndex, registration.ulRegExpire, registration.ulRefreshTimerLen,
      registration.ulRetryAfter, registration.enRegState, manager.pstState->pcName, TEXT_ARGS(TextOf(server.szDomain)),
      server.usPort);
}

}  // namespace

// A forced end sends an unregistration that a refusal or silence cannot hold up. Tearing down
// clears only those entries of the line that still hold this manager's id.
const SipMngKind kSipRegKind = {
    .pcName = "1-REG",
    .pstInitialState = &kRegIdle,
    .astEventNames = kEventNames,
    .pfnReleaseStack = SipRegAbandonRequest,
    .pfnTearDown = [](SipManager& manager) { SipClearLineRegInstance(manager); },
    .pfnForceEnd = [](SipManager& manager) { SipUnregRequest(manager, true); },
    .pfnDisplay = SipRegDisplay,
};

uint32_t SipRegRequest(SipManager& manager) {
  if (manager.pstState == &kRegReq) {
    APP_LOG_DEBUG("SIPCREG id=0x%x, regsiting! need register again!", manager.ulId);
    manager.stRegisterManager.bRegisterAgain = true;
    return kOk;
  }
  // A refused request must not turn the unregistration under way into something else.
  if (manager.pstState != &kUnregReq) manager.stRegisterManager.ucUnregType = SipUnregType::None;
  // unreg_req has no row for Register, so a request made there fails and the unregistration goes
  // on.
  return Feed(manager, SipRegEvent::Register);
}

uint32_t SipRegRequestAfter(SipManager& manager, uint32_t waitMs) {
  if (waitMs == 0 || manager.pstState != &kRegSuccess) return SipRegRequest(manager);
  // With 20 seconds left to the refresh and a wait of 30, the timer is left alone. With 900
  // seconds left, it is set to 30 and its expiry is read as a replacement.
  if (SipTimerRemainingMs(manager.pstRefreshTimer) <= waitMs) return kOk;  // The refresh replaces the link.
  manager.stRegisterManager.stFlow.bReplacing = true;
  return SipStartTimer(manager, manager.pstRefreshTimer, waitMs);
}

uint32_t SipUnregRequest(SipManager& manager, bool force) {
  // Set before the event is fed, because the judge of a refused unregistration reads it to decide
  // whether the manager ends.
  manager.stRegisterManager.ucUnregType = force ? SipUnregType::Forced : SipUnregType::Normal;
  return Feed(manager, SipRegEvent::Unregister);
}

// The line's entry may still hold the id of a manager that is ending, so its state is checked as
// well.
SipManager* SipRegRunningInstance(uint32_t line, uint32_t serverIndex) {
  SipManager* manager = SipMngFind(SipGetLineRegInstance(line, serverIndex));
  return manager != nullptr && !IsEnding(*manager) ? manager : nullptr;
}

void SipRegFollowMove(uint32_t line, uint8_t serverIndex, uint32_t addressIndex) {
  if (SipMngIsParallelLine(line)) return;
  SipManager* manager = SipMngFindIf(SipMngType::Registration, [line](const SipManager& candidate) {
    return candidate.Line() == line && (candidate.pstState == &kRegSuccess || candidate.pstState == &kRegFailed);
  });
  if (manager == nullptr || (manager->ucSvrIndex == serverIndex && manager->ulDomainAddrIdx == addressIndex)) return;
  APP_LOG_INFO("SIPCREG id=0x%x, follows the line's calls to server[%u], address[%u]", manager->ulId, serverIndex,
               addressIndex);
  SipRegisterManager& registration = manager->stRegisterManager;
  // A registered line moves as a refresh does: the new server goes into ucUpdSrvIdx, and
  // ucSvrIndex keeps the one that holds the binding until the move has succeeded.
  if (manager->pstState == &kRegSuccess) {
    registration.ulRegExpire = manager->stAccount.ulRegExpires;
    registration.ucSrvIdxBeforeUpReg.reset();
    registration.ucRegRefreshFlag = true;
    registration.ucUpdSrvIdx = serverIndex;
    SipRegAbandonRequest(*manager);
  } else {
    // In reg_failed no refresh is under way, so the walk starts from ucSvrIndex and the new server
    // goes there directly.
    manager->ucSvrIndex = serverIndex;
  }
  // Both indexes must be in place before the event is fed, since the entry of reg_req sends at
  // once.
  manager->ulDomainAddrIdx = addressIndex;
  Feed(*manager, SipRegEvent::Register);
}
