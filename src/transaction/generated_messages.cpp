/*
 * Builds responses from a request, and ACKs from a stored INVITE and its response, and sends them
 * by different ways. A stateful error response enters through SipTxnHiSfResponseRsp, while a
 * stateless one goes straight to the registered transport function. The layer's own 100 and ACK
 * leave through SipTxnSendMsgToTpt. Both kinds of error response get their Warning first and are
 * then shown to the notify hook, so the hook sees the message as it will be handed on.
 */
#include "transaction/generated_messages.h"

#include "base/identifiers.h"
#include "message/model/diagnostics.h"
#include "message/model/message_factory.h"
#include "platform/util/result.h"
#include "transaction/context.h"
#include "transaction/log.h"
#include "transaction/sending.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 127;
constexpr uint32_t kMiscellaneousWarning = 399;
constexpr SipMaxForwards kAckMaxForwards = {70};

// Indexed by Warning.
constexpr std::string_view kWarningTexts[] = {
    "\"Internal Error in Transaction\"", "\"Transaction terminated by User\"", "\"No Response From Transaction User\"",
    "\"No Response From Network\"",      "\"Server Are Not Available\"",       "\"Client Tpt Internal Error\"",
    "\"No Response From Peer\"",         "\"Application Reject request \"",    "\"Merged Request\"",
};

// SIP has no response to an ACK, nor to a response.
bool CanBeAnswered(const SipMsg& msg) { return msg.IsRequest() && msg.MethodType() != SipMethodType::Ack; }

// In both the text lives in the response's memory.
uint32_t SipTxnConvHostAddrToString(uint16_t txnCxtId, SipMsg& response, SipRefString* asd, SipString*& text) {
  // Starts as null so that a hook which reports success without naming a host is still caught
  // below.
  const SipHost* host = nullptr;
  const uint32_t result = Hooks().fnGetLocalHost(txnCxtId, response, asd, host);
  if (result != kSipOk || host == nullptr) {
    TXN_LOG(txnCxtId, Error, "ulRetVal=%u", result);
    return kTxnNoLocalHost;
  }
  // The host stays the hook's, so even a name that is already text is cloned rather than referred
  // to.
  if (host->iHostType == SipHostType::Name)
    return SipSmCloneString(response.pMemCp, SipSmView(host->pstrHostName), text);
  return SipDsmIpAddrToString(response.pMemCp, *host, text);
}

uint32_t GetWarningAgent(uint16_t txnCxtId, const TptAddr& local, SipMsg& response, SipRefString* asd,
                         SipString*& text) {
  // A registered hook alone decides the agent: when it fails, the local address is not tried in
  // its place.
  if (Hooks().fnGetLocalHost != nullptr) {
    const uint32_t result = SipTxnConvHostAddrToString(txnCxtId, response, asd, text);
    if (result == kSipOk) return kSipOk;
    TXN_LOG(txnCxtId, Error, "enRetVal=%u", result);
    return kSipFailure;
  }
  if (!SipDsmIpBytes(local).empty()) return SipDsmIpAddrToString(response.pMemCp, local, text);
  TXN_LOG(txnCxtId, Warning, "Tpt address type = %u", Number(local.enAddressType));
  return kTxnBadType;
}

// A tag that is already there is kept, and a response without a To header passes as success.
uint32_t GiveNewTagIfNone(SipMsg& response) {
  return response.pTo != nullptr && response.pTo->strTag.Empty() ? SipUtilGenTag(response.pMemCp, response.pTo->strTag)
                                                                 : kSipOk;
}

uint32_t SipTxnGenErrorResp(Block& block, int32_t status, MsgRef& response) {
  TXN_TRY_AS(block.usTxnCxtId, kTxnResponseFailed, SipDsmCreateRspFromReq(status, *block.pstReqMsg, response.out()));
  // Comes before GiveNewTagIfNone, which makes a tag only if To still has none after this step.
  SIP_TRY(ApplyResponseTag(block, *response));
  TXN_TRY_AS(block.usTxnCxtId, kTxnTagFailed, GiveNewTagIfNone(*response));
  // An RFC 2543 peer's ACK is matched by this tag.
  return block.enTransType == Type::InviteServer2543 ? RememberResponseTag(block, *response) : kSipOk;
}

// Everything comes from the INVITE except To. `ack` must already have its CSeq header, as only the
// number is written here: an INVITE with CSeq 7 gives an ACK with 7, under the method that `ack`
// was created with.
uint32_t SipTxnFillAckFor300to699Resp(const Block& block, SipMsg& ack, const SipMsg& response) {
  const uint16_t txnCxtId = block.usTxnCxtId;
  const SipMsg& invite = *block.pstReqMsg;
  const SipVia* via = SipFirstItem(invite.pViaList);
  if (via == nullptr || invite.pCseq == nullptr) return kTxnHeaderMissing;
  ack.pCseq->iSequence = invite.pCseq->iSequence;
  TXN_TRY_AS(txnCxtId, kTxnCopyFailed,
             SipDsmCopyHdrsToMsg({SipHdrId::CallId, SipHdrId::From, SipHdrId::Route}, invite, ack));
  TXN_TRY_AS(txnCxtId, kTxnCopyFailed, SipDsmSetReqUriToMsg(ack, invite.firstLine.requestLine.requestUri));
  // Only the top Via is copied, since this ACK goes hop by hop and the peer matches it by that
  // Via's branch.
  TXN_TRY_AS(txnCxtId, kTxnAppendFailed, SipDsmAppendHdrItemToMsg<SipHdrId::Via>(ack, *via));
  TXN_TRY_AS(txnCxtId, kTxnCopyFailed, SipDsmCloneHdrToMsg<SipHdrId::MaxForwards>(ack, kAckMaxForwards));
  // The response's To carries the tag that the peer added, which the INVITE's own To lacks when it
  // opens a dialog.
  TXN_TRY_AS(txnCxtId, kTxnCopyFailed, SipDsmCloneHdrToMsg(SipHdrId::To, ack, response.pTo));
  return kSipOk;
}

}  // namespace

uint32_t SipTxnSetAndAppendWarningHdr(uint16_t txnCxtId, const TptAddr& local, const Diagnosis& diagnosis,
                                      SipMsg& response, SipRefString* asd) {
  // None is -1 and must not reach the index into kWarningTexts. The others run from InternalError,
  // 0, to MergedRequest, 8, so the enumeration and the array have to keep the same order.
  if (diagnosis.enText == Warning::None) return kSipOk;
  SipString* agent = nullptr;
  SIP_TRY(GetWarningAgent(txnCxtId, local, response, asd, agent));
  SipWarningValue warning = {kMiscellaneousWarning, *agent, SipSmBorrow(kWarningTexts[Number(diagnosis.enText)])};
  // Without a position the zeros are only fillers; has_value() tells the builder which case it is.
  const Position position = diagnosis.position.value_or(Position{});
  SipDiagText text;
  TXN_TRY(txnCxtId,
          SipDsmBuildDiagWarnText(warning, text.out(), gSipLmHooks.ulLogModuleBase + diagnosis.stOrigin.ulFileId,
                                  diagnosis.stOrigin.ulLine, diagnosis.ulCode, diagnosis.position.has_value(),
                                  position.ulState, position.ulEvent));
  return SipDsmAppendHdrItemToMsg<SipHdrId::Warning>(response, warning);
}

uint32_t SipTxnSendStatefulRespToPeer(Block& block, int32_t status, const Diagnosis& diagnosis, SipRefString* asd) {
  const uint16_t txnCxtId = block.usTxnCxtId;
  // A client transaction, or a block without its request, has nothing to answer. That counts as
  // success, with nothing sent.
  if (!block.pstReqMsg || !IsServer(block.enTransType)) {
    TXN_LOG(txnCxtId, Info, "pTxnBlk = %p", Address(&block));
    return kSipOk;
  }
  // The hooks called below can end the transaction, so the block may be used after them only while
  // `watch` holds. `ownAsd` is a pointer of this function's own, taken from the block before any
  // hook runs.
  const Watch watch(block);
  const SipRefStringPtr ownAsd = block.AsdOr(nullptr);
  if (asd == nullptr) asd = ownAsd.get();
  MsgRef response;
  TXN_TRY(txnCxtId, SipTxnGenErrorResp(block, status, response));
  // The result is dropped on purpose of delivery: without a Warning the response still goes out.
  SipTxnSetAndAppendWarningHdr(txnCxtId, block.stNwInfo.stSrcAddr, diagnosis, *response, asd);
  if (const auto notify = Hooks().fnGeneratedRspNotify; notify != nullptr && watch)
    notify(txnCxtId, *block.pstReqMsg, *response, asd);
  if (!watch) return kTxnNotInUse;
  SipSdu sdu = SipDsmMakeSdu(response.get());
  // The block's own asd goes with the response; one passed by the caller serves only the Warning
  // and the notify hook.
  return SipTxnHiSfResponseRsp(txnCxtId, block.usTuCxtId, block.ulTxnObjId, block.ulTuObjId, sdu, block.ulTuObjId,
                               /*flags=*/0, ownAsd.get());
}

void SipTxnSendStatelessRespToPeer(uint16_t txnCxtId, const SipMsg& request, const TptNwInfo& network, int32_t status,
                                   const Diagnosis& diagnosis, SipRefString* asd, std::optional<uint32_t> retryAfter) {
  if (!CanBeAnswered(request)) return;
  MsgRef response;
  // From here each step runs only if `result` is still kSipOk, and the one log call at the end
  // reports whichever step failed. An empty transport slot leaves `result` alone, because
  // BeginCall has logged it already.
  uint32_t result = SipDsmCreateRspFromReq(status, request, response.out());
  if (result == kSipOk) result = GiveNewTagIfNone(*response);
  if (result == kSipOk && retryAfter) {
    const SipRetryAfter wait{.ulDeltaSeconds = *retryAfter, .ulDuration = kSipNullU32};
    result = SipDsmCloneHdrToMsg<SipHdrId::RetryAfter>(*response, wait);
  }
  if (result == kSipOk &&
      BeginCall(Lower().fnSendResponseMsg, txnCxtId, Interface::ResponseMsgToTransport, kSipNullU32)) {
    // `network` is as received, so the local address is its destination; the stateful path takes
    // the source of the block's record instead.
    SipTxnSetAndAppendWarningHdr(txnCxtId, network.stDstAddr, diagnosis, *response, asd);
    if (const auto notify = Hooks().fnGeneratedRspNotify) notify(txnCxtId, request, *response, asd);
    TptNwInfo wayBack;
    SipDsmSwapNwInfo(network, wayBack);
    // The null ids stand where a transaction's would, as there is none to report to.
    result = Lower().fnSendResponseMsg(txnCxtId, kSipNullU32, kSipNullU32, SipDsmMakeSdu(response.get()), wayBack,
                                       /*reportFlag=*/0, asd);
  }
  if (result != kSipOk) TXN_LOG(txnCxtId, Error, "enRetVal = %u", result);
}

// The block must still hold its request, which is read without a check.
void SendOwnTrying(Block& block) {
  const SipMsg& request = *block.pstReqMsg;
  MsgRef trying;
  if (SipDsmCreate100RspMsg(request, trying.out()) != kSipOk) return;
  // RFC 3261 has a 100 repeat the request's Timestamp. If the copy fails, no 100 is sent at all.
  if (IsInviteServer(block.enTransType) && SipDsmCopyHdrsToMsg({SipHdrId::Timestamp}, request, *trying) != kSipOk)
    return;
  SipTxnSendMsgToTpt(block, SipDsmMakeSdu(trying.get(), block.hdlAsd.get()), SendKind::OwnTrying);
}

uint32_t SipTxnCreateAndSendAckFor300to699Resp(Block& block, const SipMsg& response) {
  MsgRef ack;
  TXN_TRY(block.usTxnCxtId, SipDsmCreateReqMsg({SipMethodType::Ack}, ack.out()));
  TXN_TRY(block.usTxnCxtId, SipTxnFillAckFor300to699Resp(block, *ack, response));
  // Has to follow the filling, which gives the ACK its Via. With no source, the port copied from
  // the INVITE stays and only the transport changes.
  SipTxnSetTopViaTptAndPort(*ack, nullptr, block.stNwInfo.stSrcAddr.enProtocol);
  return SipTxnSendMsgToTpt(block, SipDsmMakeSdu(ack.get(), block.hdlAsd.get()), SendKind::Ack);
}

// With a null `source` the target's Via is its own model, so its port is written back unchanged.
// With a source whose top Via has port 5070, the target's becomes 5070. Both Vias are checked
// before the first write, so a failure leaves the target as it was.
uint32_t SipTxnSetTopViaTptAndPort(SipMsg& target, const SipMsg* source, SipTransportType transport) {
  SipVia* via = SipFirstItem(target.pViaList);
  const SipVia* model = source != nullptr ? SipFirstItem(source->pViaList) : via;
  if (via == nullptr || model == nullptr) return kTxnHeaderMissing;
  via->transport.iTransportType = transport;
  via->stSentBy.iPort = model->stSentBy.iPort;
  return kSipOk;
}

}  // namespace txn
