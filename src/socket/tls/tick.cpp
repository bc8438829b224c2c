#include "socket/tls/tick.h"

#include <utility>

#include "platform/util/number.h"
#include "socket/core/events.h"
#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/receive.h"
#include "socket/link/transitions.h"
#include "socket/table/link_list.h"
#include "socket/table/live_links.h"
#include "socket/table/socket_table.h"
#include "socket/tls/object.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantSui";

// It may be asked without the lock, but only the answer under it counts.
bool CarriesTls(const ZantSocketInfo& link) {
  return link.sTlsTcb.ucTlsFlag == 1 && IsInUse(link) && link.ulState == LinkState::Connected &&
         link.ulTlProtocolType == Protocol::Tcp;
}

// The link may be gone afterwards.
void Report(ZantSocketInfo& link, LinkEvent event, const char* refusalText) {
  ZANT_TRACE(Sui,
             "Call ZantConnectEventInd!ulSuAppId %u,ulAppConnectId %u,ulLinkId %u,ulLinkEstTime %u,psLocalAddr %p,"
             "psRemoteAddr %p,ulTlProtocolType %u,ucEvent %d",
             link.ulSuApplicationId, link.ulAppConnectId, IdOf(link), link.ulLinkEstTime, &link.sLocalAddr,
             &link.sRemoteAddr, link.ulTlProtocolType, event);
  const EventReport report = CallConnectEvent(link, event, PassVrf::No);
  if (!report.bRefused) return;
  ZANT_ERROR(Error::CallFailed, "%s ulRet %u,ulSuAppId %u,ulAppConnectId %u,ulLinkId %u,ucEvent %d", refusalText,
             report.ulResult, report.ulSuApplicationId, report.ulAppConnectId, report.ulSocketId, event);
}

void ReportFault(ZantSocketInfo& link, uint32_t stepResult = 0) {
  ZantTlsTcb& tcb = link.sTlsTcb;
  tcb.ucTlsState = TlsState::Fault;
  ZANT_ERROR(Error::CallFailed,
             "Tls Link Fault! ulRet %u, ulSocketId %u,ulAppConnectId %u, ucEvent %u,ulTlsEstCout %d,pstsl %p",
             stepResult, IdOf(link), link.ulAppConnectId, LinkEvent::TlsFault, tcb.ulTlsEstCout, tcb.pstSsl);
  Report(link, LinkEvent::TlsFault, "ZantConnectEventInd failed!");
}

void ReportEstablished(ZantSocketInfo& link) {
  link.sTlsTcb.ucTlsState = TlsState::Established;
  link.sTlsTcb.ulTlsEstCout = 0;
  link.sTlsTcb.ulTlsPlainMsgNum = 0;
  Report(link, LinkEvent::TlsEstablish, "Call ZantConnectEventInd failure!");
  ZantStatGlobalInfoInc(GlobalStat::TlsLinkUpNum);
}

bool IsHandshakeComplete(const ZantTlsTcb& tcb) {
  Handshake state{};
  return ZantTlsGetState(tcb.pstSsl, state) == kSuccess && state == Handshake::Established;
}

void AwaitPlainMessages(ZantSocketInfo& link) {
  ZantTlsTcb& tcb = link.sTlsTcb;
  if (tcb.ulTlsPlainMsgNum != 0 && !link.ucTlsAtOnceFlag) return;
  tcb.ucTlsLocalShut = 0;
  tcb.ucTlsRemoteShut = 0;
  tcb.ulTlsEstCout = 0;
  tcb.ucTlsState = TlsState::Accepting;
}

void StepHandshake(ZantSocketInfo& link) {
  ZantTlsTcb& tcb = link.sTlsTcb;
  if (IsHandshakeComplete(tcb)) return ReportEstablished(link);
  ++tcb.ulTlsEstCout;
  const auto step = tcb.ucTlsState == TlsState::Connecting ? ZantTlsConnect : ZantTlsAccept;
  const TlsResult result = step(IdOf(link), tcb.pstSsl);
  if (result == TlsResult::Done) return ReportEstablished(link);
  if (result != TlsResult::WantRead && result != TlsResult::WantWrite) {
    return Report(link, LinkEvent::TlsFailure, "Call ZantConnectEventInd failed!");
  }
  if (tcb.ulTlsEstCout >= Options().ulTlsConnectMaxTryTimes) ReportFault(link, Number(result));
}

void StepClose(ZantSocketInfo& link) {
  // When only the peer has closed, the next move is the user's.
  if (!link.sTlsTcb.ucTlsLocalShut) return;
  const TlsClose result = ZantTlsShutDown(IdOf(link), link.sTlsTcb.pstSsl);
  if (result == TlsClose::AwaitsPeer) return;
  if (result != TlsClose::Complete) return ReportFault(link, Number(result));
  DropTls(link);
  Report(link, LinkEvent::TlsUnestablish, "Call ZantConnectEventInd failed!!!");
}

void WatchEstablished(ZantSocketInfo& link) {
  if (!IsHandshakeComplete(link.sTlsTcb)) return ReportFault(link);
  // The handshake ended inside ZantCreatTlsConnect.
  if (link.sTlsTcb.ulTlsEstCout != 0) ReportEstablished(link);
}

void Serve(ZantSocketInfo& link, const char* function) {
  if (!CarriesTls(link)) return;
  const LinkLock lock(IdOf(link), function);
  if (CarriesTls(link)) ZantHndlTlsTickTask(link);
}

bool HasUnreadPlainText(ZantSocketInfo& link) {
  if (!CarriesTls(link)) return false;
  const LinkLock lock(IdOf(link), "ZantRecvTaskFrmTLS");
  ZantTlsTcb& tcb = link.sTlsTcb;
  if (!CarriesTls(link) || std::exchange(tcb.ucTlsReadInTick, 0) == 1 || tcb.pstSsl == nullptr) return false;
  uint32_t pending = 0;
  return ZantTliSslPending(tcb.pstSsl, pending) == kSuccess && pending != 0;
}

}  // namespace

void ZantHndlTlsTickTask(ZantSocketInfo& link) {
  const ZantTlsTcb& tcb = link.sTlsTcb;
  if (tcb.pstSsl == nullptr) {
    // A link that is held for TLS waits for its user to start it.
    if (tcb.ucTlsState != TlsState::WaitSend) ReportFault(link);
    return;
  }
  switch (tcb.ucTlsState) {
    case TlsState::WaitSend: return AwaitPlainMessages(link);
    case TlsState::Connecting:
    case TlsState::Accepting: return StepHandshake(link);
    case TlsState::Closing: return StepClose(link);
    case TlsState::Established: return WatchEstablished(link);
    default: return ReportFault(link);
  }
}

void ZantCheckTlsTickTask() {
  if (!IsInitialised()) return;
  ForEachLiveLink([](uint32_t id) { Serve(LinkAt(id), "ZantCheckTlsTickTask"); });
}

void ZantCheckTlsTickTaskForConnctedSocket() {
  if (!IsInitialised()) return;
  for (const uint32_t id : ListedLinks(gstZantConnSocketList)) Serve(LinkAt(id), __func__);
}

void ZantRecvTaskFrmTLS() {
  for (const uint32_t id : ListedLinks(gstZantConnSocketList)) {
    if (HasUnreadPlainText(LinkAt(id))) ZantRecvTask(id, 0);
  }
}
