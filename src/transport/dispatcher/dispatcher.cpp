/*
 * Keeps the transport dispatcher's configuration and the functions that other layers register with
 * it, and starts and ends it in phases. The memory phase builds the server tables from the
 * mandatory limits, the thread phase starts the dispatcher's thread, and the server phase
 * registers a socket user and opens the configured addresses. The limits must be stored before the
 * addresses, which are measured against them. Received text and notices leave through registered
 * functions held in atomics, and one that has not been registered is skipped; the link manager's
 * table is instead published by a flag.
 */
#include "transport/dispatcher/dispatcher.h"

#include <atomic>
#include <optional>

#include "platform/util/result.h"
#include "transport/dispatcher/glue.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/pending_data.h"
#include "transport/dispatcher/qos.h"
#include "transport/dispatcher/registry.h"
#include "transport/dispatcher/servers.h"
#include "transport/dispatcher/socket_callbacks.h"
#include "transport/dispatcher/socket_component.h"
#include "transport/dispatcher/socket_porting.h"
#include "transport/dispatcher/thread.h"
#include "transport/dispatcher/tls_settings.h"
#include "transport/dispatcher/traversal.h"

namespace {

constexpr uint32_t kMaxUdpServers = 1024;

SipTptDMandCfg gMandCfg;
std::optional<SipTptDOptCfg> gOptCfg;

SipTptDHllmFns gHllmFns;  // Published by gTakesTraffic.
// Set after gHllmFns is written, so a thread that reads true also sees the table's contents. Ask
// TakesTraffic() before calling through LinkManager(), whose pointers are null until a table is
// registered.
std::atomic<bool> gTakesTraffic;
std::atomic<uint32_t> gSocketUser{kSipNullU32};
std::atomic<SipTptDMsgRecvdFn> gMsgRecvd;
std::atomic<SipTptDPortChangedFn> gPortChanged;
std::atomic<SipTptDDebugEventFn> gDebugEvent;
std::atomic<SipTptDRecvFailFn> gRecvFail;
std::atomic<SipTptDTrustAddrFn> gTrustAddr;
std::atomic<TptDFailClass> gLastSendFailReason;

constexpr const char* kInvalidParameters = "INVALID_PARAMETERS";

// A null `refusal` refuses without a log record.
template <typename Function>
uint32_t Store(std::atomic<Function>& slot, Function function, const char* refusal = kInvalidParameters,
               const char* caller = __builtin_FUNCTION()) {
  // A null function leaves an earlier registration in place. `caller` defaults at the call site,
  // so the record names the registering function and not Store.
  if (function == nullptr) {
    if (refusal != nullptr) HOST_LOG_AS(kTptDLogModule, SIP_E_LOG_ERROR, caller, "%s", refusal);
    return kSipFailure;
  }
  slot = function;
  return kSipOk;
}

void TptDDMemoryInit() {
  TPTD_LOG_DEBUG("TptDDMemoryInit enter!");
  tptd::CreateServerTables(gMandCfg);
}

// A port that cannot be bound does not fail the start-up.
uint32_t TptDDProcInit() {
  uint32_t user = kSipNullU32;
  if (const uint32_t result = tptd::RegisterSocketUser(user); result != kSipOk) {
    TPTD_LOG_ERROR("TptDDProcInit: SS_ZantRegisterAppUser fail, error=%#x", result);
    return kSipFailure;
  }
  // Stored before the servers are configured, so that SocketUser() already answers while
  // SipTptDCfgSrvEx runs.
  gSocketUser = user;
  if (const SipTptDOptCfg* addresses = SipTptDGetOptCfg()) SipTptDCfgSrvEx(*addresses, false, false, false);
  return kSipOk;
}

}  // namespace

uint32_t SipTptDCfgMandParam(const SipTptDMandCfg& config) {
  // Either kind of server may be absent, but not both: 0 UDP with 1 TCP passes, 0 with 0 does not.
  // Only the UDP count has a ceiling here, so 1025 is refused.
  if ((config.ulUdpSrvAddrNum == 0 && config.ulTcpSrvAddrNum == 0) || config.ulUdpSrvAddrNum > kMaxUdpServers) {
    TPTD_LOG_ERROR("invalid param!");
    return kSipBadArgument;
  }
  gMandCfg = config;
  return kSipOk;
}

uint32_t SipTptDCfgOptParam(const SipTptDOptCfg& config) {
  // Measured against the limits stored at this moment. Before SipTptDCfgMandParam both are 0, so
  // even one address is refused; a refusal keeps the earlier addresses.
  if (!config.Fits(gMandCfg)) {
    TPTD_LOG_ERROR("invalid param!!");
    return kSipBadArgument;
  }
  gOptCfg = config;
  return kSipOk;
}

const SipTptDMandCfg& SipTptDGetMandCfg() { return gMandCfg; }
const SipTptDOptCfg* SipTptDGetOptCfg() { return gOptCfg ? &*gOptCfg : nullptr; }

uint32_t SipTptDInit(uint32_t phase) {
  switch (phase) {
    case kSipTptDPhaseMemory: TptDDMemoryInit(); return kSipOk;
    case kSipTptDPhaseThread: return TptDThreadInit() == kSipOk ? kSipOk : kSipFailure;
    case kSipTptDPhaseServers: return TptDDProcInit();
    default: return kSipOk;
  }
}

void SipTptDStopThreads() {
  ZANT_StopTickTask();
  tptd::StopThread();
  SipTransferStopServer();
  gTakesTraffic = false;
}

uint32_t SipTptDDeInit() {
  // The threads end first, because the steps below take away the queued data, server tables and
  // socket user that they work with.
  SipTptDStopThreads();
  tptd::DestroyThread();
  tptd::DropAllPendingData();
  QOS_Win32_Uninit();
  tptd::DestroyServerTables();
  gOptCfg.reset();
  SipTptDCfgTlsParam({});
  // The exchange clears the stored user in the same step, so SocketUser() no longer gives one that
  // is being unregistered.
  SS_ZantUnRegisterAppUser(gSocketUser.exchange(kSipNullU32));
  // Moves on to the next run number: results of this run that still lie in the host's queue no
  // longer match it and are ignored when they are handled.
  tptd::OutdateSendResults();
  gLastSendFailReason = TptDFailClass::Datagram;
  return kSipOk;
}

uint32_t SipTptDRegHllmFn(const SipTptDHllmFns& table) {
  // One missing function refuses the whole table, since event handling calls through it without
  // testing for null.
  if (!table.pfnGetLinkId || !table.pfnUpdateKeepAliveTimer || !table.pfnUpdateConnectPersistentTimer ||
      !table.pfnConnectEventInd || !table.pfnOnLinkReUsed) {
    TPTD_LOG_ERROR("%s", kInvalidParameters);
    return kSipBadArgument;
  }
  gHllmFns = table;
  gTakesTraffic = true;
  return kSipOk;
}

uint32_t SipTptDRegHiIntf(SipTptDMsgRecvdFn function) { return Store(gMsgRecvd, function, "invalid param!"); }
uint32_t SipTptDSipPortChangedIntf(SipTptDPortChangedFn function) { return Store(gPortChanged, function); }
uint32_t SipTptDRegDebugSendIntf(SipTptDDebugEventFn function) { return Store(gDebugEvent, function); }
uint32_t SipTptDSocketRecvFailCallBackIntf(SipTptDRecvFailFn function) { return Store(gRecvFail, function); }
uint32_t SipTptDRegTrustAddrFn(SipTptDTrustAddrFn function) { return Store(gTrustAddr, function, nullptr); }

TptDFailClass SipTptDGetLastSendFailReason() { return gLastSendFailReason; }

namespace tptd {

uint32_t SocketUser() { return gSocketUser; }
bool TakesTraffic() { return gTakesTraffic; }
const SipTptDHllmFns& LinkManager() { return gHllmFns; }
void SetLastSendFailReason(TptDFailClass reason) { gLastSendFailReason = reason; }

// Nothing compressed gets this far, and a response inherits these words from its request.
void DeliverUp(std::string_view text, const TptAddr& local, const TptAddr& remote, const TptDLink& link,
               SipTptDArrival arrival) {
  // The atomic is read once into a local, so the pointer that is tested is the one that is called,
  // even if another thread registers a new function in between. The Notify functions below do the
  // same.
  if (const SipTptDMsgRecvdFn deliver = gMsgRecvd) {
    deliver(text, local, remote, link.ulAppConnectId, link.ulLinkTimeStamp, kSipNoCompInfo, arrival);
  }
}

void NotifyPortChanged(uint32_t serverIndex, uint16_t newPort) {
  if (const SipTptDPortChangedFn notify = gPortChanged) notify(serverIndex, newPort);
}

void NotifyDebugEvent(const TptDConnEvent& event) {
  if (const SipTptDDebugEventFn notify = gDebugEvent) notify(event.ucEvent, event.stLocalAddr, event.stRemoteAddr);
}

}  // namespace tptd
