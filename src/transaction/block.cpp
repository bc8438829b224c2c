#include "transaction/block.h"

#include <algorithm>

#include "message/model/keywords.h"
#include "platform/util/decimal.h"
#include "platform/util/result.h"
#include "transaction/context.h"
#include "transaction/log.h"
#include "transaction/machine.h"
#include "transaction/machines/invite_client.h"
#include "transaction/matching.h"
#include "transaction/timers.h"

namespace txn {
namespace {

constexpr uint32_t kLogFileId = 119;

uint64_t lastGeneration = 0;

// A quarter of the table is kept for the TU's own requests, so that no flood of requests can take a line off its
// server or stop a call; a table of fewer than four keeps nothing back. Either side still meets a full table at its own
// limit: the TU at the whole table, peers at three quarters of it. A block that only lingers counts against the whole
// table alone, or one peer's answered calls would fill the peers' share while nothing in it still works.
constexpr uint32_t kPartsPerUserShare = 4;

bool PeersMayTakeOne(const Context& context) {
  const uint32_t working = context.ulMaxObjs - context.stBlocks.FreeCount() - context.ulLingering;
  return working < context.ulMaxObjs - context.ulMaxObjs / kPartsPerUserShare;
}

bool Lingers(const Block& block) {
  if (!IsServer(block.enTransType)) return false;
  switch (block.iCurrState) {
    case State::Accepted:
    case State::Confirmed: return true;
    case State::Completed: return !IsInviteServer(block.enTransType);
    default: return false;
  }
}

// Ending a lingering transaction early risks that a late repeat of its request is taken for a new one (RFC 3261
// section 17.2.2, RFC 6026 section 7.1), so only a request that would otherwise be refused for room does it. The end
// is the one that its timer would have brought. An INVITE's transaction that has sent its 2xx gives way only to
// `mayEndAnAcceptedInvite`, as a repeat that it misses would be a new call.
void EndLongestLingering(Context& context, bool mayEndAnAcceptedInvite) {
  if (context.stBlocks.FreeCount() != 0 || context.ulLingering == 0) return;
  Block* longest = context.stBlocks.At(context.ulOldestLingerer);
  if (longest == nullptr || (longest->iCurrState == State::Accepted && !mayEndAnAcceptedInvite)) return;
  TXN_LOG(longest->usTxnCxtId, Info, "ulTxnObjId = %u, enTxnType = %u", longest->ulTxnObjId,
          Number(longest->enTransType));
  SipTxnDestroyTxnBlock(*longest);
}

Block* TakeBlock(Context& context, Source source, Claim claim, uint32_t& txnObjId) {
  const bool mayUseKeptShare = source == Source::User || claim == Claim::KeptShare;
  if (!mayUseKeptShare && !PeersMayTakeOne(context)) return nullptr;
  if (mayUseKeptShare || claim == Claim::PeersShareOrLingerer) EndLongestLingering(context, mayUseKeptShare);
  return context.stBlocks.Take(txnObjId);
}

SipHmTable* TableOf(const Block& block) { return ContextOf(block).apstTables[Number(block.enTransType)]; }

// A server's branch is the peer's, and another peer may send the same one (RFC 3261 section 17.2.3), so servers list
// every block under their key. Our own branches are unique.
bool IsListed(Type type) { return IsServer(type); }

uint32_t EnterByBranch(Block& block, const SipMsg& request) {
  std::string_view branch;
  if (SipTxnGetTopViaBranch(request, branch) != kSipOk || branch.empty()) return kTxnNotFound;
  const uint32_t result = IsListed(block.enTransType)
                              ? SipHmInsertMultiHashData(TableOf(block), branch, block.ulTxnObjId, block.pstKeyNode)
                              : SipHmInsert(TableOf(block), branch, block.ulTxnObjId, block.pstKeyNode);
  if (result == kSipOk) return kSipOk;
  // The table's copy of the branch is the block's only one.
  if (result == kSipNoMemory) return kTxnBranchCopyFailed;
  Count(block, Counter::InsertRefused);
  return kTxnInsertFailed;
}

uint32_t EnterByCallId(Block& block, const SipMsg& request) {
  if (request.pCallID == nullptr) return kTxnHeaderMissing;
  const uint32_t result =
      SipHmInsertMultiHashData(TableOf(block), request.pCallID->strCallId, block.ulTxnObjId, block.pstKeyNode);
  return result == kSipOk ? kSipOk : kTxnInsertFailed;
}

// The blocks under a branch or a Call-ID.
std::span<const uint32_t> ListedUnder(const SipHmTable* table, std::string_view key) {
  std::span<const uint32_t> ids;
  SipHmGetMultiHashData(table, key, ids);
  return ids;
}

void RemoveFromList(SipHmTable* table, SipHmNode*& node, uint32_t txnObjId) {
  SipHmNode& listed = *std::exchange(node, nullptr);
  const auto ids = SipHmGetNodeItems(listed);
  const auto own = std::find(ids.begin(), ids.end(), txnObjId);
  if (own != ids.end()) SipHmDeleteNodeItem(*table, listed, static_cast<uint32_t>(own - ids.begin()));
}

// What a merged copy of a request shares with it: Call-ID, From tag and CSeq. None for a request inside a dialog, and
// for one without a From tag, whose copies cannot be told.
bool HasRequestKey(const SipMsg& request) {
  return request.pCallID != nullptr && request.pFrom != nullptr && request.pTo != nullptr && request.pCseq != nullptr &&
         !request.pFrom->strTag.Empty() && request.pTo->strTag.Empty();
}

// Without a place there, the server takes no part in finding merged requests, and does all else. The block is already
// under its branch, so running out of memory here must not end its making half done.
void EnterByRequest(Block& block, const SipMsg& request) {
  if (!IsServer(block.enTransType) || !HasRequestKey(request)) return;
  const SipMethod& method = request.pCseq->method;
  char digits[kMostDecimalDigits];
  const std::string_view sequence(digits, PutDecimalDigits(digits, request.pCseq->iSequence));
  const std::string_view parts[] = {request.pCallID->strCallId,
                                    "\n",
                                    request.pFrom->strTag,
                                    "\n",
                                    sequence,
                                    " ",
                                    SipTokenText(method.iMethodType, method.pstrMethodType)};
  if (SipHmInsertMultiHashDataOfParts(ContextOf(block).pstServersByRequest, parts, block.ulTxnObjId,
                                      block.pstRequestNode) != kSipOk) {
    TXN_LOG(block.usTxnCxtId, Error, "ulTxnObjId = %u", block.ulTxnObjId);
  }
}

void SipTxnRemoveTransElementFromHash(Block& block) {
  if (block.pstRequestNode != nullptr) {
    RemoveFromList(ContextOf(block).pstServersByRequest, block.pstRequestNode, block.ulTxnObjId);
  }
  if (IsListed(block.enTransType)) return RemoveFromList(TableOf(block), block.pstKeyNode, block.ulTxnObjId);
  SipString key{};
  SipHmGetKeyFromNode(std::exchange(block.pstKeyNode, nullptr), key);
  SipHmDelete(TableOf(block), key);
}

// The id of a neighbour in the list of lingering blocks, or the context's end of the list where there is none.
uint32_t& LinkTo(Context& context, uint32_t neighbour, uint32_t Block::*link, uint32_t& end) {
  return neighbour != kSipNullU32 ? context.stBlocks.At(neighbour)->*link : end;
}

void StartLingering(Context& context, Block& block) {
  block.bLingers = true;
  block.ulOlderLingerer = context.ulYoungestLingerer;
  block.ulYoungerLingerer = kSipNullU32;
  LinkTo(context, block.ulOlderLingerer, &Block::ulYoungerLingerer, context.ulOldestLingerer) = block.ulTxnObjId;
  context.ulYoungestLingerer = block.ulTxnObjId;
  ++context.ulLingering;
}

void StopLingering(Context& context, Block& block) {
  LinkTo(context, block.ulOlderLingerer, &Block::ulYoungerLingerer, context.ulOldestLingerer) = block.ulYoungerLingerer;
  LinkTo(context, block.ulYoungerLingerer, &Block::ulOlderLingerer, context.ulYoungestLingerer) = block.ulOlderLingerer;
  block.bLingers = false;
  block.ulOlderLingerer = block.ulYoungerLingerer = kSipNullU32;
  --context.ulLingering;
}

// Gives the block back to the pool, and its contents to the caller.
Block SipTxnFreeTransaction(Block& block) {
  Context& context = ContextOf(block);
  if (block.bLingers) StopLingering(context, block);
  context.stBlocks.Free(block.ulTxnObjId);
  return std::exchange(block, Block{});
}

void SipTxnInitTransaction(Block& block) {
  block.ulGeneration = ++lastGeneration;
  block.ulCurrTimerVal = ContextOf(block).stTimes.ulSipTxnT1val;
  switch (block.enTransType) {
    case Type::InviteClient: block.part.emplace<InviteClientPart>(); break;
    case Type::NonInviteClient: block.part.emplace<NonInviteClientPart>(); break;
    case Type::InviteServer:
    case Type::InviteServer2543: block.part.emplace<InviteServerPart>(); break;
    case Type::NonInviteServer:
    case Type::NonInviteServer2543: block.part.emplace<NonInviteServerPart>(); break;
  }
  SetState(block, State::Idle);
}

}  // namespace

void FreeOwned(SipString*& text) { SipSmFreeString(&gSipSystemMemCp, text); }
void FreeOwned(SipSdu*& sdu) { SipDsmFreeSdu(&gSipSystemMemCp, sdu); }

void FreeOwned(SipMethod*& method) {
  SipDsmFreeMethod(&gSipSystemMemCp, *method);
  SipMmDelete(&gSipSystemMemCp, method);
}

void FreeOwned(SipHostPort*& hostPort) {
  SipDsmFreeHostPortContent(&gSipSystemMemCp, *hostPort);
  SipMmDelete(&gSipSystemMemCp, hostPort);
}

Watch::Watch(const Block& block)
    : txnCxtId_(block.usTxnCxtId), txnObjId_(block.ulTxnObjId), generation_(block.ulGeneration) {}

Block* Watch::Get() const {
  Block* block = FindBlock(txnCxtId_, txnObjId_);
  return block != nullptr && block->InUse() && block->ulGeneration == generation_ ? block : nullptr;
}

void Watch::Destroy() const {
  if (Block* block = Get()) SipTxnDestroyTxnBlock(*block);
}

uint32_t SipTxnCreateTxnBlk(uint16_t txnCxtId, const TptNwInfo& network, SipMsg& request, Source source,
                            SipRefString* asd, Block*& out, Claim claim) {
  out = nullptr;
  Type type;
  TXN_TRY(txnCxtId, SipTxnGetTxnType(request, source, type));
  uint32_t txnObjId = kSipNullU32;
  Context& context = *FindContext(txnCxtId);
  Block* block = TakeBlock(context, source, claim, txnObjId);
  if (block == nullptr) {
    TXN_LOG(txnCxtId, Exhausted, "ulRetVal%u", kTxnPoolEmpty);
    SipLmRaisePoolAlarm(SipComponent::Transaction, SipControlBlockKind::Transaction);
    return kTxnPoolEmpty;
  }
  block->usTxnCxtId = txnCxtId;
  block->ulTxnObjId = txnObjId;
  block->enTransType = type;
  if (const uint32_t result = IsRfc2543(type) ? EnterByCallId(*block, request) : EnterByBranch(*block, request)) {
    TXN_LOG_ID(txnCxtId, Error, kSipLogHashAddFailed, "Txn type %u, enRetVal = %u", Number(type), result);
    SipTxnFreeTransaction(*block);
    return result;
  }
  EnterByRequest(*block, request);
  if (const auto notify = Hooks().fnTxnNotify) {
    const SipTxnCreation creation = {source == Source::User, &request, network.stSrcAddr, network.stDstAddr, asd};
    notify(txnCxtId, txnObjId, &creation, block->iUserOpaqueData);
  }
  SipTxnInitTransaction(*block);
  block->pstReqMsg = SipDsmShareMsg(&request);
  block->hdlAsd = SipSmShareRefString(asd);
  block->stNwInfo = network;
  if (source == Source::Peer) SipDsmSwapNwInfo(network, block->stNwInfo);
  out = block;
  return kSipOk;
}

void SipTxnDestroyTxnBlock(Block& block) {
  if (!block.InUse()) {
    TXN_LOG_ID(block.usTxnCxtId, Info, kLogNoBlock);
    return;
  }
  StopAllTimers(block);
  SipTxnRemoveTransElementFromHash(block);
  // The block is free before anybody hears of its end, so nothing can end it twice.
  Block ended = SipTxnFreeTransaction(block);
  if (ended.enTransType == Type::InviteClient) SipTxnTerminateCancelAndSendResp(ended.InviteClient(), kSipStatusOk);
  if (const auto notify = Hooks().fnTxnNotify)
    notify(ended.usTxnCxtId, ended.ulTxnObjId, nullptr, ended.iUserOpaqueData);
}

void NoteLingering(Block& block) {
  const bool lingers = Lingers(block);
  if (lingers == block.bLingers) return;
  lingers ? StartLingering(ContextOf(block), block) : StopLingering(ContextOf(block), block);
}

uint32_t SipTxnGetTxnBlkByTxnType(uint16_t txnCxtId, Type type, const SipMsg& msg, Block*& out, Matcher match) {
  out = nullptr;
  const SipHmTable* table = FindContext(txnCxtId)->apstTables[Number(type)];
  if (IsRfc2543(type)) {
    if (msg.pCallID == nullptr) return kTxnHeaderMissing;
    return SipTxnGetTxnBlkFrmListFor2543(txnCxtId, msg, ListedUnder(table, msg.pCallID->strCallId), out);
  }
  std::string_view branch;
  TXN_TRY(txnCxtId, SipTxnGetTopViaBranch(msg, branch));
  if (IsListed(type)) return SipTxnFirstMatching(txnCxtId, msg, ListedUnder(table, branch), match, out);
  uintptr_t txnObjId = 0;
  if (SipHmSearch(table, branch, txnObjId) != kSipOk) return kTxnNotFound;
  out = FindBlock(txnCxtId, static_cast<uint32_t>(txnObjId));
  return out != nullptr ? kSipOk : kTxnNoBlock;
}

bool IsMergedRequest(const Block& block) {
  if (block.pstRequestNode == nullptr) return false;
  const auto ids = SipHmGetNodeItems(*block.pstRequestNode);
  if (ids.size() < 2) return false;
  TXN_LOG(block.usTxnCxtId, Info, "ulTxnObjId = %u, ulFirstObjId = %u", block.ulTxnObjId, ids.front());
  return true;
}

uint32_t RememberResponseTag(Block& block, const SipMsg& response) {
  Owned<SipString>& tag = block.Server().strRspTag;
  if (tag || response.pTo == nullptr || response.pTo->strTag.Empty()) return kSipOk;
  TXN_TRY_AS(block.usTxnCxtId, kTxnCopyFailed, SipSmCloneString(&gSipSystemMemCp, response.pTo->strTag, tag.out()));
  return kSipOk;
}

uint32_t ApplyResponseTag(Block& block, SipMsg& response) {
  const Owned<SipString>& tag = block.Server().strRspTag;
  if (!tag || response.pTo == nullptr || !response.pTo->strTag.Empty()) return kSipOk;
  TXN_TRY_AS(block.usTxnCxtId, kTxnCopyFailed, SipSmCopyString(response.pMemCp, *tag, response.pTo->strTag));
  return kSipOk;
}

}  // namespace txn
