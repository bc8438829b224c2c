// Received messages: finding or making their transaction, and the special road of a CANCEL (RFC 3261 section 9.2).
#include "platform/util/result.h"
#include "transaction/context.h"
#include "transaction/log.h"
#include "transaction/machines/invite_server.h"
#include "transaction/machines/server.h"
#include "transaction/matching.h"
#include "transaction/stateless.h"
#include "transaction/timers.h"
#include "transaction/transport_interface.h"
#include "transaction/user_reports.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 124;

// Below, a result other than 0 has the request answered with a stateless 500, or a 503 when the table is full.

uint32_t CreateServer(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network, Block*& block, Claim claim) {
  const bool isInvite = sdu.pstSipMsg->MethodType() == SipMethodType::Invite;
  if (const uint32_t result =
          SipTxnCreateTxnBlk(txnCxtId, network, *sdu.pstSipMsg, Source::Peer, sdu.hdlAsd, block, claim)) {
    Count(txnCxtId, isInvite ? Stat::InviteServerRefused : Stat::NonInviteServerRefused);
    TXN_LOG(txnCxtId, Error, "enRetVal = %u", result);
    return result == kTxnPoolEmpty ? kTxnPoolEmpty : kTxnCreateFailed;
  }
  Count(txnCxtId, isInvite ? Stat::InviteServerCreated : Stat::NonInviteServerCreated);
  return kSipOk;
}

// A BYE inside a dialog ends a call that its peer has already ended.
bool IsByeInDialog(const SipMsg& request) {
  return request.MethodType() == SipMethodType::Bye && request.pTo != nullptr && !request.pTo->strTag.Empty();
}

// Only a BYE of a dialog that the TU holds may end a lingering transaction early: anybody can make up a To tag, and a
// stranger's BYEs would otherwise end the transactions whose repeats they absorb (RFC 3261 section 17.2.2). The TU is
// asked only when the table is full, as only then does the answer count.
Claim ClaimOf(uint16_t txnCxtId, const SipMsg& request) {
  if (!IsByeInDialog(request) || FindContext(txnCxtId)->stBlocks.FreeCount() != 0) return Claim::PeersShare;
  const auto holds = Upper().fnHoldsDialog;
  return holds != nullptr && holds(txnCxtId, request) ? Claim::PeersShareOrLingerer : Claim::PeersShare;
}

uint32_t Refuse(Block& block, uint32_t code) {
  if (block.iCurrState == State::Idle) SipTxnDestroyTxnBlock(block);
  return code;
}

// Runs the machine, and answers through the transaction a request that it could not take.
uint32_t Dispatch(Block& block, SipSdu& sdu, const TptNwInfo& network) {
  const uint16_t txnCxtId = block.usTxnCxtId;
  const SipMsg& msg = *sdu.pstSipMsg;
  Event event;
  if (SipTxnGetEventID(msg, Source::Peer, event) != kSipOk) {
    TXN_LOG(txnCxtId, Error, "ulState = %u", StateNumber(block));
    return Refuse(block, kTxnNoEvent);
  }
  const Position position = PositionOf(block, event);
  const Handler handle = FindHandler(block, event);
  if (handle == nullptr) {
    TXN_LOG(txnCxtId, Info, "Event : %u, ulState : %u", position.ulEvent, position.ulState);
    return Refuse(block, kTxnNoHandler);
  }
  if (msg.IsResponse() && !PassesStrictUserCheck(block, msg, network)) return kSipOk;

  const Watch watch(block);
  const uint32_t result = handle(block, {event, sdu, network});
  if (result == kSipOk) return kSipOk;
  TXN_LOG(txnCxtId, Error, "Transaction Type: %u,\n State: %u,\n Event: %u, eResult = %u.\n", TXN_POSITION(position),
          result);
  if (watch && event == Event::Request) {
    RefuseThroughTransaction(block, kSipStatusServerInternalError, {Warning::InternalError, TXN_HERE, result, position},
                             sdu.hdlAsd);
  }
  return kSipOk;
}

// The transaction answers it itself; its TU never hears of it.
uint32_t RefuseMerged(Block& block, SipSdu& sdu, const TptNwInfo& network) {
  Count(block, Counter::MergedRequestRefused);
  const Input input = {Event::Request, sdu, network};
  const State first = IsInviteServer(block.enTransType) ? State::WaitForTxnAck : State::Trying;
  if (!BeginServing(block, first, input)) return kSipOk;
  RefuseThroughTransaction(block, kSipStatusLoopDetected, {Warning::MergedRequest, TXN_HERE}, sdu.hdlAsd);
  return kSipOk;
}

uint32_t SipTxnNonCancelMsgHndlr(Block& block, SipSdu& sdu, const TptNwInfo& network) {
  TXN_TRY(block.usTxnCxtId, SipTxnMatchSipMsg(block, *sdu.pstSipMsg));
  return Dispatch(block, sdu, network);
}

// The CANCEL found a non-INVITE transaction: its own when it is repeated, or one that it cannot affect.
uint32_t SipTxnCancelMsgForNonInvTxnHdlr(Block& block, SipSdu& sdu, const TptNwInfo& network) {
  const SipMethod* method = MethodOf(block);
  if (method == nullptr) return kTxnNoMethod;
  if (method->iMethodType == SipMethodType::Cancel) return Dispatch(block, sdu, network);
  Count(block, Stat::CancelOfNonInvite);
  SipTxnSendStatelessRespToPeer(block.usTxnCxtId, *sdu.pstSipMsg, network, kSipStatusOk, {}, sdu.hdlAsd);
  return kSipOk;
}

uint32_t SipTxnCancelMsgForInvTxnHdlr(Block& invite, Block& cancel, SipSdu& sdu, const TptNwInfo& network) {
  const uint16_t txnCxtId = cancel.usTxnCxtId;
  const Watch inviteWatch(invite);
  const Watch cancelWatch(cancel);
  if (!PassesStrictUserCheck(invite, *sdu.pstSipMsg, network)) return Refuse(cancel, kSipOk);
  const Input input = {Event::Request, sdu, network};
  if (!BeginServing(cancel, State::Trying, input) || !PassesScreening(cancel, input)) return kSipOk;
  if (const uint32_t result = SipTxnSendStatefulRespToPeer(cancel, kSipStatusOk, {}, sdu.hdlAsd)) {
    TXN_LOG(txnCxtId, Error, "enRetVal = %u", result);
    cancelWatch.Destroy();
    return result;
  }
  if (inviteWatch) CancelInvite(invite, sdu, network);
  return kSipOk;
}

uint32_t SipTxnCancelReqHdlrFrmTpt(uint16_t txnCxtId, Type type, SipSdu& sdu, const TptNwInfo& network) {
  const SipMsg& cancel = *sdu.pstSipMsg;
  Block* own = nullptr;
  if (SipTxnGetTxnBlkByTxnType(txnCxtId, type, cancel, own) == kSipOk ||
      (!IsRfc2543(type) && SipTxnGetTxnBlkByTxnType(txnCxtId, type, cancel, own, SipTxnMatchSentBy) == kSipOk)) {
    return SipTxnCancelMsgForNonInvTxnHdlr(*own, sdu, network);
  }
  Block* invite = nullptr;
  SipTxnGetTxnBlkByTxnType(txnCxtId, IsRfc2543(type) ? Type::InviteServer2543 : Type::InviteServer, cancel, invite);
  // A CANCEL of a call that still rings must get its 200 (RFC 3261 section 9.2), even from a full table. There is one
  // for each such INVITE, whose repeats find it, so no flood of them can take the share that is kept for the TU.
  const bool ringing = invite != nullptr && CanBeCancelled(*invite);
  SIP_TRY(CreateServer(txnCxtId, sdu, network, own, ringing ? Claim::KeptShare : Claim::PeersShare));
  Count(txnCxtId, invite != nullptr ? Stat::CancelMatched : Stat::CancelUnmatched);
  return invite != nullptr ? SipTxnCancelMsgForInvTxnHdlr(*invite, *own, sdu, network) : Dispatch(*own, sdu, network);
}

uint32_t SipTxnRecvMsgHdlrFrmTpt(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network) {
  const SipMsg& msg = *sdu.pstSipMsg;
  Type type;
  TXN_TRY_AS(txnCxtId, kTxnNoType, SipTxnGetTxnType(msg, Source::Peer, type));
  if (msg.IsRequest() && msg.MethodType() == SipMethodType::Cancel)
    return SipTxnCancelReqHdlrFrmTpt(txnCxtId, type, sdu, network);

  Block* block = nullptr;
  if (SipTxnGetTxnBlkByTxnType(txnCxtId, type, msg, block) == kSipOk)
    return SipTxnNonCancelMsgHndlr(*block, sdu, network);
  if (msg.IsResponse()) {
    Count(txnCxtId, Stat::StrayResponse);
    SipTxnSlRspRcvdProc(txnCxtId, sdu, network);
    return kSipOk;
  }
  if (msg.MethodType() == SipMethodType::Ack) {
    Count(txnCxtId, Stat::AckPassedOn);
    return SipTxnSlReqRcvdProc(txnCxtId, sdu, network);
  }
  const uint32_t created = CreateServer(txnCxtId, sdu, network, block, ClaimOf(txnCxtId, msg));
  // Refused, the BYE would leave its call up for good, so it is served without a transaction; one that names no
  // dialog gets its 481 that way too.
  if (created == kTxnPoolEmpty && IsByeInDialog(msg)) return SipTxnSlServeUnheld(txnCxtId, sdu, network);
  SIP_TRY(created);
  return IsMergedRequest(*block) ? RefuseMerged(*block, sdu, network) : Dispatch(*block, sdu, network);
}

}  // namespace
}  // namespace txn

using namespace txn;

void SipTxnLiSfMsgRcvdInf(uint16_t txnCxtId, SipSdu& sdu, const TptNwInfo& network, SipRefString* asd) {
  TXN_ENTER(txnCxtId, MsgFromTransport, kSipNullU32);
  const MsgRef msg = SipDsmShareMsg(sdu.pstSipMsg);
  const AsdLoan loan(sdu, asd);
  uint32_t result = kTxnBadArgument;
  if (msg && FindContext(txnCxtId) != nullptr) {
    result = SipTxnRecvMsgHdlrFrmTpt(txnCxtId, sdu, network);
    if (result == kSipOk) return;
    TXN_LOG(txnCxtId, Info, "eResult = %u", result);
  } else {
    TXN_LOG_REFUSAL(txnCxtId, "Transaction Context Id = %u, pstSipSdu = %p, pstNwInfo = %p, SIP_TXN_MAX_CXT = %u",
                    txnCxtId, Address(&sdu), Address(&network), ContextCount());
    if (!msg) return;
  }
  // RFC 3261 section 21.5.4. By the time given, the transactions of a burst of requests have ended.
  if (result == kTxnPoolEmpty) {
    SipTxnSendStatelessRespToPeer(txnCxtId, *msg, network, kSipStatusServiceUnavailable,
                                  {Warning::ServerUnavailable, TXN_HERE, result}, asd,
                                  SipTxnTimeoutSeconds(*FindContext(txnCxtId)));
    return;
  }
  SipTxnSendStatelessRespToPeer(txnCxtId, *msg, network, kSipStatusServerInternalError,
                                {Warning::InternalError, TXN_HERE, result}, asd);
}
