// The dialog manager's records: one for each dialog (RFC 3261, section 12) and one for each transaction in a dialog.
//
// The dialogs of one Call-ID hang on a spiral chain, whose head is in the Call-ID table. The forks of a dialog, its
// clones, hang on its clone chain, and only the head of such a family is on the spiral chain.
#pragma once

#include <vector>

#include "base/fixed_buffer.h"
#include "base/pool.h"
#include "base/porting.h"
#include "message/model/message.h"
#include "ua/core/context.h"
#include "ua/core/ids.h"
#include "ua/core/sdu.h"
#include "ua/core/watch.h"
#include "ua/dialog/types.h"

namespace ua {

// What a client transaction waits for.
enum class PendingTxn : uint32_t { Nothing, FirstTarget, RetryTarget, Cancelled };

// Which backup record of a dialog is due.
enum class BackupState : uint32_t { Full = 0, Deleted = 1, Changed = 2, Nothing = kSipNullU32 };

}  // namespace ua

struct SipUaDlgTxnInfo {
  bool bIsUsed = false;
  uint32_t ulGeneration = 0;
  uint32_t ulCurrIdx = kSipNullU32;  // The record's own index: the SP transaction id.
  ua::TxnType enTxntype = ua::TxnType::Server;
  uint32_t ulDlgObjId = kSipNullU32;
  ua::DialogUserType enOrignator = ua::DialogUserType::None;
  uint32_t ulDlgUserObjId = kSipNullU32;
  uint32_t ulPrevIdx = kSipNullU32;
  uint32_t ulNextIdx = kSipNullU32;
  MsgRef pSipMsg;  // The request; never empty in a dialog's list.
  uint32_t ulSuTxnId = kSipNullU32;
  uint32_t ulFlags = 0;  // The user's kDlgUFlag* bits.
  uint32_t ulWaitResultId = kSipNullU32;
  SipUaTxnId stTxnId;
  // The index under which the transaction layer knows it: the record's own, or that of the record it was cloned from.
  uint32_t ulUaObjId = kSipNullU32;
  bool bDelete = false;  // End the transaction as soon as its error response has left.
  int32_t iUserOpaqueData = 0;

  struct {
    ua::RetryOption enRetryOption = ua::RetryOption::Allowed;
    ua::PendingTxn enPendingTxn = ua::PendingTxn::Nothing;
    ua::DialogEvent enDlgEventBeforeDnsQuery = ua::DialogEvent::None;
    ua::OwnedSdu pstWrapper;  // The request, while it waits for its target.
    uint32_t ulHllmTupleMgrId = kSipNullU32;
  } stClientInfo;
  ua::OwnedSdu pstRetryRspSdu;  // The 408 or 503 that the user gets if the retry fails.

  SipMethodType Method() const { return pSipMsg->MethodType(); }
  bool IsClient() const { return enTxntype == ua::TxnType::Client; }
  ua::DialogUser User() const { return {enOrignator, ulDlgUserObjId}; }
};

// A request of an early dialog that has been dealt with.
struct SipUaDlgTxnBackupEntry {
  SipString strBranch;
  SipCSeq stCSeq;
};
SIP_LIST(SipUaDlgTxnBackupList, SipUaDlgTxnBackupEntry, iNoOfEntries, ppEntry);

// What the next backup record of an early dialog must say about its transactions.
struct SipUaDlgExtendInfo {
  bool bInviteRecorded;
  bool bRequestsRecorded;
  bool bInviteReleased;
  uint32_t ulTxnInfoIdx;  // The INVITE's record.
  SipUaDlgTxnBackupList stRequests;
};

struct SipUaDlgCb {
  bool bIsUsed = false;
  uint32_t ulGeneration = 0;
  uint16_t usUaCxtId = kSipUaNoCxtId;
  uint32_t ulDlgCBIndex = kSipNullU32;

  ua::DialogState enDlgState = ua::DialogState::Idle;
  uint32_t ulLocalCSeq = 0;
  uint32_t ulInitLocalCSeq = 0;
  uint32_t ulRemoteCSeq = kSipCSeqNotSet;
  ua::CallerType enCallerType = ua::CallerType::Local;
  ua::DialogCreator enCreator = ua::DialogCreator::Invite;

  uint32_t ulSsnCBIndex = kSipNullU32;
  uint32_t ulNumOfSubId = 0;
  uint32_t* aulSubsIdList = nullptr;  // The dialog's slice of the context's array.

  uint32_t ulFwdSpiralIndex = kSipNullU32;
  uint32_t ulBwdSpiralIndex = kSipNullU32;
  uint32_t ulFwdCloneIndex = kSipNullU32;
  uint32_t ulBwdCloneIndex = kSipNullU32;

  // Shared with the clones and never compacted, so nothing that a peer can repeat goes into it.
  SipBufMemPtr pstBufSame;
  SipString stCallId{};
  SipNameAddr stLocal{};  // A tag is empty until it is known.
  SipString* pstrSameDlgCreateReqBranchId = nullptr;

  // The dialog's own. It is compacted before an event, so keep no pointer into it across one.
  SipBufMemPtr pstBufClone;
  SipNameAddr stRemote{};
  SipRouteList stRouteSet{};
  SipContact stLocalTarget{};
  SipContact stRemoteTarget{};
  SipString* pstrDlgCreateReqBranchId = nullptr;
  SipString* pstrSpclInviteBranchId = nullptr;  // Of our latest INVITE.
  SipUaDlgExtendInfo* pstDlgExtendInfo = nullptr;

  TptNwInfo stNwInfo = kTptEmptyNwInfo;  // For sending: the source is ours.
  uint32_t ulHllmTupleMgrId = 0;
  uint32_t ulHllmTimestamp = kSipNullU32;  // Of the target query whose result is awaited.
  SipUaDlgTxnInfo* pstTxnInfoList = nullptr;
  SipRefStringPtr hdlAsd;
  int32_t iUserOpaqueData = 0;

  ua::BackupState enBackupState = ua::BackupState::Full;
  uint32_t ulBackupMask = kSipNullU32;

  bool bCloningAllowed = false;
  bool bDnsPending = false;
  bool bLocalTargetChanged = false;
  bool bRemoteTargetChanged = false;
  bool bOwnRecordRoute = false;     // Our creating request carried Record-Route.
  bool bAppSuppliedBranch = false;  // Later branches are derived from the application's first.
  bool bKeepCSeqOnRetry = false;
  bool bDeleting = false;           // Its transactions are being ended; a user that hears of it cannot delete it again.
  bool bOwnByeSent = false;         // A BYE of ours went out: the peer's that crosses it is answered 200.
  bool bCloneTimerRunning = false;  // Set when the clone timer starts, cleared when it stops or expires.

  SipUaObj& Ua() const { return SIP_UA_OBJ_LIST[usUaCxtId]; }
  std::string_view LocalTag() const { return stLocal.strTag; }
  std::string_view RemoteTag() const { return stRemote.strTag; }
  std::span<uint32_t> Subscriptions() const { return {aulSubsIdList, ulNumOfSubId}; }
  bool HasSession() const { return ulSsnCBIndex != kSipNullU32; }
  bool HasClones() const { return ulFwdCloneIndex != kSipNullU32 || ulBwdCloneIndex != kSipNullU32; }
  bool IsTrying() const {
    return enDlgState == ua::DialogState::ClientTrying || enDlgState == ua::DialogState::ServerTrying;
  }
  bool IsEarly() const {
    return enDlgState == ua::DialogState::ClientEarly || enDlgState == ua::DialogState::ServerEarly;
  }
  bool IsActive() const { return enDlgState == ua::DialogState::Active; }
};

struct SipUaDlmCxt {
  SipPool<SipUaDlgCb> stDialogs;
  SipPool<SipUaDlgTxnInfo> stTransactions;
  uint32_t* pulSubsIds = nullptr;
  SipTimerGroup hdlTimerGrp = nullptr;  // One clone timer for each dialog.
  uint32_t ulNextStamp = 0;
  SipFixedBufferPtr hdlBackupBuffer;
};

// Null for an index that names no record in use.
SipUaDlgCb* SipUaDlmFindDlgCb(const SipUaObj& ua, uint32_t index);
SipUaDlgTxnInfo* SipUaDlmFindDlgTxnInfo(const SipUaObj& ua, uint32_t index);
// The request of a transaction, or null.
SipMsg* SipUaDlmGetDlgTxnInfoMsg(const SipUaObj& ua, uint32_t index);

// The dialog's first transaction of the method, or null.
SipUaDlgTxnInfo* SipUaDlmFindTxnInfoByMethod(const SipUaDlgCb& dialog, SipMethodType method);
SipUaDlgTxnInfo* SipUaDlmFindTxnInfoByMethodAndType(const SipUaDlgCb& dialog, SipMethodType method, ua::TxnType type);
// The same by indexes, with ua::kDlmInvalidRecord when there is none.
uint32_t SipUaDlmGetTxnInfoIdxByMethod(const SipUaObj& ua, uint32_t dialog, SipMethodType method, uint32_t& index);
uint32_t SipUaDlmGetTxnInfoIdxByMethodAndType(const SipUaObj& ua, uint32_t dialog, SipMethodType method,
                                              ua::TxnType type, uint32_t& index);
// The dialog's transaction with either id; an id of kSipNullU32 matches nothing.
uint32_t SipUaDlmTxnInfoCheck(const SipUaObj& ua, uint32_t dialog, uint32_t spTxnId, uint32_t suTxnId,
                              SipUaDlgTxnInfo*& out);
uint32_t SipUaDlmSetDlgTxnInfoDelFlag(const SipUaObj& ua, uint32_t dialog, uint32_t spTxnId, uint32_t suTxnId, bool on);

// For a walk whose steps may free records or call a user: the members now, each to be checked before its turn.
std::vector<ua::Watch<SipUaDlgTxnInfo>> SipUaDlmTransactionsOf(const SipUaDlgCb& dialog);
std::vector<ua::Watch<SipUaDlgCb>> SipUaDlmFamilyOf(SipUaDlgCb& dialog);

// A new stamp for a target query or a send without a transaction; never kSipNullU32.
uint32_t SipUaDlmGetHllmTimestamp(SipUaObj& ua);

// -1 for a context without the pool.
int32_t SipUaDlmGetNumOfAllocDlgCb(uint16_t context);
int32_t SipUaDlmGetNumOfFreeDlgCb(uint16_t context);
int32_t SipUaDlmGetNumOfAllocDlgTxnInfo(uint16_t context);
int32_t SipUaDlmGetNumOfFreeDlgTxnInfo(uint16_t context);
