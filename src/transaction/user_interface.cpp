#include "transaction/user_interface.h"

#include "platform/util/result.h"
#include "transaction/context.h"
#include "transaction/log.h"
#include "transaction/machines/invite_client.h"
#include "transaction/matching.h"
#include "transaction/stateless.h"
#include "transaction/user_reports.h"

using namespace txn;

namespace {

constexpr uint32_t kLogFileId = 126;

// Indexed by Type.
constexpr Stat kTerminatedStats[kTypeCount] = {
    Stat::InviteClientTerminated,    Stat::NonInviteClientTerminated, Stat::InviteServerTerminated,
    Stat::NonInviteServerTerminated, Stat::InviteServerTerminated,    Stat::NonInviteServerTerminated,
};

uint32_t CheckOpenToUser(uint16_t txnCxtId, const Block& block) {
  if (block.InUse() && !block.bTerminatedByTu) return kSipOk;
  TXN_LOG_ID(txnCxtId, Info, kLogNoBlock, "ulTxnObjId = %u", block.ulTxnObjId);
  return kTxnNotInUse;
}

// Another object of the same TU may take a transaction over with a message that is plainly the transaction's.
bool LeadsTo(const SipMsg& msg, const Block& block) {
  Block* found = nullptr;
  return SipTxnGetTxnBlkByTxnType(block.usTxnCxtId, block.enTransType, msg, found) == kSipOk && found == &block;
}

uint32_t CreateClient(uint16_t txnCxtId, SipMsg& request, const TptNwInfo& network, SipRefString* asd, Block*& block) {
  const bool isInvite = request.MethodType() == SipMethodType::Invite;
  if (const uint32_t result = SipTxnCreateTxnBlk(txnCxtId, network, request, Source::User, asd, block)) {
    TXN_LOG(txnCxtId, Error, "enRetVal = %u", result);
    Count(txnCxtId, isInvite ? Stat::InviteClientRefused : Stat::NonInviteClientRefused);
    return kTxnCreateFailed;
  }
  Count(txnCxtId, isInvite ? Stat::InviteClientCreated : Stat::NonInviteClientCreated);
  return kSipOk;
}

uint32_t Respond(Block& block, SipSdu& sdu, uint32_t tuWaitRspRsltId, uint32_t flags) {
  const uint16_t txnCxtId = block.usTxnCxtId;
  Event event;
  TXN_TRY_AS(txnCxtId, kTxnNoEvent, SipTxnGetEventID(*sdu.pstSipMsg, Source::User, event));
  if (!IsServer(block.enTransType)) {
    TXN_LOG_REFUSAL(txnCxtId, "pTxnBlk->enTransType = %u", Number(block.enTransType));
    return kTxnBadArgument;
  }
  const Position position = PositionOf(block, event);
  const Handler handle = FindHandler(block, event);
  if (handle == nullptr) {
    TXN_LOG(txnCxtId, Warning, "Transaction Type %u, Event id %u, State %u\n", position.ulType, position.ulEvent,
            position.ulState);
    return kTxnNoHandler;
  }
  block.Server().ulFlag = flags;
  block.Server().ulTuWaitRspRsltId = tuWaitRspRsltId;
  block.bWantsSendReport |= (flags & (kSipTxnReportEncodedRsp | kSipTxnReportRspFailure)) != 0;
  const uint32_t result = handle(block, {event, sdu, kTptEmptyNwInfo});
  if (result != kSipOk)
    TXN_LOG(txnCxtId, Error, "Transaction Type %u, Event id %u, State %u", position.ulType, position.ulEvent,
            position.ulState);
  return result;
}

uint32_t CheckIsCancel(uint16_t txnCxtId, const SipMsg& msg) {
  if (msg.MethodType() != SipMethodType::Cancel || msg.pCseq == nullptr) {
    TXN_LOG_REFUSAL(txnCxtId, "iMethodType = %d, pCseq = %p", Number(msg.MethodType()), Address(msg.pCseq));
    return kTxnBadArgument;
  }
  if (msg.pCseq->method.iMethodType == SipMethodType::Cancel) return kSipOk;
  TXN_LOG_REFUSAL(txnCxtId, "pCseq->method.iMethodType = %d", Number(msg.pCseq->method.iMethodType));
  return kTxnBadArgument;
}

uint32_t FindInviteToCancel(uint16_t txnCxtId, uint32_t invTxnObjId, const SipMsg& cancel, Block*& invite) {
  if (invTxnObjId == kSipNullU32) {
    SIP_TRY(SipTxnGetTxnBlkByTxnType(txnCxtId, Type::InviteClient, cancel, invite));
  } else {
    invite = FindBlock(txnCxtId, invTxnObjId);
  }
  return invite != nullptr ? CheckOpenToUser(txnCxtId, *invite) : kTxnNoBlock;
}

uint32_t CheckMayCancel(Block& invite, uint16_t tuCxtId, uint32_t canceledTuObjId, const SipMsg& cancel) {
  const uint16_t txnCxtId = invite.usTxnCxtId;
  if (invite.usTuCxtId == tuCxtId && invite.ulTuObjId != canceledTuObjId) {
    Block* found = nullptr;
    TXN_TRY(txnCxtId, SipTxnGetTxnBlkByTxnType(txnCxtId, invite.enTransType, cancel, found));
    if (found == &invite) invite.ulTuObjId = canceledTuObjId;
  }
  if (!invite.IsOwnedBy(tuCxtId, canceledTuObjId) || invite.enTransType != Type::InviteClient) {
    TXN_LOG_REFUSAL(txnCxtId,
                    "ulCanceledTuObjId = %u, pInvTxnBlk->ulTuObjId = %u, usTuCxtId = %u, pInvTxnBlk->usTuCxtId = %u, "
                    "pInvTxnBlk->enTransType = %u",
                    canceledTuObjId, invite.ulTuObjId, tuCxtId, invite.usTuCxtId, Number(invite.enTransType));
    return kTxnBadArgument;
  }
  if (invite.iCurrState == State::Calling || invite.iCurrState == State::Proceeding) return kSipOk;
  TXN_LOG(txnCxtId, Info, "state %u", StateNumber(invite));
  return kTxnNotCancellable;
}

void Abandon(Block& block) {
  const Watch watch(block);
  if (block.AwaitsFinalResponse() && SipTxnSendStatefulRespToPeer(block, kSipStatusRequestTerminated,
                                                                  {Warning::TerminatedByUser, TXN_HERE}) != kSipOk) {
    watch.Destroy();
  }
  if (!watch) return;
  block.bTerminatedByTu = true;
  if (block.enTransType == Type::InviteClient) ShortenWaitForPeer(block);
}

}  // namespace

uint32_t SipTxnHiSfRequestReq(uint16_t txnCxtId, uint16_t tuCxtId, uint32_t tuObjId, SipSdu& sdu,
                              const TptNwInfo& network, uint32_t& txnObjId, SipRefString* asd) {
  TXN_ENTER(txnCxtId, RequestFromUser, tuObjId);
  txnObjId = kSipNullU32;
  if (FindContext(txnCxtId) == nullptr || sdu.pstSipMsg == nullptr) {
    TXN_LOG_REFUSAL(txnCxtId, "pstSipSdu=%p, pstTptNwInfo=%p, pulTxnObjId=%p, usTxnCxtId=%u, SIP_TXN_MAX_CXT = %u",
                    Address(&sdu), Address(&network), Address(&txnObjId), txnCxtId, ContextCount());
    return kTxnBadArgument;
  }
  const SipMethodType method = sdu.pstSipMsg->MethodType();
  if (!sdu.pstSipMsg->IsRequest() || method == SipMethodType::Ack || method == SipMethodType::Cancel) {
    TXN_LOG_REFUSAL(txnCxtId, "bRequest=%u, MethodType=%d", Number(sdu.pstSipMsg->bRequest), Number(method));
    return kTxnBadArgument;
  }
  Block* block = nullptr;
  SIP_TRY(CreateClient(txnCxtId, *sdu.pstSipMsg, network, asd, block));
  block->SetOwner(tuCxtId, tuObjId);

  const AsdLoan loan(sdu, asd);
  const Position position = PositionOf(*block, Event::Request);
  if (const uint32_t result = FindHandler(*block, Event::Request)(*block, {Event::Request, sdu, network})) {
    TXN_LOG(txnCxtId, Error, "Transaction Type: %u, State: %u, Event: %u, enRetVal = %u.\n", TXN_POSITION(position),
            result);
    SipTxnDestroyTxnBlock(*block);
    Count(txnCxtId, method == SipMethodType::Invite ? Stat::InviteNotSent : Stat::RequestNotSent);
    return result;
  }
  txnObjId = block->ulTxnObjId;
  return kSipOk;
}

uint32_t SipTxnHiSfResponseRsp(uint16_t txnCxtId, uint16_t tuCxtId, uint32_t txnObjId, uint32_t tuObjId, SipSdu& sdu,
                               uint32_t tuWaitRspRsltId, uint32_t flags, SipRefString* asd) {
  TXN_ENTER(txnCxtId, ResponseFromUser, txnObjId);
  if (txnObjId == kSipTxnUnheldObjId) return SipTxnSlAnswerUnheld(txnCxtId, sdu, asd);
  const Context* context = FindContext(txnCxtId);
  if (context == nullptr) {
    TXN_LOG_REFUSAL(txnCxtId, "pstSipSdu=%p, usTxnCxtId=%u, SIP_TXN_MAX_CXT=%u", Address(&sdu), txnCxtId,
                    ContextCount());
    return kTxnBadArgument;
  }
  Block* block = FindBlock(txnCxtId, txnObjId);
  if (block == nullptr || sdu.pstSipMsg == nullptr || !sdu.pstSipMsg->IsResponse()) {
    TXN_LOG_REFUSAL(txnCxtId, "pstSipSdu->pstSipMsg = %p ulTxnObjId = %u Max Txn Obj = %u ", Address(sdu.pstSipMsg),
                    txnObjId, context->ulMaxObjs);
    return kTxnBadArgument;
  }
  SIP_TRY(CheckOpenToUser(txnCxtId, *block));
  const bool adopts = !block->IsOwnedBy(tuCxtId, tuObjId);
  if (adopts && block->HasOwner() && (block->usTuCxtId != tuCxtId || !LeadsTo(*sdu.pstSipMsg, *block))) {
    TXN_LOG_REFUSAL(txnCxtId, "TuCxtId %u, TuObjId %u", tuCxtId, tuObjId);
    return kTxnBadArgument;
  }
  block->SetOwner(tuCxtId, tuObjId);

  const Watch watch(*block);
  const AsdLoan loan(sdu, asd);
  const uint32_t result = Respond(*block, sdu, tuWaitRspRsltId, flags);
  if (result != kSipOk && adopts && watch) block->ClearOwner();
  return result;
}

uint32_t SipTxnHiSfCancelReq(uint16_t txnCxtId, uint16_t tuCxtId, uint32_t invTxnObjId, uint32_t canceledTuObjId,
                             uint32_t tuObjId, SipSdu& sdu, uint32_t& txnObjId, SipRefString* asd) {
  TXN_ENTER(txnCxtId, CancelFromUser, invTxnObjId);
  txnObjId = kSipNullU32;
  if (FindContext(txnCxtId) == nullptr || sdu.pstSipMsg == nullptr || !sdu.pstSipMsg->IsRequest()) {
    TXN_LOG_REFUSAL(txnCxtId, "usTxnCxtId:%u, pstSipSdu:%p, pulTxnObjId:%p, SIP_TXN_MAX_CXT:%u", txnCxtId,
                    Address(&sdu), Address(&txnObjId), ContextCount());
    return kTxnBadArgument;
  }
  SipMsg& request = *sdu.pstSipMsg;
  Block* invite = nullptr;
  Block* cancel = nullptr;
  SIP_TRY(CheckIsCancel(txnCxtId, request));
  SIP_TRY(FindInviteToCancel(txnCxtId, invTxnObjId, request, invite));
  SIP_TRY(CheckMayCancel(*invite, tuCxtId, canceledTuObjId, request));
  SIP_TRY(CreateClient(txnCxtId, request, invite->stNwInfo, asd, cancel));
  cancel->SetOwner(tuCxtId, tuObjId);

  const AsdLoan loan(sdu, asd);
  const bool mustWait = invite->iCurrState == State::Calling;
  Count(txnCxtId, mustWait ? Stat::CancelHeld : Stat::CancelSentAtOnce);
  if (const uint32_t result =
          mustWait ? HoldCancel(*invite, *cancel, sdu) : SipTxnSendCancelForInvite(*invite, *cancel, sdu)) {
    SipTxnDestroyTxnBlock(*cancel);
    return result;
  }
  txnObjId = cancel->ulTxnObjId;
  return kSipOk;
}

uint32_t SipTxnHiSfRequestAck(uint16_t txnCxtId, uint16_t tuCxtId, uint32_t txnObjId, uint32_t tuObjId) {
  TXN_ENTER(txnCxtId, RequestAckFromUser, txnObjId);
  if (txnObjId == kSipTxnUnheldObjId) return SipTxnSlTakeUnheld(txnCxtId);
  Block* block = FindBlock(txnCxtId, txnObjId);
  if (block == nullptr) {
    TXN_LOG_REFUSAL(txnCxtId, "TxnCxtId %u, TxnObjId %u, SIP_TXN_MAX_CXT %u", txnCxtId, txnObjId, ContextCount());
    return kTxnBadArgument;
  }
  if (!block->InUse() || block->HasOwner()) return kTxnBadArgument;
  const Handler handle = FindHandler(*block, Event::TakenByUser);
  if (handle == nullptr && IsInviteServer(block->enTransType)) {
    TXN_LOG(txnCxtId, Error, "pTxnBlk->enTransType = %u, ulState = %u", Number(block->enTransType),
            StateNumber(*block));
    return kTxnNoHandler;
  }
  block->SetOwner(tuCxtId, tuObjId);
  SipSdu nothing = SipDsmMakeSdu(nullptr);
  return handle != nullptr ? handle(*block, {Event::TakenByUser, nothing, kTptEmptyNwInfo}) : kSipOk;
}

uint32_t SipTxnHiTerminateTxnReq(uint16_t txnCxtId, uint16_t tuCxtId, uint32_t txnObjId, uint32_t tuObjId,
                                 SipTxnTerminateMode mode) {
  using Mode = SipTxnTerminateMode;
  TXN_ENTER(txnCxtId, TerminateFromUser, txnObjId);
  if (txnObjId == kSipTxnUnheldObjId) return kSipOk;  // Nothing of it is kept.
  Block* block = FindBlock(txnCxtId, txnObjId);
  if (block == nullptr) {
    TXN_LOG_REFUSAL(txnCxtId, "TxnCxtId %u, SIP_TXN_MAX_CXT %u, TxnObjId = %u", txnCxtId, ContextCount(), txnObjId);
    return kTxnBadArgument;
  }
  SIP_TRY(CheckOpenToUser(txnCxtId, *block));
  if (!block->IsOwnedBy(tuCxtId, tuObjId)) {
    TXN_LOG_REFUSAL(txnCxtId, "usTuCxtId %u, pTxnBlk->usTuCxtId %u, TuObjId %u, pTxnBlk->ulTuObjId %u", tuCxtId,
                    block->usTuCxtId, tuObjId, block->ulTuObjId);
    return kTxnBadArgument;
  }
  if (mode > Mode::Detach) {
    TXN_LOG_REFUSAL(txnCxtId, "terminate mode %u", Number(mode));
    return kTxnBadArgument;
  }
  Count(txnCxtId, kTerminatedStats[Number(block->enTransType)]);
  const bool withCancel = mode == Mode::DestroyWithCancel || mode == Mode::AbandonWithCancel;
  if (withCancel && block->enTransType == Type::InviteClient) DiscardWaitingCancel(block->InviteClient());
  switch (mode) {
    case Mode::Destroy:
    case Mode::DestroyWithCancel: SipTxnDestroyTxnBlock(*block); break;
    case Mode::Abandon:
    case Mode::AbandonWithCancel: Abandon(*block); break;
    case Mode::Detach: block->ClearOwner(); break;
  }
  return kSipOk;
}
