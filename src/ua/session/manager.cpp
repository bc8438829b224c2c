#include "ua/session/manager.h"

#include "base/console.h"
#include "ua/core/connections.h"
#include "ua/core/static_record.h"
#include "ua/session/backup/record.h"
#include "ua/session/control_block.h"
#include "ua/session/dialog_entries.h"
#include "ua/session/log.h"
#include "ua/session/timers.h"

using namespace ua::ssm;

namespace {

constexpr uint32_t kLogFileId = kEntriesFileId;
constexpr int32_t kNoCount = -1;

uint32_t NoMemory(const SipUaObj& ua) {
  UA_LOG_NO_MEMORY(ua);
  return kSipNoMemory;
}

SipUaSsmCxt* FindContext(uint32_t context) {
  const SipUaObj* ua = SipUaFindObj(context);
  return ua != nullptr ? ua->pstSsmCxt : nullptr;
}

uint32_t SipUaSsmCxtMandConfig(SipUaObj& ua, const SipUaCxtMandCfg& config) {
  UA_REFUSE_IF(ua, config.ulNumOfUaSsnCb == 0 || config.ulNumOfUaSsnCb > kSipUaMaxBlocks, kBadArgument,
               "pstMandCfg:%p ,usUaCxtId :%u", ua::Ptr(&config), ua.usUaCxtId);
  if (ua.pstSsmCxt == nullptr) ua.pstSsmCxt = ua::NewStaticRecord<SipUaSsmCxt>();
  if (ua.pstSsmCxt == nullptr) return NoMemory(ua);
  ua.pstSsmCxt->ulNumOfUaSsnCb = config.ulNumOfUaSsnCb;
  return kOk;
}

uint32_t SipUaSsmGetCxtMandConfig(const SipUaObj& ua, SipUaCxtMandCfg& out) {
  if (ua.pstSsmCxt == nullptr) return kBadArgument;
  out.ulNumOfUaSsnCb = ua.pstSsmCxt->ulNumOfUaSsnCb;
  return kOk;
}

bool SipUaSsmIsSessionCbUsed(uint32_t context, uint32_t index) {
  const SipUaObj* ua = SipUaFindObj(context);
  return ua != nullptr && SipUaSsmFindSession(*ua, index) != nullptr;
}

uint32_t Allocate(SipUaObj& ua) {
  SipUaSsmCxt& context = *ua.pstSsmCxt;
  if (context.stSessions.Create(context.ulNumOfUaSsnCb, SipUaSsmIsSessionCbUsed) != kOk) return NoMemory(ua);
  if (context.ulNumOfExtraCfg == 0 || context.ulNumOfExtraCfg == kSipNullU32) return kOk;
  auto* table = SipMmNew<SipUaSsmExtraCfgEntry>(&gSipSysStaticMemCp, context.ulNumOfExtraCfg);
  if (table == nullptr) return NoMemory(ua);
  ua.astExtraCfg = {table, context.ulNumOfExtraCfg};
  return kOk;
}

void SipUaSsmInitAllSessionCb(SipUaObj& ua) {
  const SipPool<SipUaSsmData>& sessions = ua.pstSsmCxt->stSessions;
  for (uint32_t index = 0; index < sessions.Count(); ++index) {
    sessions.At(index)->usUaCxtId = ua.usUaCxtId;
    sessions.At(index)->ulIndex = index;
  }
}

uint32_t SipUaSsmCxtInit(SipUaObj& ua, SipUaInitPhase phase) {
  if (ua.pstSsmCxt == nullptr) return kOk;
  switch (phase) {
    case SipUaInitPhase::Allocate: return Allocate(ua);
    case SipUaInitPhase::Tables: SipUaSsmInitAllSessionCb(ua); return kOk;
    case SipUaInitPhase::Timers: return SipUaSsmInitTimerGrp(ua);
    case SipUaInitPhase::Backup:
      if (gSipUaFeatureFns.bBackup) SipUaSsmBackupRegBlock(ua);
      return kOk;
    default: return kOk;
  }
}

void FreeMemory(SipUaObj& ua) {
  SipUaSsmExtraCfgEntry* table = std::exchange(ua.astExtraCfg, {}).data();
  SipMmDelete(&gSipSysStaticMemCp, table);
  ua.pstSsmCxt->stSessions.Destroy();
  ua::DeleteStaticRecord(ua.pstSsmCxt);
}

void SipUaSsmCxtDeInit(SipUaObj& ua, SipUaDeInitPhase phase) {
  const SipPool<SipUaSsmData>& sessions = ua.pstSsmCxt->stSessions;
  switch (phase) {
    case SipUaDeInitPhase::LiveObjects:
      for (uint32_t index = 0; index < sessions.Count(); ++index) SipUaSsmDestroySsm(*sessions.At(index));
      break;
    case SipUaDeInitPhase::Timers: SipUaSsmFreeTimerGrp(ua); break;
    case SipUaDeInitPhase::Memory: FreeMemory(ua); break;
    default: break;
  }
}

const SipLstmListCp* Pool(const SipUaObj& ua) {
  return ua.pstSsmCxt != nullptr ? ua.pstSsmCxt->stSessions.List() : nullptr;
}

std::optional<SipUaCbSummary> Describe(const SipUaObj& ua, uint32_t index) {
  const SipUaSsmData* session = SipUaSsmFindSession(ua, index);
  if (session == nullptr) return std::nullopt;
  return SipUaCbSummary{.ulSpConId = session->ulSpConnId,
                        .ulDialogCbIndex = session->ulDialogCbIndex,
                        .ulState = Number(session->enState),
                        .bConnected = session->enState == State::Connected,
                        .hdlAsd = session->hdlAsd.get()};
}

void Release(SipUaObj& ua, uint32_t index) { SipUaSsmDestroySsmDisassociate(*SipUaSsmFindSession(ua, index)); }

void Print(const SipUaObj& ua, uint32_t index) {
  const SipUaSsmData& session = *SipUaSsmFindSession(ua, index);
  // What the block owns shows as 1 when it is there.
#define FIELD(name) \
  { #name, static_cast < uint32_t>(session.name) }
#define OWNED(name) \
  { #name, static_cast < bool>(session.name) }
  const std::pair<const char*, uint32_t> fields[] = {
      {"bInUse", session.bIsUsed},
      FIELD(bReleaseCalled),
      FIELD(bReportReleaseResp),
      FIELD(bIs200OKMsg),
      FIELD(bIsCloned),
      FIELD(bIsPeer3261),
      FIELD(bIsSessionConnected),
      FIELD(bIsInvFrmApp),
      FIELD(bIsPrevInvFrmApp),
      FIELD(bSessionTimerEnabled),
      FIELD(b100RelEnabled),
      FIELD(bIsEarlyStateBackedUp),
      FIELD(bEarlyUpdateIgnored),
      FIELD(enState),
      FIELD(ulSpConnId),
      FIELD(ulDialogCbIndex),
      FIELD(ulInviteCseqNo),
      OWNED(pst200OKOrAckNetworkInfo),
      OWNED(hdlEncoded200OrAckOKMsg),
      FIELD(ul200OkRetransValue),
      OWNED(pstLast1xxUnreliableSent),
      FIELD(ulInviteRecvdTxn),
      OWNED(pstByeCache),
      FIELD(ulByeCacheTxn),
      OWNED(pst1xxRelInfo),
      OWNED(pstUpdateInfo),
      OWNED(pstSessionTimerInfo),
      FIELD(iUserOpaqueData),
      OWNED(pstCachedCancel),
      OWNED(pstCachedReInvite),
      FIELD(ulReInviteCacheTxn),
      FIELD(ulExtraCfgIdx),
      OWNED(hdlAsd),
  };
#undef FIELD
#undef OWNED
  for (const auto& [name, value] : fields) SIP_CONSOLE_PRINT("%s: %u\r\n", name, value);
}

}  // namespace

void SipUaInstallSsmFeature() {
  gSipUaFeatureFns.stSsm = {.bEnabled = true,
                            .pfnCxtMandConfig = SipUaSsmCxtMandConfig,
                            .pfnGetCxtMandConfig = SipUaSsmGetCxtMandConfig,
                            .pfnCxtInit = SipUaSsmCxtInit,
                            .pfnBackupRegModule = SipUaSsmBackupRegModule,
                            .pfnCxtDeInit = SipUaSsmCxtDeInit,
                            .pfnPool = Pool,
                            .pfnDescribeCb = Describe,
                            .pfnReleaseCb = Release,
                            .pfnPrintCb = Print};
  gSipUaFeatureFns.stSsmUser = {.pfnNewDlgInd = SipUaDlmSsmNewDlgInd,
                                .pfnReq = SipUaDlmSsmReq,
                                .pfnRsp = SipUaDlmSsmRsp,
                                .pfnCloneInd = SipUaDlmSsmCloneInd,
                                .pfnSpiralInd = SipUaDlmSsmSpiralInd,
                                .pfnServerTimeout = SipUaDlmSsmServerTimeout,
                                .pfnNotifyReferId = nullptr};
  gSipUaFeatureFns.stSession = {.pfnRecvEnc200OkMsg = SipUaDlmSsmRecvEnc200OkMsg,
                                .pfnRecvEncAckMsg = SipUaDlmSsmRecvEncAckMsg,
                                .pfnSlStrSendSucc = nullptr,
                                .pfnRetransFailure = SipUaDlmSsmRetransFailure,
                                .pfnAckSendErr = SipUaDlmSsmAckSendErr,
                                .pfnTxnDropped = SipUaDlmSsmTxnDropped,
                                .pfnCloneForApplication = SipUaSsmCloneForApplication};
  gSipUaFeatureFns.b1xxRel = true;
  gSipUaFeatureFns.bUpdate = true;
  gSipUaFeatureFns.bSessionTimer = true;
}

uint32_t SipUaSsmCxtExtConfig(uint16_t context, SipUaSsmExtCfgType type, const uint32_t* value) {
  SipUaSsmCxt* record = FindContext(context);
  UA_REFUSE_IF(context, record == nullptr || type != SipUaSsmExtCfgType::ExtraCfgCount || value == nullptr,
               kBadArgument, "usUaCxtId = %u, ulUaSsmExtraCfgType= %u, pvUaSsmExtraCfg= %p, SIP_UA_CONTEXT_NUMBER= %u",
               context, Number(type), ua::Ptr(value), SIP_UA_CONTEXT_NUMBER);
  record->ulNumOfExtraCfg = *value;
  return kOk;
}

uint32_t SipUaSsmGetSpSuConId(const SipUaObj& ua, uint32_t index, SipUaConnIds& ids, SipRefString*& asd) {
  ids = {};
  asd = nullptr;
  const SipUaSsmData* session = SipUaSsmFindSession(ua, index);
  UA_REFUSE_IF(ua, session == nullptr, kInvalidSession, "CtxId = %u, ulCBIndex = %u", ua.usUaCxtId, index);
  const SipUaSpConnRec* record = SipUaSpConnTableGetRec(ua, session->ulSpConnId);
  UA_REFUSE_IF(ua, record == nullptr, kBadArgument, "pstTblARec = %p ", nullptr);
  ids = {session->ulSpConnId, record->ulSuConnId};
  asd = session->hdlAsd.get();
  return kOk;
}

uint32_t SipUaSsmGetSpConIdFrmSuConId(uint16_t context, SipSuConId suConId, SipSpConId& spConId) {
  spConId = SipSpConId::None;
  const SipUaObj* ua = SipUaFindConfiguredObj(context);
  UA_REFUSE_IF(context, ua == nullptr || ua->pstSsmCxt == nullptr, kBadArgument, "pulSpConId = %p, usUaCtxId = %u",
               ua::Ptr(&spConId), context);
  ua->pstSsmCxt->stSessions.ForEachUsed([&](uint32_t, const SipUaSsmData& session) {
    if (spConId == SipSpConId::None && session.SuConId() == suConId) spConId = session.ulSpConnId;
  });
  return spConId != SipSpConId::None ? kOk : kNoSuchSession;
}

int32_t SipUaSsmGetNumOfAllocSsnCb(uint16_t context) {
  const SipUaSsmCxt* record = FindContext(context);
  return record != nullptr ? static_cast<int32_t>(record->stSessions.UsedCount()) : kNoCount;
}

int32_t SipUaSsmGetNumOfFreeSsnCb(uint16_t context) {
  const SipUaSsmCxt* record = FindContext(context);
  return record != nullptr ? static_cast<int32_t>(record->stSessions.FreeCount()) : kNoCount;
}

int32_t SipUaSsmCountUsedSsnCb(uint16_t context) {
  const SipUaSsmCxt* record = FindContext(context);
  if (record == nullptr) return kNoCount;
  int32_t count = 0;
  for (uint32_t index = 0; index < record->stSessions.Count(); ++index) count += record->stSessions.At(index)->bIsUsed;
  return count;
}

int32_t SipUaSsmCountFreeSsnCb(uint16_t context) {
  const SipUaSsmCxt* record = FindContext(context);
  return record != nullptr ? static_cast<int32_t>(record->ulNumOfUaSsnCb) - SipUaSsmCountUsedSsnCb(context) : kNoCount;
}

const SipUaSsmData* SipUaSsmDumpSessionCb(uint16_t context, uint32_t index, uint32_t& size) {
  const SipUaSsmCxt* record = FindContext(context);
  const SipUaSsmData* session = record != nullptr ? record->stSessions.At(index) : nullptr;
  if (session == nullptr) UA_LOG_INFO(context, "ulCBIndex = %u", index);
  size = session != nullptr ? sizeof *session : 0;
  return session;
}
