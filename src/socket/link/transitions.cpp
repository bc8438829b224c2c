/*
 * Moves a link's record from one connection state to the next and keeps its counters, lists, TLS
 * block and listener use in step. The Mark and End functions change only the record and its
 * socket; CompleteConnect, FailConnect and TakeLinkDown add the report to the user. The record
 * reaches its new state before the report, because the report may leave the link deleted.
 */
#include "socket/link/transitions.h"

#include "socket/core/globals.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/table/association_list.h"
#include "socket/table/link_list.h"
#include "socket/table/server_links.h"
#include "socket/tli/tli.h"
#include "socket/tls/object.h"

namespace zant {
namespace {

constexpr char kLogSource[] = "ZantSendRecv";

// With a linger time of 0 the close resets the connection, and the peer can come back from the same port at once.
void ResetSocket(ZantSocketInfo& link) {
  DropTls(link);
  constexpr net::Linger kAbort = {.usOnOff = 1, .usSeconds = 0};
  if (ZantTliSetsockopt(link.ulShrAssocId, net::kLevelSocket, net::kOptLinger, &kAbort, sizeof kAbort) != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "Call ZantTliSetsockopt Fail!psSock->ulShrAssocId(%u).", link.ulShrAssocId);
  }
  if (ZantTliClose(link.ulShrAssocId) != kSuccess) {
    ZANT_ERROR(Error::CallFailed, "Call ZantTliClose Fail!psSock->ulShrAssocId:%u.", link.ulShrAssocId);
  }
  // The list entry is found by the socket number, so it goes before the number is cleared below. A
  // failed close is only logged: the link lets go of the number either way.
  ZantDbDelAssocList(link.ulTlProtocolType, link.ulShrAssocId, link.ulSocketId);
  link.ulAssocId = kNone;
  link.ulShrAssocId = kNone;
}

}  // namespace

bool IsTickCandidate(const ZantSocketInfo& link) {
  // An SCTP link is no candidate, as its changes arrive through the SCTP handlers.
  return IsInUse(link) && IsTcpOrUdp(link.ulTlProtocolType) && link.ucBralSockMode != SocketMode::Asynchronous;
}

void MarkLinkUp(ZantSocketInfo& link) {
  ZantStatGlobalInfoInc(GlobalStat::EstCltNum);
  link.ulState = LinkState::Connected;
  JoinConnectedList(link);
  ZantStatSocketInfoUpdate(LinkStat::Establish, link.ulSocketId, 0);
  HoldForTls(link);
}

void CompleteConnect(ZantSocketInfo& link) {
  MarkLinkUp(link);
  // The link is read again only when ReportEvent returns true.
  if (ReportEvent(link, LinkEvent::EstablishSucc)) CountConnectSuccess(link);
}

void CountConnectSuccess(const ZantSocketInfo& link) {
  // A UDP client matches neither protocol below and is not counted.
  if (link.ucConnectType != ConnectType::Client) return;
  if (link.ulTlProtocolType == Protocol::Tcp) ZantStatGlobalInfoInc(GlobalStat::TcpCltConnSuccNum);
  if (link.ulTlProtocolType == Protocol::Sctp) ZantStatGlobalInfoInc(GlobalStat::SctpCltConnSuccNum);
}

void FailConnect(ZantSocketInfo& link) {
  link.ulState = LinkState::Failed;
  ReportEvent(link, LinkEvent::EstablishFailure);
}

void EndConnection(ZantSocketInfo& link) {
  const bool serverConnect = link.ucConnectType == ConnectType::ServerConnect;
  // Only a link that is still Connected gives back its counters. A client's first call lowers
  // EstCltNum by 1 and leaves Failed, so a second call skips this block.
  if (link.ulState == LinkState::Connected) {
    LeaveConnectedList(link);
    if (serverConnect) ZantStatGlobalInfoDec(GlobalStat::EstSrvConnNum);
    if (link.ucConnectType == ConnectType::Client) ZantStatGlobalInfoDec(GlobalStat::EstCltNum);
  }
  // Stands outside the block above because the listener's use has its own flag, whatever the
  // state.
  if (serverConnect) UncountOnListener(link);
  link.ulState = serverConnect ? LinkState::Connecting : LinkState::Failed;
}

void MarkLinkDown(ZantSocketInfo& link) {
  EndConnection(link);
  // A server-connect link that has no socket any more skips the reset, so a repeated call closes
  // nothing twice.
  if (link.ucConnectType == ConnectType::ServerConnect && link.ulShrAssocId != kNone) ResetSocket(link);
  ZantStatSocketInfoUpdate(LinkStat::Establish, link.ulSocketId, kNone);
}

void TakeLinkDown(ZantSocketInfo& link, PassVrf vrf) {
  MarkLinkDown(link);
  ReportEvent(link, LinkEvent::Unestablish, vrf);
}

bool ReadPendingError(const ZantSocketInfo& link, int32_t& error) {
  uint32_t length = sizeof error;
  return ZantTliGetsockopt(link.ulShrAssocId, net::kLevelSocket, net::kOptError, &error, length) == kSuccess;
}

void HoldForTls(ZantSocketInfo& link) {
  ZantTlsTcb& tls = link.sTlsTcb;
  // A link that already has a TLS object, or whose TLS is in fault, keeps its TLS state.
  if (tls.pstSsl != nullptr || tls.IsInFault()) return;
  tls.ucTlsFlag = link.ucTlsAtOnceFlag;
  tls.ucTlsState = link.ucTlsAtOnceFlag ? TlsState::WaitSend : TlsState::None;
}

void DropTls(ZantSocketInfo& link) {
  if (link.sTlsTcb.pstSsl != nullptr) ZantTlsFree(link.ulSocketId, link.sTlsTcb.pstSsl);
  ZantTlsTcbInit(link.ulSocketId, link.sTlsTcb);
}

void JoinConnectedList(const ZantSocketInfo& link) {
  if (Options().ucCreateConnectedSocketList && link.ulTlProtocolType != Protocol::Sctp) {
    ZantAddToLinkList(gstZantConnSocketList, link.ulSocketId);
  }
}

void LeaveConnectedList(const ZantSocketInfo& link) {
  if (Options().ucCreateConnectedSocketList) ZantDeleteFromLinkList(gstZantConnSocketList, link.ulSocketId);
}

void CountOnListener(ZantSocketInfo& link) {
  // The flag remembers whether this link holds a use, so the listener's number changes only when
  // the flag does.
  if (!link.ucCountedOnListener) ZantDbIncreaseServerIdUsed(link.ulListenId);
  link.ucCountedOnListener = 1;
}

void UncountOnListener(ZantSocketInfo& link) {
  if (link.ucCountedOnListener) ZantDbDecreaseServerIdUsed(link.ulListenId);
  link.ucCountedOnListener = 0;
}

}  // namespace zant

// The link may be gone on return, so the caller must not touch it afterwards without checking.
void ZantRecvFailureHandle(ZantSocketInfo& link) { zant::TakeLinkDown(link); }
