// What is done, on the host's thread, with each posted message that the host hands back.

#include <ucsip/messages.h>

#include "app/bringup/stack_timers.h"
#include "host/entry.h"
#include "host/log.h"
#include "host/post.h"
#include "platform/util/number.h"

namespace {

void OnSocketComponentFailed(const SipPostedMsg&) { APP_LOG_INFO("zant thread exit....."); }

struct Route {
  HostMsgId enId;
  void (*pfnHandle)(const SipPostedMsg& message);
};

constexpr Route kRoutes[] = {
    {HostMsgId::SocketComponentFailed, OnSocketComponentFailed},
    {HostMsgId::StackTimer, sipcfgSspTimerMsgProc},
    {HostMsgId::DnsResult, HostRunPostedWork},
    {HostMsgId::DeferredCall, HostRunPostedWork},
};

void SipAsynRecvMsgExt(const SipPostedMsg* handedBack) {
  if (handedBack == nullptr) {
    APP_LOG_ERROR("Null Msg");
    return;
  }
  const std::optional<SipPostedMsg> message = HostAcceptPosted(*handedBack);
  if (!message) return;
  for (const Route& route : kRoutes) {
    if (Number(route.enId) == message->ulMsgId) route.pfnHandle(*message);
  }
}

}  // namespace

void SIP_AsynRecvMsgExt(const SipPostedMsg* pstMsg) try { SipAsynRecvMsgExt(pstMsg); }
HOST_CATCH_WITH()
