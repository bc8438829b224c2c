// The record of one transaction: its creation, its place in the tables and its end.
#pragma once

#include <cstdint>
#include <variant>

#include "base/hash_table.h"
#include "message/model/sdu.h"
#include "transaction/user_interface.h"

namespace txn {

// An RFC 2543 peer is one whose branch lacks the magic cookie.
enum class Type : uint32_t {
  InviteClient,
  NonInviteClient,
  InviteServer,
  NonInviteServer,
  InviteServer2543,
  NonInviteServer2543
};
constexpr uint32_t kTypeCount = 6;

constexpr bool IsInviteServer(Type type) { return type == Type::InviteServer || type == Type::InviteServer2543; }
constexpr bool IsServer(Type type) { return type >= Type::InviteServer; }
constexpr bool IsRfc2543(Type type) { return type >= Type::InviteServer2543; }

enum class Source : uint32_t { User, Peer };

// Each machine has some of these, and numbers them its own way for logs and traces (machine.h).
enum class State : uint8_t {
  Idle,
  Calling,
  Trying,
  Proceeding,
  Completed,
  Confirmed,
  Terminated,
  WaitForTxnAck,
  Accepted
};

// What the block's last send was, which decides what its report leads to.
enum class SendKind : uint32_t {
  None = 0,
  Invite = 1,
  NonInviteRequest = 2,
  OwnTrying = 3,
  InviteProvisional = 4,
  InviteFailure = 5,
  InviteSuccess = 6,
  Ack = 7,
  NonInviteProvisional = 8,
  NonInviteFinal = 9,
};

enum class CancelProgress : uint8_t { None, Waiting, PassedOn };

struct Block;

// Names a transaction across a call out of the layer, in which it may end and its block be used again.
class Watch {
 public:
  Watch() = default;
  explicit Watch(const Block& block);

  // Null once the transaction has ended.
  Block* Get() const;
  explicit operator bool() const { return Get() != nullptr; }
  // Ends the transaction, if it still runs.
  void Destroy() const;

 private:
  uint16_t txnCxtId_ = 0;
  uint32_t txnObjId_ = kSipNullU32;
  uint64_t generation_ = 0;
};

// What a block owns on the heap.
void FreeOwned(SipString*& text);
void FreeOwned(SipSdu*& sdu);
void FreeOwned(SipMethod*& method);
void FreeOwned(SipHostPort*& hostPort);
template <typename T>
using Owned = SipHandle<T, static_cast<void (*)(T*&)>(FreeOwned)>;

struct InviteClientPart {
  CancelProgress enSendCanceltoTpt = CancelProgress::None;  // A CANCEL waits for the first provisional response.
  Watch stCancelTxn;
  Owned<SipSdu> pstCancelSdu;
};

struct NonInviteClientPart {};

struct ServerPart {
  uint32_t ulTuWaitRspRsltId = kSipNullU32;
  uint32_t ulFlag = 0;         // Of the TU's last response.
  Owned<SipString> strRspTag;  // The To tag of the responses.
};

struct InviteServerPart : ServerPart {
  CancelProgress enSendCanceltoTu = CancelProgress::None;  // A CANCEL waits until the TU has taken the INVITE.
  Owned<SipSdu> pstSipSdu;
  TptNwInfo stCancelTptNwInfo = {};  // As received.
};

struct NonInviteServerPart : ServerPart {
  // After the final response these two stand in for the request.
  Owned<SipMethod> pstTxnSipMethod;
  Owned<SipHostPort> pstTxnSendByHost;
  uint32_t ulRetransmissions = 0;  // Of the request, while it is unanswered.
};

struct Block {
  uint16_t usTxnCxtId = 0;
  uint32_t ulTxnObjId = kSipNullU32;
  uint64_t ulGeneration = 0;  // Differs for every transaction; 0 while the block is free.
  Type enTransType = Type::InviteClient;
  State iCurrState = State::Idle;
  bool bTerminatedByTu = false;  // Nothing more of it reaches the TU.
  bool bWantsSendReport = false;
  uint16_t usTuCxtId = kSipTxnNoTuCxtId;
  uint32_t ulTuObjId = kSipTxnNoTuObjId;
  uint32_t ulTimeStamp = kSipNullU32;  // Of the last send; a report with another one is stale.
  SendKind enCallBackType = SendKind::None;
  SipRefStringPtr hdlLastEncMsg;  // Comes with the send's report, so it is empty for a moment after each new message.
  TptNwInfo stNwInfo = kTptEmptyNwInfo;  // The source is our side.
  MsgRef pstReqMsg;
  // Its key's node in its type's table (the branch, or an RFC 2543 peer's Call-ID), which holds the key's copy.
  SipHmNode* pstKeyNode = nullptr;
  SipHmNode* pstRequestNode = nullptr;  // A server's place among the requests of its context, when it has one.
  SipRefStringPtr hdlAsd;
  uint32_t ulCurrTimerVal = 0;  // The retransmission interval.
  int32_t iUserOpaqueData = 0;
  // Its neighbours in the context's list of lingering blocks, in the order they began to linger.
  bool bLingers = false;
  uint32_t ulOlderLingerer = kSipNullU32;
  uint32_t ulYoungerLingerer = kSipNullU32;
  std::variant<InviteClientPart, NonInviteClientPart, InviteServerPart, NonInviteServerPart> part;

  bool InUse() const { return ulGeneration != 0; }
  bool IsUdp() const { return stNwInfo.stDstAddr.enProtocol == SipTransportType::Udp; }
  bool HasOwner() const { return usTuCxtId != kSipTxnNoTuCxtId || ulTuObjId != kSipTxnNoTuObjId; }
  bool IsOwnedBy(uint16_t tuCxtId, uint32_t tuObjId) const { return usTuCxtId == tuCxtId && ulTuObjId == tuObjId; }
  void SetOwner(uint16_t tuCxtId, uint32_t tuObjId) {
    usTuCxtId = tuCxtId;
    ulTuObjId = tuObjId;
  }
  void ClearOwner() { SetOwner(kSipTxnNoTuCxtId, kSipTxnNoTuObjId); }

  // A server transaction that has yet to send its final response.
  bool AwaitsFinalResponse() const {
    return IsServer(enTransType) &&
           (iCurrState == State::Trying || iCurrState == State::Proceeding || iCurrState == State::WaitForTxnAck);
  }

  // The caller knows the type.
  InviteClientPart& InviteClient() { return std::get<InviteClientPart>(part); }
  InviteServerPart& InviteServer() { return std::get<InviteServerPart>(part); }
  NonInviteServerPart& NonInviteServer() { return std::get<NonInviteServerPart>(part); }
  ServerPart& Server() {
    return IsInviteServer(enTransType) ? static_cast<ServerPart&>(InviteServer()) : NonInviteServer();
  }

  // `preferred`, or else the block's own. The reference outlives the transaction.
  SipRefStringPtr AsdOr(SipRefString* preferred) const {
    return SipSmShareRefString(preferred != nullptr ? preferred : hdlAsd.get());
  }
};

// What a peer's request may claim of the table.
enum class Claim {
  PeersShare,  // What the transactions that still work leave of the peers' share.
  // The same, and a table full of lingering blocks gives way to it, but for an INVITE's that has sent its 2xx: a BYE of
  // a dialog that the TU holds, whose refusal would leave its call up at our end for good, as the caller has already
  // ended it (RFC 3261 section 15.1.1).
  PeersShareOrLingerer,
  KeptShare,  // The whole table, lingering blocks giving way too.
};

// Makes the transaction for a request, in state Idle and with `network` as the caller saw it. kTxnPoolEmpty when the
// table is full, which for a peer's request it is once the transactions that still work fill all but the share that is
// kept for the TU, unless it may claim the kept share. A request of the TU, or one that may claim a lingerer's place,
// finds no table full while a block lingers: the one that has lingered longest ends.
uint32_t SipTxnCreateTxnBlk(uint16_t txnCxtId, const TptNwInfo& network, SipMsg& request, Source source,
                            SipRefString* asd, Block*& out, Claim claim = Claim::PeersShare);
// A CANCEL that still waits on the transaction is told to its TU as done.
void SipTxnDestroyTxnBlock(Block& block);

// Keeps the context's count of lingering blocks up to date after the block's state changed. A block lingers when it is
// a server transaction that has done its work and stays only to absorb repeats of its request (RFC 3261 section 17.2,
// RFC 6026 section 7.1).
void NoteLingering(Block& block);

// Whether a received message belongs to a block that it found by its key; kSipOk when it does.
using Matcher = uint32_t (*)(Block& block, const SipMsg& received);
uint32_t SipTxnMatchSipMsg(Block& block, const SipMsg& received);

// The transaction of that type that the message belongs to: a server by its branch and `match`, a client by its branch
// alone, an RFC 2543 peer's by the rules of RFC 2543.
uint32_t SipTxnGetTxnBlkByTxnType(uint16_t txnCxtId, Type type, const SipMsg& msg, Block*& out,
                                  Matcher match = SipTxnMatchSipMsg);

// RFC 3261 section 8.2.2.2: a request without a To tag whose Call-ID, From tag and CSeq are those of another server
// transaction's request, which it did not match. It reached us by another way, and gets 482.
bool IsMergedRequest(const Block& block);

// Keeps the response's To tag, unless the block has one.
uint32_t RememberResponseTag(Block& block, const SipMsg& response);
// Gives the block's tag to a response without one.
uint32_t ApplyResponseTag(Block& block, SipMsg& response);

}  // namespace txn
