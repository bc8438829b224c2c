/*
 * Runs one non-blocking IPv4 UDP socket that three threads share: the host's thread opens and
 * closes it, the dispatcher's thread sends on it, and a receive thread polls it and hands what
 * arrives to `tptd::DeliverUp`. The socket and its address change only under `gMutex`. A start
 * first makes sure that the receive thread exists, then swaps the socket and posts the semaphore
 * on which that thread sleeps while there is no socket. A stop ends the thread before it takes the
 * lock, because the thread needs the lock to finish its turn.
 */
#include "transport/dispatcher/traversal.h"

#include <ucsip/config.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/os/clock.h"
#include "platform/os/thread.h"
#include "platform/util/immortal.h"
#include "platform/util/out_of_memory.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "transport/dispatcher/glue.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/registry.h"
#include "transport/dispatcher/servers.h"

namespace {

// Both the size of the receive buffer and the limit that a message to send must stay below: 4095
// bytes go out, 4096 are refused.
constexpr uint32_t IP_FRAME_LEN = 4096;
constexpr uint32_t kPauseMs = 20;
constexpr uint32_t kNoFlags = 0;
constexpr uint32_t kDontWait = 0;

// Must stay in place until the thread has been joined, as the thread works on a reference to it.
struct Receiver {
  std::atomic<bool> bRunning{true};
  // Posted when a new socket is in place and when the thread must end. A post that came while
  // nobody waited costs one extra turn of the loop, which looks at the socket again before it
  // sleeps.
  OsSemaphore stSocketReady;
  OsThread stThread;
};

struct Datagram {
  uint8_t aucBytes[IP_FRAME_LEN];
  uint32_t ulLength;
  bool bReceived;  // Also when it was empty.
  TptAddr stLocal;
  TptAddr stSender;
  net::Socket hSocket;
};

std::mutex gMutex;  // Held for every use of the socket, none of which waits.
bool gBoundOnce = false;
net::Socket gSocket = net::kNoSocket;
// The address that was asked for. It means something only while `gSocket` is open, as closing
// leaves the old value here.
TptAddr gLocalAddr;

std::atomic<uint32_t> gMode;
Immortal<std::unique_ptr<Receiver>> gReceiver;  // The host thread's own.

// Leaves the target's protocol alone, so a caller that needs one sets it first, as `ReadDatagram`
// does.
void CopyAddress(const net::SockAddr& source, TptAddr& target) {
  target.enAddressType = SipHostType::Ipv4;
  std::memcpy(target.aucIpAddr, source.aulAddress.data(), kSipIpv4Length);
  target.iPort = net::SwapPort(source.usPort);
}

// The caller holds the lock.
void SipTransferUnBindSoket() {
  // Lets callers close without knowing whether a socket is open, as on a first start or a stop
  // after a failed bind.
  if (gSocket == net::kNoSocket) return;
  TPTD_LOG_INFO("SS_CloseSocket fd=%u", gSocket);
  if (const int error = SS_CloseSocket(gSocket); error != 0) TPTD_LOG_ERROR("SS_CloseSocket fail, lRet : %d", error);
  gSocket = net::kNoSocket;
}

// The caller holds the lock.
uint32_t SipTransferBindSocket(const TptAddr& address) {
  if (!std::exchange(gBoundOnce, true)) TPTD_LOG_DEBUG("sip init sock!");
  if (address.enAddressType != SipHostType::Ipv4) {
    TPTD_LOG_WARNING("invalid addr type!");
    return kSipFailure;
  }
  TPTD_LOG_INFO("SS_Socket now! currtent fd=%u", gSocket);
  net::Socket socket = net::kNoSocket;
  if (SS_Socket(net::kFamilyIpv4, net::kDatagram, net::kProtocolUdp, socket) != 0) {
    TPTD_LOG_ERROR("SS_Socket fail, fd : %u", socket);
    return kSipFailure;
  }
  // Closes the new socket on each failure below; until the bind succeeds, no global refers to it.
  ScopeGuard closer([socket] { SS_CloseSocket(socket); });
  // The lock is held around every send and receive, so a call that blocked would stall the other
  // threads. Readiness is no guarantee either: a datagram can be reported and then be discarded
  // before it is read.
  if (uint32_t on = 1; SS_IoctlSocket(socket, net::kSetNonBlocking, on) != 0) {
    TPTD_LOG_ERROR("CreatSocket SS_IoctlSocket gap is 0");
    return kSipFailure;
  }
  TPTD_LOG_DEBUG("sip socket bind ip,fd=%u, port: %d", socket, address.iPort);
  if (const int error = SS_Bind(socket, tptd::ToSocketAddress(address)); error != 0) {
    TPTD_LOG_ERROR(" bind Ip fail!%d", error);
    return kSipFailure;
  }
  closer.Dismiss();
  // Address and socket change together and only after success, so that `IsBoundTo` never matches
  // an address whose bind failed.
  gLocalAddr = address;
  gSocket = socket;
  return kSipOk;
}

// False when there is no socket. The length is 0 when nothing whole has arrived, or an empty datagram.
bool ReadDatagram(Datagram& datagram) {
  const std::lock_guard lock(gMutex);
  datagram.ulLength = 0;
  datagram.bReceived = false;
  datagram.hSocket = gSocket;
  if (gSocket == net::kNoSocket) return false;
  net::Readiness ready;
  // With a wait of 0 this only polls; the receive thread does its waiting outside the lock.
  if (const int error = SS_Select(gSocket, net::Readiness{.bReadable = true}, kDontWait, ready); error != 0) {
    TPTD_LOG_ERROR("SS_Select fail, ret : %d", error);
    // A socket that cannot be polled is given up. The receive thread then sleeps, and the next
    // start binds again even without `force`, since `IsBoundTo` finds no socket.
    SipTransferUnBindSoket();
    return false;
  }
  net::SockAddr sender;
  datagram.bReceived =
      ready.bReadable && SS_RecvFrom(gSocket, datagram.aucBytes, kNoFlags, sender, datagram.ulLength) == 0;
  if (datagram.bReceived) {
    // Copied under the lock, so that the datagram keeps the address it arrived on even if the host
    // rebinds before it is delivered.
    datagram.stLocal = gLocalAddr;
    datagram.stSender = {.enProtocol = SipTransportType::Udp};
    CopyAddress(sender, datagram.stSender);
  }
  return true;
}

void SipTransferRecvThread(Receiver& receiver) {
  Datagram datagram;
  for (bool waited = false; receiver.bRunning;) {
    const bool isOpen = ReadDatagram(datagram);
    if (waited) TPTD_LOG_INFO("Current sock fd=%u", datagram.hSocket);
    waited = !isOpen;
    if (!isOpen) {
      TPTD_LOG_WARNING("Wait for socket rebuild...");
      // Nothing is lost if the host binds between the failed read and this call: its post is
      // already counted and the wait returns at once. The loop then tests `bRunning`, which is how
      // a stop gets through.
      receiver.stSocketReady.Wait();
      continue;
    }
    if (datagram.bReceived && datagram.ulLength == 0) continue;  // Whatever follows it is read at once.
    if (datagram.ulLength != 0) {
      TPTD_LOG_DEBUG("RLX recvPacket, ireturnval: %d", static_cast<int>(datagram.ulLength));
      // Runs without the lock, on the copies in `datagram`, so sends and rebinds can go on during
      // delivery.
      tptd::DeliverUp({reinterpret_cast<const char*>(datagram.aucBytes), datagram.ulLength}, datagram.stLocal,
                      datagram.stSender, {.ulAppConnectId = datagram.hSocket});
    }
    ZELM_SleepMs(kPauseMs);
  }
  TPTD_LOG_INFO("thread quit!");
}

uint32_t SipTransferStartRecvThread() {
  // A rebind comes through here with the thread already running. It keeps that thread, which picks
  // up the new socket by itself.
  if (*gReceiver != nullptr) {
    TPTD_LOG_WARNING("warn:DeInit tptd first!");
    return kSipOk;
  }
  *gReceiver = OrOutOfMemory(std::unique_ptr<Receiver>(), [] { return std::make_unique<Receiver>(); });
  if (*gReceiver == nullptr) {
    TPTD_LOG_ERROR("TPTD thread malloc failed");
    return kSipNoMemory;
  }
  Receiver& receiver = **gReceiver;
  const uint32_t result =
      ZELM_PthreadCreate(receiver.stThread, "sip-traversal", [&receiver] { SipTransferRecvThread(receiver); });
  if (result == kSipOk) return kSipOk;
  TPTD_LOG_ERROR("TPTD create thread failed ERROR=0x%x", result);
  // Otherwise the next start would take the leftover object for a running thread and never create
  // one.
  gReceiver->reset();
  return kTptDThreadFailed;
}

// The flag must fall before the post: a thread that wakes from the semaphore then sees it and
// leaves, instead of finding no socket and sleeping again. The object is freed only after the
// join. The caller must not hold `gMutex`, or a thread waiting for it could never be joined.
void SipTransferStopRecvThread() {
  if (*gReceiver == nullptr) return;
  (*gReceiver)->bRunning = false;
  (*gReceiver)->stSocketReady.Post();
  (*gReceiver)->stThread.Join();
  gReceiver->reset();
}

bool IsBoundTo(const TptAddr& address) {
  const std::lock_guard lock(gMutex);
  return gSocket != net::kNoSocket && SipDsmIsTptAddrEqual(gLocalAddr, address);
}

// A datagram that finds no room counts as sent, like one that the network loses.
bool SendDatagram(std::string_view text, const TptAddr& destination) {
  if (destination.enAddressType != SipHostType::Ipv4) {
    TPTD_LOG_ERROR("invalid addr type!");
    return false;
  }
  const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  uint32_t sent = 0;
  const std::lock_guard lock(gMutex);
  const int error = SS_SendTo(gSocket, bytes, kNoFlags, tptd::ToSocketAddress(destination), sent);
  TPTD_LOG_INFO("RLX SendPacket, wantSendBufLen: %zu, realSendBufLen: %d", text.size(), static_cast<int>(sent));
  if (error != 0) TPTD_LOG_ERROR("sendto failed last errno[%d]", error);
  return error == 0 || net::WouldBlock(error);
}

}  // namespace

void SipTransferInit() {
  TPTD_LOG_DEBUG("init local server now!");
  // Ends whatever an earlier run left behind. The mode is reset afterwards, so it has to be set
  // after this call, not before.
  SipTransferStopServer();
  gBoundOnce = false;
  gMode = SIP_E_FIREWALL_NONE;
}

void SipTransferSetFirewallMode(uint32_t mode) {
  TPTD_LOG_DEBUG("set firewallmode=%u", mode);
  gMode = mode;
}

bool SipTransferIsFirewallMode() { return gMode == SIP_E_FIREWALL_TRAVERSAL; }

uint32_t SipTransferStartServer(const SipTptDOptCfg& addresses, bool force) {
  if (addresses.pstUdpSrvAddr.empty()) return kSipFailure;
  const TptAddr& address = addresses.pstUdpSrvAddr.front();
  // Compares with the address requested at the last bind, so an unchanged configuration does not
  // interrupt the traffic.
  if (!force && IsBoundTo(address)) {
    TPTD_LOG_DEBUG("ip addr no changed!");
    return kSipOk;
  }
  tptd::DeleteUdpServers();
  // Comes before the lock and the bind, because the post at the end needs the receiver to exist.
  if (SipTransferStartRecvThread() != kSipOk) return kSipFailure;
  const std::lock_guard lock(gMutex);
  // The old socket goes first, since a forced start may ask for the very address it still
  // occupies. If the bind then fails, no socket is left and the receive thread stays asleep until
  // a later start succeeds.
  SipTransferUnBindSoket();
  SIP_TRY(SipTransferBindSocket(address));
  (*gReceiver)->stSocketReady.Post();
  return kSipOk;
}

void SipTransferStopServer() {
  SipTransferStopRecvThread();
  const std::lock_guard lock(gMutex);
  SipTransferUnBindSoket();
}

uint32_t SipTransferGetLocalAddr(TptAddr& address) {
  const std::lock_guard lock(gMutex);
  net::SockAddr local;
  // Asks the socket itself instead of returning `gLocalAddr`, so a port that the system chose is
  // seen too.
  if (const int error = SS_GetSockName(gSocket, local); error != 0) {
    TPTD_LOG_ERROR("get sockname failed err=%d", error);
    return kSipFailure;
  }
  CopyAddress(local, address);
  return kSipOk;
}

// A message that does not fit a frame gets no result from here; the transport layer's timer reports it.
uint32_t SipTransferSendDataOnTSock(const TptDQueMsg& request) {
  const std::string_view text = SipSmViewRefString(request.hdlText.get());
  // These first three refusals post no result, neither success nor failure; the caller sees only
  // the return value.
  if (!request.hdlText) {
    TPTD_LOG_ERROR("UdpSendPacket pucData is null");
  } else if (text.size() >= IP_FRAME_LEN) {
    TPTD_LOG_ERROR("UdpSendPacket wDataLen lager than IP_FRAME_LEN");
  } else if (text.empty()) {
    TPTD_LOG_ERROR("UdpSendPacket, lBufLen is 0, remove bufNode !");
  } else if (SendDatagram(text, request.stNwInfo.stDstAddr)) {
    // Success means that the system took the datagram or had no room for it, not that it arrived.
    TptDSendSuccResult(request.stTicket, request.stNwInfo.ulAppConnectId, request.stNwInfo.ulLinkTimeStamp);
    return kSipOk;
  } else {
    TptDSendFailResult(request.stTicket, kTptFailLink, TptDFailClass::Datagram);
  }
  return kTptFailLink;
}
