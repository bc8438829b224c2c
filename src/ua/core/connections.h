// The two tables that all modules share: one record for each connection, and the first dialog of each Call-ID.
#pragma once

#include <span>
#include <string_view>

#include "base/hash_table.h"
#include "base/pool.h"
#include "ua/core/context.h"
#include "ua/core/ids.h"
#include "ua/core/life_cycle.h"

enum class SipUaCbType : uint8_t { None, Session, Subscription, Dim };

// Whoever allocates one fills in the last three fields.
struct SipUaSpConnRec {
  bool bIsUsed = false;
  SipUaCbType bCbType = SipUaCbType::None;
  SipSuConId ulSuConnId = SipSuConId::None;
  uint32_t ulCbObjIdx = kSipNullU32;  // The control block, in its own pool.
};

struct SipUaUtilCxt {
  uint32_t ulNumOfSpConnRec = 0;
  SipPool<SipUaSpConnRec> stSpConnPool;
  SipHmTable* hdlDlgTable = nullptr;
};

uint32_t SipUaUtilCxtMandConfig(SipUaObj& ua, const SipUaCxtMandCfg& config);
uint32_t SipUaUtilCxtInit(SipUaObj& ua, SipUaInitPhase phase);
void SipUaUtilCxtDeInit(SipUaObj& ua, SipUaDeInitPhase phase);

uint32_t SipUaAllocSpConnTableRec(SipUaObj& ua, SipSpConId& id, SipUaSpConnRec*& record);
// An id that names no record in use is only logged.
void SipUaFreeSpConnTableRec(SipUaObj& ua, SipSpConId id);
// Clears a record without telling the pool, which is rebuilt after a restore.
void SipUaSpConnTableResetRec(SipUaObj& ua, SipSpConId id);
// Null for an id outside the table; the second also for a record that is not in use.
SipUaSpConnRec* SipUaSpConnTableGetRec(const SipUaObj& ua, SipSpConId id);
SipUaSpConnRec* SipUaFindSpConnRec(const SipUaObj& ua, SipSpConId id);
// The first record in index order, or None; the second form leaves out records of other types.
SipSpConId SipUaSpConnTableGetSpConIdFrmSuConId(const SipUaObj& ua, SipSuConId id);
SipSpConId SipUaSpConnTableGetSpConIdFrmSuConId(const SipUaObj& ua, SipSuConId id, SipUaCbType type);
SipSuConId SipUaSpConnTableGetSuConIdFrmSpConId(const SipUaObj& ua, SipSpConId id);
// -1 for a context without the table.
int32_t SipUaGetNumOfUsedSpConnRec(uint16_t context);
int32_t SipUaGetNumOfFreeSpConnRec(uint16_t context);
const SipUaSpConnRec* SipUaDumpSpConTableRecord(uint16_t context, SipSpConId id, uint32_t& size);

// A Call-ID that is known is refused, or under SIP_SOFT_CONFIG_DLG_SPIRAL chained behind its first dialog.
uint32_t SipUaAllocDlgTableRec(SipUaObj& ua, std::string_view callId, uint32_t dialog);
uint32_t SipUaUpdateDlgTableRec(SipUaObj& ua, std::string_view callId, uint32_t dialog);
// ua::kUnknownCallId and kSipNullU32 when it is absent.
uint32_t SipUaFindDlgTableRec(const SipUaObj& ua, std::string_view callId, uint32_t& dialog);
void SipUaFreeDlgTableRec(SipUaObj& ua, std::string_view callId);
bool SipUaIsCallIDUsed(uint16_t context, const SipString* callId);

// The table's other form, with all of a Call-ID's dialogs under its key.
uint32_t SipUaAllocDlgTableRecEx(SipUaObj& ua, std::string_view callId, uint32_t dialog);
uint32_t SipUaFindDlgTableRecEx(const SipUaObj& ua, std::string_view callId, std::span<const uint32_t>& dialogs);
void SipUaFreeDlgTableRecEx(SipUaObj& ua, std::string_view callId, uint32_t dialog);
