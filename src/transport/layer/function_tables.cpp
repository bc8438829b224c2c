/*
 * Keeps three tables of functions, each in a slot of its own, through which the transport layer
 * calls its neighbours and the application. An Init call arms a slot, the matching registration
 * checks the caller's table and stores a copy, and the getters at the end hand out that copy. A
 * refused table changes nothing, so the one before it stays in force.
 */
#include "transport/layer/function_tables.h"

#include "transport/layer/log.h"

namespace {

template <typename Table>
struct Registration {
  Table stTable{};
  bool bArmed = false;

  // Leaves stTable alone, so the table in force keeps working until Accept replaces it.
  uint32_t Arm(Table& callers) {
    callers = {};
    bArmed = true;
    return kSipOk;
  }

  // Disarms the slot, so a second registration needs a new Init call, while a refused one leaves
  // it armed for another try.
  uint32_t Accept(const Table& table) {
    stTable = table;
    bArmed = false;
    return kSipOk;
  }
};

Registration<SipTptHiFns> gUpper;
Registration<SipTptLiFns> gLower;
Registration<SipTptHookFns> gHooks;

template <typename Function>
void* Address(Function* function) {
  return reinterpret_cast<void*>(function);
}

}  // namespace

uint32_t SipTptRegTptHiFnInit(SipTptHiFns& table) { return gUpper.Arm(table); }
uint32_t SipTptRegTptLiFnInit(SipTptLiFns& table) { return gLower.Arm(table); }
uint32_t SipTptRegTptHookFnInit(SipTptHookFns& table) { return gHooks.Arm(table); }

uint32_t SipTptRegTptHiFn(const SipTptHiFns& table) {
  if (!gUpper.bArmed) {
    TPT_LOG(kSipNoContext, Error, "SipTptHiFnStInit = %u, pstFns = %p", gUpper.bArmed,
            static_cast<const void*>(&table));
    return kTptBadArgument;
  }
  // fnLinkLostInf is not checked here, so whoever calls it has to test it for null.
  if (!table.fnMsgRcvdInf || !table.fnMsgSendFailInf || !table.fnMsgSendSuccInf || !table.fnStrSendFailInf ||
      !table.fnStrSendSuccInf) {
    TPT_LOG(kSipNoContext, Error,
            "fnMsgRcvdInf = %p,fnMsgSendFailInf = %p, fnMsgSendSuccInf = %p,fnStrSendFailInf = %p, "
            "fnStrSendSuccInf = %p",
            Address(table.fnMsgRcvdInf), Address(table.fnMsgSendFailInf), Address(table.fnMsgSendSuccInf),
            Address(table.fnStrSendFailInf), Address(table.fnStrSendSuccInf));
    return kTptBadArgument;
  }
  return gUpper.Accept(table);
}

uint32_t SipTptRegTptLiFn(const SipTptLiFns& table) {
  if (!gLower.bArmed || table.fnStrSendReq == nullptr) {
    TPT_LOG(kSipNoContext, Error, "SipTptLiFnStInit = %u,pstFns = %p", gLower.bArmed, static_cast<const void*>(&table));
    return kTptBadArgument;
  }
  return gLower.Accept(table);
}

uint32_t SipTptRegTptHookFn(const SipTptHookFns& table) {
  if (!gHooks.bArmed) {
    TPT_LOG(kSipNoContext, Error, "SipTptHookFnStInit = %u, pstFns = %p", gHooks.bArmed,
            static_cast<const void*>(&table));
    return kTptBadArgument;
  }
  // The two sides differ when just one of the hooks is set; both or neither pass.
  if ((table.fnGetSwitchedPort == nullptr) != (table.fnGetUdpPort == nullptr)) {
    TPT_LOG(kSipNoContext, Error, "fnGetSwitchedPort: %p, fnGetUdpPort: %p", Address(table.fnGetSwitchedPort),
            Address(table.fnGetUdpPort));
    return kTptBadArgument;
  }
  return gHooks.Accept(table);
}

namespace tpt {

const SipTptHiFns& Upper() { return gUpper.stTable; }
const SipTptLiFns& Lower() { return gLower.stTable; }
const SipTptHookFns& Hooks() { return gHooks.stTable; }

}  // namespace tpt
