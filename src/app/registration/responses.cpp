/*
 * Turns each answer to a REGISTER into one event for the registration machine, and carries out
 * what follows a success. SipRegRspInd has the answer read first, which leaves the lifetime,
 * identity, redirect target or retry delay in the manager, and only then runs the machine on the
 * event. After a success, SipRegEsmDisposerRegReqSucc settles a waiting log-out and reports to the
 * host. The calls it makes may end the manager, so the id is copied at the start and compared
 * before the manager is used again.
 */
#include "app/registration/responses.h"

#include <algorithm>
#include <utility>

#include "app/core/current_server.h"
#include "app/core/global.h"
#include "app/core/uri_text.h"
#include "app/headers/digest.h"
#include "app/headers/readers.h"
#include "app/headers/uri_readers.h"
#include "app/registration/directory.h"
#include "app/registration/flow_recovery.h"
#include "app/registration/machine.h"
#include "app/registration/reports.h"
#include "app/subscription/feeders.h"
#include "host/log.h"
#include "message/model/status.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "transport/link_manager/account_hosts.h"

namespace {

// A 2xx that grants nothing leaves the line to refresh at a pace of its own rather than at once, and again.
constexpr uint32_t kLifetimeOfAnEmptyGrant = 30;
// MayRestart counts before it compares, so the fourth 302 or 423 since the last success or failure
// still restarts, and the fifth fails.
constexpr uint32_t kMostRestarts = 4;

// The requests that follow keep this Call-ID and From tag (RFC 3261, 10.2.4). We number them ourselves.
void KeepIdentity(SipManager& manager, const SipMsg& response) {
  // The number of our last request is put back after the call, whatever that call leaves in
  // ulCseq.
  const uint32_t lastSent = manager.ulCseq;
  SipGetCallID(manager, response);
  manager.ulCseq = lastSent;
}

// When no lifetime can be read for our own Contact, ulRegExpire stays as it was, which may be the
// value that a 423 raised.
SipRegEvent ReadSuccess(SipManager& manager, const SipMsg& response) {
  SipRegisterManager& registration = manager.stRegisterManager;
  KeepIdentity(manager, response);
  registration.ulRestartCount = 0;
  if (uint32_t granted = 0; SipGetExpireValue(response, manager.stContactEnd, granted) == kOk) {
    // RFC 3261 section 10.2.4: the refresh comes before the binding lapses, however short the grant.
    registration.ulRegExpire = granted != 0 ? granted : kLifetimeOfAnEmptyGrant;
  }
  // The reader fills a fresh, empty URI. If it fails, the reset drops that too, so the URI of an
  // earlier success does not outlive this answer.
  if (SipGetAssociatedURI(response, registration.stAssociatedUri.emplace()) == kOk) {
    APP_LOG_INFO("The associated uri is: %s ", registration.stAssociatedUri->aszURI);
  } else {
    registration.stAssociatedUri.reset();
  }
  return SipRegEvent::Success;
}

// Ends the attempt with clean counters, so the next one starts with no credentials and its full
// number of restarts. Without an argument it also wipes the delay that an earlier 503 left.
SipRegEvent Fail(SipManager& manager, uint32_t retryAfter = 0) {
  SipMngClearAuthInfo(manager);
  manager.ucChallengeCount = 0;
  manager.stRegisterManager.ulRestartCount = 0;
  manager.stRegisterManager.ulRetryAfter = retryAfter;
  return SipRegEvent::Failure;
}

// A challenge in between does not restart the count, or the two could alternate for ever.
bool MayRestart(SipManager& manager) { return ++manager.stRegisterManager.ulRestartCount <= kMostRestarts; }

// The Request-URI of a REGISTER has no user (RFC 3261, 10.2), and the digest must name the same URI.
void DropUser(SipUriInfo& target) {
  // The user is removed from a parsed copy, which is then written back over the target. A target
  // that does not parse, or is neither sip nor sips, stays as it came.
  SipParsedUri parsed(target.WireText());
  SipUri* uri = parsed.Result() == kOk ? SipAsSipOrSips(parsed.Uri()) : nullptr;
  if (uri == nullptr) return;
  uri->stUserInfo = {};
  SipFillUriInfoByUri(parsed.Uri(), target);
}

// The Contact is read into stRequestEnd before anything else, since without it there is nowhere to
// go and the redirect becomes a failure. The user is dropped before the credentials are
// retargeted, and bMarked302 is set only once the target is in place.
SipRegEvent ReadRedirect(SipManager& manager, const SipMsg& response) {
  if (const uint32_t result = SipGetContactURI(response, manager.stRequestEnd); result != kOk) {
    APP_LOG_ERROR("get 302 request uri failed[%u]", result);
    return Fail(manager);
  }
  DropUser(manager.stRequestEnd);
  SipAuthRetarget(manager, false);  // The new registrar is asked directly.
  APP_LOG_INFO("The mangager is marked as 302");
  manager.stRegisterManager.bMarked302 = true;
  return SipRegEvent::Redirect;
}

// A host that cannot answer hears of the challenge at once.
SipRegEvent ReadChallenge(SipManager& manager, const SipMsg& response) {
  if (!SipCanAnswerChallenge(manager.Line())) return Fail(manager);
  KeepIdentity(manager, response);
  SipTakeChallenge(response, manager);
  return SipRegEvent::Challenge;
}

// Takes the registrar's Min-Expires as it stands, or doubles the lifetime without one. 3600
// becomes 7200, and anything above 2147483647 is first cut to that, so the product stops at
// 4294967294 and does not wrap round to a short lifetime.
SipRegEvent ReadTooBrief(SipManager& manager, const SipMsg& response) {
  KeepIdentity(manager, response);
  uint32_t& lifetime = manager.stRegisterManager.ulRegExpire;
  const SipDeltaSeconds* minimum = SipDsmGetHdrFromMsg<SipHdrId::MinExpires>(response);
  lifetime = minimum != nullptr ? minimum->ulDeltaSeconds : std::min(lifetime, UINT32_MAX / 2) * 2;
  return SipRegEvent::TooBrief;
}

SipRegEvent ReadUnavailable(SipManager& manager, const SipMsg& response) {
  const SipRetryAfter* retryAfter = SipDsmGetHdrFromMsg<SipHdrId::RetryAfter>(response);
  return Fail(manager, retryAfter != nullptr ? retryAfter->ulDeltaSeconds : 0);
}

// 302 and 423 draw on the same restart count, and asking MayRestart already uses one up, so it
// must be called once for each answer. A status not listed here is a failure without a delay.
SipRegEvent ReadResponse(SipManager& manager, const SipMsg& response, uint32_t status) {
  switch (status) {
    case kSipStatusOk:
    case kSipStatusAccepted: return ReadSuccess(manager, response);
    case kSipStatusMovedTemporarily: return MayRestart(manager) ? ReadRedirect(manager, response) : Fail(manager);
    case kSipStatusUnauthorized:
    case kSipStatusProxyAuthenticationRequired: return ReadChallenge(manager, response);
    case kSipStatusIntervalTooBrief: return MayRestart(manager) ? ReadTooBrief(manager, response) : Fail(manager);
    case kSipStatusTemporarilyUnavailable:
    case kSipStatusServiceUnavailable: return ReadUnavailable(manager, response);
    default: return Fail(manager);
  }
}

// False when the host failed to follow a log-out that had waited for this refresh.
bool FinishLogOut(SipManager& manager) {
  // The recorded index is taken out whatever comes next, so a log-out is followed at most once. It
  // is followed only during a refresh and only when the index is that of the registration server;
  // otherwise the result is true and the report goes on.
  SipRegisterManager& registration = manager.stRegisterManager;
  const std::optional<uint8_t> loggedOutBy = std::exchange(registration.ucSrvIdxBeforeUpReg, std::nullopt);
  if (!registration.ucRegRefreshFlag || loggedOutBy != SipMngGetRegServerIndex(manager)) return true;
  APP_LOG_INFO("SIPCREG id=0x%x,log out now,sipAccountId[%u]", manager.ulId, manager.Line());
  return SipMngLogOutProc(manager.Line()) != kFailed;
}

// The subscriptions stayed behind on the old server.
void ReportRefreshed(SipManager& manager) {
  const uint32_t id = manager.ulId;
  const uint8_t answered = manager.stRegisterManager.ucUpdSrvIdx;
  APP_LOG_INFO("Reset the RegrefeshFlag instance[%u]", id);
  // The line moves to the server that answered the refresh, and the old index decides the rest.
  // With the same index, say 1 and 1, the subscriptions stay and no change is reported.
  if (std::exchange(manager.ucSvrIndex, answered) == answered) return;
  SipFreeAllSubManager(manager.Line());
  if (manager.ulId == id) SipMngRegSerChangedProc(manager);
}

void ReportMoveSinceWrapAround(SipManager& manager) {
  // The saved index is cleared before the report, so one move is told once, even if the report
  // leads back here.
  std::optional<uint8_t>& previous = manager.stRegisterManager.ucPreSvrIndex;
  if (!previous || previous == manager.ucSvrIndex) return;
  APP_LOG_DEBUG("ucPreSvrIndex[%d],ucSvrIndex[%d]", *previous, manager.ucSvrIndex);
  previous.reset();
  SipMngRegSerChangedProc(manager);
}

void ReportRegistered(SipManager& manager, const SipMsg& response) {
  // The refresh flag is cleared before any report goes out, and its old value picks the path. A
  // parallel line hears only the result; a refresh on another line hears only of a change of
  // server; a first registration gets the full report with the server's name.
  const uint32_t id = manager.ulId;
  const bool refreshed = std::exchange(manager.stRegisterManager.ucRegRefreshFlag, false);
  if (SipMngIsParallelLine(manager.Line())) return SipRegReportResult(manager, SIP_E_REG_RESULT_OK, refreshed);
  if (refreshed) return ReportRefreshed(manager);

  ReportMoveSinceWrapAround(manager);
  if (manager.ulId != id) return;
  SipHllmSwitchHostIdx(manager.ucSvrIndex);
  char server[SIP_D_NAME_SIZE];
  CopyText(server, SipGetServerHdrText(response));
  SipMngRegisterResultProc(manager, SIP_E_REG_RESULT_OK, server);
}

}  // namespace

uint32_t SipRegRspInd(SipManager& manager, SipMsg& response) {
  APP_LOG_INFO("SIPCREG id=0x%x, rsp status code=%d", manager.ulId, response.iStatusCode);
  // The counted status chooses what to do; the host hears what the server said, also after too many challenges.
  const uint32_t status = SipGetStatusCode(response, manager);
  // What the host hears starts from the status in the message, not from the counted one that chose
  // the event.
  const uint32_t sent = SipMngGetTptFailStatusCode(manager.Transport(), response.iStatusCode);
  // ReadResponse runs while the packet is being built, so the manager's fields are up to date
  // before the machine takes its step.
  const uint32_t result = EsmStateProc(
      manager, {.ulEvent = ReadResponse(manager, response, status), .pstMsg = &response, .ulStatus = sent});
  if (result == kOk) return kOk;
  APP_LOG_DEBUG("SipRegRspInd: EsmStateProc maybe judage not ok, iRet = %u", result);
  return kFailed;
}

// The packet must carry the response, which is used without a test for null. The result is kOk
// even when the manager ends on the way, as the registration itself succeeded.
uint32_t SipRegEsmDisposerRegReqSucc(SipManager& manager, const EsmPkt& packet) {
  const uint32_t id = manager.ulId;
  const SipMsg& response = *packet.pstMsg;
  SipRegisterManager& registration = manager.stRegisterManager;
  APP_LOG_DEBUG("regid=0x%x Success, refresh=%u, BitFlag=%u,ucSrvIdxBeforeUpReg=%u,ucUpdSrvIdx=%u", id,
                registration.ucRegRefreshFlag, registration.ucSrvIdxBeforeUpReg.has_value(),
                registration.ucSrvIdxBeforeUpReg.value_or(0), registration.ucUpdSrvIdx);
  registration.ulInheritedAddrIdx = manager.ulDomainAddrIdx;
  SipRegNoteFlow(manager);

  sipRegNetAddrProc(manager, response);
  if (manager.ulId == id) SipMngRegSupportConvene(manager, SipQueryUnSupportedConvene(response));
  // The order of the tests matters: the id is compared before FinishLogOut touches the manager,
  // and again after it, since the log-out may have ended the manager. A log-out that the host
  // failed to follow stops the report.
  if (manager.ulId == id && FinishLogOut(manager) && manager.ulId == id) ReportRegistered(manager, response);
  return kOk;
}
