#include "ua/session/control_block.h"

#include "base/backup.h"
#include "base/soft_config.h"
#include "ua/core/connections.h"
#include "ua/core/interfaces.h"
#include "ua/dialog/backup.h"
#include "ua/dialog/user.h"
#include "ua/session/extensions.h"
#include "ua/session/log.h"
#include "ua/session/timers.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kHelpersFileId;

void AskForUserData(SipUaSsmData& session, const SipUaSsnCreationInfo& creation) {
  const SipUaObj& ua = session.Ua();
  const SipUaCbUserData data = SipUaReportCbAlloc(ua, SipUaCbKind::Session, session.ulIndex, &creation);
  session.iUserOpaqueData = data.iUserOpaqueData;
  if (data.ulExtraCfgIdx < ua.astExtraCfg.size() && ua.astExtraCfg[data.ulExtraCfgIdx].bIsUsed) {
    session.ulExtraCfgIdx = data.ulExtraCfgIdx;
  } else if (data.ulExtraCfgIdx != kSipNullU32) {
    UA_LOG_WARNING(ua, "ulExtraCfgIdx = %u", data.ulExtraCfgIdx);
  }
}

SipUaSsmData* SipUaSsmAllocateCb(SipUaObj& ua, const SipUaSsnCreationInfo& creation) {
  uint32_t index = kSipNullU32;
  SipUaSsmData* session = ua.pstSsmCxt->stSessions.Take(index);
  if (session == nullptr) {
    SipLmRaisePoolAlarm(SipComponent::UserAgent, SipControlBlockKind::Session);
    UA_LOG(ua, Exhausted, kSipLogCalleeFailed, "enRetVal=%u", ua::kNoFreeBlock);
    return nullptr;
  }
  session->bIsUsed = true;
  session->bSessionTimerEnabled = SipSoftConfigValue(SIP_SOFT_CONFIG_SSN_OPTION_FLAG) != 0;
  session->hdlAsd = SipSmShareRefString(creation.hdlAsd);
  AskForUserData(*session, creation);
  return session;
}

void SipUaSsmFreeSessionCb(SipUaSsmData& session) {
  const int32_t userOpaqueData = session.iUserOpaqueData;
  session.Ua().pstSsmCxt->stSessions.Free(session.ulIndex);
  SipUaSsmInitSessionCb(session);
  SipUaReportCbFree(session.Ua(), SipUaCbKind::Session, session.ulIndex, userOpaqueData);
}

uint32_t CloneExtensions(bool serverSide, const SipUaSsmData& source, SipUaSsmData& clone) {
  if (source.pst1xxRelInfo) UA_TRY(source, SipUaSsm1xxRelCloneCb(serverSide, source, clone));
  if (source.pstUpdateInfo) UA_TRY(source, SipUaSsmUpdateCloneInfo(serverSide, source, clone));
  if (source.pstSessionTimerInfo) UA_TRY(source, SipUaSsmSessionTimerCloneInfo(serverSide, source, clone));
  return kOk;
}

}  // namespace

SipSuConId SipUaSsmData::SuConId() const { return SipUaSpConnTableGetSuConIdFrmSpConId(Ua(), ulSpConnId); }

SipUaSsmData* SipUaSsmFindSession(const SipUaObj& ua, uint32_t index) {
  // A restored block is in use before its pool has been rebuilt.
  SipUaSsmData* session = ua.pstSsmCxt != nullptr ? ua.pstSsmCxt->stSessions.At(index) : nullptr;
  return session != nullptr && session->bIsUsed ? session : nullptr;
}

uint32_t SipUaSsmCreateSession(SipUaObj& ua, const TptNwInfo* network, bool fromApplication, const SipSdu& sdu,
                               SipUaSsmData*& out) {
  out = nullptr;
  SipSpConId id = SipSpConId::None;
  SipUaSpConnRec* record = nullptr;
  const uint32_t result = SipUaAllocSpConnTableRec(ua, id, record);
  UA_REFUSE_IF(ua, result != kOk, kNoConnectionRecord, "RetVal = %u, ulTblAIndex = %u", result, Number(id));

  out = SipUaSsmAllocateCb(ua, {fromApplication, sdu.pstSipMsg, network, sdu.hdlAsd});
  if (out == nullptr) {
    SipUaFreeSpConnTableRec(ua, id);
    return ua::kNoFreeBlock;
  }
  record->bCbType = SipUaCbType::Session;
  record->ulSuConnId = SipSuConId::None;
  record->ulCbObjIdx = out->ulIndex;
  out->ulSpConnId = id;
  return kOk;
}

uint32_t SipUaSsmCloneCb(SipUaSsmData& source, bool serverSide, const SipSdu& sdu, SipUaSsmData*& out) {
  SipUaObj& ua = source.Ua();
  UA_TRY_AS(ua, ua::kNoFreeBlock, SipUaSsmCreateSession(ua, nullptr, serverSide, sdu, out));
  SipUaSsmData& clone = *out;
  SipUaSsmSetState(clone, serverSide ? State::InviteRecvd : State::InviteSent);
  clone.bSessionTimerEnabled = source.bSessionTimerEnabled;
  clone.b100RelEnabled = source.b100RelEnabled;
  clone.bIsCloned = source.bIsCloned = true;
  clone.hdlAsd = SipSmShareRefString(source.AsdFor(sdu));
  SipUaFindSpConnRec(ua, clone.ulSpConnId)->ulSuConnId = source.SuConId();
  if (source.bIsSessionConnected || ua::BacksUpEarlyDialogs()) SipUaSsmNotifyBackup(source);

  const uint32_t result = CloneExtensions(serverSide, source, clone);
  if (result != kOk) SipUaSsmDestroySsm(*std::exchange(out, nullptr));
  return result;
}

void SipUaSsmInitSessionCb(SipUaSsmData& session) {
  SipUaSsmData fresh;
  fresh.usUaCxtId = session.usUaCxtId;
  fresh.ulIndex = session.ulIndex;
  fresh.ulGeneration = session.ulGeneration + 1;
  session = std::move(fresh);
}

void SipUaSsmDestroySsm(SipUaSsmData& session) {
  if (!session.bIsUsed) return;
  SipUaSsmSetState(session, State::Idle);
  SipUaSsmStopAllTimers(session);
  SipUaFreeSpConnTableRec(session.Ua(), session.ulSpConnId);
  SipUaSsmFreeSessionCb(session);
}

void SipUaSsmDestroySsmDisassociate(SipUaSsmData& session, bool silent) {
  if (!session.bIsUsed) return;
  const ua::Watch alive(session);
  // Forgotten first, so that what the dialog reports while it ends no longer reaches the session.
  const uint32_t dialog = std::exchange(session.ulDialogCbIndex, kSipNullU32);
  if (dialog != kSipNullU32) SipUaDlgUDlgDissociate(session.Ua(), session.User(), dialog, silent);
  if (alive) SipUaSsmDestroySsm(session);
}

void SipUaSsmNotifyBackup(const SipUaSsmData& session) {
  SipBackupDataChangeNotify(SipBackupModule::Session, session.usUaCxtId, session.ulIndex);
}

void SipUaSsmNotifyEarlyBackup(const SipUaSsmData& session) {
  if (ua::BacksUpEarlyDialogs()) SipUaSsmNotifyBackup(session);
}
