/*
 * Starts and stops the library and shuts down single lines, with phase deciding which calls are
 * let in. SIP_Init brings the layers up in turn and unwinds them on failure. SIP_DeInit only asks
 * for the stop; the SipAppEntry that brings callsUnderWay back to zero carries it out.
 */
#include "app/core/life_cycle.h"

#include <ucsip/library.h>

#include "app/bringup/stack.h"
#include "app/core/global.h"
#include "app/core/manager_kind.h"
#include "app/core/manager_pool.h"
#include "app/core/rebinding.h"
#include "app/core/settings.h"
#include "host/log.h"
#include "host/post.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "transport/dispatcher/thread.h"

namespace {

enum class Phase { Stopped, Changing, Running, StopWanted };

Phase phase = Phase::Stopped;
uint32_t callsUnderWay = 0;

void FreePools() {
  HostEndRun();
  // The records hold their timers through SipTimerPtr, so they go before the timer pool does.
  SipMngDeInitManager();
  SipFreeTimerPool();
  phase = Phase::Stopped;
}

uint32_t SipInit(const SipInitCfg& config) {
  phase = Phase::Changing;
  ScopeGuard unwind(FreePools);
  SipLoadSettings();
  if (const uint32_t result = SipMngPreInitManager(); result != kOk) {
    APP_LOG_ERROR("pre init manager failed %u!", result);
    return result;
  }
  // The block that takes this copy exists only once SipMngPreInitManager has succeeded.
  SipMngConfig() = config;
  if (const uint32_t result = SipPreInitTimer(); result != kOk) {
    APP_LOG_ERROR("pre init timer failed %u!", result);
    return result;
  }
  if (const uint32_t result = SIPSTACK_Init(config); result != kOk) {
    APP_LOG_ERROR("init sip stack failed %u!", result);
    return result;
  }
  unwind.Dismiss();
  phase = Phase::Running;
  return kOk;
}

void SipDeInit() {
  // With phase no longer StopWanted, an entry that opens and closes during the teardown cannot
  // start a second one.
  phase = Phase::Changing;
  SipMngStopPortRetryTmr();
  // Deposing releases each manager's connection in the stack, so it has to come before the stack
  // itself goes.
  sipMngClearUauManager();
  SIPSTACK_DeInit();
  FreePools();
}

void SipShutdown(uint32_t line) {
  SipMngForEachOnLine(SipMngType::OutOfDialog, line, SipMngDeposeManager);
  for (const SipMngType type : {SipMngType::Call, SipMngType::Subscription, SipMngType::Registration}) {
    SipMngForEachOnLine(type, line, [type](SipManager& manager) {
      manager.ulSilentRelease = true;
      SipMngKindOf(type).pfnForceEnd(manager);
    });
  }
  SipMngLine(line).ulCurrentServer = kSipNoServer;
}

}  // namespace

SipAppEntry::SipAppEntry() { ++callsUnderWay; }

SipAppEntry::~SipAppEntry() {
  if (--callsUnderWay != 0 || phase != Phase::StopWanted) return;
  // What the host sent before it stopped the library leaves before the stop drops what is queued.
  if (!tptd::IsDispatcherThread()) tptd::AwaitQueuedWork();
  SipDeInit();
}

bool SipAppEntry::IsRunning() const { return phase == Phase::Running; }

uint32_t SIP_Init(const SipInitCfg* pstInitCfg) try {
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  if (pstInitCfg == nullptr) return SIP_E_ERR_PARAM;
  return phase == Phase::Stopped ? SipInit(*pstInitCfg) : kFailed;
}
HOST_CATCH

uint32_t SIP_DeInit() {
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  APP_ENTRY_OR(kOk);
  // Within a callback the count goes from 1 to 2 and back to 1 here, so the stop waits for the
  // outer entry. In a plain call it goes from 1 to 0 on return, and the stop runs before the host
  // has control again.
  phase = Phase::StopWanted;
  return kOk;
}

uint32_t SIP_Shutdown(uint32_t ulLineId) try {
  APP_ENTRY;
  SIP_D_MULTIINS_CHECK_AND_LOCK;
  if (ulLineId >= SIP_D_MAX_LINE) {
    APP_LOG_ERROR("ulLineId[0x%x] is invalid!", ulLineId);
    return SIP_E_ERR_PARAM;
  }
  SipShutdown(ulLineId);
  return kOk;
}
HOST_CATCH
