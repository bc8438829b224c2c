/*
 * Carries messages between the TU and the transport without a transaction block. A send goes down
 * with the stateless mark in its context id; the report comes back with the mark, which is taken
 * off before the TU gets its own object id and time stamp back unchanged. Received messages go up
 * to the TU, and a request that it refuses is answered with a 500. A request that found no room is
 * also handed up, and the TU's answer leaves from within that call. The only state is the
 * context's pstUnheld, which points to a local object while such a call lasts.
 */
#include "transaction/stateless.h"

#include <utility>

#include "message/model/status.h"
#include "platform/util/scope_guard.h"
#include "transaction/context.h"
#include "transaction/log.h"
#include "transaction/transport_interface.h"
#include "transaction/user_interface.h"
#include "transaction/user_reports.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 118;

// The arguments after the object id reach the transport in the order given, so each caller has to
// list them as its slot expects.
template <typename Slot, typename... Arguments>
uint32_t Send(Slot slot, Interface interface, uint16_t txnCxtId, uint32_t tuObjId, const Arguments&... arguments) {
  if (!BeginCall(slot, txnCxtId, interface, tuObjId)) return kTxnSlotEmpty;
  // Context 3 goes down as 0x8003. The mark takes the top bit, so a context id has to stay below
  // 0x8000.
  TXN_TRY(txnCxtId, slot(txnCxtId | kStatelessMark, tuObjId, arguments...));
  return kSipOk;
}

// The way back for Send: 0x8003 becomes context 3 again. A report for which the TU has set no
// function is dropped.
template <typename Slot, typename... Arguments>
void Report(Slot slot, Interface interface, uint16_t markedId, uint32_t tuObjId, const Arguments&... arguments) {
  const auto txnCxtId = static_cast<uint16_t>(markedId & ~kStatelessMark);
  if (BeginCall(slot, txnCxtId, interface, tuObjId)) slot(txnCxtId, tuObjId, arguments...);
}

}  // namespace

uint32_t SipTxnSlReqRcvdProc(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network) {
  if (!BeginCall(Upper().fnSlRequestInd, txnCxtId, Interface::StatelessRequestToUser, kSipNullU32))
    return kTxnSlotEmpty;
  // Whatever code the TU returns, the caller sees kTxnRefusedByUser, which keeps a refusal apart
  // from an empty slot.
  TXN_TRY_AS(txnCxtId, kTxnRefusedByUser, Upper().fnSlRequestInd(txnCxtId, sdu, network, sdu.hdlAsd));
  return kSipOk;
}

uint32_t SipTxnSlServeUnheld(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network) {
  // The context is not checked here: the caller must pass the id of one that exists.
  Context& context = *FindContext(txnCxtId);
  UnheldRequest unheld{};
  SipDsmSwapNwInfo(network, unheld.stWayBack);
  // The request lives on this stack frame, so the pointer must not outlast the call. The previous
  // value is put back on return, because the TU may cause another such request to be served inside
  // this one.
  UnheldRequest* const outer = std::exchange(context.pstUnheld, &unheld);
  const ScopeGuard restore([&] { context.pstUnheld = outer; });
  const uint32_t result = SipTxnSlReqRcvdProc(txnCxtId, sdu, network);
  // Once a final answer was handed to the transport the request counts as served, even if the TU's
  // function returned an error; otherwise the caller might answer a second time.
  return unheld.bAnswered ? kSipOk : result;
}

// Only checks that a request is being handed up. It changes nothing, so the TU may still answer
// afterwards.
uint32_t SipTxnSlTakeUnheld(uint16_t txnCxtId) {
  if (SipTxnHiServesUnheld(txnCxtId)) return kSipOk;
  TXN_LOG_REFUSAL(txnCxtId, "usTxnCxtId = %u", txnCxtId);
  return kTxnBadArgument;
}

uint32_t SipTxnSlAnswerUnheld(uint16_t txnCxtId, SipSdu& sdu, SipRefString* asd) {
  const Context* context = FindContext(txnCxtId);
  UnheldRequest* unheld = context != nullptr ? context->pstUnheld : nullptr;
  // The third and fourth tests keep requests and empty SDUs out. As an example, a 180 is accepted
  // but not sent, the 200 after it is sent, and another 200 is refused here.
  if (unheld == nullptr || unheld->bAnswered || sdu.pstSipMsg == nullptr || !sdu.pstSipMsg->IsResponse()) {
    TXN_LOG_REFUSAL(txnCxtId, "pstUnheld = %p, pstSipMsg = %p", Address(unheld), Address(sdu.pstSipMsg));
    return kTxnBadArgument;
  }
  // Without a transaction nothing follows a provisional response.
  if (!SipIsFinal(sdu.pstSipMsg->iStatusCode)) return kSipOk;
  if (!BeginCall(Lower().fnSendResponseMsg, txnCxtId, Interface::ResponseMsgToTransport, kSipNullU32))
    return kTxnSlotEmpty;
  // Set before the send, so that a second final response is refused whatever becomes of the first.
  unheld->bAnswered = true;
  const AsdLoan loan(sdu, asd);
  // The context id is unmarked, there is no object id and no report is asked for: nothing is kept
  // that a report could be matched with.
  TXN_TRY(txnCxtId, Lower().fnSendResponseMsg(txnCxtId, kSipNullU32, kSipNullU32, sdu, unheld->stWayBack,
                                              /*reportFlag=*/0, asd));
  return kSipOk;
}

void SipTxnSlRspRcvdProc(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network) {
  // A response needs no answer, so with no function to take it the message is simply dropped.
  if (!BeginCall(Upper().fnSlResponseInd, txnCxtId, Interface::StatelessResponseToUser, kSipNullU32)) return;
  Upper().fnSlResponseInd(txnCxtId, sdu, network, sdu.hdlAsd);
}

// The text comes only with this report. A TU that wants to send the same message again has to keep
// it, as this layer stores none.
void SipTxnSlSendEncStringToTU(uint16_t markedId, uint32_t tuObjId, uint32_t tuTimeStamp, SipRefString* text,
                               const TptNwInfo& network, SipRefString* asd) {
  Report(Upper().fnSlMsgSendSuccInf, Interface::StatelessMsgSentToUser, markedId, tuObjId, tuTimeStamp, text, network,
         asd);
}

void SipTxnSlSendStrSuccInfToTU(uint16_t markedId, uint32_t tuObjId, uint32_t tuTimeStamp, const TptNwInfo& network,
                                SipRefString* asd) {
  Report(Upper().fnSlStrSendSuccInf, Interface::StatelessStrSentToUser, markedId, tuObjId, tuTimeStamp, network, asd);
}

void SipTxnSlSendMsgFailed(uint16_t markedId, uint32_t tuObjId, uint32_t tuTimeStamp, uint32_t failureCode,
                           SipRefString* asd) {
  Report(Upper().fnSlMsgSendFailInf, Interface::StatelessMsgFailureToUser, markedId, tuObjId, tuTimeStamp, failureCode,
         asd);
}

void SipTxnSlSendStrFailed(uint16_t markedId, uint32_t tuObjId, uint32_t tuTimeStamp, uint32_t failureCode,
                           SipRefString* asd) {
  Report(Upper().fnSlStrSendFailInf, Interface::StatelessStrFailureToUser, markedId, tuObjId, tuTimeStamp, failureCode,
         asd);
}

}  // namespace txn

using namespace txn;

// The TU chooses the object id, the stamp and the report flag itself; they are passed down and
// come back in the report without being checked.
uint32_t SipTxnHiSlRequestMsgReq(uint16_t txnCxtId, uint32_t tuObjId, uint32_t tuTimeStamp, const SipSdu& sdu,
                                 const TptNwInfo& network, uint32_t reportFlag, SipRefString* asd) {
  if (sdu.pstSipMsg == nullptr) {
    TXN_LOG_REFUSAL(txnCxtId, "pstSipSdu=%p, pstTptNwInfo=%p", Address(&sdu), Address(&network));
    return kTxnBadArgument;
  }
  return Send(Lower().fnSendRequestMsg, Interface::RequestMsgToTransport, txnCxtId, tuObjId, tuTimeStamp, sdu, network,
              reportFlag, asd);
}

uint32_t SipTxnHiSlRequestStrReq(uint16_t txnCxtId, uint32_t tuObjId, uint32_t tuTimeStamp, SipRefString* text,
                                 const TptNwInfo& network, uint32_t reportFlag, SipRefString* asd) {
  if (text == nullptr) {
    TXN_LOG_REFUSAL(txnCxtId, "pstrReqStr=%p, pstTptNwInfo=%p", Address(text), Address(&network));
    return kTxnBadArgument;
  }
  return Send(Lower().fnSendRequestStr, Interface::RequestStrToTransport, txnCxtId, tuObjId, tuTimeStamp, text, network,
              reportFlag, asd);
}

uint32_t SipTxnHiSlResponseStrReq(uint16_t txnCxtId, uint32_t tuObjId, uint32_t tuTimeStamp, SipRefString* text,
                                  const TptNwInfo& network, uint32_t reportFlag, SipRefString* asd) {
  if (text == nullptr) {
    TXN_LOG_REFUSAL(txnCxtId, "pstrRspStr=%p, pstTptNwInfo=%p", Address(text), Address(&network));
    return kTxnBadArgument;
  }
  return Send(Lower().fnSendResponseStr, Interface::ResponseStrToTransport, txnCxtId, tuObjId, tuTimeStamp, text,
              network, reportFlag, asd);
}

// True only while the TU is inside the call that SipTxnSlServeUnheld makes for this context.
bool SipTxnHiServesUnheld(uint16_t txnCxtId) {
  const Context* context = FindContext(txnCxtId);
  return context != nullptr && context->pstUnheld != nullptr;
}

void SipTxnLiSlMsgRcvdInf(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network, SipRefString* asd) {
  TXN_ENTER(txnCxtId, MsgFromTransport, kSipNullU32);
  if (sdu.pstSipMsg == nullptr) {
    TXN_LOG_REFUSAL(txnCxtId, "pstSipSdu = %p, pstNwInfo = %p", Address(&sdu), Address(&network));
    return;
  }
  // Lent before the kinds part, because both paths pass the TU the asd that is in the SDU.
  const AsdLoan loan(sdu, asd);
  if (!sdu.pstSipMsg->IsRequest()) return SipTxnSlRspRcvdProc(txnCxtId, sdu, network);
  // Reached also when the TU has no function for requests: the peer then gets a 500 rather than
  // silence, with the result code in its warning.
  if (const uint32_t result = SipTxnSlReqRcvdProc(txnCxtId, sdu, network)) {
    SipTxnSendStatelessRespToPeer(txnCxtId, *sdu.pstSipMsg, network, kSipStatusServerInternalError,
                                  {Warning::InternalError, TXN_HERE, result}, asd);
  }
}
