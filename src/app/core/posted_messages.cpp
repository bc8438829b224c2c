// What is done, on the host's thread, with each posted message that the host hands back.

#include <ucsip/messages.h>

#include "app/bringup/stack_timers.h"
#include "app/call/incoming/callee.h"
#include "app/call/info/media_control.h"
#include "app/core/engine.h"
#include "app/core/life_cycle.h"
#include "app/core/manager_pool.h"
#include "app/core/rebinding.h"
#include "host/log.h"
#include "host/post.h"
#include "media/bfcp/floor.h"
#include "message/model/status.h"
#include "platform/util/number.h"
#include "transport/dispatcher/glue.h"

namespace {

void OnSocketComponentFailed(const SipPostedMsg&) { APP_LOG_INFO("zant thread exit....."); }

// Serves both manager timers; the template argument is the event that the state machine receives.
// ulParam1 is the manager's id and ulParam2 the random value of the timer that fired. The manager
// may have gone, or its timer may have been replaced, while the message waited, so the id is
// looked up anew and SipAcceptTimerExpiry has to accept the value before the event is raised with
// status 408.
template <SipEsmEvent Event>
void OnTimeout(const SipPostedMsg& message) {
  APP_LOG_INFO("Sip Manager Time Out. [ssd:%#08x, TimerRandomValue:%#09x]", message.ulParam1, message.ulParam2);
  SipManager* manager = SipMngFind(message.ulParam1);
  if (manager != nullptr && SipAcceptTimerExpiry(*manager, message.ulParam2)) {
    EsmStateProc(*manager, {.ulEvent = Event, .ulStatus = kSipStatusRequestTimeout});
  }
}

void OnReleaseManager(const SipPostedMsg& message) {
  APP_LOG_INFO("Release Ua Manager. [ssd:%#08x, TimerRandomValue:%#08x]", message.ulParam1, message.ulParam2);
  // Looked up by id and not carried as a pointer: a manager freed in the meantime is simply not
  // found, and a repeated message does nothing.
  if (SipManager* manager = SipMngFind(message.ulParam1)) SipMngDeposeManager(*manager);
}

struct Route {
  HostMsgId enId;
  void (*pfnHandle)(const SipPostedMsg& message);
};

// Each message id stands here once, since the dispatch loop does not stop at the first match. An
// id without a route is ignored.
constexpr Route kRoutes[] = {
    {HostMsgId::ManagerTimeout, OnTimeout<SipEsmEvent::TimeOut>},
    {HostMsgId::ReleaseManager, OnReleaseManager},
    {HostMsgId::FailoverTimeout, OnTimeout<SipEsmEvent::FailoverTimeOut>},
    {HostMsgId::SecurityDelayTimeout, SipDiaOnSecDelayTimeout},
    {HostMsgId::SocketComponentFailed, OnSocketComponentFailed},
    {HostMsgId::AckCall, SipAckConnection},
    {HostMsgId::StackTimer, sipcfgSspTimerMsgProc},
    {HostMsgId::FloorRequestResult, SipChanHandleMsg},
    {HostMsgId::FloorRemoteRequest, SipChanHandleMsg},
    {HostMsgId::FloorReleased, SipChanHandleMsg},
    {HostMsgId::FloorStatus, SipChanHandleMsg},
    {HostMsgId::BfcpConfCtrl, SipChanHandleMsg},
    {HostMsgId::DnsResult, HostRunPostedWork},
    {HostMsgId::PortRebind, [](const SipPostedMsg&) { SipRetryToBindLocalAddr(); }},
    {HostMsgId::DeferredCall, HostRunPostedWork},
};

void SipAsynRecvMsgExt(const SipPostedMsg* handedBack) {
  if (handedBack == nullptr) {
    APP_LOG_ERROR("Null Msg");
    return;
  }
  // Handlers work on this local copy and do not touch the host's structure again. An empty result
  // means the message was not accepted, and nothing runs.
  const std::optional<SipPostedMsg> message = HostAcceptPosted(*handedBack);
  if (!message) return;
  for (const Route& route : kRoutes) {
    if (Number(route.enId) == message->ulMsgId) route.pfnHandle(*message);
  }
}

}  // namespace

void SIP_AsynRecvMsgExt(const SipPostedMsg* pstMsg) try {
  // The entry is a local of the function's try block, so it is already destroyed when the catch
  // part runs.
  const SipAppEntry entry;  // A message of a stopped run is dropped by its stamp.
  // The send results that wait came before this message.
  if (entry.IsRunning()) SipStackTptDTakeSendResults();
  SipAsynRecvMsgExt(pstMsg);
}
HOST_CATCH_WITH()
