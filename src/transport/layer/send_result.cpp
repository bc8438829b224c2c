/*
 * Brings a send to its end, whether the dispatcher reports success or failure or the send's timer
 * runs out. These three paths find the context, check the block index and then ask tpt::FindBlock
 * for the control block; a miss at any step ends the call with nothing told to the layer above.
 * Success is reported here if it was asked for, and the block is freed. A failure may first become
 * another attempt, and only when that is not taken up does it end in tpt::EndWithFailure, as a
 * timeout does at once. The loss of a link concerns no single block and is passed straight up.
 */
#include "transport/layer/send_result.h"

#include "transport/layer/control_block.h"
#include "transport/layer/function_tables.h"
#include "transport/layer/large_requests.h"
#include "transport/layer/refused_requests.h"
#include "transport/layer/response_retry.h"
#include "transport/layer/send.h"

namespace {

using tpt::Interface;

// Comes before tpt::FindBlock, which takes the context by reference and so needs the null case
// ruled out. With 100 blocks, ids 0 to 99 pass and 100 is refused.
bool IsInRange(const SipTptCxt* context, uint32_t tptObjId) {
  return context != nullptr && tptObjId < context->stMsgCbs.Count();
}

// Reads the block and hands its message on but frees nothing, so the caller must keep the block
// until this returns.
void ReportSuccess(SipTptCxt& context, const SipTptMsgCb& cb, const TptNwInfo& network, SipRefString* asd) {
  const tpt::ObjectRef& upper = cb.stUpper;
  const SipTptHiFns& user = tpt::Upper();
  if (user.fnMsgSendSuccInf == nullptr) return;
  if (cb.stKind.bMessage) {
    tpt::TraceInterface(context.usId,
                        {Interface::MessageSuccessUp, upper, &network, SipSmViewRefString(cb.hdlEncMsg.get())});
    tpt::Count(context.usId, tpt::Counter::MessageSentUdp, cb.stDstAddr.enProtocol);
    ++context.stStatistics.ulMessagesSent;
    if (tpt::IsReportedUdpRequest(cb)) tpt::NoteUdpRequest(context.usId, network.stDstAddr, upper, cb.hdlEncMsg.get());
    user.fnMsgSendSuccInf(upper.usCxtId, upper.ulObjId, upper.ulTimeStamp, cb.hdlEncMsg.get(), network,
                          cb.stKind.bMovedToTcp, asd);
  } else {
    tpt::TraceInterface(context.usId, {Interface::StringSuccessUp, upper, &network});
    tpt::Count(context.usId, tpt::Counter::StringSentUdp, cb.stDstAddr.enProtocol);
    ++context.stStatistics.ulStringsSent;
    user.fnStrSendSuccInf(upper.usCxtId, upper.ulObjId, upper.ulTimeStamp, network, asd);
  }
}

}  // namespace

void SipTptLiSuccResultInf(uint16_t tptCxtId, uint32_t tptObjId, uint32_t timeStamp, uint32_t appConnId,
                           uint32_t linkTimeStamp, SipRefString* asd) {
  SipTptCxt* context = tpt::FindContext(tptCxtId);
  if (!IsInRange(context, tptObjId)) {
    TPT_LOG(tptCxtId, Info, "usTptCxtId = %u, Max TPT Cxt = %u, ulTptObjId = %u", tptCxtId, tpt::ContextCount(),
            tptObjId);
    return;
  }
  tpt::TraceInterface(tptCxtId, {Interface::SuccessFromBelow, {tptCxtId, tptObjId, timeStamp}});
  SipTptMsgCb* cb = tpt::FindBlock(*context, tptObjId, timeStamp);
  if (cb == nullptr) return;
  if ((cb->ulReportFlags & kSipTptReportResult) != 0) {
    // The addresses come from the block, the connection id and its time stamp from this report.
    ReportSuccess(*context, *cb, {cb->stSrcAddr, cb->stDstAddr, appConnId, linkTimeStamp, kSipNullU32},
                  asd != nullptr ? asd : cb->hdlAsd.get());
  }
  // The free follows the report, which still reads the block, and precedes SendWaiting, so that a
  // waiting send can find the block released.
  SipTptFreeMsgCb(*context, *cb);
  tpt::SendWaiting(*context);
}

void SipTptLiFailResultInf(uint16_t tptCxtId, uint32_t tptObjId, uint32_t timeStamp, uint32_t failureCode,
                           SipRefString* asd) {
  SipTptCxt* context = tpt::FindContext(tptCxtId);
  if (!IsInRange(context, tptObjId)) {
    TPT_LOG(tptCxtId, Error, "usTptCxtId = %u, Max TPT Cxt = %u ulTptObjId = %u", tptCxtId, tpt::ContextCount(),
            tptObjId);
    return;
  }
  tpt::TraceInterface(tptCxtId, {Interface::FailureFromBelow, {tptCxtId, tptObjId, timeStamp}});
  SipTptMsgCb* cb = tpt::FindBlock(*context, tptObjId, timeStamp);
  if (cb == nullptr) return;
  tpt::Count(tptCxtId, tpt::Counter::SendFailedUdp, cb->stDstAddr.enProtocol);
  ++context->stStatistics.ulSendFailures;
  // Stopped before any retry, so that the timer of the attempt that just failed cannot end the
  // block through SipTptTimeoutHdlr.
  tpt::StopTimer(*context, *cb);

  if (asd == nullptr) asd = cb->hdlAsd.get();
  // Starts as a failure, so a send that fits neither branch below is ended. A retry that returns
  // kSipOk has taken the send over, and nothing is reported yet.
  uint32_t retry = kSipFailure;
  // A request that was moved to TCP falls back whatever the failure code. A response is retried
  // only if its destination was unreachable and the context has the option set.
  if (cb->stKind.bMovedToTcp) {
    retry = tpt::FallBackToUdp(*context, *cb, asd);
  } else if (cb->stKind.bResponse && failureCode == kTptFailUnreachable &&
             (context->ulOptFlags & kSipTptOptResolveFailedResponses) != 0) {
    retry = SipTptRetryRspByDns(*context, *cb, asd);
  }
  if (retry != kSipOk) tpt::EndWithFailure(*context, *cb, failureCode, asd);
}

void SipTptLiLinkLostInf(uint16_t tptCxtId, uint32_t appConnId, uint32_t linkTimeStamp) {
  TPT_LOG(tptCxtId, Info, "appConnId = %u, linkTimeStamp = %u", appConnId, linkTimeStamp);
  if (const auto report = tpt::Upper().fnLinkLostInf) report(tptCxtId, appConnId, linkTimeStamp, kTptFailLink);
}

void SipTptTimeoutHdlr(uint32_t tptObjId, uint32_t parameter) {
  // A parameter of 0x00020003 gives context 2 and timer name 3; the cast below keeps the low 16
  // bits.
  const auto tptCxtId = static_cast<uint16_t>(parameter >> tpt::kTimerContextShift);
  const auto name = static_cast<uint16_t>(parameter);
  SipTptCxt* context = tpt::FindContext(tptCxtId);
  if (!IsInRange(context, tptObjId)) {
    TPT_LOG(tptCxtId, Error, "usTptCxtIdx = %u, Max Tpt Cxt = %u, ulTptObjIdx = %u", tptCxtId, tpt::ContextCount(),
            tptObjId);
    return;
  }
  tpt::TraceTimer(tptCxtId, name, tptObjId);
  // The timer's parameter carries no time stamp, so the block is found by index alone. A timer
  // must therefore not outlive the send it was started for.
  SipTptMsgCb* cb = tpt::FindBlock(*context, tptObjId);
  if (cb == nullptr) return;
  if (tpt::Timer{name} != tpt::Timer::SendResult && tpt::Timer{name} != tpt::Timer::Resolution) {
    TPT_LOG(tptCxtId, Error, "Timer name = %u", name);
    return;
  }
  TPT_LOG(tptCxtId, Warning, "Timer name: %u", name);
  // Unlike a failure report, a timeout tries no other route.
  tpt::EndWithFailure(*context, *cb, kTptFailSend);
}
