// The state of the transaction layer: its contexts and the tables that were registered with it.
#pragma once

#include <array>
#include <cstdint>

#include "base/hash_table.h"
#include "base/pool.h"
#include "base/porting.h"
#include "transaction/block.h"
#include "transaction/configuration.h"
#include "transaction/function_tables.h"
#include "transaction/statistics.h"

namespace txn {

// A request that is handed to the TU without a transaction, for as long as it is handed up.
struct UnheldRequest {
  TptNwInfo stWayBack;  // Where its answer goes.
  bool bAnswered;
};

struct Context {
  uint32_t ulMaxObjs;
  SipTxnCxtOptCfg stTimes;
  SipTxnCxtAdvCfg stWaits;
  uint32_t ulTimerL;  // Of RFC 6026, 64 T1; at 0 there is no Accepted state.
  uint32_t ulSendSequence;
  SipPool<Block> stBlocks;
  uint32_t ulLingering;  // Blocks that only absorb repeats; they count against the whole table alone.
  // The ends of the list of those blocks, which NoteLingering keeps; kSipNullU32 when it is empty.
  uint32_t ulOldestLingerer;
  uint32_t ulYoungestLingerer;
  std::array<SipHmTable*, kTypeCount> apstTables;
  SipHmTable* pstServersByRequest;  // Servers of requests without a To tag, by RequestKey, to find merged requests.
  // A transaction has one timer in each group, at the index of its block.
  SipTimerGroup hdlRetransmissionTimers;
  SipTimerGroup hdlTransactionTimers;
  std::array<uint32_t, kCounterCount> aulCounters;
  UnheldRequest* pstUnheld;  // Null but while a request is handed up without a transaction.
};

uint32_t ContextCount();
// Null for an id that names none.
Context* FindContext(uint16_t txnCxtId);
inline Context& ContextOf(const Block& block) { return *FindContext(block.usTxnCxtId); }
// The block, whether in use or not; null when either id is out of range.
Block* FindBlock(uint16_t txnCxtId, uint32_t txnObjId);

const SipTxnHiFns& Upper();
const SipTxnLiFns& Lower();
const SipTxnHookFns& Hooks();
void ClearFunctionTables();

// Whether a slot can be called. Traces the call that follows, or logs the empty slot.
bool BeginCall(bool slotIsFilled, uint16_t txnCxtId, Interface interface, uint32_t objId,
               const char* caller = __builtin_FUNCTION());

}  // namespace txn
