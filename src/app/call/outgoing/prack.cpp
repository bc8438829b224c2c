/*
 * Sends a PRACK for each provisional response that requires one and deals with what comes back.
 * SipSendPrack records in stLastRAck which response is being acknowledged, and the message is
 * built from that record. SipDiaPrackRspInd either repeats the PRACK with credentials or, on a
 * 200, takes in the SDP and feeds PrackSuccInd to the call.
 */
#include "app/call/outgoing/prack.h"

#include "app/call/machine/states.h"
#include "app/call/media/sdp.h"
#include "app/call/messages.h"
#include "app/headers/digest.h"
#include "app/headers/readers.h"
#include "app/headers/request_headers.h"
#include "app/headers/routing.h"
#include "host/log.h"
#include "platform/util/result.h"

namespace {

// For the response in `stLastRAck`.
SipAppMsgPtr SipMngCreatePrackMsg(SipManager& call) {
  SipAppMsgPtr prack = SipDiaCreateSsnReq(call, SipMethodType::Prack);
  if (!prack) return prack;
  const SipDiaRAck& acknowledged = call.stDialogManager.stLastRAck;
  SipAddPAck(*prack, acknowledged.ulCSeq, acknowledged.ulRSeq, acknowledged.enMethod);
  SipAddAuthInfo(*prack, SipMethodType::Prack, call);
  return prack;
}

uint32_t AnswerChallenge(SipManager& call, const SipMsg& response) {
  SipGetCallID(call, response);
  SipTakeChallenge(response, call);
  APP_LOG_INFO("The prack auth required!");
  const SipAppMsgPtr prack = SipMngCreatePrackMsg(call);
  if (!prack) {
    APP_LOG_ERROR("create prack error:%u!", SIP_E_ERR_NO_MEMORY);
    return SIP_E_ERR_NO_MEMORY;
  }
  // The repeat is a new request in the same dialog, so it needs the next number: after CSeq 3 it
  // goes out with 4. Its RAck stays the same.
  SipAddCSeq(*prack, call.ulCseq + 1, SipMethodType::Prack);
  const uint32_t result = SipDiaSendRequest(call, SipMethodType::Prack, *prack);
  APP_LOG_INFO("send prack info result:%u!", result);
  return result;
}

}  // namespace

uint32_t SipSendPrack(SipManager& call, const SipMsg& response) {
  // A response that is not reliable, or a call that is ending, needs no PRACK, and that counts as
  // success.
  if (!SipDsmIsOptionTagInHdr(SipHdrId::Require, SipOptionTagType::Rel100, response) || SipDiaIsEnding(call))
    return kOk;
  APP_LOG_INFO("Send prack now!");
  const SipRSeq* rseq = SipDsmGetHdrFromMsg<SipHdrId::RSeq>(response);
  if (response.pCseq == nullptr || rseq == nullptr) {
    APP_LOG_ERROR("pstCseq or pstRSeq is null");
    return kFailed;
  }
  // Kept in the call because a challenged PRACK is built again when the provisional response is no
  // longer at hand. For a 183 to INVITE 2 with RSeq 7, both PRACKs name 7, 2 and INVITE.
  call.stDialogManager.stLastRAck = {response.pCseq->iSequence, rseq->ulResponseNum, response.MethodType()};
  const SipAppMsgPtr prack = SipMngCreatePrackMsg(call);
  if (!prack) {
    APP_LOG_ERROR("SipMngCreatePrackMsg %#08x", SIP_E_ERR_NO_MEMORY);
    return SIP_E_ERR_NO_MEMORY;
  }
  if (SipDiaGoesThroughServer(call)) {
    APP_LOG_INFO("Add the prack server addr now!!");
    SipAddServerAddr(*prack, call);
  }
  if (const uint32_t result = SipDiaSendRequest(call, SipMethodType::Prack, *prack); result != kOk) {
    APP_LOG_ERROR("SipUaSetupSsnReq %x", result);
    return SIP_E_ERR_STACK_REFUSED;
  }
  return kOk;
}

uint32_t SipDiaPrackRspInd(SipManager& call, const SipMsg& response) {
  const uint32_t status = SipGetStatusCode(response, call);
  if (SipIsChallenge(status)) return AnswerChallenge(call, response);
  // The 2xx of the INVITE may have overtaken this one.
  if (status != kSipStatusOk || !SipDiaIsIn(call, kSipCallerReq)) return kOk;
  // Taken before the SDP is processed, so that the event is fed by id even if the call goes away
  // meanwhile.
  const uint32_t id = call.ulId;
  SipDiaReciveSdpProc(call, response);
  return SipDiaFeed(id, {SipDiaEvent::PrackSuccInd});
}
