#include "socket/core/events.h"
#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/receive.h"
#include "socket/io/send_task.h"
#include "socket/link/accept.h"
#include "socket/link/teardown.h"
#include "socket/link/tick.h"
#include "socket/link/transitions.h"
#include "socket/table/association_list.h"
#include "socket/tli/tli.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSendRecv";

constexpr uint32_t kMessagesPerTurn = 10;

// In this mode the user hears of the link before its state shows it.
void HandleConnected(ZantSocketInfo& link) {
  if (!ReportEvent(link, LinkEvent::EstablishSucc, PassVrf::No)) return;
  CountConnectSuccess(link);
  link.ucBralAsySndFlg = 1;
  link.ulState = LinkState::Connected;
  HoldForTls(link);
  ZantStatGlobalInfoInc(GlobalStat::EstCltNum);
}

void HandleEvent(ZantSocketInfo& link, AsyEvent event) {
  const uint32_t id = IdOf(link);
  switch (event) {
    case AsyEvent::Readable: return ZantRecvTask(id, 0);
    case AsyEvent::Writable: return ZantSendTask(id, 0);
    case AsyEvent::Connected: return HandleConnected(link);
    case AsyEvent::NoAction: return;
    case AsyEvent::PeerClosed: return ZantTliPeerClose(id);
    case AsyEvent::ConnectionPending:
      if (ZantTliConnectPending(link.ulTlProtocolType, link.ulAssocId, id) != kSuccess) {
        ZANT_ERROR(Error::CallFailed, "Call ZantTliConnectPending Fail!ulSocketId(%u).", id);
      }
      return;
  }
  ZANT_ERROR(Error::BadInput, "invalid asynchronism event type. event type:%d.", event);
}

void HandleMessage(const ZantAsyMsg& message, uint32_t queueId) {
  // Only a message that is really ours may close a descriptor.
  if (message.ulMagic != kAsyMagic || message.ulQueId != queueId || message.ulReserved != 0) {
    return ZANT_ERROR(Error::BadInput, "asynchronism message queue abnormal.");
  }
  uint32_t id = kNone;
  if (ZantDbGetSocketIdFromAssocId(Protocol::Tcp, message.usFd, id) != kSuccess || id >= MaxSocketNum()) {
    if (ZantTliClose(message.usFd) != kSuccess) {
      ZANT_ERROR(Error::CallFailed, "Call ZantTliClose Fail!pAsyMsg->usFd(%u)", message.usFd);
    }
    return;
  }

  const LinkLock lock(id, "ZantAsySocketTask");
  ZantSocketInfo& link = LinkAt(id);
  if (!IsInUse(link)) return;
  if (link.ucBralSockMode != SocketMode::Asynchronous) {
    return ZANT_ERROR(Error::BadInput, "Socket mode is not ASYN!ucBralSockMode(%d)", link.ucBralSockMode);
  }
  HandleEvent(link, message.usEventType);
}

void ServeUser(const ZantAppUserInfo& user) {
  for (uint32_t i = 0; i < kMessagesPerTurn && user.ucIsValid && user.ucBralSockMode == SocketMode::Asynchronous; ++i) {
    ZantAsyMsg message = {};
    if (gsZantDbSocketGlobal.sQueFunc.pfQueRead(user.ulAsyQueId, 0, &message, sizeof message) != sizeof message) {
      return ZANT_ERROR(Error::CallFailed, "Call ZantQueRead Fail!");
    }
    HandleMessage(message, user.ulAsyQueId);
  }
}

}  // namespace

void ZantAsySocketTask() {
  if (!IsInitialised()) return;
  for (uint32_t id = 0; id < MaxUserNum(); ++id) ServeUser(gpsZantDbAppUser[id]);
}
