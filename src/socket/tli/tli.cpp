#include "socket/tli/tli.h"

#include <algorithm>

#include "socket/core/atomic.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"

using namespace zant;

namespace {

constexpr char kLogSource[] = "ZantTli";

uint32_t CountFailure() {
  ZantStatGlobalInfoInc(GlobalStat::TlApiOtherFailNum);
  return kFailure;
}

ZantSocketHooks& Hooks() { return gsZantDbSocketGlobal.sSocketHooks; }

zant::Atomic<uint32_t> gTakeCount;

uint32_t NoteTaken(uint32_t result) {
  ZantTliNoteTaken();
  return result;
}

}  // namespace

#define TLI_FAIL_COUNTED(code, ...) (ZANT_ERROR(code, __VA_ARGS__), CountFailure())

uint32_t ZantTliSocketInit() { return kSuccess; }

uint32_t ZantTliSocketCleanup() { return kSuccess; }

uint32_t ZantTliDefaultSocket(int32_t lAf, int32_t lType, int32_t lProtocol, int32_t* piErrNo) {
  net::Socket socket = net::kNoSocket;
  *piErrNo =
      net::Open(static_cast<uint32_t>(lAf), static_cast<uint32_t>(lType), static_cast<uint32_t>(lProtocol), socket);
  return socket;
}

uint32_t ZantTliDefaultAccept(uint32_t ulAssocId, ZantSockAddr* psEndPoint, int32_t* piErrNo) {
  net::SockAddr peer;
  net::Socket accepted = net::kNoSocket;
  *piErrNo = net::Accept(ulAssocId, peer, accepted);
  if (*piErrNo == 0) ZantTliSockAddrToEndPoint(peer, *psEndPoint);
  return accepted;
}

uint32_t ZantTliDefaultClose(uint32_t ulAssocId, int32_t* piErrNo) {
  *piErrNo = net::Close(ulAssocId);
  return *piErrNo == 0 ? kSuccess : kFailure;
}

uint32_t ZantTliSocket(uint32_t lAf, uint32_t lType, Protocol lProtocol, uint32_t& ulAssocId) {
  int32_t error = 0;
  ulAssocId = Hooks().pfZantTliSocket(static_cast<int32_t>(lAf), static_cast<int32_t>(lType),
                                      static_cast<int32_t>(lProtocol), &error);
  if (ulAssocId == kNone) return ZANT_FAIL(Error::Transport, "[Win32] Socket failure! iErrNo %d", error);
  return kSuccess;
}

uint32_t ZantTliAccept(uint32_t ulAssocId, ZantSockAddr& sEndPoint, uint32_t& ulNewAssocId) {
  int32_t error = 0;
  ulNewAssocId = Hooks().pfZantTliAccept(ulAssocId, &sEndPoint, &error);
  if (ulNewAssocId != kNone) return NoteTaken(kSuccess);
  return ZANT_FAIL(Error::BadSocket, "[Win32]Accept Failure iErrNo %d, ulAssocId %u", error, ulAssocId);
}

uint32_t ZantTliClose(uint32_t ulAssocId) {
  int32_t error = 0;
  if (Hooks().pfZantTliClose(ulAssocId, &error) == 0) return kSuccess;
  return TLI_FAIL_COUNTED(Error::BadSocket, "[Win32] Close Failure iErrNo %d, ulAssocId %u", error, ulAssocId);
}

uint32_t ZantTliBind(uint32_t ulAssocId, const net::SockAddr& sAddr) {
  const int error = net::Bind(ulAssocId, sAddr);
  if (error == 0) return kSuccess;
  return ZANT_FAIL(Error::BadSocket, "[Win32] Bind Failure ierrno %u, ulAssocId %u, lAddrLen %u", error, ulAssocId,
                   sAddr.Length());
}

uint32_t ZantTliListen(uint32_t ulAssocId, uint32_t ulBacklog) {
  const int error = net::Listen(ulAssocId, ulBacklog);
  if (error == 0) return kSuccess;
  return ZANT_FAIL(Error::BadSocket, "[Win32] Listen Failure ierrno %u, ulAssocId %u, ulBACKLog %u", error, ulAssocId,
                   ulBacklog);
}

uint32_t ZantTliConnect(uint32_t ulAssocId, const net::SockAddr& sAddr) {
  const int error = net::Connect(ulAssocId, sAddr);
  if (error == 0 || net::WouldBlock(error)) return kSuccess;
  return ZANT_FAIL(Error::BadSocket, "[Win32] Connect Failure iErrNo %u, ulAssocId %u", error, ulAssocId);
}

uint32_t ZantTliShutdown(uint32_t ulAssocId, uint32_t lHow) {
  const int error = net::Shutdown(ulAssocId, lHow);
  if (error == 0) return kSuccess;
  return TLI_FAIL_COUNTED(Error::BadSocket, "[Win32] shutdown Failure iErrNo %u, ulAssocId %u", error, ulAssocId);
}

uint32_t ZantTliIoctlSocket(uint32_t ulAssocId, uint32_t ulCmd, uint32_t* pArg) {
  if (ulCmd != net::kSetNonBlocking && ulCmd != net::kGetBytesWaiting && ulCmd != net::kGetAtUrgentMark) {
    return CountFailure();
  }
  if (pArg == nullptr) return ZANT_FAIL(Error::BadSocket, "Input Null Pointer! pArg is NULL!");
  if (ulCmd == net::kSetNonBlocking && *pArg > 1) return CountFailure();

  const int error = net::Control(ulAssocId, ulCmd, *pArg);
  if (error == 0) return kSuccess;
  return TLI_FAIL_COUNTED(Error::BadSocket, "[Win32] ioctl Failure iErrNo %u, ulAssocId %u", error, ulAssocId);
}

uint32_t ZantTliShrSocket(uint32_t ulAssocId, uint32_t& ulNewAssocId) {
  ulNewAssocId = ulAssocId;
  return kSuccess;
}

uint32_t ZantTliSend(uint32_t ulAssocId, std::span<const uint8_t> data, uint32_t lFlags, uint32_t& ulSendLen) {
  const int error = net::Send(ulAssocId, data, lFlags, ulSendLen);
  if (error == 0 || net::WouldBlock(error)) return kSuccess;
  return TLI_FAIL_COUNTED(Error::BadSocket, "[Win32] send Failure iErrNo %u, ulAssocId %u", error, ulAssocId);
}

uint32_t ZantTliSendto(uint32_t ulAssocId, std::span<const uint8_t> data, uint32_t lFlags, const net::SockAddr& sAddr,
                       uint32_t& ulSendLen) {
  const int error = net::SendTo(ulAssocId, data, lFlags, sAddr, ulSendLen);
  if (net::WouldBlock(error)) ulSendLen = kSendtoWouldBlock;
  if (error == 0 || net::WouldBlock(error)) return kSuccess;
  return TLI_FAIL_COUNTED(Error::BadSocket, "[Win32] sendto failure iErrNo %u, ulAssocId %u", error, ulAssocId);
}

uint32_t ZantTliRecv(uint32_t ulAssocId, std::span<uint8_t> buffer, uint32_t lFlags, uint32_t& ulLen) {
  const int error = net::Receive(ulAssocId, buffer, lFlags, ulLen);
  if (error == 0) return (lFlags & net::kFlagPeek) != 0 ? kSuccess : NoteTaken(kSuccess);
  return TLI_FAIL_COUNTED(Error::BadSocket, "[Win32] recv failure iErrNo %u, ulAssocId %u", error, ulAssocId);
}

uint32_t ZantTliRecvFrom(uint32_t ulAssocId, std::span<uint8_t> buffer, uint32_t lFlags, net::SockAddr& sAddr,
                         uint32_t& ulLen) {
  const int error = net::ReceiveFrom(ulAssocId, buffer, lFlags, sAddr, ulLen);
  if (error == 0 && ulLen == 0) ulLen = kEmptyDatagram;
  if (error == 0) return (lFlags & net::kFlagPeek) != 0 ? kSuccess : NoteTaken(kSuccess);
  if (net::WouldBlock(error)) return kSuccess;
  return TLI_FAIL_COUNTED(Error::Transport, "TL:Recvfrom Error: %d", error);
}

uint32_t ZantTliRecvWaiting(uint32_t ulAssocId, std::span<uint8_t> buffer, net::SockAddr& sAddr, uint32_t& ulLen) {
  const int error = net::ReceiveWaiting(ulAssocId, buffer, sAddr, ulLen);
  if (error == 0 && ulLen == 0) ulLen = kEmptyDatagram;
  if (error == 0) return NoteTaken(kSuccess);
  if (net::WouldBlock(error)) return kSuccess;
  return TLI_FAIL_COUNTED(Error::Transport, "TL:Recvfrom Error: %d", error);
}

uint32_t ZantTliRecvError(uint32_t ulAssocId, std::span<uint8_t> quote, net::DatagramError& sError) {
  const int error = net::ReceiveError(ulAssocId, quote, sError);
  if (error == 0) return NoteTaken(kSuccess);
  if (net::WouldBlock(error)) return kFailure;
  return TLI_FAIL_COUNTED(Error::Transport, "TL:Recv error queue Error: %d", error);
}

uint32_t ZantTliGetsockname(uint32_t ulAssocId, net::SockAddr& sAddr) {
  const int error = net::GetLocalAddress(ulAssocId, sAddr);
  if (error == 0) return kSuccess;
  return TLI_FAIL_COUNTED(Error::BadSocket, "[Win32] getsockname failure iErrNo %d, ulAssocId %u", error, ulAssocId);
}

uint32_t ZantTliGetpeername(uint32_t ulAssocId, net::SockAddr& sAddr) {
  const int error = net::GetPeerAddress(ulAssocId, sAddr);
  if (error == 0) return kSuccess;
  return TLI_FAIL_COUNTED(Error::BadSocket, "[Win32] getpeername failure iErrNo %d, ulAssocId %u", error, ulAssocId);
}

uint32_t ZantTliGetsockopt(uint32_t ulAssocId, int32_t lLevel, int32_t lOptName, void* pOptVal, uint32_t& lOptLen) {
  if (pOptVal == nullptr) {
    return ZANT_FAIL(Error::BadSocket, "Input Null Pointer! poptval %p, poptlen %p", pOptVal, &lOptLen);
  }
  const int error = net::GetOption(ulAssocId, lLevel, lOptName, pOptVal, lOptLen);
  if (error == 0) return kSuccess;
  lOptLen = 0;
  return TLI_FAIL_COUNTED(Error::BadSocket, "[Win32] getsockopt failure iErrNo %u, ulAssocId %u", error, ulAssocId);
}

uint32_t ZantTliSetsockopt(uint32_t ulAssocId, int32_t lLevel, int32_t lOptName, const void* pOptVal,
                           uint32_t lOptLen) {
  if (pOptVal == nullptr) return ZANT_FAIL(Error::BadSocket, "Input Null Pointer! poptval %p", pOptVal);
  const int error = net::SetOption(ulAssocId, lLevel, lOptName, pOptVal, lOptLen);
  if (error == 0) return kSuccess;
  return TLI_FAIL_COUNTED(Error::BadSocket, "[Win32] setsockopt failure iErrNo %u, ulAssocId %u", error, ulAssocId);
}

uint32_t ZantTliTakeCount() { return gTakeCount.load(); }

void ZantTliNoteTaken() { gTakeCount.fetch_add(1); }

uint32_t ZantTliSelect(uint32_t ulAssocId, net::Readiness wanted, net::Readiness& ready) {
  const int error = net::Select(ulAssocId, wanted, 0, ready);
  if (error == 0) return kSuccess;
  return TLI_FAIL_COUNTED(Error::BadSocket, "[Win32] select failure ierrno %u, width %u", error, ulAssocId + 1);
}

uint32_t ZantTliPoll(uint32_t /*ulAssocId*/, net::Readiness /*wanted*/, net::Readiness& ready) {
  ready = {};
  return kFailure;
}

uint32_t ZantTliGetLocalIpAddr(ZantSockAddr& sEndPoint) {
  uint32_t addresses[kMaxIpAddrNum];
  const uint32_t count = net::GetHostIpv4Addresses(addresses);
  if (count == 0) return CountFailure();

  sEndPoint.usPort = 0;
  sEndPoint.ucIpAddrNum = static_cast<uint8_t>(count);
  for (uint32_t i = 0; i < count; ++i) {
    sEndPoint.sIpAddr[i].ulAddrType = kAddrTypeIpV4;
    sEndPoint.sIpAddr[i].ulIpV6Addr[0] = addresses[i];
  }
  return kSuccess;
}

net::SockAddr ZantTliEndPointToSockAddr(const ZantSockAddr& sEndPoint) {
  const ZantIpAddr& first = sEndPoint.sIpAddr[0];
  const uint16_t port = net::SwapPort(sEndPoint.usPort);
  if (first.ulAddrType == kAddrTypeIpV6) return {net::kFamilyIpv6, port, std::to_array(first.ulIpV6Addr)};
  return {net::kFamilyIpv4, port, {first.ulIpV6Addr[0]}};
}

void ZantTliSockAddrToEndPoint(const net::SockAddr& sAddr, ZantSockAddr& sEndPoint) {
  sEndPoint.usPort = net::SwapPort(sAddr.usPort);
  sEndPoint.ucIpAddrNum = 1;
  ZantIpAddr& first = sEndPoint.sIpAddr[0];
  if (sAddr.usFamily == net::kFamilyIpv4) {
    first.ulAddrType = kAddrTypeIpV4;
    first.ulIpV6Addr[0] = sAddr.aulAddress[0];
  } else {
    first.ulAddrType = kAddrTypeIpV6;
    std::ranges::copy(sAddr.aulAddress, first.ulIpV6Addr);
  }
}
