// Ending a session with BYE or CANCEL, from either side (RFC 3261, section 15).
#include "base/soft_config.h"
#include "ua/session/ending.h"
#include "ua/session/indications.h"
#include "ua/session/log.h"
#include "ua/session/machine/handlers.h"
#include "ua/session/sending.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kEstablishedFileId;
constexpr ua::Site kByeWhileByeCachedSite = {kCalleeFileId, 1842};

bool ChallengesBye(const Input& response) {
  return SipSoftConfigValue(SIP_SOFT_CONFIG_BYE_AUTHENTICATION) != 0 &&
         (response.Status() == kSipStatusUnauthorized || response.Status() == kSipStatusProxyAuthenticationRequired);
}

// The callee may not send BYE before its 2xx has been acknowledged or given up.
uint32_t HoldByeBack(SipUaSsmData& session, const Input& input) {
  session.pstByeCache = ua::CopySdu(input.stSdu);
  UA_REFUSE_IF(session, !session.pstByeCache, ua::kDlmCopySduFailed, "enRetVal=%u", kSipNoMemory);
  session.ulByeCacheTxn = input.ulTxnId;
  SipUaSsmSetState(session, State::ByeCached);
  return kOk;
}

// SipUaApmSsmRelease has made the message the BYE or CANCEL that suits the state.
uint32_t Release(SipUaSsmData& session, const Input& input) {
  if (session.enState == State::PeerAckWaiting && SipSoftConfigValue(SIP_SOFT_CONFIG_RELEASE_BEFORE_ACK) == 0) {
    return HoldByeBack(session, input);
  }
  if (IsAnyOf(session.enState, State::UserAckWaiting, State::ModifyUserAckWaiting)) SipUaSsmAcknowledge(session);
  const SipMethodType method = input.Msg().MethodType();
  SIP_TRY(SipUaSsmDlmMsgWithCommonHeader(session, input.ulTxnId, method, input.stSdu));
  SipUaSsmSetState(session, method == SipMethodType::Cancel ? State::CancelSent : State::ByeSent);
  return kOk;
}

}  // namespace

uint32_t SipUaSsm_Common_Release_App(SipUaSsmData& session, Input& input) {
  SIP_TRY(Release(session, input));
  session.bReleaseCalled = true;
  session.bReportReleaseResp = true;
  return kOk;
}

uint32_t SipUaSsm_Common_RelCom_App(SipUaSsmData& session, Input& input) {
  session.bReleaseCalled = true;
  session.bReportReleaseResp = false;
  return Release(session, input);
}

uint32_t SipUaSsm_Common_Bye_Nw(SipUaSsmData& session, Input& input) {
  SipUaSsmSetState(session, State::ByeRecvd);
  SipUaSsmIndicate(session, kReleaseInd, input);
  return kOk;
}

uint32_t SipUaSsm_ByeCached_AckReq_Nw(SipUaSsmData& session, Input&) {
  SipUaSsmSendCachedBye(session, session.ulByeCacheTxn, Cause::ByeUnsent);
  return kOk;
}

// The 500 is the outcome of the application's BYE, and is not sent. The peer's BYE is answered as the dialog ends.
uint32_t SipUaSsm_ByeCached_Bye_Nw(SipUaSsmData& session, Input& input) {
  const MsgRef outcome =
      SipUaSsmCreateLocalFailure(session, SipMethodType::Bye, ua::Warning::ByeWhileByeCached, {kByeWhileByeCachedSite});
  SipUaSsmDestroySsmDisassociateAndRelComCfm(session, session.ulByeCacheTxn, outcome.get(),
                                             input.InfoWith(Cause::ByeWhileByeCached));
  return kOk;
}

// Both sides want the session over, so the peer's BYE succeeds (RFC 3261 section 15.1.2); ours still waits for its
// answer.
uint32_t SipUaSsm_ByeSent_Bye_Nw(SipUaSsmData& session, Input& input) {
  return SipUaSsmDlmCreateAndSendResponse(session, input.ulTxnId,
                                          {.iStatus = kSipStatusOk, .enMethod = SipMethodType::Bye});
}

uint32_t SipUaSsm_ByeSent_NwByeRsp(SipUaSsmData& session, Input& input) {
  if (ChallengesBye(input) && session.bReportReleaseResp) {
    SipUaSsmSetState(session, State::WaitByeReq);
    if (!SipUaSsmIndicate(session, kRequestCfm, input)) SipUaSsmDestroySsmDisassociate(session);
  } else {
    SipUaSsmDestroySsmDisassociateAndRelComCfm(session, input.ulTxnId, &input.Msg(), input.stInfo);
  }
  return kOk;
}

uint32_t SipUaSsm_ByeRecvd_RelRsp_App(SipUaSsmData& session, Input& input) {
  SIP_TRY(SipUaSsmSendResponse(session, input.ulTxnId, input.stSdu, ua::DialogEvent::ByeResp_App));
  if (ChallengesBye(input) && (!session.bReleaseCalled || session.bReportReleaseResp)) {
    SipUaSsmSetState(session, State::WaitByeReq);
  } else {
    SipUaSsmDestroySsmDisassociate(session);
  }
  return kOk;
}
