/*
 * Keeps the three tables of functions through which the layer calls the application, the
 * transaction layer and the hooks, with wrappers for some of those calls. Registering takes two
 * steps: an Init call clears the caller's table and arms the registration, and the matching second
 * call copies the table and disarms it. Members that the caller leaves unset are therefore null,
 * and the wrappers test for that before they call.
 */
#include "ua/core/interfaces.h"

#include "ua/core/log.h"

SipUaHiFns gSipUaHiFns;
SipUaLiFns gSipUaLiFns;
SipUaHookFns gSipUaHookFns;

namespace {

constexpr uint32_t kLogFileId = 166;

// Whether a registration is allowed.
bool SIPUA_HIFN_INIT = false;
bool SIPUA_LIFN_INIT = false;
bool SIPUA_HOOKFN_INIT = false;

template <typename Table>
uint32_t Arm(bool& armed, Table* table) {
  UA_REFUSE_IF(kSipNoContext, table == nullptr, kSipBadArgument);
  *table = {};
  armed = true;
  return kOk;
}

template <typename Table>
uint32_t Register(bool& armed, Table& copy, const Table& table) {
  // The table is copied, so the caller's own may go out of scope afterwards. Disarming means that
  // another registration needs a new Init.
  copy = table;
  armed = false;
  return kOk;
}

}  // namespace

uint32_t SipUaRegUaHiFnInit(SipUaHiFns* table) { return Arm(SIPUA_HIFN_INIT, table); }
uint32_t SipUaRegUaLiFnInit(SipUaLiFns* table) { return Arm(SIPUA_LIFN_INIT, table); }
uint32_t SipUaRegHookFnInit(SipUaHookFns* table) { return Arm(SIPUA_HOOKFN_INIT, table); }

uint32_t SipUaRegUaHiFn(const SipUaHiFns* table) {
  // A refusal leaves the flag as it was, so after a null table the caller can try again without a
  // new Init.
  UA_REFUSE_IF(kSipNoContext, !SIPUA_HIFN_INIT || table == nullptr, kSipBadArgument,
               "SIPUA_HIFN_INIT = %d, pstUaHiFns = %p", SIPUA_HIFN_INIT, ua::Ptr(table));
  return Register(SIPUA_HIFN_INIT, gSipUaHiFns, *table);
}

uint32_t SipUaRegUaLiFn(const SipUaLiFns* table) {
  UA_REFUSE_IF(kSipNoContext, !SIPUA_LIFN_INIT || table == nullptr, kSipBadArgument,
               "SIPUA_LIFN_INIT = %d, pstUaLiFns = %p", SIPUA_LIFN_INIT, ua::Ptr(table));
  return Register(SIPUA_LIFN_INIT, gSipUaLiFns, *table);
}

uint32_t SipUaRegHookFn(const SipUaHookFns* table) {
  UA_REFUSE_IF(kSipNoContext, !SIPUA_HOOKFN_INIT || table == nullptr, kSipBadArgument,
               "SIPUA_HOOKFN_INIT = %d, pstFns = %p", SIPUA_HOOKFN_INIT, ua::Ptr(table));
  return Register(SIPUA_HOOKFN_INIT, gSipUaHookFns, *table);
}

void SipUaClearInterfaces() {
  // Calling Register directly passes by the check of the flag. It also cancels an Init that is
  // still waiting for its table.
  Register(SIPUA_HIFN_INIT, gSipUaHiFns, {});
  Register(SIPUA_LIFN_INIT, gSipUaLiFns, {});
  Register(SIPUA_HOOKFN_INIT, gSipUaHookFns, {});
}

SipUaCbUserData SipUaReportCbAlloc(const SipUaObj& ua, SipUaCbKind kind, uint32_t index,
                                   const SipUaSsnCreationInfo* session) {
  // Without a hook the default value is returned, so the caller gets a usable record either way.
  SipUaCbUserData data;
  if (const auto report = gSipUaHookFns.pfnSipUaCbAllocFreeInd) report(ua.usUaCxtId, kind, index, false, session, data);
  return data;
}

void SipUaReportCbFree(const SipUaObj& ua, SipUaCbKind kind, uint32_t index, int32_t userOpaqueData) {
  // Hands the hook the value passed in for this block. It is a local copy, so what the hook writes
  // to it is lost.
  SipUaCbUserData data{userOpaqueData};
  if (const auto report = gSipUaHookFns.pfnSipUaCbAllocFreeInd) report(ua.usUaCxtId, kind, index, true, nullptr, data);
}

void SipUaReportResponse(const SipUaObj& ua, const SipMsg* request, SipMsg& response, SipRefString* asd) {
  if (const auto report = gSipUaHookFns.pfnSipUaRspPreSendInd) report(ua.usUaCxtId, request, response, asd);
}

void SipUaTerminateTxn(const SipUaObj& ua, SipUaTxnId txn, uint32_t uaObjId, SipUaTerminateMode mode) {
  // Terminating an unknown transaction does nothing, so callers on an error path need not check
  // the id first.
  if (!txn.IsKnown()) return;
  if (gSipUaLiFns.pfnSipUaLiSfTerminateTxnInd == nullptr) {
    UA_LOG(ua, Error, kSipLogNotRegistered, "pfnSipUaLiSfTerminateTxnInd");
    return;
  }
  // The transaction layer refuses a wrong owner, and a transaction that was not taken over has none.
  gSipUaLiFns.pfnSipUaLiSfTerminateTxnInd(txn, uaObjId != kSipNullU32 ? ua.usUaCxtId : kSipUaNoCxtId, uaObjId, mode);
}
