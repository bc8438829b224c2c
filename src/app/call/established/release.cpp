#include "app/call/established/release.h"

#include <span>

#include "app/call/machine/states.h"
#include "app/call/messages.h"
#include "app/call/reasons.h"
#include "app/call/reports/reports.h"
#include "app/call/transfer/roles.h"
#include "app/headers/digest.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "ua/api/connections.h"
#include "ua/api/sessions.h"

namespace {

SipAppMsgPtr CreateBye(SipManager& call) {
  SipAppMsgPtr bye = SipDiaCreateSsnReq(call, SipMethodType::Bye);
  if (bye) SipAddAuthInfo(*bye, SipMethodType::Bye, call);
  return bye;
}

uint32_t SendBye(SipManager& call) {
  const SipAppMsgPtr bye = CreateBye(call);
  if (!bye) return SIP_E_ERR_NO_MEMORY;
  return SipUaReleaseSsnReq(call.usUaCxtId, call.ulSpConId, call.SuConId(), ++call.ulSuTxnId, *bye);
}

// One CANCEL ends every early dialog of a forked INVITE, but those that it cannot reach are ended with BYE. Gives the
// session that the CANCEL is for.
SipSpConId EndOtherBranches(SipManager& call) {
  const std::vector<SipSpConId> sessions = std::exchange(call.stDialogManager.aulCloneSpConId, {});
  if (sessions.empty()) return call.ulSpConId;
  for (const SipSpConId branch : std::span(sessions).subspan(1)) {
    SipDiaEndSession(call.usUaCxtId, branch, call.SuConId(), SipDiaCreateSsnReq(call, SipMethodType::Bye));
  }
  return sessions.front();
}

// RFC 3261 section 9.1: the INVITE stays to be answered after its CANCEL, and the stack tells how it ended. A session
// that cannot be cancelled is deleted.
bool CancelInvite(SipManager& call, SipSpConId session) {
  call.ulSpConId = session;
  const SipAppMsgPtr cancel = SipDiaCreateSsnReq(call, SipMethodType::Cancel);
  const uint32_t txnId = ++call.ulSuTxnId;
  if (cancel &&
      SipUaReleaseSsnReqEx(call.usUaCxtId, session, call.SuConId(), txnId, SipMethodType::Cancel, *cancel) == kOk) {
    return true;
  }
  if (session != SipSpConId::None) SipUaDeleteConnection(call.usUaCxtId, session, call.SuConId());
  call.ulSpConId = SipSpConId::None;
  return false;
}

// The INVITE's own final answer. The answer to a BYE means that a 2xx crossed the CANCEL and the stack hung up; no
// answer at all, that the stack gave up waiting for one.
uint32_t CancelledInviteStatus(const EsmPkt& packet) {
  if (packet.ulStatus != 0) return packet.ulStatus;
  const SipMsg* answer = packet.pstMsg;
  if (answer == nullptr) return kSipStatusRequestTimeout;
  return answer->MethodType() == SipMethodType::Invite ? static_cast<uint32_t>(answer->iStatusCode) : 0;
}

}  // namespace

uint32_t SipDiaByeRspInd(SipManager& call, const SipMsg& response) {
  if (SipIsChallenge(SipGetStatusCode(response, call))) {
    SipTakeChallenge(response, call);
    if (!SipDiaIsIn(call, kSipEndReq)) return SendBye(call);
    EsmStateProc(call, {SipDiaEvent::AuthInd});
    return kOk;
  }
  // After one challenge too many, the stack would wait for yet another BYE.
  if (SipIsChallenge(response.iStatusCode)) SipUaDeleteConnection(call.usUaCxtId, call.ulSpConId, call.SuConId());
  return EsmStateProc(call, {SipDiaEvent::ByeSuccInd});
}

uint32_t SipDiaByeReqInd(SipManager& call, uint32_t spTxnId, SipMsg& bye) {
  if (SipManager* refer = SipDiaReferOf(call);
      refer != nullptr && call.stDialogManager.ulTRRole != SipTransferRole::None) {
    refer->stSubscribeManager.ulReaderId = kSipNoManager;
  }
  call.ulSpTxnId = spTxnId;
  APP_LOG_INFO("SipDiaByeReqInd!");
  return EsmStateProc(call, {SipDiaEvent::ByeInd, &bye});
}

uint32_t SipCallEsmJudgeCallerReqCancel(SipManager& call, const EsmPkt&) {
  return CancelInvite(call, EndOtherBranches(call)) ? kEsmTake : kEsmRefuse;
}

uint32_t SipCallEsmJudgeCallerReqForceRel(SipManager& call, const EsmPkt&) {
  SipDiaEndSession(call.usUaCxtId, EndOtherBranches(call), call.SuConId(),
                   SipDiaCreateSsnReq(call, SipMethodType::Cancel));
  return kEsmTake;
}

uint32_t SipCallEsmDisposerCallerCancelEnded(SipManager& call, const EsmPkt& packet) {
  SipMngConnectionOverProc(call.ulId, CancelledInviteStatus(packet), SIP_E_REASON_NORMAL);
  return kOk;
}

uint32_t SipCallEsmJudgeCallerCancelDrop(SipManager& call, const EsmPkt&) {
  SipUaDeleteConnection(call.usUaCxtId, std::exchange(call.ulSpConId, SipSpConId::None), call.SuConId());
  return kEsmTake;
}

uint32_t SipCallEsmEntryEndReq(SipManager& call, const EsmPkt&) {
  SendBye(call);
  return kOk;
}

uint32_t SipCallEsmJudgeEndReqAuthInd(SipManager& call, const EsmPkt&) {
  return SendBye(call) == kOk ? kEsmRefuse : kEsmTake;
}

uint32_t SipCallEsmJudgeCallActiveForceRel(SipManager& call, const EsmPkt&) {
  SipDiaEndSession(call.usUaCxtId, call.ulSpConId, call.SuConId(), CreateBye(call));
  return kEsmTake;
}

uint32_t SipCallEsmEntryEndCfm(SipManager& call, const EsmPkt&) {
  const SipAppMsgPtr response = SipDiaCreateSsnRsp(call, kSipStatusOk);
  if (!response) return SipUaDeleteConnection(call.usUaCxtId, call.ulSpConId, call.SuConId());
  APP_LOG_INFO("SipUaReleaseSsnRsp : ctx=%u,spconnid=%u,suconnid=%u,sptxnid=%u\n\n", call.usUaCxtId,
               Number(call.ulSpConId), call.ulId, call.ulSpTxnId);
  if (SipUaReleaseSsnRsp(call.usUaCxtId, call.ulSpConId, call.SuConId(), call.ulSpTxnId, *response) != kOk) {
    SipUaDeleteConnection(call.usUaCxtId, call.ulSpConId, call.SuConId());
  }
  return kOk;
}

uint32_t SipCallEsmDisposerCallActiveByeInd(SipManager& call, const EsmPkt& packet) {
  if (SipDiaGetReasonIndex(*packet.pstMsg) == SIP_E_REASON_NO_CODEC) {
    SipMngConnectionOverProc(call.ulId, kSipStatusNotAcceptableHere, SIP_E_REASON_NO_CODEC);
  } else {
    SipMngConnectionOverProc(call.ulId, 0, SIP_E_REASON_NORMAL);
  }
  return kOk;
}
