// The record of one INVITE session, and the pool that holds them. A session is linked to one connection record, by
// which the application knows it, and to one dialog.
//
// The application may answer, release, delete and create sessions inside any indication. Change the session before
// the call, and afterwards go on only if a ua::Watch says that it is still there.
#pragma once

#include <optional>

#include "base/pool.h"
#include "base/porting.h"
#include "ua/core/context.h"
#include "ua/core/ids.h"
#include "ua/core/sdu.h"
#include "ua/core/watch.h"
#include "ua/dialog/types.h"
#include "ua/session/feature_blocks.h"
#include "ua/session/types.h"

// The defaults are those of a free block.
struct SipUaSsmData {
  // These three outlast a reset.
  uint16_t usUaCxtId = kSipUaNoCxtId;
  uint32_t ulIndex = kSipNullU32;
  uint32_t ulGeneration = 0;

  bool bIsUsed = false;
  bool bReleaseCalled = false;      // The application has released the session, or been told that it is over.
  bool bReportReleaseResp = false;  // It waits for a release confirmation.
  bool bIs200OKMsg = false;         // The kept text is a 2xx, not an ACK.
  bool bIsCloned = false;           // One of several forks.
  bool bIsPeer3261 = false;         // A 1xx has had a To tag.
  bool bIsSessionConnected = false;
  bool bIsInvFrmApp = false;  // The current INVITE is ours.
  bool bIsPrevInvFrmApp = false;
  bool bSessionTimerEnabled = false;
  bool b100RelEnabled = true;
  bool bIsEarlyStateBackedUp = false;
  bool bEarlyUpdateIgnored = false;  // By the session timer, which will ignore the response too.

  ua::ssm::State enState = ua::ssm::State::Idle;
  // Why the stack sent a BYE of its own; the release reports it also when it comes with the BYE's answer.
  ua::ssm::Cause enEndCause = ua::ssm::Cause::None;
  SipSpConId ulSpConnId = SipSpConId::None;
  uint32_t ulDialogCbIndex = kSipNullU32;
  uint32_t ulInviteCseqNo = kSipNullU32;
  uint32_t ulInviteRecvdTxn = kSipNullU32;
  SipRefStringPtr hdlAsd;

  // Our 2xx until it is acknowledged, or our ACK while the 2xx may be repeated, as they were sent.
  SipRefStringPtr hdlEncoded200OrAckOKMsg;
  std::optional<TptNwInfo> pst200OKOrAckNetworkInfo;
  uint32_t ul200OkRetransValue = 0;
  MsgRef pstLast1xxUnreliableSent;  // Repeated to keep the early dialog alive.

  // Held back until the peer's ACK.
  ua::OwnedSdu pstByeCache;
  uint32_t ulByeCacheTxn = kSipNullU32;
  ua::OwnedSdu pstCachedReInvite;
  uint32_t ulReInviteCacheTxn = kSipNullU32;
  // Held back until the application answers.
  ua::OwnedSdu pstCachedCancel;

  // Absent until the extension is first used, which is not the same as reset.
  std::optional<SipUaSsm1xxRelInfo> pst1xxRelInfo;
  std::optional<SipUaSsmUpdateInfo> pstUpdateInfo;
  std::optional<SipUaSsmSessionTimerInfo> pstSessionTimerInfo;

  int32_t iUserOpaqueData = 0;
  uint32_t ulExtraCfgIdx = kSipNullU32;
  // A bit for each timer group in which a timer of the session may be running: set when one starts, cleared when
  // it is stopped or its expiry is handled. A stop in a group without it has nothing to stop.
  uint32_t ulTimerGroupsInUse = 0;

  SipUaObj& Ua() const { return SIP_UA_OBJ_LIST[usUaCxtId]; }
  ua::DialogUser User() const { return {ua::DialogUserType::Session, ulIndex}; }
  SipSuConId SuConId() const;
  SipUaConnIds ConnIds() const { return {ulSpConnId, SuConId()}; }
  bool HasKeptText() const { return hdlEncoded200OrAckOKMsg && pst200OKOrAckNetworkInfo; }
  // The call record that goes with a message: its own, or else the session's.
  SipRefString* AsdFor(const SipSdu& sdu) const { return sdu.hdlAsd != nullptr ? sdu.hdlAsd : hdlAsd.get(); }
};

namespace ua::ssm {

// A session has one slot in each, so two timers of one group never run together.
enum class TimerGroup : uint32_t { Primary, Secondary, Third, Fourth, StateTransition, Sixth, SmoothIntercheck };
constexpr uint32_t kTimerGroupCount = static_cast<uint32_t>(TimerGroup::SmoothIntercheck) + 1;

}  // namespace ua::ssm

struct SipUaSsmCxt {
  uint32_t ulNumOfUaSsnCb = 0;
  SipPool<SipUaSsmData> stSessions;
  SipTimerGroup ahdlTimerGrp[ua::ssm::kTimerGroupCount] = {};
  uint32_t ulNumOfExtraCfg = 0;  // The size of SipUaObj::astExtraCfg, once that is allocated.

  SipTimerGroup& Group(ua::ssm::TimerGroup group) { return ahdlTimerGrp[static_cast<uint32_t>(group)]; }
};

// Null for an index that names no session in use.
SipUaSsmData* SipUaSsmFindSession(const SipUaObj& ua, uint32_t index);

// Takes a block and a connection record and links them. The session shares the call record of `sdu`.
uint32_t SipUaSsmCreateSession(SipUaObj& ua, const TptNwInfo* network, bool fromApplication, const SipSdu& sdu,
                               SipUaSsmData*& out);
// A further session of the same call, in its first state and without a dialog.
uint32_t SipUaSsmCloneCb(SipUaSsmData& source, bool serverSide, const SipSdu& sdu, SipUaSsmData*& out);

// Drops what the block holds and gives it the values of a free one. The pool is not told.
void SipUaSsmInitSessionCb(SipUaSsmData& session);
// Ends a session without signalling or indication, and frees it with its connection record. A free block is left
// alone. The second form detaches it from its dialog first, whose pending requests are answered unless `silent`.
void SipUaSsmDestroySsm(SipUaSsmData& session);
void SipUaSsmDestroySsmDisassociate(SipUaSsmData& session, bool silent = false);

// Every state change: it stops and starts the states' timers and drops what the old state kept.
void SipUaSsmSetState(SipUaSsmData& session, ua::ssm::State state);

// Tell the backup that the session has changed; the second only when early dialogs are backed up.
void SipUaSsmNotifyBackup(const SipUaSsmData& session);
void SipUaSsmNotifyEarlyBackup(const SipUaSsmData& session);
