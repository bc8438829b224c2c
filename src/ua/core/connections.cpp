/*
 * Looks after the two tables that the modules of a context share: a pool of connection records,
 * and a hash table from Call-ID to dialog. Set-up takes two calls in a fixed order. The mandatory
 * configuration creates the record that holds both and sets the pool's size, then the Allocate
 * phase creates the pool and the hash table. A SipSpConId is an index into the pool and leads
 * straight to its record, while the way back from a SipSuConId is a scan. Functions that take a
 * context number check that its tables exist; those that take the object rely on it.
 */
#include "ua/core/connections.h"

#include <algorithm>

#include "base/soft_config.h"
#include "ua/core/log.h"
#include "ua/core/result.h"
#include "ua/core/static_record.h"
#include "ua/dialog/chains.h"

namespace {

constexpr uint32_t kLogFileId = 167;

// The const of the object does not reach what pstUtilCxt points to, so lookups on a const context
// still hand out records that can be written.
SipPool<SipUaSpConnRec>& Records(const SipUaObj& ua) { return ua.pstUtilCxt->stSpConnPool; }

// Null for a context that has none.
const SipUaUtilCxt* TablesOf(uint32_t context) {
  // The order of the tests matters: Records() goes through pstUtilCxt, so that pointer has to be
  // tested before the pool's list.
  const SipUaObj* ua = SipUaFindObj(context);
  return ua != nullptr && ua->pstUtilCxt != nullptr && Records(*ua).List() != nullptr ? ua->pstUtilCxt : nullptr;
}

// Given to the pool as its test for a slot in use, so the answer comes from bIsUsed in the record
// itself. It gets a context number because a plain function pointer carries no object.
bool SipUaSpConnTableIsRecUsed(uint32_t context, uint32_t index) {
  return SipUaFindSpConnRec(SIP_UA_OBJ_LIST[context], SipSpConId{index}) != nullptr;
}

uint32_t SipUaInitSpConnTable(SipUaObj& ua) {
  UA_TRY_AS(ua, kSipNoMemory, Records(ua).Create(ua.pstUtilCxt->ulNumOfSpConnRec, SipUaSpConnTableIsRecUsed));
  return kOk;
}

uint32_t SipUaInitDlgTable(SipUaObj& ua) {
  UA_TRY_AS(ua, kSipNoMemory,
            SipHmCreateTable(&gSipSysStaticMemCp, &gSipSystemMemCp, ua.stDlmMandCfg.ulDlmNumOfUaDlgCb,
                             ua.pstUtilCxt->hdlDlgTable));
  return kOk;
}

template <typename Predicate>
SipSpConId FindFirst(const SipUaObj& ua, Predicate matches) {
  // Walks all slots, free ones included. Without the bIsUsed test a search for SipSuConId::None
  // would stop at the first cleared record, which holds just that value.
  for (uint32_t index = 0; index < Records(ua).Count(); ++index) {
    const SipUaSpConnRec& record = *Records(ua).At(index);
    if (record.bIsUsed && matches(record)) return SipSpConId{index};
  }
  return SipSpConId::None;
}

}  // namespace

uint32_t SipUaUtilCxtMandConfig(SipUaObj& ua, const SipUaCxtMandCfg& config) {
  const uint32_t dialogs = ua.stDlmMandCfg.ulDlmNumOfUaDlgCb;
  const uint32_t transactions = ua.stDlmMandCfg.ulDlmNumOfUaDlgTxnInfoCb;
  // The smaller count catches a zero and the larger one an excess, so two tests cover both values.
  // Counts of 10 and 0 are refused, as are 16,777,216 and 10. Both must already stand in
  // stDlmMandCfg.
  UA_REFUSE_IF(ua, std::min(dialogs, transactions) == 0 || std::max(dialogs, transactions) > kSipUaMaxBlocks,
               ua::kUtilBadArgument, "DlmNumOfUaDlgCb = %u,DlmNumOfUaDlgTxnInfoCb = %u", dialogs, transactions);
  ua.pstUtilCxt = ua::NewStaticRecord<SipUaUtilCxt>();
  if (ua.pstUtilCxt == nullptr) return kSipNoMemory;
  // Each session, subscription and Dim block can hold a connection of its own: 100, 50 and 20 of
  // them make 170 records.
  ua.pstUtilCxt->ulNumOfSpConnRec = config.ulNumOfUaSsnCb + config.ulNumOfUaSubCb + config.ulDimNumOfUaDimCb;
  return kOk;
}

uint32_t SipUaUtilCxtInit(SipUaObj& ua, SipUaInitPhase phase) {
  if (phase != SipUaInitPhase::Allocate) return kOk;
  SIP_TRY(SipUaInitSpConnTable(ua));
  return SipUaInitDlgTable(ua);
}

void SipUaUtilCxtDeInit(SipUaObj& ua, SipUaDeInitPhase phase) {
  if (phase != SipUaDeInitPhase::Memory) return;
  // Both tables are reached through pstUtilCxt, so the record that holds them goes last.
  Records(ua).Destroy();
  SipHmDestroyTable(ua.pstUtilCxt->hdlDlgTable);
  ua::DeleteStaticRecord(ua.pstUtilCxt);
}

// On success the record is marked in use, but its type and ids are still empty. Until the caller
// sets ulSuConnId, a search for the real id does not find it.
uint32_t SipUaAllocSpConnTableRec(SipUaObj& ua, SipSpConId& id, SipUaSpConnRec*& record) {
  uint32_t index = kSipNullU32;
  record = Records(ua).Take(index);
  id = SipSpConId{index};
  if (record == nullptr) {
    SipLmRaisePoolAlarm(SipComponent::UserAgent, SipControlBlockKind::SessionTable);
    UA_LOG(ua, Exhausted, kSipLogNoMemory);
    return ua::kNoFreeConnection;
  }
  *record = {.bIsUsed = true};
  return kOk;
}

void SipUaFreeSpConnTableRec(SipUaObj& ua, SipSpConId id) {
  SipUaSpConnRec* record = SipUaSpConnTableGetRec(ua, id);
  // The test of bIsUsed keeps a second call for the same id from giving the slot back to the pool
  // twice. In the log, a null pointer means an id outside the table, any other a record already
  // free.
  if (record == nullptr || !record->bIsUsed) {
    UA_LOG_ERROR(ua, "ulSpConID = %u, TempSsnTableRec = %p", Number(id), ua::Ptr(record));
    return;
  }
  *record = {};
  Records(ua).Free(Number(id));
}

void SipUaSpConnTableResetRec(SipUaObj& ua, SipSpConId id) {
  if (SipUaSpConnRec* record = SipUaSpConnTableGetRec(ua, id)) *record = {};
}

SipUaSpConnRec* SipUaSpConnTableGetRec(const SipUaObj& ua, SipSpConId id) { return Records(ua).At(Number(id)); }

SipUaSpConnRec* SipUaFindSpConnRec(const SipUaObj& ua, SipSpConId id) {
  SipUaSpConnRec* record = SipUaSpConnTableGetRec(ua, id);
  return record != nullptr && record->bIsUsed ? record : nullptr;
}

SipSpConId SipUaSpConnTableGetSpConIdFrmSuConId(const SipUaObj& ua, SipSuConId id) {
  return FindFirst(ua, [&](const SipUaSpConnRec& record) { return record.ulSuConnId == id; });
}

SipSpConId SipUaSpConnTableGetSpConIdFrmSuConId(const SipUaObj& ua, SipSuConId id, SipUaCbType type) {
  return FindFirst(ua, [&](const SipUaSpConnRec& record) { return record.ulSuConnId == id && record.bCbType == type; });
}

SipSuConId SipUaSpConnTableGetSuConIdFrmSpConId(const SipUaObj& ua, SipSpConId id) {
  const SipUaSpConnRec* record = SipUaSpConnTableGetRec(ua, id);
  // No test of bIsUsed is needed, since a cleared record holds None anyway.
  return record != nullptr ? record->ulSuConnId : SipSuConId::None;
}

int32_t SipUaGetNumOfUsedSpConnRec(uint16_t context) {
  const SipUaUtilCxt* tables = TablesOf(context);
  // A negative result keeps a missing table apart from a table with no record in use, which gives
  // 0.
  return tables != nullptr ? static_cast<int32_t>(tables->stSpConnPool.UsedCount()) : -1;
}

int32_t SipUaGetNumOfFreeSpConnRec(uint16_t context) {
  const SipUaUtilCxt* tables = TablesOf(context);
  return tables != nullptr ? static_cast<int32_t>(tables->stSpConnPool.FreeCount()) : -1;
}

const SipUaSpConnRec* SipUaDumpSpConTableRecord(uint16_t context, SipSpConId id, uint32_t& size) {
  const SipUaUtilCxt* tables = TablesOf(context);
  UA_REFUSE_IF(context, tables == nullptr, nullptr, "usUaCxtId = %u, SIP_UA_OBJ_LIST = %p, pulCbSize = %p", context,
               ua::Ptr(SIP_UA_OBJ_LIST), ua::Ptr(&size));
  // Set before the lookup, so an id outside the table gives null together with a size. A slot that
  // is not in use is returned like any other.
  size = sizeof(SipUaSpConnRec);
  return tables->stSpConnPool.At(Number(id));
}

uint32_t SipUaAllocDlgTableRec(SipUaObj& ua, std::string_view callId, uint32_t dialog) {
  SipHmNode* node = nullptr;
  // The insert itself is the test for a known Call-ID. If dialog 3 holds the key and dialog 7
  // arrives with it, the entry keeps 3 and, with spirals on, 7 joins the chain of 3.
  if (SipHmInsertEx(ua.pstUtilCxt->hdlDlgTable, callId, dialog, node) == kOk) return kOk;
  UA_REFUSE_IF(ua, SipSoftConfigValue(SIP_SOFT_CONFIG_DLG_SPIRAL) == 0, ua::kCallIdInUse);
  uint32_t first = kSipNullU32;
  UA_TRY(ua, SipUaFindDlgTableRec(ua, callId, first));
  // Both control blocks are dereferenced at once, so the new dialog's block must be in place
  // before this function is called.
  SipUaDlmAddDlgToSpiralChain(*SipUaDlmFindDlgCb(ua, first), *SipUaDlmFindDlgCb(ua, dialog));
  return kOk;
}

uint32_t SipUaUpdateDlgTableRec(SipUaObj& ua, std::string_view callId, uint32_t dialog) {
  UA_TRY_AS(ua, ua::kTableUpdateFailed, SipHmUpdate(ua.pstUtilCxt->hdlDlgTable, callId, dialog));
  return kOk;
}

uint32_t SipUaFindDlgTableRec(const SipUaObj& ua, std::string_view callId, uint32_t& dialog) {
  uintptr_t value = 0;
  const bool found = SipHmSearch(ua.pstUtilCxt->hdlDlgTable, callId, value) == kOk;
  // The values stored here are 32-bit dialog indexes, so narrowing the table's pointer-sized value
  // loses nothing.
  dialog = found ? static_cast<uint32_t>(value) : kSipNullU32;
  return found ? kOk : ua::kUnknownCallId;
}

// Takes out the whole entry. Dialogs chained behind the first have no entry of their own, so to
// keep them reachable by Call-ID, point the entry at one of them with SipUaUpdateDlgTableRec
// instead.
void SipUaFreeDlgTableRec(SipUaObj& ua, std::string_view callId) { SipHmDelete(ua.pstUtilCxt->hdlDlgTable, callId); }

bool SipUaIsCallIDUsed(uint16_t context, const SipString* callId) {
  // TablesOf() also vets the context number, which is used below as a plain index into
  // SIP_UA_OBJ_LIST.
  UA_REFUSE_IF(context, callId == nullptr || TablesOf(context) == nullptr, false, "pstCallID = %p, usUaCxtId = %u",
               ua::Ptr(callId), context);
  uint32_t dialog = kSipNullU32;
  return SipUaFindDlgTableRec(SIP_UA_OBJ_LIST[context], *callId, dialog) == kOk;
}

uint32_t SipUaAllocDlgTableRecEx(SipUaObj& ua, std::string_view callId, uint32_t dialog) {
  // The caller sees kCallIdInUse for every failure; the table's own result goes to the log alone.
  const uint32_t result = SipHmInsertMultiHashData(ua.pstUtilCxt->hdlDlgTable, callId, dialog);
  UA_REFUSE_IF(ua, result != kOk, ua::kCallIdInUse, "Return Val=%u", result);
  return kOk;
}

uint32_t SipUaFindDlgTableRecEx(const SipUaObj& ua, std::string_view callId, std::span<const uint32_t>& dialogs) {
  return SipHmGetMultiHashData(ua.pstUtilCxt->hdlDlgTable, callId, dialogs) == kOk ? kOk : ua::kUnknownCallId;
}

void SipUaFreeDlgTableRecEx(SipUaObj& ua, std::string_view callId, uint32_t dialog) {
  std::span<const uint32_t> dialogs;
  SipUaFindDlgTableRecEx(ua, callId, dialogs);
  // The table deletes by position within the key's list, not by value. With dialogs 4, 9 and 12
  // under the Call-ID, freeing 9 passes position 1.
  const auto position = std::ranges::find(dialogs, dialog) - dialogs.begin();
  SipHmDeleteMultiHashData(ua.pstUtilCxt->hdlDlgTable, callId, static_cast<uint32_t>(position));
}
