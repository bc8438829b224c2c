/*
 * Fills the table of system services through which the SIP stack gets memory, timers, messages and
 * tasks, and registers it. Most entries are thin adapters that drop the stack's module and pool
 * arguments and call the platform layer. Tasks are the only state kept here: sipcfgSspTaskCreate
 * adds them to gTasks, and sipcfgSspJoinTasks empties it. Stop the tasks before joining, as the
 * table's delete function ends none.
 */
#include "app/bringup/porting_table.h"

#include <list>

#include "app/bringup/stack_timers.h"
#include "base/porting.h"
#include "host/log.h"
#include "host/post.h"
#include "platform/os/bounded.h"
#include "platform/os/clock.h"
#include "platform/os/memory.h"
#include "platform/os/thread.h"
#include "platform/util/immortal.h"
#include "platform/util/number.h"

namespace {

constexpr uint32_t kStackModuleId = 1;
constexpr uint32_t kDaemonModuleId = 0x1003;
constexpr uint8_t kPoolId = 0x66;

constexpr SipComponent kStackComponents[] = {
    SipComponent::Transport,        SipComponent::Transaction,     SipComponent::UserAgent,
    SipComponent::TptTptdUpperGlue, SipComponent::TxnTptUpperGlue, SipComponent::TxnTptLowerGlue,
};
// The glue between transport and its daemon is split: the upper half belongs to the stack's
// module, the lower half to this one. Both halves of the transaction glue stay in the stack's
// module.
constexpr SipComponent kDaemonComponents[] = {SipComponent::TransportDaemon, SipComponent::TptTptdLowerGlue};

// Started and joined on the host's thread.
Immortal<std::list<OsThread>> gTasks;

// Not filled here: the stack's services zero every block that asks for it, and leave the rest, such as the text of a
// message that is about to be written whole, as it comes.
void* sipcfgSspMemAlloc(uint32_t, uint8_t, uint32_t size) { return ZELM_MemMallocD(size); }
void* sipcfgSspMsgAlloc(uint32_t, uint32_t length) { return ZELM_MemMallocSetNull(length); }

uint32_t sipcfgSspMemFree(uint32_t, void* block) {
  ZELM_MemFreeD(block);
  return kOk;
}

// Messages and memory blocks share one release path, so both allocators above must return blocks
// that ZELM_MemFreeD accepts.
uint32_t sipcfgSspMsgFree(uint32_t moduleId, void* message) { return sipcfgSspMemFree(moduleId, message); }

void sipcfgSspMemSet(void* target, uint32_t targetSize, int32_t byte, uint32_t count) {
  kiv_memset_s(target, targetSize, byte, count);
}

void sipcfgSspMemCpy(void* target, uint32_t targetSize, const void* source, uint32_t count) {
  kiv_memcpy_s(target, targetSize, source, count);
}

void sipcfgSspMemMove(void* target, uint32_t targetSize, const void* source, uint32_t count) {
  kiv_memmove_s(target, targetSize, source, count);
}

int32_t sipcfgSspMemCmp(const void* a, const void* b, uint32_t count) { return ZELM_MemCmp(a, b, count); }

// Routing uses only the two application ids; the module ids are ignored. An empty message is
// refused before it reaches the host's queue.
uint32_t sipsspMsgSend(uint32_t srcAppId, uint32_t, uint32_t dstAppId, uint32_t, void* message, uint32_t length) {
  if (message == nullptr || length == 0) {
    ADPT_LOG_ERROR("Input param error!");
    return kFailed;
  }
  return HostSendStackMessage(srcAppId, dstAppId, message, length);
}

// The thread object is built inside the list, whose elements do not move when later tasks are
// added. A failed start removes it again. The id is the new list size, so the first task gets 1
// and the second 2.
uint32_t sipcfgSspTaskCreate(uint32_t, SipTaskEntryFn entry) {
  if (ZELM_PthreadCreate(gTasks->emplace_back(), "ucsip-task", entry) != kOk) {
    gTasks->pop_back();
    return kSipNullU32;
  }
  return static_cast<uint32_t>(gTasks->size());
}

// A task ends by returning from its entry function.
void sipcfgSspTaskDelete(uint32_t, uint32_t) {}

uint32_t sipcfgSspTaskDelay(uint32_t milliseconds) {
  ZELM_SleepMs(milliseconds);
  return kOk;
}

}  // namespace

void sipcfgRegisterSsp() {
  // SipSspRegImplInit must run before the assignments below, which replace only some of what it
  // sets. Should it fail, nothing is registered, and the caller learns of it only through the log.
  SipSspImpl table;
  if (SipSspRegImplInit(&table) != kOk) {
    ADPT_LOG_ERROR("\n Register Ssp:  SipSspRegImplInit  \n");
    return;
  }
  for (const SipComponent component : kStackComponents) table.aulModuleId[Number(component)] = kStackModuleId;
  for (const SipComponent component : kDaemonComponents) table.aulModuleId[Number(component)] = kDaemonModuleId;
  table.ucStaticPoolId = table.ucDynamicPoolId = kPoolId;

  table.pfnMemAlloc = sipcfgSspMemAlloc;
  table.pfnMemFree = sipcfgSspMemFree;
  table.pfnMemSet = sipcfgSspMemSet;
  table.pfnMemCpy = sipcfgSspMemCpy;
  table.pfnMemMov_s = sipcfgSspMemMove;
  table.pfnMemCmp = sipcfgSspMemCmp;
  table.pfnGrpTimerInit = sipcfgSspTimerGrpInit;
  table.pfnGrpTimerFree = sipcfgSspTimerGrpFree;
  table.pfnGrpTimerStart = sipcfgSspStartTimer;
  table.pfnGrpTimerStop = sipcfgSspStopTimer;
  table.pfnGetTick = ZELM_GetSysRunTimeSec;
  table.pfnMsgAlloc = sipcfgSspMsgAlloc;
  table.pfnMsgFree = sipcfgSspMsgFree;
  table.pfnMsgSend = sipsspMsgSend;
  table.pfnTaskCreate = sipcfgSspTaskCreate;
  table.pfnTaskDelete = sipcfgSspTaskDelete;
  table.pfnTaskDelay = sipcfgSspTaskDelay;

  if (SipSspRegImpl(&table) != kOk) ADPT_LOG_ERROR("\n Register Ssp:  SipSspRegImpl  \n");
}

// Waits for the tasks' entry functions to return, so calling it from one of these tasks would make
// that task wait for itself. Afterwards the ids start at 1 again.
void sipcfgSspJoinTasks() { gTasks->clear(); }
