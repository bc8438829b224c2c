#include "transport/dispatcher/socket_component.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "host/log.h"
#include "host/post.h"
#include "platform/os/bounded.h"
#include "platform/os/clock.h"
#include "platform/os/memory.h"
#include "platform/os/thread.h"
#include "platform/util/immortal.h"
#include "platform/util/out_of_memory.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "platform/util/text.h"
#include "socket/debug/control.h"
#include "socket/link/tick_wait.h"
#include "socket/tls/tick.h"
#include "socket/zant.h"

namespace {

constexpr ZantInitPara kInitParameters = {
    .ulMaxSuApplicationNum = 16,
    .ulMaxSocketNum = 256,
    .ucSctpIsValid = 0,
    .ucTcpUdpIsValid = 1,
    .ucInitSocket = 0,
    .ucStatModeIsOut = 0,
    .ucSendIsValid = 1,
    .ucRecvIsValid = 1,
    .ucHoldHugeSndData = 1,
};

constexpr uint32_t kTlsHandshakePasses = 1600;
constexpr uint32_t kPassMs = 20;  // Connect and handshake time-outs are counted in passes.
constexpr uint32_t kDefaultDataStepMs = 10;

constexpr size_t kMaxLogText = 2048;
constexpr uint32_t kMaxAcceptErrorLogs = 20;
constexpr std::string_view kAcceptErrorMarks[] = {"ZantTliAccept", "ZantTliConnectPending", "ZantAccept",
                                                  "[Linux]Accept Failure"};

enum class ComponentLogLevel : uint32_t { Trace = 1, Error = 2, Event = 3, Display = 4 };
enum class StatisticKind : uint32_t { Send = 0, SendBuffered = 1, SendIncomplete = 2, SendFailed = 7, RecvFailed = 8 };

Immortal<OsThread> gTickThread;
std::atomic<bool> gTickRuns;
std::atomic<uint32_t> gDataStepMs{kDefaultDataStepMs};
std::atomic<uint32_t> gAcceptErrorLogs;

void* zantMemAlloc(size_t size) { return ZELM_MemMallocD(size); }

uint32_t zantMemFree(void* block) {
  ZELM_MemFreeD(block);
  return kOk;
}

uint32_t zantMemCpy(void* target, size_t room, const void* source, size_t count) {
  return static_cast<uint32_t>(kiv_memcpy_s(target, room, source, count));
}

uint32_t zantMemSet(void* target, size_t room, int byte, size_t count) {
  return static_cast<uint32_t>(kiv_memset_s(target, room, byte, count));
}

uint32_t zantMemMove(void* target, size_t room, const void* source, size_t count) {
  return static_cast<uint32_t>(kiv_memmove_s(target, room, source, count));
}

uint32_t zantInitParameter() {
  if (const uint32_t result = ZantInitSetParameter(&kInitParameters); result != kOk) {
    ADPT_LOG_ERROR("zantInitParameter: ZantInitSetParameter fail, Error = %u \n", result);
    return kFailed;
  }
  ZantSetExtInitParameter(zant::ExtParameter::TlsConnectMaxTryTimes, &kTlsHandshakePasses);
  return kOk;
}

// The component counts time in ticks and starts no timers, so its timer slots keep their defaults.
uint32_t zantRegisterCallBackFunc() {
  ZantOsFunc system = zant::kDefaultOsFunc;
  system.pfGetCurrentTaskId = OsThreadId;
  system.pfTaskDelay = ZELM_SleepMs;
  system.pfMemAlloc = zantMemAlloc;
  system.pfMemFree = zantMemFree;
  system.pfMemCpy = zantMemCpy;
  system.pfMemSet = zantMemSet;
  system.pfMemMove = zantMemMove;
  const ZantSmFunc management = {zantDebugSendAdapter, zantSocketStatistic};

  uint32_t result = ZantRegisterCallBackFunc(zant::CallBackTable::OperatingSystem, &system);
  if (result == kOk) result = ZantRegisterCallBackFunc(zant::CallBackTable::SystemManagement, &management);
  if (result == kOk) return kOk;
  ADPT_LOG_ERROR("zantRegisterCallBackFunc: ZantRegisterCallBackFunc fail, Error = %u", result);
  return kFailed;
}

// A stream send that finds its socket full waits in the link's buffer rather than fail.
void zantConfigAfterInit() {
  const uint8_t on = 1;
  for (const zant::ComponentOption option :
       {zant::ComponentOption::UdpZeroPayload, zant::ComponentOption::BufferWhenUnwritable}) {
    uint32_t size = sizeof on;
    if (const uint32_t result = ZantSetComponentPara(option, &on, &size); result != kOk) {
      ADPT_LOG_ERROR("zantConfigAfterInit: ZantSetComponentPara fail, Error = %u \n", result);
    }
  }
  const uint8_t errorDetailsOn[] = {ZANT_DBG_TYPE_ERROR, on};
  ZantDebugControl(ZANT_DBG_CMD_SET_DBG_LEVEL, errorDetailsOn);
}

// Runs the socket tick and the TLS tick once a pass has come due. The tick counter also counts the passes that the
// thread slept through, so that every stamp and time-out of the component keeps its length in time.
void RunDuePass(uint64_t& passStartMs) {
  const uint64_t passes = (OsRealMs() - passStartMs) / kPassMs;
  if (passes == 0) return;
  passStartMs += passes * kPassMs;
  ZantTickSkip(static_cast<uint32_t>(passes - 1));
  RunsWithinMemory(ZantCheckSocketTickTask);
  RunsWithinMemory(ZantCheckTlsTickTask);
}

// The passes of the component, in their order, with the data step after each wake-up. While a link has work that is
// counted in ticks, the thread wakes every step, as the data step's sleep did; otherwise it sleeps, with no limit,
// until a socket is ready or another thread gives it work, and a datagram is handed on as it arrives. An idle library
// makes no system call.
void ZantTickTaskAdapter() {
  ADPT_LOG_INFO("ZantTickTaskAdapter enter");
  const ScopeGuard closeWait(ZantTickWaitClose);
  if (OrOutOfMemory(kFailed, ZantTickWaitOpen) != kOk) {
    ADPT_LOG_ERROR("the tick thread sleeps its steps without watching the sockets");
  }
  uint64_t passStartMs = OsRealMs() - kPassMs;
  while (gTickRuns) {
    RunDuePass(passStartMs);
    RunsWithinMemory(ZantCheckSendRecvTickTask);
    // A walk that ran out of memory in a link lock may have passed over counted work: the step's pace holds.
    const bool counting = OrOutOfMemory(true, ZantTickWatchLinks);
    const uint32_t stepMs = gDataStepMs;
    ZantTickWaitForLinks(counting ? stepMs : kZantTickWaitUnlimited, stepMs);
  }
  ADPT_LOG_WARNING("zant tick task stop run !");
  ADPT_LOG_WARNING("ZantTickTaskAdapter leave");
}

uint32_t StartTickTask() {
  gTickRuns = true;
  return ZELM_PthreadCreate(*gTickThread, "sip-tick", ZantTickTaskAdapter);
}

uint32_t ConfigureAndStart() {
  zantConfigAfterInit();
  char version[zant::kVersionSize + 1] = {};
  ZantGetVersion(version);
  APP_LOG_INFO("%s", version);
  return StartTickTask();
}

struct StartStep {
  const char* pcName;
  uint32_t (*pfnRun)();
};

constexpr StartStep kStartSteps[] = {
    {"zantInitParameter", zantInitParameter},   {"zantRegisterCallBackFunc", zantRegisterCallBackFunc},
    {"ZantInitAlloc", ZantInitAlloc},           {"ZantInitKickoff", ZantInitKickoff},
    {"ZantTickTaskAdapter", ConfigureAndStart},
};

// A listener that cannot accept says so in every pass.
bool IsSurplusAcceptError(std::string_view text) {
  const auto isInText = [text](std::string_view mark) { return ContainsText(text, mark); };
  return std::ranges::any_of(kAcceptErrorMarks, isInText) &&
         (gAcceptErrorLogs >= kMaxAcceptErrorLogs || ++gAcceptErrorLogs > kMaxAcceptErrorLogs);
}

}  // namespace

uint32_t ZANT_Init() {
  gAcceptErrorLogs = 0;
  for (const StartStep& step : kStartSteps) {
    const uint32_t result = step.pfnRun();
    if (result == kOk) continue;
    ADPT_LOG_ERROR("ZANT_Init: %s fail, Error = %u", step.pcName, result);
    const uint32_t destroyed = ZantInitDestroy();
    HostPost(HostMsgId::SocketComponentFailed, zant::kNone, destroyed);
    return destroyed;
  }
  return kOk;
}

void ZANT_StopTickTask() {
  gTickRuns = false;
  ZantTickWakeUp();
  gTickThread->Join();
}

void ZANT_DeInit() {
  ADPT_LOG_WARNING("ZANT_DeInit enter");
  ZANT_StopTickTask();
  ADPT_LOG_WARNING("wait ZantTickTaskExit OK");
  if (const uint32_t result = ZantInitDestroy(); result != kOk) {
    ADPT_LOG_ERROR("ZantInitDestroy fail, ulRet : %u", result);
  }
  ADPT_LOG_WARNING("ZANT_DeInit leave");
}

uint32_t ZANT_SetZANTTICKTIME(uint32_t milliseconds) {
  gDataStepMs = milliseconds > 0 && milliseconds < kDefaultDataStepMs ? milliseconds : kDefaultDataStepMs;
  ADPT_LOG_DEBUG("ZANT tick time changed:[%u]", milliseconds);
  return kOk;
}

void zantDebugSendAdapter(uint32_t level, uint32_t /*reserved*/, const char* format, ...) {
  char buffer[kMaxLogText];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);

  std::string_view text = buffer;
  if (text.starts_with("\r\n")) text.remove_prefix(1);
  if (text.starts_with('\n')) text.remove_prefix(1);
  switch (static_cast<ComponentLogLevel>(level)) {
    case ComponentLogLevel::Error:
      if (!IsSurplusAcceptError(text)) ADPT_LOG_ERROR("%s", text.data());
      break;
    case ComponentLogLevel::Display:
      if (ContainsText(text, "ZANT dbug output error")) break;
      [[fallthrough]];
    case ComponentLogLevel::Trace:
    case ComponentLogLevel::Event: ADPT_LOG_DEBUG("%s", text.data()); break;
  }
}

void zantSocketStatistic(uint32_t kind, uint32_t linkId, uint32_t count) {
  switch (static_cast<StatisticKind>(kind)) {
    case StatisticKind::Send:
    case StatisticKind::SendBuffered:
      ADPT_LOG_DEBUG("zant send  data successfully, linkid[%u], count[%u] \n", linkId, count);
      break;
    case StatisticKind::SendIncomplete:
      ADPT_LOG_ERROR("zant unsuccessfully send data , linkid[%u], count[%u] \n", linkId, count);
      break;
    case StatisticKind::SendFailed:
      ADPT_LOG_ERROR("zant  send data failed, linkid[%u], count[%u] \n", linkId, count);
      break;
    case StatisticKind::RecvFailed:
      ADPT_LOG_ERROR("zant  recv data failed, linkid[%u], count[%u] \n", linkId, count);
      break;
    default: ADPT_LOG_INFO("recv no data, linkid[%u], count[%u] \n", linkId, count);
  }
}
