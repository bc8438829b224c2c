/*
 * Passes statistics to the hook under the transaction component's id, and counts the debugging
 * counters in the context itself.
 */
#include "transaction/statistics.h"

#include "platform/util/number.h"
#include "transaction/context.h"

namespace txn {

void Count(uint16_t txnCxtId, Stat stat) { SipLmStat(SipComponent::Transaction, txnCxtId, Number(stat)); }
void Count(const Block& block, Stat stat) { Count(block.usTxnCxtId, stat); }
void Count(const Block& block, Counter counter) { ++ContextOf(block).aulCounters[Number(counter)]; }

}  // namespace txn
