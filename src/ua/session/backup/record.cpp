#include "ua/session/backup/record.h"

#include "base/soft_config.h"
#include "ua/core/interfaces.h"
#include "ua/core/log.h"
#include "ua/dialog/backup.h"
#include "ua/session/backup/extension_items.h"
#include "ua/session/backup/restart.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = 152;

// What the registry is told; nothing is allocated or copied by it.
constexpr uint32_t kReportedBlockSize = 88;

struct Flag {
  bool SipUaSsmData::*pbField;
  bool bRestored = false;
};

// The bits of the record's flag word, from the lowest.
constexpr Flag kFlags[] = {
    {&SipUaSsmData::bIsUsed},
    {&SipUaSsmData::bReleaseCalled},
    {&SipUaSsmData::bReportReleaseResp},
    {&SipUaSsmData::bIs200OKMsg},
    {&SipUaSsmData::bIsCloned, true},
    {&SipUaSsmData::bIsPeer3261, true},
    {&SipUaSsmData::bIsSessionConnected},
    {&SipUaSsmData::bIsInvFrmApp},
    {&SipUaSsmData::bIsPrevInvFrmApp},
    {&SipUaSsmData::bSessionTimerEnabled},
    {&SipUaSsmData::b100RelEnabled},
    {&SipUaSsmData::bIsEarlyStateBackedUp},
    {&SipUaSsmData::bEarlyUpdateIgnored},
};

uint32_t FlagWord(const SipUaSsmData& session) {
  uint32_t word = 0;
  for (uint32_t bit = 0; bit < std::size(kFlags); ++bit) word |= uint32_t{session.*kFlags[bit].pbField} << bit;
  return word;
}

void RestoreFlags(SipUaSsmData& session, uint32_t word) {
  for (uint32_t bit = 0; bit < std::size(kFlags); ++bit) {
    if (kFlags[bit].bRestored) session.*kFlags[bit].pbField = (word >> bit & 1) != 0;
  }
}

bool IsTrying(State state) { return IsAnyOf(state, State::InviteSent, State::InviteRecvd); }

SipUaSsmData* BlockAt(uint16_t context, uint32_t index) {
  const SipUaObj* ua = SipUaFindObj(context);
  SipUaSsmData* block = ua != nullptr && ua->pstSsmCxt != nullptr ? ua->pstSsmCxt->stSessions.At(index) : nullptr;
  if (block == nullptr) UA_LOG_ERROR(context, "RetVal = %u,pstBackupDataHandle = %p", kFailed, ua::Ptr(block));
  return block;
}

State RecordedState(const SipUaSsmData& session) {
  if (session.enState >= State::Connected && session.bIsSessionConnected) return State::Connected;
  return SipUaSsmIsEarlyStateBackedUp(session.enState) ? session.enState : State::Idle;
}

void WriteEarlyItems(SipUaSsmData& session, ua::BackupWriter& out) {
  SipUaSsm1xxRelGetInfo(session, out);
  session.bIsEarlyStateBackedUp = true;
  ua::WriteItem(out, Item::Invite, [&] {
    out.Put(session.ulInviteCseqNo);
    out.Put(FlagWord(session));
  });
  if (IsTrying(session.enState) || SipSoftConfigIsOn(SIP_SOFT_CONFIG_EARLY_DLG_BACKUP)) {
    ua::WriteItem(out, Item::InviteTransaction, [&] { out.Put(session.ulInviteRecvdTxn); });
  }
}

void SipUaSsmSerData(SipUaSsmData& session, ua::BackupWriter& out) {
  const State state = RecordedState(session);
  out.Put(state);
  if (state == State::Idle) return;
  if (SipUaSpConnTableGetRec(session.Ua(), session.ulSpConnId) == nullptr) out.Fail();
  out.Put(session.ulSpConnId);
  out.Put(session.ulDialogCbIndex);
  out.Put(session.ulExtraCfgIdx);
  out.Put(session.SuConId());
  SipUaSsmUpdateGetInfo(session, out);
  SipUaSsmSessionTimerGetInfo(session, out);
  if (state != State::Connected) WriteEarlyItems(session, out);
  out.Put(ua::kBackupEndItem);
}

void ReadItem(SipUaSsmData& session, Item item, ua::BackupReader& in) {
  switch (item) {
    case Item::Update: return SipUaSsmUpdateSetInfo(session, in);
    case Item::SessionTimer: return SipUaSsmSessionTimerSetInfo(session, in);
    case Item::Rel1xx: return SipUaSsm1xxRelSetInfo(session, in);
    case Item::Invite: session.ulInviteCseqNo = in.Get<uint32_t>(); return RestoreFlags(session, in.Get<uint32_t>());
    case Item::InviteTransaction: session.ulInviteRecvdTxn = in.Get<uint32_t>(); return;
    default: return;
  }
}

uint32_t SipUaSsmUnpackConnectedData(SipUaSsmData& session, State state, ua::BackupReader& in) {
  SipUaObj& ua = session.Ua();
  session.ulSpConnId = in.Get<SipSpConId>();
  session.ulDialogCbIndex = in.Get<uint32_t>();
  session.ulExtraCfgIdx = in.Get<uint32_t>();
  const auto suConId = in.Get<SipSuConId>();
  in.Require(ua::AreRestorable(ua, session.ulSpConnId, session.ulDialogCbIndex));
  ua::ReadItemsToEndMark(in, [&](uint32_t tag, ua::BackupReader& data) { ReadItem(session, Item{tag}, data); });
  if (!in.Ok()) {
    SipUaSsmInitSessionCb(session);
    return kFailed;
  }

  session.bIsUsed = true;
  session.enState = state;
  session.bIsSessionConnected = state == State::Connected;
  *SipUaSpConnTableGetRec(ua, session.ulSpConnId) = {true, SipUaCbType::Session, suConId, session.ulIndex};
  session.iUserOpaqueData = SipUaReportCbAlloc(ua, SipUaCbKind::Session, session.ulIndex).iUserOpaqueData;
  return kOk;
}

}  // namespace

bool SipUaSsmIsEarlyStateBackedUp(State state) {
  if (IsTrying(state)) return ua::BacksUpTryingDialogs();
  return IsAnyOf(state, State::ProvisionalRecvd, State::UserAckWaiting, State::ProvisionalSent,
                 State::PeerAckWaiting) &&
         ua::BacksUpEarlyDialogs();
}

void SipUaSsmBackupRegModule() {
  SipBackupRegModule(SipBackupModule::Session, kReportedBlockSize, SipUaSsmPackBackupData, SipUaSsmUnpackBackupData,
                     SipUaSsmBackupCheck);
}

void SipUaSsmBackupRegBlock(const SipUaObj& ua) {
  SipBackupRegBlock(SipBackupModule::Session, ua.usUaCxtId, ua.pstSsmCxt->ulNumOfUaSsnCb,
                    ua.pstSsmCxt->stSessions.List());
}

uint32_t SipUaSsmPackBackupData(uint16_t context, uint32_t index, std::span<uint8_t> record, uint32_t& length) {
  length = 0;
  UA_REFUSE_IF(context, record.empty(), kFailed,
               "usUaCxtId = %u, pucBackupBuf = %p, ulBackupBufLen = %zu, pulLengthCopied = %p, ulBlockId = %u", context,
               ua::Ptr(record.data()), record.size(), ua::Ptr(&length), index);
  SipUaSsmData* session = BlockAt(context, index);
  if (session == nullptr) return kFailed;
  return ua::WriteRecord(context, record, length, [&](ua::BackupWriter& out) { SipUaSsmSerData(*session, out); });
}

uint32_t SipUaSsmUnpackBackupData(uint16_t context, uint32_t index, std::span<const uint8_t> record) {
  SipUaSsmData* session = BlockAt(context, index);
  ua::BackupReader in(record);
  const auto state = in.Get<State>();
  if (session == nullptr || !in.Ok()) return kFailed;
  if (session->bIsUsed) {
    const SipSpConId spConId = session->ulSpConnId;
    SipUaSsmDestroySsm(*session);
    SipUaSpConnTableResetRec(session->Ua(), spConId);
  }
  if (state != State::Connected && !SipUaSsmIsEarlyStateBackedUp(state)) return kOk;
  return SipUaSsmUnpackConnectedData(*session, state, in);
}

uint32_t SipUaSsmBackupCheck(SipBackupModule module, uint16_t context, uint32_t mode) {
  const SipUaObj* ua = SipUaFindObj(context);
  UA_REFUSE_IF(context, module != SipBackupModule::Session || ua == nullptr || ua->pstSsmCxt == nullptr,
               kSipBadArgument);
  if (mode == kSipUaBackupRebuildPools) return ua::RebuildPools(*ua, ua->pstSsmCxt->stSessions.List());
  if (mode == kSipUaBackupCheckUsers) SipUaSsmStartSmoothIntercheckTimer(*ua, 0, ua::kFirstRestoreSliceMs);
  return kOk;
}
