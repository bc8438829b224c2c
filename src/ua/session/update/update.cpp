/*
 * Decides for each session whether an UPDATE may be sent, taken or answered, and passes it on.
 * SipUaSsmUpdateHandleEvent picks the path by event: the application's UPDATE messages first go
 * through CheckApplicationMessage, the peer's go straight to their handler. The paths share the
 * optional pstUpdateInfo, which holds what each side supports and one status: None, Sent or
 * Received. A new UPDATE is let through only from None, and a response or a timeout brings the
 * status back to None. Where the session is written after sending, a ua::Watch tells whether it
 * still exists.
 */
#include "ua/session/update/update.h"

#include "base/soft_config.h"
#include "ua/core/log.h"
#include "ua/session/extensions.h"
#include "ua/session/indications.h"
#include "ua/session/sending.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = 161;

constexpr uint32_t kUnknownUpdateStatus = 5618;
constexpr uint32_t kUpdateNotAllowed = 5626;
constexpr uint32_t kUpdateResponseNotAllowed = 5627;
constexpr uint32_t kUpdateInWrongState = 5628;
constexpr uint32_t kNoUpdateInfo = 5631;

constexpr ua::Site kGlareSite = {kLogFileId, 361};
constexpr ua::Site kBusySite = {kLogFileId, 386};

// For glare: our own UPDATE is still unanswered when the peer's arrives.
constexpr Answer kGlareAnswer = {.iStatus = kSipStatusRequestPending,
                                 .enMethod = SipMethodType::Update,
                                 .enWarning = ua::Warning::UpdateGlare,
                                 .stSite = kGlareSite,
                                 .bMarkForDeletion = true};
// For a second UPDATE from the peer while the application has yet to answer the first. Unlike the
// glare answer, it asks for a Retry-After header.
constexpr Answer kBusyAnswer = {.iStatus = kSipStatusServerInternalError,
                                .enMethod = SipMethodType::Update,
                                .enWarning = ua::Warning::UpdateDuringUpdate,
                                .stSite = kBusySite,
                                .ucHeaders = kRetryAfterHeader,
                                .bMarkForDeletion = true};

// Unknown counts as no: each side must have been recorded as Yes.
bool BothSidesAllow(const SipUaSsmUpdateInfo& update) {
  return update.enSupportedByUser == UpdateSupport::Yes && update.enSupportedByPeer == UpdateSupport::Yes;
}

// For the application's UPDATE and its answer to one. It may always say that it does not allow the method.
uint32_t CheckApplicationMessage(const SipUaSsmData& session, const Input& input) {
  // A session without update info is judged by a default record, so the tests and the log line
  // below need no null check.
  const SipUaSsmUpdateInfo update = session.pstUpdateInfo.value_or(SipUaSsmUpdateInfo{});
  const bool isRequest = input.enEvent == Event::UpdateApp;
  // With the configuration switch at 0 and the peer at No, a 405 from the application passes, a
  // 200 is refused with 5627, and a request with 5626.
  const bool allowed = BothSidesAllow(update) || SipSoftConfigValue(SIP_SOFT_CONFIG_UPDATE_WITHOUT_ALLOW) != 0 ||
                       (!isRequest && input.Status() == kSipStatusMethodNotAllowed);
  const uint32_t refusal = isRequest ? kUpdateNotAllowed : kUpdateResponseNotAllowed;
  UA_REFUSE_IF(session, !allowed, refusal,
               "ulEvent=%u supported_by_user=%d supported_by_peer=%d status_code=%denRetVal = %u",
               Number(input.enEvent), static_cast<int32_t>(update.enSupportedByUser),
               static_cast<int32_t>(update.enSupportedByPeer), input.Status(), refusal);
  UA_REFUSE_IF(session, !AllowsOtherRequests(session.enState), kUpdateInWrongState, "pstTempSsnCb->enState=%u",
               Number(session.enState));
  return kOk;
}

// Looks only at an INVITE that finds the session still Idle. An INVITE that has an Allow header
// changes nothing here.
void NoteAllowanceAtStart(SipUaSsmData& session, const SipMsg& invite) {
  if (session.enState == State::Idle && SipDsmGetHdrFromMsg<SipHdrId::Allow>(invite) == nullptr &&
      SipUaSsmIsMethodInCfgAllow(SipMethodType::Update, session.Ua())) {
    // The first true means our own side. What is recorded about the peer stays as it was.
    SipUaSsmUpdateSetAllowed(session, true, true);
  }
}

// The result tells whether the answer could be sent, not that the UPDATE was refused.
uint32_t Refuse(SipUaSsmData& session, Input& input, const Answer& answer) {
  input.bDropMessage = true;
  return SipUaSsmDlmCreateAndSendResponse(session, input.ulTxnId, answer);
}

uint32_t SipUaSsmHandleUpdateReq_Nw(SipUaSsmData& session, Input& input) {
  UA_REFUSE_IF(session, !AllowsOtherRequests(session.enState), kUnexpectedEvent, "pstTempSsnCb->enState=%u",
               Number(session.enState));
  UA_REFUSE_IF(session, !session.pstUpdateInfo, kUpdateNotAllowed);
  SipUaSsmUpdateInfo& update = *session.pstUpdateInfo;
  // An UPDATE from the peer proves that it allows the method. This is recorded before the switch,
  // so it holds even if this request is then refused.
  update.enSupportedByPeer = UpdateSupport::Yes;
  update.bListedByPeer = true;
  switch (update.enUpdateStatus) {
    case UpdateStatus::Sent: return Refuse(session, input, kGlareAnswer);
    case UpdateStatus::Received: return Refuse(session, input, kBusyAnswer);
    case UpdateStatus::None:
      // The status must change before the indication: if the application answers inside it,
      // SipUaSsm_UpdateResp_App sets None, and a later write here would block further UPDATEs.
      // Without a registered function nobody would answer, so the status stays None.
      if (kRequestInd.Registered() != nullptr) update.enUpdateStatus = UpdateStatus::Received;
      return SipUaSsmIndicate(session, kRequestInd, input) ? kOk : ua::kNoUserSlot;
  }
  return kUnknownUpdateStatus;
}

// If sending fails, SIP_TRY returns early and the status stays Received, so the application can
// still answer the same UPDATE.
uint32_t SipUaSsm_UpdateResp_App(SipUaSsmData& session, Input& input) {
  if (!session.pstUpdateInfo) return kUpdateNotAllowed;
  const ua::Watch alive(session);
  SIP_TRY(SipUaSsmSendResponse(session, input.ulTxnId, input.stSdu));
  if (alive) session.pstUpdateInfo->enUpdateStatus = UpdateStatus::None;
  return kOk;
}

uint32_t SipUaSsm_UpdateResp_DLM(SipUaSsmData& session, const Input& input) {
  // A response that arrives when the session's state no longer admits such requests is passed
  // over: no status change, no indication and no error.
  if (!AllowsOtherRequests(session.enState)) return kOk;
  UA_REFUSE_IF(session, !session.pstUpdateInfo, kUpdateNotAllowed);
  // The status is cleared before the application hears of the response, so that it can send its
  // next UPDATE from inside the indication.
  SipUaSsmUpdateNoteResponse(session, input.Status());
  SipUaSsmIndicate(session, kRequestCfm, input);
  return kOk;
}

}  // namespace

uint32_t SipUaSsmUpdateHandleEvent(SipUaSsmData& session, Input& input) {
  switch (input.enEvent) {
    case Event::InviteApp:
    case Event::InviteNw: NoteAllowanceAtStart(session, input.Msg()); return kOk;
    case Event::UpdateApp: SIP_TRY(CheckApplicationMessage(session, input)); return SipUaSsm_Update_App(session, input);
    case Event::UpdateResponseApp:
      SIP_TRY(CheckApplicationMessage(session, input));
      return SipUaSsm_UpdateResp_App(session, input);
    case Event::UpdateNw: return SipUaSsmHandleUpdateReq_Nw(session, input);
    case Event::UpdateResponseNw: return SipUaSsm_UpdateResp_DLM(session, input);
    case Event::UpdateTimeout:
      // No response will clear the status after a timeout. Left at Sent, it would make
      // SipUaSsm_Update_App refuse each later UPDATE.
      if (session.pstUpdateInfo) session.pstUpdateInfo->enUpdateStatus = UpdateStatus::None;
      return kOk;
    default: UA_LOG_ERROR(session, "ulEvent=%u", Number(input.enEvent)); return kInvalidEvent;
  }
}

uint32_t SipUaSsm_Update_App(SipUaSsmData& session, Input& input) {
  if (!session.pstUpdateInfo) return kNoUpdateInfo;
  const UpdateStatus status = session.pstUpdateInfo->enUpdateStatus;
  // One UPDATE at a time, in either direction: a peer's UPDATE that waits for our answer blocks
  // ours just as our own unanswered one does.
  UA_REFUSE_IF(session, status != UpdateStatus::None, kUnexpectedEvent, "update status = %u", Number(status));
  const ua::Watch alive(session);
  SIP_TRY(SipUaSsmSendRequest(session, input.ulTxnId, input.stSdu));
  // Marked only once sending has succeeded, so a failed attempt leaves None and does not block the
  // next one.
  if (alive) session.pstUpdateInfo->enUpdateStatus = UpdateStatus::Sent;
  return kOk;
}

void SipUaSsmUpdateNoteResponse(SipUaSsmData& session, int32_t status) {
  if (!session.pstUpdateInfo) return;
  session.pstUpdateInfo->enUpdateStatus = UpdateStatus::None;
  // 405 and 501 say that the peer does not take the method at all. Another failure, such as 491,
  // ends this UPDATE but leaves the recorded support alone.
  if (status == kSipStatusMethodNotAllowed || status == kSipStatusNotImplemented) {
    SipUaSsmUpdateSetAllowed(session, false, false);
  }
}

void SipUaSsmUpdateSetAllowed(SipUaSsmData& session, bool ownSide, bool allowed) {
  SipUaSsmUpdateInfo& update = Created(session.pstUpdateInfo);
  (ownSide ? update.enSupportedByUser : update.enSupportedByPeer) = allowed ? UpdateSupport::Yes : UpdateSupport::No;
  // A No from the peer withdraws the listing too, so SipUaSsmUpdateMayRefresh cannot rely on an
  // old one. A Yes does not set it.
  if (!ownSide && !allowed) update.bListedByPeer = false;
}

bool SipUaSsmUpdateIsAllowed(const SipUaSsmData& session) {
  return session.pstUpdateInfo && BothSidesAllow(*session.pstUpdateInfo) &&
         session.pstUpdateInfo->enUpdateStatus == UpdateStatus::None;
}

bool SipUaSsmUpdateMayRefresh(const SipUaSsmData& session) {
  return SipUaSsmUpdateIsAllowed(session) && session.pstUpdateInfo->bListedByPeer;
}

uint32_t SipUaSsmUpdateCloneInfo(bool serverSide, const SipUaSsmData& source, SipUaSsmData& clone) {
  // On the server side the clone keeps the peer's support and listing, and our own side becomes
  // Yes whatever the original holds. The status of an UPDATE that runs on the original is not
  // copied.
  const SipUaSsmUpdateInfo original = source.pstUpdateInfo.value_or(SipUaSsmUpdateInfo{});
  // A caller whose own side does not support UPDATE leaves the clone's info untouched.
  if (!serverSide && original.enSupportedByUser != UpdateSupport::Yes) return kOk;
  // A caller's fork has a new peer, about which nothing is known.
  clone.pstUpdateInfo = {.enSupportedByPeer = serverSide ? original.enSupportedByPeer : UpdateSupport::Unknown,
                         .enSupportedByUser = UpdateSupport::Yes,
                         .bListedByPeer = serverSide && original.bListedByPeer};
  return kOk;
}
