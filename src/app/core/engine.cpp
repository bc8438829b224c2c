#include "app/core/engine.h"

#include <utility>

#include "app/core/manager_kind.h"
#include "app/core/manager_pool.h"
#include "host/log.h"
#include "host/post.h"
#include "platform/util/out_of_memory.h"
#include "platform/util/result.h"

namespace {

constexpr EsmEventName kEngineEvents[] = {
    {SipEsmEvent::Start, "SIP_ESM_EVENT_START"},
    {SipEsmEvent::Null, "SIP_ESM_EVENT_NULL"},
    {SipEsmEvent::TimeOut, "SIP_ESM_EVENT_TIME_OUT"},
    {SipEsmEvent::Exception, "SIP_ESM_EVENT_EXCEPTION"},
    {SipEsmEvent::FailoverTimeOut, "SIP_ESM_EVENT_DISATER_TIME_OUT"},
};

const char* EventName(const SipMngKind& kind, EsmEvent event) {
  for (const std::span<const EsmEventName> names : {kind.astEventNames, std::span<const EsmEventName>(kEngineEvents)}) {
    for (const EsmEventName& name : names) {
      if (name.ulEvent == event) return name.pcName;
    }
  }
  return "unknown-event";
}

// A handler that runs out of memory has failed like any other: the machine goes on, and its guard timers with it.
template <typename Handler>
uint32_t Run(Handler handler, SipManager& manager, const EsmPkt& packet) {
  return OrOutOfMemory(uint32_t{SIP_E_ERR_NO_MEMORY}, [&] { return handler(manager, packet); });
}

// Runs the exit and the entry and stores the new state, as far as the manager lives and no event that came in meanwhile
// has carried it elsewhere.
uint32_t Enter(SipManager& manager, const EsmState& next, const EsmPkt& packet) {
  const uint32_t id = manager.ulId;
  const EsmState* previous = manager.pstState;
  Run(previous->pfnExit, manager, packet);
  if (manager.ulId != id) return kOk;
  const uint32_t result = Run(next.pfnEntry, manager, packet);
  if (manager.ulId == id && manager.pstState == previous) manager.pstState = &next;
  return result;
}

// Null also when an event that came in during a judge has carried the manager on.
const EsmTrans* PassingNullTransition(SipManager& manager, const EsmPkt& packet) {
  if (manager.pstReportingTrans != nullptr) return std::exchange(manager.pstReportingTrans, nullptr);

  const uint32_t id = manager.ulId;
  const EsmState* state = manager.pstState;
  for (const EsmTrans& transition : state->astTrans) {
    if (transition.ulEvent != SipEsmEvent::Null) continue;
    if (transition.bJudgeReports) manager.pstReportingTrans = &transition;
    const uint32_t verdict = Run(transition.pfnJudge, manager, packet);
    if (manager.ulId != id) return nullptr;
    const bool takenMeanwhile =
        transition.bJudgeReports && std::exchange(manager.pstReportingTrans, nullptr) == nullptr;
    if (takenMeanwhile || manager.pstState != state) return nullptr;
    if (verdict == kEsmTake) return &transition;
  }
  return nullptr;
}

void EsmStateJmp(SipManager& manager, EsmPkt packet) {
  packet.ulEvent = SipEsmEvent::Null;
  for (const uint32_t id = manager.ulId; manager.ulId == id;) {
    const EsmTrans* transition = PassingNullTransition(manager, packet);
    if (transition == nullptr) return;
    Enter(manager, *transition->pstNext, packet);
  }
}

uint32_t Take(SipManager& manager, const EsmTrans& transition, const EsmPkt& packet) {
  const uint32_t id = manager.ulId;
  SipStopTimer(manager.pstSipTimer);
  const uint32_t result = Enter(manager, *transition.pstNext, packet);
  if (manager.ulId != id || manager.pstState != transition.pstNext) return result;
  SipStartTimer(manager, manager.pstSipTimer, transition.pstNext->ulGuardMs);
  Run(transition.pfnDisposer, manager, packet);
  if (manager.ulId == id) EsmStateJmp(manager, packet);
  return result;
}

// Null when no row takes the event, or when the host ended or moved the manager from inside a judge.
const EsmTrans* PassingTransition(SipManager& manager, const EsmPkt& packet) {
  const uint32_t id = manager.ulId;
  const EsmState* state = manager.pstState;
  uint32_t refusals = 0;
  for (const EsmTrans& transition : state->astTrans) {
    if (transition.ulEvent != packet.ulEvent) continue;
    const uint32_t verdict = Run(transition.pfnJudge, manager, packet);
    if (manager.ulId != id || manager.pstState != state) return nullptr;
    if (verdict == kEsmTake) return &transition;
    HOST_LOG_AS(kAppLogModule, SIP_E_LOG_INFO, "EsmStateProc", "Judged NOK, times:%u", ++refusals);
  }
  if (refusals == 0) {
    HOST_LOG_AS(kAppLogModule, SIP_E_LOG_WARNING, "EsmStateProc", "SIP_E_ERRORCODE_INTERNAL_WRONGSTATE, [Jumps=%zu]",
                state->astTrans.size());
  }
  return nullptr;
}

}  // namespace

uint32_t SipEsmNullJudge(SipManager&, const EsmPkt&) { return kEsmTake; }

uint32_t SipEsmNullDisposer(SipManager&, const EsmPkt&) { return kOk; }

uint32_t SipEsmPostRelease(SipManager& manager, const EsmPkt&) {
  HostPost(HostMsgId::ReleaseManager, manager.ulId, 0);
  return kOk;
}

uint32_t EsmStateProc(SipManager& manager, const EsmPkt& packet) {
  const uint32_t id = manager.ulId;
  if (id == kSipNoManager) {
    APP_LOG_ERROR("SipMngGetSmTimer FAIL, got null ptr : pstSipTimer");
    return kFailed;
  }
  const SipMngKind& kind = SipMngKindOf(SipMngTypeOf(id));
  const char* const from = manager.pstState->pcName;
  // Only the log reads the event's name, and finding it walks the kind's table, several times a call. The host may
  // set or clear its log function during the jump, so each record asks again.
  if (HostLogEnabled()) {
    APP_LOG_INFO(
        "[SIPC_STATE_JUMP_BEGIN]\n\tSsd = %#08x[LineId:%u, ManagerId:%s, LinearId:%u, Random:0x%x]\n\tEvent = "
        "%u[%s]\n\tState = %s",
        id, SipMngLineOf(id), kind.pcName, SipMngIndexOf(id), SipMngRandomOf(id), packet.ulEvent.ulId,
        EventName(kind, packet.ulEvent), from);
  }

  EsmStateJmp(manager, packet);
  const EsmTrans* transition = manager.ulId == id ? PassingTransition(manager, packet) : nullptr;
  if (transition == nullptr) return SIP_E_ERR_WRONG_STATE;
  const uint32_t result = Take(manager, *transition, packet);
  if (manager.ulId != id) {
    HOST_LOG(kAppLogModule, SIP_E_LOG_FATAL, "auto-transfer disposal fail after state jump");
    return SIP_E_ERR_WRONG_STATE;
  }

  if (HostLogEnabled()) {
    APP_LOG_INFO(
        "[SIPC_STATE_JUMP_END]\n\tSsd = %#08x[LineId:%u, ManagerId:%s, LinearId:%u, Random:%#x]\n\tEvent = "
        "%u[%s]\n\tState = FROM %s TO %s",
        id, SipMngLineOf(id), kind.pcName, SipMngIndexOf(id), SipMngRandomOf(id), packet.ulEvent.ulId,
        EventName(kind, packet.ulEvent), from, manager.pstState->pcName);
  }
  return result;
}
