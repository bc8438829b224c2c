/*
 * Hands a transaction's messages to the transport and takes in the transport's reports on them. A
 * send draws a stamp from the context's counter, and the block remembers the stamp and kind of the
 * last send that was accepted, so that a report is matched by object id and stamp together. A
 * success report for a message brings the encoded text, which is kept for retransmission; a
 * failure report becomes an event for the state machine. Reports whose context id bears the
 * stateless mark go to the stateless functions instead. A lost link is turned into a failed send
 * for each request still waiting on it.
 */
#include "transaction/sending.h"

#include <vector>

#include "transaction/context.h"
#include "transaction/log.h"
#include "transaction/machine.h"
#include "transaction/stateless.h"
#include "transaction/timers.h"
#include "transaction/transport_interface.h"
#include "transaction/user_reports.h"
#include "transport/layer/result.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 122;

// Only what may have to be sent again needs its text back.
bool NeedsReport(const Block& block, SendKind kind) {
  if (kind == SendKind::InviteSuccess) return false;
  // Over UDP the other kinds all ask for a report. Elsewhere an INVITE's failure response and an
  // ACK go without one, while a non-INVITE final response still asks, because its report is what
  // ends the block.
  return block.IsUdp() || (kind != SendKind::InviteFailure && kind != SendKind::Ack);
}

// `send` is given the time stamp by which its report will be known.
template <typename Send>
uint32_t SendStamped(Block& block, SendKind kind, Send send) {
  // The counter moves on even if the transport then refuses the send, so a refused stamp is not
  // given to the next one.
  const uint32_t timeStamp = ContextOf(block).ulSendSequence++;
  TXN_TRY(block.usTxnCxtId, send(timeStamp));
  // Written only once the send was accepted: after a refusal the block still has the stamp and
  // kind of the send before, and the report of that one still finds it.
  block.ulTimeStamp = timeStamp;
  block.enCallBackType = kind;
  return kSipOk;
}

// The transaction whose last send the report is about, or null. `logRefusal` tells of ids that name no block.
template <typename LogRefusal>
Block* FindReported(uint16_t txnCxtId, uint32_t txnObjId, uint32_t timeStamp, LogRefusal logRefusal) {
  Block* block = FindBlock(txnCxtId, txnObjId);
  if (block == nullptr) {
    logRefusal();
    return nullptr;
  }
  // Only the latest send counts. If stamps 7 and 8 went out for one block, the report for 7 is
  // logged and dropped; so is a report for a block that has been released since.
  if (block->InUse() && block->ulTimeStamp == timeStamp) return block;
  TXN_LOG(txnCxtId, Info, "SIP_TXN_GET_TXN_IN_USE_FLAG(pTxnBlk) = %u, pTxnBlk->ulTimeStamp = %u, ulTxnTimestamp = %u",
          block->InUse(), block->ulTimeStamp, timeStamp);
  return nullptr;
}

// Of a client transaction whose request is still being retransmitted over UDP.
std::optional<Timer> RetransmissionTimer(const Block& block) {
  const State state = block.iCurrState;
  // An INVITE is resent only until its first response, a non-INVITE request also after a
  // provisional one. Completed and later states give no timer, as there is nothing left to repeat.
  if (block.enTransType == Type::InviteClient) return state == State::Calling ? std::optional(Timer::A) : std::nullopt;
  if (block.enTransType == Type::NonInviteClient) {
    return state == State::Trying || state == State::Proceeding ? std::optional(Timer::E) : std::nullopt;
  }
  TXN_LOG(block.usTxnCxtId, Error, "Invalid Transaction Type : %u\n", Number(block.enTransType));
  return std::nullopt;
}

// The message left over UDP although the block was set for another transport, so from now on the
// layer has to repeat the request itself.
void SipTxnProtChgtoConLessHdlr(Block& block) {
  if (const auto timer = RetransmissionTimer(block)) SipTxnStartTimer(block, *timer);
}

// The reverse case: the transport now does the repeating, so the timer stops. A completed INVITE
// transaction stays only to absorb repeated responses, which a reliable transport does not bring,
// so its block is destroyed here and the caller must check for that.
void SipTxnProtChgtoConOrientedHdlr(Block& block, int32_t localPort) {
  SipVia* via = block.pstReqMsg ? SipFirstItem(block.pstReqMsg->pViaList) : nullptr;
  // Compared with the block's old address, so this has to run before the reported network data is
  // stored in the block.
  if (via != nullptr && localPort != block.stNwInfo.stSrcAddr.iPort) via->stSentBy.iPort = localPort;
  if (const auto timer = RetransmissionTimer(block)) SipTxnStopTimer(block, *timer);
  if (block.enTransType == Type::InviteClient && block.iCurrState == State::Completed) SipTxnDestroyTxnBlock(block);
}

// The transport may have sent the message another way than it was asked to.
void SipTxnChkTptChange(Block& block, const TptNwInfo& reported) {
  const bool isUdp = reported.stDstAddr.enProtocol == SipTransportType::Udp;
  if (isUdp == block.IsUdp()) return;
  isUdp ? SipTxnProtChgtoConLessHdlr(block) : SipTxnProtChgtoConOrientedHdlr(block, reported.stSrcAddr.iPort);
}

// True for the two cases in which a server transaction has nothing left to do once the transport
// has taken its response. A non-INVITE final response over UDP is not one of them: the request may
// be repeated and need the same answer.
bool EndsWithItsReport(const Block& block) {
  return (block.enCallBackType == SendKind::InviteSuccess && block.iCurrState != State::Accepted) ||
         (block.enCallBackType == SendKind::NonInviteFinal && !block.IsUdp());
}

// Runs the handler that the block's type and state have for the failure. A failed 100 of the
// layer's own is ignored, so it does not end the transaction.
void SipTxnSendFailHndl(Block& block, uint32_t failureCode, SipRefString* asd) {
  if (block.enCallBackType == SendKind::OwnTrying) return;
  // The context id and the position are copied before the handler runs, because it may change the
  // state or destroy the block, and the log line after it still needs them.
  const uint16_t txnCxtId = block.usTxnCxtId;
  const Event event = failureCode == kTptFailUnreachable ? Event::Unreachable : Event::TransportError;
  const Position position = PositionOf(block, event);
  const Handler handle = FindHandler(block, event);
  SipSdu sdu = SipDsmMakeSdu(nullptr, asd);
  if (handle == nullptr) {
    TXN_LOG(txnCxtId, Error, "Transaction Type: %u,\n State: %u,\n Event: %u.\n", TXN_POSITION(position));
  } else if (const uint32_t result = handle(block, {event, sdu, kTptEmptyNwInfo})) {
    TXN_LOG(txnCxtId, Error, "Transaction Type: %u, State: %u, Event: %u, enRetVal = %u.\n", TXN_POSITION(position),
            result);
  }
}

// Nothing more can come over the link for a request that it took and that has no final response: the response would
// have come on it. An INVITE whose provisional response came has nothing left to send, and waits on.
bool WaitsOnLink(const Block& block, uint32_t appConnId, uint32_t linkTimeStamp) {
  const State state = block.iCurrState;
  // Both the connection id and the link's stamp have to agree, so a request on a newer link that
  // has the same id is left alone.
  return block.InUse() && !IsServer(block.enTransType) && !block.IsUdp() &&
         block.stNwInfo.ulAppConnectId == appConnId && block.stNwInfo.ulLinkTimeStamp == linkTimeStamp &&
         (state == State::Calling || state == State::Trying || state == State::Proceeding) &&
         FindHandler(block, Event::TransportError) != nullptr;
}

}  // namespace

uint32_t SipTxnSendMsgToTpt(Block& block, const SipSdu& sdu, SendKind kind) {
  // The wish for a report is sticky. Over TCP the layer's own 100 sets it, and an INVITE's 2xx
  // sent later then asks for a report too, though NeedsReport alone would say no.
  block.bWantsSendReport |= NeedsReport(block, kind);
  const bool isResponse = IsServer(block.enTransType);
  const SipTxnSendMsgFn send = isResponse ? Lower().fnSendResponseMsg : Lower().fnSendRequestMsg;
  const Interface interface = isResponse ? Interface::ResponseMsgToTransport : Interface::RequestMsgToTransport;
  if (!BeginCall(send, block.usTxnCxtId, interface, block.ulTxnObjId)) return kTxnSlotEmpty;
  const uint32_t result = SendStamped(block, kind, [&](uint32_t timeStamp) {
    return send(block.usTxnCxtId, block.ulTxnObjId, timeStamp, sdu, block.stNwInfo, block.bWantsSendReport,
                block.AsdOr(sdu.hdlAsd).get());
  });
  // The old text belongs to the message before this one. Until the new message's report arrives
  // there is no text, and SipTxnSendStrToTpt fails rather than repeat the wrong message.
  if (result == kSipOk) block.hdlLastEncMsg.reset();
  return result;
}

uint32_t SipTxnSendStrToTpt(Block& block, SendKind kind) {
  // Set before the text is looked for, so that even when this call fails the block's next message
  // asks for a report and gets its text back.
  block.bWantsSendReport = true;
  if (!block.hdlLastEncMsg) {
    TXN_LOG(block.usTxnCxtId, Info, "ulTxnObjId = %u", block.ulTxnObjId);
    return kSipFailure;
  }
  const bool isResponse = IsServer(block.enTransType);
  const SipTxnSendStrFn send = isResponse ? Lower().fnSendResponseStr : Lower().fnSendRequestStr;
  const Interface interface = isResponse ? Interface::ResponseStrToTransport : Interface::RequestStrToTransport;
  if (!BeginCall(send, block.usTxnCxtId, interface, block.ulTxnObjId)) return kTxnSlotEmpty;
  // The text stays in the block and can be sent any number of times. Each repeat has a new stamp,
  // so the report of an earlier repeat no longer matches.
  return SendStamped(block, kind, [&](uint32_t timeStamp) {
    return send(block.usTxnCxtId, block.ulTxnObjId, timeStamp, block.hdlLastEncMsg.get(), block.stNwInfo,
                kSipTxnReportResult, block.hdlAsd.get());
  });
}

}  // namespace txn

using namespace txn;

void SipTxnLiMsgSendSuccInf(uint16_t txnCxtId, uint32_t txnObjId, uint32_t timeStamp, SipRefString* text,
                            const TptNwInfo& network, SipRefString* asd) {
  TXN_ENTER(txnCxtId, MsgSentFromTransport, txnObjId);
  // Tested before the lookup, since a marked id is not the plain context id that FindBlock
  // expects.
  if (IsStateless(txnCxtId)) return SipTxnSlSendEncStringToTU(txnCxtId, txnObjId, timeStamp, text, network, asd);
  // Inside the lambda __func__ would name the lambda's own call operator, so the outer name is
  // taken here.
  const char* const function = __func__;
  Block* block = FindReported(txnCxtId, txnObjId, timeStamp, [&] {
    TXN_LOG_REFUSAL_AS(function, txnCxtId, "Transaction Context Id:%u\n Transaction object Id:%u\n", txnCxtId,
                       txnObjId);
  });
  if (block == nullptr) return;
  // Both the transport check and the call to the TU may destroy the block; the watch tells whether
  // it is still there.
  const Watch watch(*block);
  block->hdlLastEncMsg = SipSmShareRefString(text);
  // Has to come before the reported network data replaces the block's, as it compares the two.
  SipTxnChkTptChange(*block, network);
  if (!watch) return;
  block->stNwInfo = network;
  // Decided first: a response that the TU sends from inside the call has a report of its own to wait for.
  const bool ends = EndsWithItsReport(*block);
  // After this call the block is reached only through the watch, because the TU may have ended the
  // transaction meanwhile.
  SipTxnSendEncMsgToTU(*block, asd, network);
  if (ends) watch.Destroy();
}

void SipTxnLiStrSendSuccInf(uint16_t txnCxtId, uint32_t txnObjId, uint32_t timeStamp, const TptNwInfo& network,
                            SipRefString* asd) {
  TXN_ENTER(txnCxtId, StrSentFromTransport, txnObjId);
  if (IsStateless(txnCxtId)) return SipTxnSlSendStrSuccInfToTU(txnCxtId, txnObjId, timeStamp, network, asd);
  const char* const function = __func__;
  Block* block = FindReported(txnCxtId, txnObjId, timeStamp, [&] {
    TXN_LOG_REFUSAL_AS(function, txnCxtId, "Transaction Context Id:%u\n Transaction object Id:%u, SIP_TXN_MAX_CXT: %u",
                       txnCxtId, txnObjId, ContextCount());
  });
  // The text that was repeated is already held and the TU heard of the first send, so only the
  // network data is renewed.
  if (block != nullptr) block->stNwInfo = network;
}

void SipTxnLiMsgSendFailInf(uint16_t txnCxtId, uint32_t txnObjId, uint32_t timeStamp, uint32_t failureCode,
                            SipRefString* asd) {
  TXN_ENTER(txnCxtId, MsgFailureFromTransport, txnObjId);
  if (IsStateless(txnCxtId)) return SipTxnSlSendMsgFailed(txnCxtId, txnObjId, timeStamp, failureCode, asd);
  const char* const function = __func__;
  Block* block = FindReported(txnCxtId, txnObjId, timeStamp, [&] {
    TXN_LOG_REFUSAL_AS(function, txnCxtId, "Transaction Context Id = %u , SIP_TXN_MAX_CXT = %u, ulTxnObjId = %u",
                       txnCxtId, ContextCount(), txnObjId);
  });
  if (block == nullptr) return;
  block->hdlLastEncMsg.reset();  // By this the machines tell a failed first send from a failed retransmission.
  SipTxnSendFailHndl(*block, failureCode, asd);
}

void SipTxnLiStrSendFailInf(uint16_t txnCxtId, uint32_t txnObjId, uint32_t timeStamp, uint32_t failureCode,
                            SipRefString* asd) {
  TXN_ENTER(txnCxtId, StrFailureFromTransport, txnObjId);
  if (IsStateless(txnCxtId)) return SipTxnSlSendStrFailed(txnCxtId, txnObjId, timeStamp, failureCode, asd);
  const char* const function = __func__;
  Block* block = FindReported(txnCxtId, txnObjId, timeStamp, [&] {
    TXN_LOG_REFUSAL_AS(function, txnCxtId, "Transaction Context Id:%u SIP_TXN_MAX_CXT:%u ulTxnObjId:%u", txnCxtId,
                       ContextCount(), txnObjId);
  });
  // Unlike a failed message, a failed repeat keeps the stored text, by which the machines see that
  // the request or response had gone out before.
  if (block != nullptr) SipTxnSendFailHndl(*block, failureCode, asd);
}

void SipTxnLiLinkLostInf(uint16_t txnCxtId, uint32_t appConnId, uint32_t linkTimeStamp, uint32_t failureCode) {
  const Context* context = FindContext(txnCxtId);
  if (context == nullptr) return;
  std::vector<Watch> lost;  // Gathered first: the TU may start new transactions as it hears of each failure.
  context->stBlocks.ForEachUsed([&](uint32_t, const Block& block) {
    if (WaitsOnLink(block, appConnId, linkTimeStamp)) lost.emplace_back(block);
  });
  for (const Watch& watch : lost) {
    Block* block = watch.Get();
    // Asked again for each block, since the TU may have ended or advanced this transaction while
    // it heard of an earlier failure in the same loop.
    if (block == nullptr || !WaitsOnLink(*block, appConnId, linkTimeStamp)) continue;
    TXN_LOG(txnCxtId, Info, "ulTxnObjId = %u, appConnId = %u", block->ulTxnObjId, appConnId);
    block->hdlLastEncMsg.reset();  // It fails as a first send would, not as a retransmission.
    SipTxnSendFailHndl(*block, failureCode, block->hdlAsd.get());
  }
}
