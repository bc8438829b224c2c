/*
 * Keeps the three registered tables in file-scope state and hands them out by const reference. A
 * registration copies the caller's record and uses up the arming, so each one needs an arming
 * before it. Until the first registration, and after a clear, the slots are null; BeginCall lets a
 * caller test a slot before calling through it.
 */
#include "transaction/function_tables.h"

#include "transaction/context.h"
#include "transaction/log.h"

namespace {

constexpr uint32_t kLogFileId = 113;

// A table that takes one registration for each time it was armed.
template <typename Table>
struct Registration {
  // Touches only the caller's record: the table registered earlier stays in force until Register
  // replaces it.
  uint32_t Arm(Table& callers) {
    callers = {};
    armed = true;
    return kSipOk;
  }

  bool Register(const Table& callers) {
    // A second Register without another Arm ends here and leaves the present table as it was.
    if (!std::exchange(armed, false)) return false;
    table = callers;
    return true;
  }

  Table table;
  bool armed;
};

Registration<SipTxnHiFns> upper;
Registration<SipTxnLiFns> lower;
Registration<SipTxnHookFns> hooks;

}  // namespace

uint32_t SipTxnRegTxnHiFnInit(SipTxnHiFns& table) { return upper.Arm(table); }
uint32_t SipTxnRegTxnLiFnInit(SipTxnLiFns& table) { return lower.Arm(table); }
uint32_t SipTxnRegHookFnInit(SipTxnHookFns& table) { return hooks.Arm(table); }

uint32_t SipTxnRegTxnHiFn(const SipTxnHiFns& table) {
  if (upper.Register(table)) return kSipOk;
  TXN_LOG_REFUSAL(kSipNoContext, "isInit=%d, pstHiFns=%p", upper.armed, txn::Address(&table));
  return kTxnBadArgument;
}

uint32_t SipTxnRegTxnLiFn(const SipTxnLiFns& table) {
  if (lower.Register(table)) return kSipOk;
  TXN_LOG_REFUSAL(kSipNoContext, "isInit=%d, pstLiFns=%p", lower.armed, txn::Address(&table));
  return kTxnBadArgument;
}

uint32_t SipTxnRegHookFn(const SipTxnHookFns& table) {
  if (hooks.Register(table)) return kSipOk;
  TXN_LOG_REFUSAL(kSipNoContext, "isInit=%d, pstFns=%p", hooks.armed, txn::Address(&table));
  return kTxnBadArgument;
}

namespace txn {

const SipTxnHiFns& Upper() { return upper.table; }
const SipTxnLiFns& Lower() { return lower.table; }
const SipTxnHookFns& Hooks() { return hooks.table; }

void ClearFunctionTables() {
  // This disarms too, so a record that was armed earlier is refused afterwards.
  upper = {};
  lower = {};
  hooks = {};
}

// The default for `caller` is evaluated where the call is made, so the log names that function and
// not this one.
bool BeginCall(bool slotIsFilled, uint16_t txnCxtId, Interface interface, uint32_t objId, const char* caller) {
  if (slotIsFilled) {
    Trace(txnCxtId, SipTraceKind::InterfaceCall, InterfaceCallRecord{interface, objId});
  } else {
    SIP_STACK_LOG_AS(kLogFileId, caller, SipComponent::Transaction, txnCxtId, Error, kLogSlotEmpty,
                     "Interface Id : %u\n", Number(interface));
  }
  return slotIsFilled;
}

}  // namespace txn
