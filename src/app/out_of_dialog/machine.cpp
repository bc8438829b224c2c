/*
 * Runs requests outside a dialog, sent or received, as a state machine over a SipManager. Public
 * calls and stack indications become events for EsmStateProc, which walks the rows of the current
 * state: a judge takes or refuses a row, a disposer does the row's work, and entry and exit
 * handlers send and handle timers. TakeResponse first stores what a response brings, such as an
 * entity tag or a redirect target, and then names the event. One-shot requests go back to dim_idle
 * and are released, while a publication stays and refreshes itself until it is removed or given
 * up.
 */
#include "app/out_of_dialog/machine.h"

#include <algorithm>

#include "app/call/reports/notices.h"
#include "app/core/global.h"
#include "app/core/manager_kind.h"
#include "app/core/manager_pool.h"
#include "app/headers/digest.h"
#include "app/headers/readers.h"
#include "app/headers/uri_readers.h"
#include "app/out_of_dialog/operations.h"
#include "app/out_of_dialog/publication.h"
#include "app/out_of_dialog/receiving.h"
#include "app/out_of_dialog/sending.h"
#include "app/registration/reports.h"
#include "app/registration/server_switch.h"
#include "app/subscription/feeders.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "ua/api/connections.h"

namespace {

// Rows hold these values and those of SipEsmEvent in the same column, so the two ranges must not
// overlap.
enum class Event : uint32_t {
  Send = 500,
  Received,
  Success,  // This and Failure are also the host's answers to a received request.
  Challenge,
  Failure,
  Redirect,
  NotFound,
  Timeout,
  UnsupportedMedia,
  StaleEntityTag,
  ServerError,
};

constexpr EsmEventName kEventNames[] = {
    {Event::Send, "SIP_E_SMEVENT_DIM_DIM"},
    {Event::Received, "SIP_E_SMEVENT_DIM_DIM_IND"},
    {Event::Success, "SIP_E_SMEVENT_DIM_SUCC"},
    {Event::Challenge, "SIP_E_SMEVENT_DIM_AUTH"},
    {Event::Failure, "SIP_E_SMEVENT_DIM_FAIL"},
    {Event::Redirect, "SIP_E_SMEVENT_DIM_302"},
    {Event::NotFound, "SIP_E_SMEVENT_DIM_404"},
    {Event::Timeout, "SIP_E_SMEVENT_DIM_408"},
    {Event::UnsupportedMedia, "SIP_E_SMEVENT_DIM_415"},
    {Event::StaleEntityTag, "SIP_E_SMEVENT_DIM_412"},
    {Event::ServerError, "SIP_E_SMEVENT_DIM_5XX"},
};

// The guard covers dimer_req and dimee_req. The two failover times are much shorter, so a parallel
// line can try another server well before the guard ends the request.
constexpr uint32_t kGuardMs = 33500;
constexpr uint32_t kFailoverMs = 3000;
constexpr uint32_t kCreateConferenceFailoverMs = 6000;
constexpr uint32_t kLastGrowingRetryInterval = 60;
constexpr uint8_t kMostRedirects = 4;
// The last server index stands for the local server, where failover stops.
constexpr uint8_t kLocalServerIndex = SIP_D_MAX_SERVER - 1;
constexpr uint32_t kPresenceServerLost = 1;
constexpr int32_t kPreconditionFailure = 580;  // RFC 3312.

// Not one that a peer sent us.
bool IsPublication(const SipManager& manager) {
  const SipDimOpType operation = manager.stDimManager.ulDimOpType;
  return operation >= SipDimOpType::PublishInitial && operation <= SipDimOpType::PublishRemove;
}

// Decides whether the manager outlives its request. Setting `bRemoved` or `ulKtrRecovered` is thus
// enough to have it released, since JudgeFinished then lets it go to dim_idle.
bool KeepsPublishing(const SipManager& manager) {
  const SipPublication& publication = manager.stDimManager.stPublication;
  return IsPublication(manager) && !publication.bRemoved && !publication.ulKtrRecovered;
}

void DeleteConnection(SipManager& manager) {
  SipUaDeleteConnection(manager.usUaCxtId, manager.ulSpConId, manager.SuConId());
}

// The server has lost the publication, or cannot be reached: the next PUBLISH starts afresh, after a new registration.
void RestartPublication(SipManager& manager) {
  SipDimManager& dim = manager.stDimManager;
  // Without its tag the publication no longer refers to state that the server may have lost. A
  // removal then has nothing left to remove and counts as done; another operation is turned into
  // an initial one.
  dim.stPublication.strSipIfMatch.clear();
  if (dim.ulDimOpType == SipDimOpType::PublishRemove) {
    dim.stPublication.bRemoved = true;
  } else {
    dim.ulDimOpType = SipDimOpType::PublishInitial;
  }
  if (const uint32_t result = SipIMSDisasterRecovryReRegister(manager.Line(), kPresenceServerLost); result != kOk) {
    APP_LOG_ERROR("SipIMSDisasterRecovryReRegister error: lRet = [%#x]", result);
  }
}

// A failed notification is logged and goes no further, so it does not hold up the transition.
void StopJointIfDue(const SipManager& manager) {
  if (!SipDimStopsJoint(manager.stDimManager.ulDimOpType)) return;
  if (const uint32_t result = SipMngNotifyStopJoint(manager.Line()); result != kOk) {
    APP_LOG_WARNING("SipMngNotifyStopJoint error: lRet = [%#x]", result);
  }
}

// Sending.

uint32_t SipDimEsmEntryDimerReq(SipManager& manager, const EsmPkt&) {
  if (sipSendDimReqMsg(manager) != kOk) {
    APP_LOG_ERROR("SipDimEsmEntryDimerReq: sipSendDimMsg failed");
    return kFailed;
  }
  // The failover timer is started after a successful send, and just for parallel lines. Creating a
  // conference gets 6000 ms, other operations 3000 ms.
  if (manager.pstDrTimer != nullptr && SipMngIsParallelLine(manager.Line())) {
    const bool creates = manager.stDimManager.ulDimOpType == SipDimOpType::CreateConference;
    SipStartTimer(manager, manager.pstDrTimer, creates ? kCreateConferenceFailoverMs : kFailoverMs);
  }
  return kOk;
}

uint32_t SipDimEsmExitDimerReq(SipManager& manager, const EsmPkt&) {
  SipStopTimer(manager.pstDrTimer);
  return kOk;
}

// Never takes its transition, so that the guard timer bounds all attempts together.
uint32_t SipDimEsmJudgeDimerReqAuth(SipManager& manager, const EsmPkt&) {
  if (const uint32_t result = sipSendDimReqMsg(manager); result != kOk) {
    APP_LOG_ERROR("SipDimEsmJudgeDimerReqAuth: sipSendDimReqMsg fail, Error = %u", result);
  }
  return kEsmRefuse;
}

// Refuses when a newer status waits: the next row then sends it.
uint32_t SipDimEsmJudgeDimerReqSucc(SipManager& manager, const EsmPkt&) {
  SipPublication& publication = manager.stDimManager.stPublication;
  if (std::exchange(publication.bSendAgain, false)) return kEsmRefuse;
  publication.ulRetryInterval = kSipPublishRetryStep;
  SipDimReportSuccess(manager);
  return kEsmTake;
}

uint32_t SipDimEsmDisposerDimerReqSucc(SipManager& manager, const EsmPkt& packet) {
  return SipDimProcessAnswerBody(manager, *packet.pstMsg);
}

uint32_t SipDimEsmDisposerDimerReqFail(SipManager& manager, const EsmPkt& packet) {
  APP_LOG_INFO("enter!");
  if (IsPublication(manager)) {
    SipDimReportPublishFailure(manager, packet.ulStatus);
  } else {
    SipDimReportFailure(manager, packet.ulStatus);
  }
  return kOk;
}

// A request that carries a probe index concerns the state of that server, so its 404 goes to
// SipMngDim404NotifyProc and is not reported as an ordinary failure.
uint32_t SipDimEsmDisposerDimerReq404(SipManager& manager, const EsmPkt& packet) {
  const std::optional<uint8_t> probed = manager.stDimManager.ucProbeSvrIndex;
  return probed ? SipMngDim404NotifyProc(*probed) : SipDimEsmDisposerDimerReqFail(manager, packet);
}

// Other methods wait for the failover or the guard timer.
uint32_t SipDimEsmJudgeDimerReq408(SipManager& manager, const EsmPkt&) {
  if (manager.stDimManager.enMethod != SipMethodType::Info) return kEsmRefuse;
  StopJointIfDue(manager);
  return kEsmTake;
}

uint32_t SipDimEsmJudgeDimerReq412(SipManager& manager, const EsmPkt& packet) {
  // This row has no disposer, so the judge has to report the failure of other requests itself. A
  // publication reports nothing here: it goes to dim_failed and tries again from there when its
  // timer runs out.
  if (!IsPublication(manager)) return SipDimEsmDisposerDimerReqFail(manager, packet);
  const uint32_t line = manager.Line();
  RestartPublication(manager);
  if (const uint32_t result = SipReSubscribe(line); result != kOk)
    APP_LOG_ERROR("SipReSubscribe error: lRet = [%#x]", result);
  return kEsmTake;
}

// Refuses a publication's first 415: the next row then sends the whole document once more.
uint32_t SipDimEsmJudgeDimerReq415(SipManager& manager, const EsmPkt& packet) {
  SipDimManager& dim = manager.stDimManager;
  // The order of the tests matters: the exchange uses up the single retry and must not run for a
  // request that is no live publication. The first 415 finds true, leaves false and sends again; a
  // second one finds false and is reported as a failure.
  if (!SipDimIsLivePublication(manager) || !std::exchange(dim.stPublication.bMayRetry415, false))
    return SipDimEsmDisposerDimerReqFail(manager, packet);
  dim.ulDimOpType = SipDimOpType::PublishInitial;
  return kEsmRefuse;
}

// A refusal leaves the running request as it is. Taking the row leaves dimer_req and enters it
// again, which sends to the new server and starts a new failover timer.
uint32_t SipEsmJudgeDisasterRecovry(SipManager& manager, const EsmPkt&) {
  if (!SipMngIsParallelLine(manager.Line())) {
    APP_LOG_ERROR("SipEsmJudgeDisasterRecovry: SIP_E_REGFAILOVERMETHODY_MASTERORBACKUP == pstCfgSrvMnr->enMethod");
    return kEsmRefuse;
  }
  if (manager.ucSvrIndex == kLocalServerIndex) {
    APP_LOG_ERROR(
        "SipEsmJudgeDisasterRecovry: SIP_E_SERVERTYPE_LOCAL == pstDimManager->unManager.stDimManager.ucSvrIndex");
    return kEsmRefuse;
  }
  // With nowhere else to go, the request stays: a slow server may yet answer it.
  if (SipMngServerSwitchUnderMaserAndBackup(manager) != kOk) return kEsmRefuse;
  // Follows the successful switch. Deleted any earlier, the connection could no longer bring the
  // late answer that a refused failover waits for.
  DeleteConnection(manager);
  return kEsmTake;
}

uint32_t SipDimEsmJudgeIMSDisasterRecovry(SipManager& manager, const EsmPkt&) {
  if (IsPublication(manager)) {
    // Makes KeepsPublishing false, so dim_failed leads on to the release of this manager. After a
    // 412 the flag stays unset, and the same manager publishes again.
    manager.stDimManager.stPublication.ulKtrRecovered = true;
    RestartPublication(manager);
  } else {
    StopJointIfDue(manager);
  }
  return kEsmTake;
}

// A request while one is under way waits its turn, since it needs the entity tag of that answer (RFC 3903, 4.1).
uint32_t SipDimEsmJudgeDimerReqDim(SipManager& manager, const EsmPkt&) {
  SipDimManager& dim = manager.stDimManager;
  const bool removes = dim.ulDimOpType == SipDimOpType::PublishRemove;
  // A modification or a removal is remembered, other operations are not. Several that arrive
  // during one request set the same flag and lead to one further PUBLISH.
  if (removes || dim.ulDimOpType == SipDimOpType::PublishModify) dim.stPublication.bSendAgain = true;
  return kEsmRefuse;
}

// Between a publication's requests.

uint32_t StartRefreshTimer(SipManager& manager, uint32_t seconds) {
  APP_LOG_INFO("Start the DiM Refresh Timer! ");
  return SipStartTimer(manager, manager.pstRefreshTimer, SipSecondsToMs(seconds));
}

// The next request is a refresh unless the host sets another operation before then. It is due at
// half the granted time: 1800 s gives 900 s. A grant of 1 s would give 0 by integer division, so
// at least 1 s is used.
uint32_t SipDimEsmEntryDimSuccess(SipManager& manager, const EsmPkt&) {
  if (!KeepsPublishing(manager)) return kOk;
  manager.stDimManager.ulDimOpType = SipDimOpType::PublishRefresh;
  return StartRefreshTimer(manager, std::max(manager.stDimManager.stPublication.ulGrantedExpires / 2, 1U));
}

uint32_t SipDimEsmEntryDimFailed(SipManager& manager, const EsmPkt&) {
  SipPublication& publication = manager.stDimManager.stPublication;
  publication.bSendAgain = false;  // The retry carries the newest status anyway.
  // Waits for the current interval; SipDimEsmJudgeDimFailTimeOut lengthens it when the timer
  // fires, so the growth applies to the wait after that.
  return KeepsPublishing(manager) ? StartRefreshTimer(manager, publication.ulRetryInterval) : kOk;
}

// Runs whenever dim_success or dim_failed is left, also for a Send from the host, so that an old
// refresh does not fire during the newer request.
uint32_t StopRefreshTimer(SipManager& manager, const EsmPkt&) {
  SipStopTimer(manager.pstRefreshTimer);
  return kOk;
}

constexpr EsmHandler SipDimEsmExitDimSuccess = StopRefreshTimer;
constexpr EsmHandler SipDimEsmExitDimFailed = StopRefreshTimer;

// Only a publication outlives its request.
uint32_t JudgeFinished(const SipManager& manager, const char* judge = __builtin_FUNCTION()) {
  if (KeepsPublishing(manager)) {
    APP_LOG_ERROR("%s: !pstDimManager->unManager.stDimManager.ulDimOpParam", judge);
    return kEsmRefuse;
  }
  if (manager.stDimManager.stPublication.ulKtrRecovered)
    APP_LOG_DEBUG("KTR DisaterRecovry happened, %s return QEM_OK to make node transfer into idle!", judge);
  return kEsmTake;
}

uint32_t SipDimEsmJudgeDimSuccNull(SipManager& manager, const EsmPkt&) { return JudgeFinished(manager); }
uint32_t SipDimEsmJudgeDimFailNull(SipManager& manager, const EsmPkt&) { return JudgeFinished(manager); }

// A removal gets here only unsent, having waited behind the request that failed.
uint32_t SipDimEsmJudgeDimFailTimeOut(SipManager& manager, const EsmPkt&) {
  const SipDimManager& dim = manager.stDimManager;
  // Without an entity tag the server holds nothing to remove. The refusal passes to the second
  // TimeOut row, which goes to dim_idle and so releases the manager.
  if (dim.ulDimOpType == SipDimOpType::PublishRemove && dim.stPublication.strSipIfMatch.empty()) {
    APP_LOG_ERROR(
        "SipDimEsmJudgeDimFailTimeOut: SIP_E_DIMOPTYPE_PUB_REMOVE == "
        "pstDimManager->unManager.stDimManager.ulDimOpType");
    return kEsmRefuse;
  }
  uint32_t& interval = manager.stDimManager.stPublication.ulRetryInterval;
  // An interval of 60 s still grows by one step, a longer one stays as it is. The longest wait is
  // therefore at most 60 s plus a step.
  if (interval <= kLastGrowingRetryInterval) interval += kSipPublishRetryStep;
  return kEsmTake;
}

// Receiving.

uint32_t SipDimEsmDisposerDimIdleDimInd(SipManager& manager, const EsmPkt& packet) {
  return SipDimProcessRequest(manager, *packet.pstMsg);
}

// Judges return this result as their verdict: if the send fails, the manager stays in dimee_req,
// where the guard timer later tries a 408 and ends it.
uint32_t Answer(SipManager& manager, uint32_t status, const char* judge = __builtin_FUNCTION()) {
  const uint32_t result = sipSendDimRspMsg(manager, status);
  if (result != kOk) APP_LOG_ERROR("%s: sipSendDimRspMsg fail, Error = %u", judge, result);
  return result;
}

// With a status set beforehand the request is answered without the host, and the row leads to
// dim_success whatever that status is. Without one the refusal keeps the manager in dimee_req
// until the host or the guard timer answers.
uint32_t SipDimEsmJudgeDimeeAutoRepsonse(SipManager& manager, const EsmPkt&) {
  if (const std::optional<uint32_t> status = manager.stDimManager.ulAutoResponse) return Answer(manager, *status);
  APP_LOG_INFO("SipDimEsmJudgeDimeeAutoRepsonse: QEM_TRUE != pstDimManager->unManager.stDimManager.ucAutoResponse");
  return kEsmRefuse;
}

uint32_t SipDimEsmJudgeDimeeReqSucc(SipManager& manager, const EsmPkt&) { return Answer(manager, kSipStatusOk); }

uint32_t SipDimEsmJudgeDimeeReqFail(SipManager& manager, const EsmPkt& packet) {
  return Answer(manager, packet.ulStatus);
}

// Takes even when the answer cannot be sent: nothing else would ever release the manager.
uint32_t SipDimEsmJudgeDimeeReqTimeout(SipManager& manager, const EsmPkt&) {
  Answer(manager, kSipStatusRequestTimeout);
  return kEsmTake;
}

// The row tables and the states point at each other, so the states must be declared before the
// tables. Their addresses are constant expressions even before their definitions.
extern const EsmState kIdle, kSending, kReceived, kSucceeded, kRefused;

constexpr EsmHandler kAlways = SipEsmNullJudge;
constexpr EsmHandler kNothing = SipEsmNullDisposer;

constexpr EsmTrans kFromIdle[] = {
    {Event::Send, kAlways, kNothing, &kSending},
    {Event::Received, kAlways, SipDimEsmDisposerDimIdleDimInd, &kReceived},
};

// Order matters where an event has two rows: the judged row comes first and the kAlways row
// catches what it refuses. Swapped, the judges for Success and UnsupportedMedia would never run.
// An event whose rows are all refused leaves the request in dimer_req.
constexpr EsmTrans kFromSending[] = {
    {Event::Challenge, SipDimEsmJudgeDimerReqAuth, kNothing, &kSending},
    {Event::Success, SipDimEsmJudgeDimerReqSucc, SipDimEsmDisposerDimerReqSucc, &kSucceeded},
    {Event::Success, kAlways, kNothing, &kSending},
    {Event::Failure, kAlways, SipDimEsmDisposerDimerReqFail, &kRefused},
    {SipEsmEvent::FailoverTimeOut, SipEsmJudgeDisasterRecovry, kNothing, &kSending},
    {SipEsmEvent::TimeOut, SipDimEsmJudgeIMSDisasterRecovry, SipDimEsmDisposerDimerReqFail, &kRefused},
    {Event::Redirect, kAlways, kNothing, &kSending},
    {Event::NotFound, kAlways, SipDimEsmDisposerDimerReq404, &kRefused},
    {Event::Timeout, SipDimEsmJudgeDimerReq408, SipDimEsmDisposerDimerReqFail, &kRefused},
    {Event::StaleEntityTag, SipDimEsmJudgeDimerReq412, kNothing, &kRefused},
    {Event::UnsupportedMedia, SipDimEsmJudgeDimerReq415, kNothing, &kRefused},
    {Event::UnsupportedMedia, kAlways, kNothing, &kSending},
    {Event::ServerError, kAlways, SipDimEsmDisposerDimerReqFail, &kRefused},
    {Event::Send, SipDimEsmJudgeDimerReqDim, kNothing, &kSending},
};

constexpr EsmTrans kFromReceived[] = {
    {SipEsmEvent::Null, SipDimEsmJudgeDimeeAutoRepsonse, kNothing, &kSucceeded},
    {Event::Success, SipDimEsmJudgeDimeeReqSucc, kNothing, &kSucceeded},
    {Event::Failure, SipDimEsmJudgeDimeeReqFail, kNothing, &kRefused},
    {SipEsmEvent::TimeOut, SipDimEsmJudgeDimeeReqTimeout, kNothing, &kRefused},
};

// TimeOut here comes from the refresh timer, since the state itself has a guard time of 0.
constexpr EsmTrans kFromSucceeded[] = {
    {SipEsmEvent::Null, SipDimEsmJudgeDimSuccNull, kNothing, &kIdle},
    {SipEsmEvent::TimeOut, kAlways, kNothing, &kSending},
    {Event::Send, kAlways, kNothing, &kSending},
};

// The two TimeOut rows must keep their order: the first retries, the second drops the removal that
// its judge refused.
constexpr EsmTrans kFromRefused[] = {
    {SipEsmEvent::Null, SipDimEsmJudgeDimFailNull, kNothing, &kIdle},
    {SipEsmEvent::TimeOut, SipDimEsmJudgeDimFailTimeOut, kNothing, &kSending},
    {SipEsmEvent::TimeOut, kAlways, kNothing, &kIdle},
    {Event::Send, kAlways, kNothing, &kSending},
};

// Not a resting place: coming back here posts the release of the manager.
const EsmState kIdle = {"dim_idle", SipEsmPostRelease, kNothing, 0, kFromIdle};
const EsmState kSending = {"dimer_req", SipDimEsmEntryDimerReq, SipDimEsmExitDimerReq, kGuardMs, kFromSending};
const EsmState kReceived = {"dimee_req", kNothing, kNothing, kGuardMs, kFromReceived};
const EsmState kSucceeded = {"dim_success", SipDimEsmEntryDimSuccess, SipDimEsmExitDimSuccess, 0, kFromSucceeded};
const EsmState kRefused = {"dim_failed", SipDimEsmEntryDimFailed, SipDimEsmExitDimFailed, 0, kFromRefused};

// Must run before the event is fed, so that a further PUBLISH sent during that event has the new
// tag. An answer without a tag keeps the old one.
void TakeGrant(SipPublication& publication, const SipMsg& response) {
  if (const SipEntityTag* tag = SipDsmGetHdrFromMsg<SipHdrId::SipETag>(response))
    publication.strSipIfMatch = tag->strEntityTag.View();
  const SipDeltaSeconds* expires = SipDsmGetHdrFromMsg<SipHdrId::Expires>(response);
  const uint32_t granted = expires != nullptr ? expires->ulDeltaSeconds : UINT32_MAX;
  // A missing Expires counts as UINT32_MAX, so the requested time stands. The server can shorten
  // it but not extend it: 3600 asked and 7200 answered gives 3600.
  publication.ulGrantedExpires = std::min(publication.ulExpires, granted);
  if (granted != 0) return;
  // The server keeps nothing, so there is nothing to refresh.
  publication.strSipIfMatch.clear();
  publication.bRemoved = true;
}

// The last Contact becomes the target.
Event TakeRedirection(SipManager& manager, const SipMsg& response, uint8_t earlierRedirects) {
  // The fifth redirection in a row, with 4 already counted, is treated as a failure. This stops
  // two servers that keep pointing at each other.
  if (earlierRedirects >= kMostRedirects) return Event::Failure;
  manager.stDimManager.ucRedirects = earlierRedirects + 1;
  SipAuthRetarget(manager, true);  // Still by way of the line's server.
  if (SipGetFirstContact(response) != nullptr)
    SipFillUriInfoByUri(SipDsmGetHdrFromMsg<SipHdrId::Contact>(response)->Items().back()->uri, manager.stRemoteEnd);
  return Event::Redirect;
}

bool IsServerError(int32_t status) {
  return (status >= kSipStatusServerInternalError && status <= kSipStatusVersionNotSupported) ||
         status == kSipStatusMessageTooLarge || status == kPreconditionFailure;
}

// RFC 3263 section 4.3: a request that no server took goes on to the next target, sent anew as after a redirection.
bool MovesOn(SipManager& manager, const SipMsg& response) {
  // SipMngMoveToNextTarget changes the manager, so it must stay last and run just when the other
  // tests hold. A request that has been redirected no longer moves on this way.
  return manager.stDimManager.ucRedirects == 0 && SipMngIsUnservedFailure(response) && SipMngMoveToNextTarget(manager);
}

// Stores what the response brings and picks the event, so it has to be called once for each
// response, before the machine runs.
Event TakeResponse(SipManager& manager, const SipMsg& response) {
  if (MovesOn(manager, response)) return Event::Redirect;
  const auto status = static_cast<int32_t>(SipGetStatusCode(response, manager));
  // Returns before the redirect count is cleared, so a challenge does not break the row: 302, 401,
  // 302 counts as two redirections.
  if (SipIsChallenge(status)) {
    SipTakeChallenge(response, manager);
    return Event::Challenge;
  }
  // Another final answer ends the row of redirections, and the next request counts from 0.
  // TakeRedirection gets the old count and writes it back increased by one.
  const uint8_t earlierRedirects = std::exchange(manager.stDimManager.ucRedirects, 0);
  switch (status) {
    case kSipStatusOk:
    case kSipStatusAccepted:
      if (IsPublication(manager)) TakeGrant(manager.stDimManager.stPublication, response);
      return Event::Success;
    case kSipStatusMovedTemporarily: return TakeRedirection(manager, response, earlierRedirects);
    case kSipStatusNotFound: return Event::NotFound;
    case kSipStatusRequestTimeout: return Event::Timeout;
    case kSipStatusConditionalRequestFailed: return Event::StaleEntityTag;
    case kSipStatusUnsupportedMediaType: return Event::UnsupportedMedia;
    default: return IsPublication(manager) && IsServerError(status) ? Event::ServerError : Event::Failure;
  }
}

// Reduces the result of the machine to kOk or kFailed. The log entry is made in the name of the
// calling function.
uint32_t Feed(SipManager& manager, const EsmPkt& packet, const char* function = __builtin_FUNCTION()) {
  const uint32_t result = EsmStateProc(manager, packet);
  if (result != kOk)
    HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, function, "%s: EsmStateProc fail, Error = %u", function, result);
  return result == kOk ? kOk : kFailed;
}

}  // namespace

const SipMngKind kSipDimKind = {
    .pcName = "4-DIM", .pstInitialState = &kIdle, .astEventNames = kEventNames, .pfnReleaseStack = DeleteConnection};

uint32_t SipDimRequest(SipManager& manager) { return Feed(manager, {Event::Send}); }

// For a new manager: on failure the caller must not use it again.
uint32_t SipDimStartRequest(SipManager& manager) {
  const uint32_t id = manager.ulId;
  const uint32_t result = SipDimRequest(manager);
  if (result == kOk) return kOk;
  // The machine may have released the manager while it handled the failure. An id that has changed
  // shows that it is no longer ours to free.
  if (manager.ulId == id) SipMngFreeManager(manager);
  APP_LOG_ERROR("SipDimRequest fail, Error = %u", result);
  return result;
}

uint32_t SipDimRspInd(SipManager& manager, SipMsg& response) {
  SipGetCallID(manager, response);
  const Event event = TakeResponse(manager, response);
  // The judges rely on what TakeResponse has just stored. The packet carries the status code as it
  // stands in the response, which the failure reports then receive.
  const uint32_t result = EsmStateProc(manager, {event, &response, static_cast<uint32_t>(response.iStatusCode)});
  if (result != kOk) APP_LOG_DEBUG("SipDimRspInd: EsmStateProc fail, Error = %u", result);
  return result;
}

uint32_t SipDimReqInd(SipManager& manager, SipMsg& request) { return Feed(manager, {Event::Received, &request}); }

uint32_t SipDimResponse(SipManager& manager, uint32_t status) {
  // Just 200 counts as success. Another code, even 202, is sent to the peer as given but by way of
  // the Failure row, which ends in dim_failed.
  return Feed(manager, {.ulEvent = status == kSipStatusOk ? Event::Success : Event::Failure, .ulStatus = status});
}

// False when an automatic status is set, because the machine then answers by itself and the host
// must not.
bool SipDimAwaitsAnswer(const SipManager& manager) {
  return manager.pstState == &kReceived && !manager.stDimManager.ulAutoResponse;
}

// A removal under way no longer counts as live, nor does a manager in dim_idle, which has not
// started or is about to be released.
bool SipDimIsLivePublication(const SipManager& manager) {
  return KeepsPublishing(manager) && manager.stDimManager.ulDimOpType != SipDimOpType::PublishRemove &&
         manager.pstState != &kIdle;
}
