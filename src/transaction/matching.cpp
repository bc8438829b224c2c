#include "transaction/matching.h"

#include "base/identifiers.h"
#include "base/soft_config.h"
#include "message/model/equality.h"
#include "message/model/keywords.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "transaction/context.h"
#include "transaction/log.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 127;

const SipVia* TopVia(const SipMsg& msg) { return SipFirstItem(msg.pViaList); }

bool HasMagicCookie(const SipMsg& msg) {
  const SipVia* via = TopVia(msg);
  return via != nullptr && via->strBranch.View().starts_with(kSipBranchMagicCookie);
}

Type ClientType(const SipMsg& msg) {
  return msg.MethodType() == SipMethodType::Invite ? Type::InviteClient : Type::NonInviteClient;
}

Type TypeOfPeersRequest(const SipMsg& request) {
  const bool ofInvite = request.MethodType() == SipMethodType::Invite || request.MethodType() == SipMethodType::Ack;
  if (HasMagicCookie(request)) return ofInvite ? Type::InviteServer : Type::NonInviteServer;
  return ofInvite ? Type::InviteServer2543 : Type::NonInviteServer2543;
}

uint32_t CompareHostPort(const SipHostPort& a, const SipHostPort& b) {
  if (a.iPort != b.iPort) {
    TXN_LOG(kSipNoContext, Error, "iPort1 = %d, iPort2 = %d", a.iPort, b.iPort);
    return kTxnPortDiffers;
  }
  return SipDsmIsHostEqual(a.stHost, b.stHost) ? kSipOk : kTxnHostDiffers;
}

uint32_t SipTxnCompareSentBy(const SipMsg& received, const SipMsg& stored) {
  if (TopVia(received) == nullptr || TopVia(stored) == nullptr) {
    TXN_LOG(kSipNoContext, Error, "pstRcvdVia = %p, pstTxnVia = %p", Address(TopVia(received)),
            Address(TopVia(stored)));
    return kTxnHeaderMissing;
  }
  return CompareHostPort(TopVia(received)->stSentBy, TopVia(stored)->stSentBy);
}

// Neither the port nor the branch counts.
uint32_t SipTxnCompareVia(const SipVia& a, const SipVia& b) {
  if (SipTokenText(a.iProtocolType, a.pstrProtocolType) != SipTokenText(b.iProtocolType, b.pstrProtocolType))
    return kTxnProtocolDiffers;
  if (a.strProtocolVersion.View() != b.strProtocolVersion.View()) return kTxnVersionDiffers;
  if (a.transport.iTransportType == SipTransportType::Other) return kTxnVersionDiffers;
  if (a.transport.iTransportType != b.transport.iTransportType) return kTxnTransportDiffers;
  return SipDsmIsHostEqual(a.stSentBy.stHost, b.stSentBy.stHost) ? kSipOk : kTxnHostDiffers;
}

uint32_t SipTxnCompareMethod(const SipMethod& first, const SipMethod& second) {
  if (first.iMethodType == second.iMethodType) return SipDsmIsMethodEqual(first, second) ? kSipOk : kTxnMethodDiffers;
  if (first.iMethodType == SipMethodType::Invite && second.iMethodType == SipMethodType::Ack) return kSipOk;
  TXN_LOG(kSipNoContext, Error, "iMethodType1 = %d, iMethodType2 = %d", Number(first.iMethodType),
          Number(second.iMethodType));
  return kTxnWrongMethod;
}

uint32_t SipTxnCompareCseq(const SipCSeq& a, const SipCSeq& b) {
  if (a.iSequence != b.iSequence) return kTxnSequenceDiffers;
  return SipTxnCompareMethod(a.method, b.method) == kSipOk ? kSipOk : kTxnMethodDiffers;
}

uint32_t MatchMethod(Block& block, const SipMsg& received) {
  const SipMethod* method = MethodOf(block);
  return method != nullptr && received.pSipMethod != nullptr ? SipTxnCompareMethod(*method, *received.pSipMethod)
                                                             : kTxnWrongMessageKind;
}

uint32_t MatchNonInviteServer(Block& block, const SipMsg& received) {
  const SipHostPort* heldSentBy = block.NonInviteServer().pstTxnSendByHost.get();
  if (MethodOf(block) == nullptr || (heldSentBy == nullptr && !block.pstReqMsg)) {
    TXN_LOG(block.usTxnCxtId, Error, "pTxnSipMethod=0x%p pTxnSendByHost=0x%p", Address(MethodOf(block)),
            Address(heldSentBy));
    return kTxnWrongMessageKind;
  }
  SIP_TRY(MatchMethod(block, received));
  return SipTxnMatchSentBy(block, received);
}

// RFC 2543 peers

// The TU's own response, which finds its transaction by the same rules, has no Request-URI.
bool SameRequestUri(const SipMsg& received, const SipMsg& stored) {
  return !received.IsRequest() || SipDsmIsUriEqual(kSipUriSkipNothing, received.firstLine.requestLine.requestUri,
                                                   stored.firstLine.requestLine.requestUri);
}

bool SameFromTag(const SipMsg& received, const SipMsg& stored) {
  return EqualsNoCase(received.pFrom->strTag, stored.pFrom->strTag);
}

bool SameTags(const SipMsg& received, const SipMsg& stored) {
  const SipString& toTag = stored.pTo->strTag;
  return (toTag.Empty() || EqualsNoCase(received.pTo->strTag, toTag)) && SameFromTag(received, stored);
}

uint32_t MatchTopVias(const SipMsg& received, const SipMsg& stored) {
  if (TopVia(received) == nullptr || TopVia(stored) == nullptr) {
    TXN_LOG(kSipNoContext, Info, "pstVia = %p, pstStoredVia = %p", Address(TopVia(received)), Address(TopVia(stored)));
    return kTxnHeaderMissing;
  }
  const uint32_t result = SipTxnCompareVia(*TopVia(received), *TopVia(stored));
  if (result == kSipOk) return kSipOk;
  TXN_LOG(kSipNoContext, Info, "compare via ret:%d", result);
  return kTxnRfc2543Mismatch;
}

#define REQUIRE_MATCH(condition, ...)            \
  do {                                           \
    if (!(condition)) {                          \
      TXN_LOG(kSipNoContext, Info, __VA_ARGS__); \
      return kTxnRfc2543Mismatch;                \
    }                                            \
  } while (false)

uint32_t SipTxnCompare2543DataWithInv_NonInvMsg(const SipMsg& received, const SipMsg& stored) {
  REQUIRE_MATCH(SameRequestUri(received, stored), "Request Uri Match failed");
  REQUIRE_MATCH(SameTags(received, stored));
  const uint32_t result = SipTxnCompareCseq(*received.pCseq, *stored.pCseq);
  REQUIRE_MATCH(result == kSipOk, "compare cseq ret:%d", result);
  return MatchTopVias(received, stored);
}

uint32_t SipTxnCompare2543DataWithAckMsg(const SipMsg& received, const SipMsg& stored, std::string_view responseTag) {
  REQUIRE_MATCH(SameRequestUri(received, stored));
  REQUIRE_MATCH(SameFromTag(received, stored));
  REQUIRE_MATCH(received.pCseq->iSequence == stored.pCseq->iSequence, "iSequence1 = %d, iSequence = %d",
                received.pCseq->iSequence, stored.pCseq->iSequence);
  SIP_TRY(MatchTopVias(received, stored));
  REQUIRE_MATCH(EqualsNoCase(received.pTo->strTag, responseTag));
  return kSipOk;
}

uint32_t SipTxnCompare2543DataWithCancelMsg(const SipMsg& received, const SipMsg& stored) {
  REQUIRE_MATCH(SameRequestUri(received, stored), "Request Uri match failed ");
  REQUIRE_MATCH(SameTags(received, stored));
  REQUIRE_MATCH(received.pCseq->iSequence == stored.pCseq->iSequence, "iSequence1 =  %d, iSequence = %d",
                received.pCseq->iSequence, stored.pCseq->iSequence);
  return MatchTopVias(received, stored);
}

#undef REQUIRE_MATCH

bool HasDialogHeaders(const SipMsg* msg) {
  return msg != nullptr && msg->pFrom != nullptr && msg->pTo != nullptr && msg->pCseq != nullptr;
}

uint32_t Match2543(Block& block, const SipMsg& received) {
  if (!HasDialogHeaders(&received) || !HasDialogHeaders(block.pstReqMsg.get())) return kTxnHeaderMissing;
  const SipMsg& stored = *block.pstReqMsg;
  switch (received.MethodType()) {
    case SipMethodType::Cancel: return SipTxnCompare2543DataWithCancelMsg(received, stored);
    case SipMethodType::Ack:
      return SipTxnCompare2543DataWithAckMsg(received, stored, SipSmView(block.Server().strRspTag.get()));
    default: return SipTxnCompare2543DataWithInv_NonInvMsg(received, stored);
  }
}

// The strict user check

bool SameUser(const SipNameAddr* a, const SipNameAddr* b) {
  return a != nullptr && b != nullptr && SipDsmIsUserPartEqual(SipDsmGetUserPart(a->uri), SipDsmGetUserPart(b->uri));
}

// The ports count only for a peer behind a NAT.
uint32_t SipTxnStrictUserCheckPort(const Block& block, const SipMsg& request, const TptNwInfo& network) {
  const SipVia* via = TopVia(request);
  if (via == nullptr) return kTxnHeaderMissing;
  const bool behindNat =
      !SipDsmIpBytes(via->stSentBy.stHost).empty() && via->pReceivedIP4IP6 != nullptr && via->iRport > 0;
  const bool samePorts = network.stSrcAddr.iPort == block.stNwInfo.stDstAddr.iPort &&
                         network.stDstAddr.iPort == block.stNwInfo.stSrcAddr.iPort;
  return !behindNat || samePorts ? kSipOk : kSipFailure;
}

uint32_t SipTxnStrictUserCheck(const Block& block, const SipMsg& received, const TptNwInfo& network) {
  const SipMsg* stored = block.pstReqMsg.get();
  const char* failure = nullptr;
  if (stored == nullptr || !SameUser(received.pFrom, stored->pFrom)) {
    failure = "pFrom->uri, stLocal.uri comparison failure";
  } else if (!SameUser(received.pTo, stored->pTo)) {
    failure = "To->uri, stRemote.uri comparison failure";
  } else if (!SipDsmIsIpAddrEqual(network.stSrcAddr, block.stNwInfo.stDstAddr)) {
    failure = "pulNwInfo->stSrcAddr, stNwInfo.stDstAddr comparison failure";
  } else if (!SipDsmIsIpAddrEqual(network.stDstAddr, block.stNwInfo.stSrcAddr)) {
    failure = "pulNwInfo->stDstAddr, stNwInfo.stSrcAddr comparison failure";
  } else if (received.IsRequest() && SipTxnStrictUserCheckPort(block, received, network) != kSipOk) {
    failure = "Port Comparison Failure for UE behind NAT";
  }
  if (failure == nullptr) return kSipOk;
  TXN_LOG_ID(block.usTxnCxtId, Error, kLogStrictUserCheck, "%s", failure);
  return kSipFailure;
}

}  // namespace

uint32_t SipTxnGetTopViaBranch(const SipMsg& msg, std::string_view& branch) {
  if (TopVia(msg) == nullptr) return kTxnHeaderMissing;
  branch = TopVia(msg)->strBranch;
  return kSipOk;
}

uint32_t SipTxnGetTxnType(const SipMsg& msg, Source source, Type& type) {
  if (msg.IsRequest()) {
    type = source == Source::User ? ClientType(msg) : TypeOfPeersRequest(msg);
  } else if (msg.IsResponse() && source == Source::User) {
    type = msg.MethodType() == SipMethodType::Invite ? Type::InviteServer : Type::NonInviteServer;
  } else if (msg.IsResponse() && HasMagicCookie(msg)) {
    type = ClientType(msg);
  } else {
    TXN_LOG(kSipNoContext, Error, "Txn source = %u", Number(source));
    return kTxnWrongMessageKind;
  }
  return kSipOk;
}

uint32_t SipTxnGetEventID(const SipMsg& msg, Source source, Event& event) {
  Type type;
  TXN_TRY(kSipNoContext, SipTxnGetTxnType(msg, source, type));
  const int32_t status = msg.iStatusCode;
  if (msg.IsRequest()) {
    event = IsInviteServer(type) && msg.MethodType() == SipMethodType::Ack ? Event::Ack : Event::Request;
  } else if (!SipIsValidStatus(status)) {
    TXN_LOG(kSipNoContext, Error, "pSipMsg->iStatusCode = %d", status);
    return kTxnBadStatus;
  } else if (SipIsProvisional(status)) {
    event = Event::Provisional;
  } else if (msg.MethodType() == SipMethodType::Invite) {
    event = SipIsSuccess(status) ? Event::Success : Event::Failure;
  } else {
    event = Event::Final;
  }
  return kSipOk;
}

uint32_t SipTxnMatchSipMsg(Block& block, const SipMsg& received) {
  if (block.enTransType == Type::InviteClient) return kSipOk;
  if (block.enTransType == Type::NonInviteClient) return MatchMethod(block, received);
  return IsInviteServer(block.enTransType) ? SipTxnCompareSentBy(received, *block.pstReqMsg)
                                           : MatchNonInviteServer(block, received);
}

uint32_t SipTxnMatchSentBy(Block& block, const SipMsg& received) {
  if (!IsServer(block.enTransType)) return kTxnWrongMessageKind;
  const auto* server = std::get_if<NonInviteServerPart>(&block.part);
  const SipHostPort* heldSentBy = server != nullptr ? server->pstTxnSendByHost.get() : nullptr;
  if (heldSentBy != nullptr) {
    return TopVia(received) != nullptr ? CompareHostPort(TopVia(received)->stSentBy, *heldSentBy) : kTxnHeaderMissing;
  }
  return block.pstReqMsg ? SipTxnCompareSentBy(received, *block.pstReqMsg) : kTxnWrongMessageKind;
}

uint32_t SipTxnFirstMatching(uint16_t txnCxtId, const SipMsg& received, std::span<const uint32_t> txnObjIds,
                             Matcher match, Block*& out) {
  out = nullptr;
  uint32_t result = kTxnNotFound;
  for (const uint32_t txnObjId : txnObjIds) {
    Block* candidate = FindBlock(txnCxtId, txnObjId);
    if (candidate == nullptr) return kTxnNoBlock;
    result = match(*candidate, received);
    if (result != kSipOk) continue;
    out = candidate;
    break;
  }
  return result;
}

uint32_t SipTxnGetTxnBlkFrmListFor2543(uint16_t txnCxtId, const SipMsg& received, std::span<const uint32_t> txnObjIds,
                                       Block*& out) {
  return SipTxnFirstMatching(txnCxtId, received, txnObjIds, Match2543, out);
}

const SipMethod* MethodOf(Block& block) {
  const auto* server = std::get_if<NonInviteServerPart>(&block.part);
  if (server != nullptr && server->pstTxnSipMethod) return server->pstTxnSipMethod.get();
  return block.pstReqMsg ? block.pstReqMsg->pSipMethod : nullptr;
}

bool PassesStrictUserCheck(const Block& block, const SipMsg& received, const TptNwInfo& network) {
  if (SipSoftConfigValue(SIP_SOFT_CONFIG_STRICT_USER_CHECK) == 0) return true;
  const uint32_t result = SipTxnStrictUserCheck(block, received, network);
  if (result != kSipOk) TXN_LOG_ID(block.usTxnCxtId, Error, kLogStrictUserCheck, "enRetVal = %u", result);
  return result == kSipOk;
}

}  // namespace txn
