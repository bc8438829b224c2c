#include "socket/io/receive.h"

#include <array>

#include "socket/core/events.h"
#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/delivery.h"
#include "socket/io/link_buffers.h"
#include "socket/io/read_ahead.h"
#include "socket/io/receive_buffer.h"
#include "socket/io/socket_io.h"
#include "socket/link/tick_wait.h"
#include "socket/link/transitions.h"
#include "socket/tli/tli.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSendRecv";

constexpr size_t kPeekLen = 32;

constexpr IdentityRules kTaskRules = {
    .enRangeCode = Error::SocketIdTooLarge,
    .stRange = {"The ulSocketId(%u) is too large.", {Shown::Id}},
    .enInUseCode = Error::LinkMismatch,
    .stInUse = {"ulSocketId:%u, psSock->ulSocketId:%u.", {Shown::Id, Shown::RecordId}},
    .stAppConnectId = {},
    .stEstTime = {},
    .bCountNotInUse = false,
};

// While TLS starts or has failed, the link is the TLS tick's.
bool MayRead(const ZantSocketInfo& link) {
  return link.ulState == LinkState::Connected && (!link.sTlsTcb.ucTlsFlag || link.sTlsTcb.MayRead());
}

uint32_t DecryptedBytes(const ZantSocketInfo& link) {
  uint32_t count = 0;
  if (link.sTlsTcb.pstSsl != nullptr) ZantTliSslPending(link.sTlsTcb.pstSsl, count);
  return count;
}

// Hands each ICMP error that waits on a datagram socket without a peer of its own, and refuses the datagram (an
// unreachable or a parameter problem), to the user with what it quotes of the datagram, so that the request that met it
// fails at once (RFC 3261 section 18.4). The others are read and dropped: a time exceeded or a too big says nothing of
// the peer, and the system acts on the latter itself. An error that stayed would fail the socket's next send, and make
// it look readable. A connected socket's read fails with the error instead, which takes its link down.
void ReportRefusedDatagrams(const ZantSocketInfo& link) {
  const auto refused = UserOf(link).sCallBack.pfZantDatagramRefusedCallBackFunc;
  std::array<uint8_t, kZantMaxIcmpQuote> quote;
  net::DatagramError error;
  for (uint32_t i = 0; i < kMaxDeliveries && ZantTliRecvError(link.ulShrAssocId, quote, error) == kSuccess; ++i) {
    if (!error.bRefusal) {
      ZANT_WARNING(Error::Transport, "ICMP error %d for a datagram of ulSocketId %u says nothing of its peer.",
                   error.iError, link.ulSocketId);
      continue;
    }
    ZantSockAddr remote;
    ZantTliSockAddrToEndPoint(error.stDestination, remote);
    ZANT_WARNING(Error::Transport, "ICMP error %d for a datagram of ulSocketId %u.", error.iError, link.ulSocketId);
    if (refused != nullptr) {
      refused(link.ulAppConnectId, link.ulSocketId, &link.sLocalAddr, &remote, error.iError, quote.data(),
              error.ulQuoted);
    }
  }
}

bool ZantJudgeRecving(const ZantSocketInfo& link) {
  if (link.ucBralSockMode == SocketMode::Asynchronous) return true;  // The message on the user's queue has said so.
  net::Readiness ready;
  if (!UsesEventReadiness()) ZantTliSelect(link.ulShrAssocId, {.bReadable = true}, ready);
  if (ready.bError && IsConnectionlessUdp(link)) {
    ReportRefusedDatagrams(link);
    ZantTliSelect(link.ulShrAssocId, {.bReadable = true}, ready);
  }
  return ready.bReadable || DecryptedBytes(link) != 0;
}

uint32_t FailRead(ZantSocketInfo& link) {
  ZantStatSocketInfoUpdate(LinkStat::TlError, IdOf(link), 1);
  ZantRecvFailureHandle(link);
  return kFailure;
}

uint32_t ReadSocket(ZantSocketInfo& link, uint32_t& count) {
  const std::span<uint8_t> room = RoomOf(*link.psRecvBuff);
  if (ZantTliRecv(link.ulShrAssocId, room, 0, count) != kSuccess) {
    ZANT_ERROR(Error::CallFailed,
               "Invoke ZantTliRecv failed or the value of ulRecvLen is invalid, ulAssocId:%u, pucSet:%p, ulRecvLen:%u, "
               "ulFlags:%u.",
               link.ulShrAssocId, room.data(), count, 0u);
    return FailRead(link);
  }
  return count == 0 && link.ulTlProtocolType == Protocol::Tcp ? FailRead(link) : kSuccess;
}

uint32_t ReadTlsRecord(ZantSocketInfo& link, uint32_t& count) {
  link.sTlsTcb.ucTlsReadInTick = 1;
  const TlsResult result = ReadTls(link, RoomOf(*link.psRecvBuff), count);
  if (result != TlsResult::PeerClosed) return result == TlsResult::Done ? kSuccess : kFailure;

  ZantInitLinkRecvBuff(IdOf(link));
  const bool closedBothWays = link.sTlsTcb.ucTlsLocalShut;
  if (closedBothWays) DropTls(link);
  ReportEvent(link, closedBothWays ? LinkEvent::TlsUnestablish : LinkEvent::TlsPeerClose);
  return kFailure;
}

// A buffer that is full with the start of one message loses it.
uint32_t MakeRoom(ZantSocketInfo& link) {
  ZantRecvBuffHead& buffer = *link.psRecvBuff;
  Compact(buffer);
  if (!RoomOf(buffer).empty()) return kSuccess;
  ZANT_ERROR(Error::Abnormal, "RecvBuff is full! ulMsgLen(%u),pucGet(%p),ulParseLen(%u),ulFreeLen(%u)", buffer.ulMsgLen,
             buffer.pucGet, buffer.ulParseLen, buffer.ulFreeLen);
  ZantInitLinkRecvBuff(IdOf(link));
  return kFailure;
}

uint32_t ZantRecvTcpToBuffer(ZantSocketInfo& link) {
  ZantRecvBuffHead& buffer = *link.psRecvBuff;
  if (RoomOf(buffer).empty()) {
    if (buffer.ulMsgLen != 0) return kSuccess;  // The buffer stays full until the user pulls.
    SIP_TRY(MakeRoom(link));
  }
  uint32_t count = 0;
  SIP_TRY(link.sTlsTcb.ucTlsFlag ? ReadTlsRecord(link, count) : ReadSocket(link, count));
  ZantStatSocketInfoUpdate(LinkStat::RecvData, IdOf(link), count);
  NoteBytesRead(buffer, count);
  return kSuccess;
}

// The buffer holds one datagram at most.
uint32_t ZantRecvUdpConnDataToBuff(ZantSocketInfo& link) {
  ZantRecvBuffHead& buffer = *link.psRecvBuff;
  if (buffer.ulMsgLen != 0) return kSuccess;
  ClearBytes(buffer);
  uint32_t count = 0;
  SIP_TRY(ReadSocket(link, count));
  ZantStatSocketInfoUpdate(LinkStat::RecvData, IdOf(link), count);
  NoteBytesRead(buffer, count);
  FrameMessage(buffer, count);
  return kSuccess;
}

uint32_t CheckBuffer(const ZantSocketInfo& link) {
  const ZantRecvBuffHead& buffer = *link.psRecvBuff;
  if (IsConsistent(buffer)) return kSuccess;
  if (link.ulTlProtocolType == Protocol::Tcp) {
    ZANT_ERROR(Error::Abnormal, "RecvBuffHead Struct is abnormal! ulMsgLen(%u), pucGet(%p), pucParse(%p)",
               buffer.ulMsgLen, buffer.pucGet, buffer.pucParse);
  } else {
    ZANT_ERROR(Error::BadUserParameter,
               "DB error! ulSocketId %u, ulMsgLen %u, pucSet %p, pucGet %p, pucParse %ppucStart %p, ulParseLen %u, "
               "ulFreeLen %u",
               link.ulSocketId, buffer.ulMsgLen, buffer.pucSet, buffer.pucGet, buffer.pucParse, buffer.pucStart,
               buffer.ulParseLen, buffer.ulFreeLen);
  }
  ZantInitLinkRecvBuff(IdOf(link));
  return kFailure;
}

// A failure may have been reported to the user, so the link may be gone after one.
uint32_t ZantRecvDataToBuff(ZantSocketInfo& link) {
  SIP_TRY(CheckBuffer(link));
  return link.ulTlProtocolType == Protocol::Tcp ? ZantRecvTcpToBuffer(link) : ZantRecvUdpConnDataToBuff(link);
}

void PushStream(ZantSocketInfo& link) {
  const LinkWatch watch(link);
  const ZantSuCallBackFunc& callBacks = UserOf(link).sCallBack;
  for (uint32_t i = 0; i < Options().ulConfigMaxRecvData && watch.IsAlive() && MayRead(link); ++i) {
    if (!ZantJudgeRecving(link) || ZantRecvDataToBuff(link) != kSuccess) return;
    if (callBacks.pfZantStreamConvertAndDataRecvCallBackFunc != nullptr) {
      ZantRecvConvertAndReportTcpDataToUser(link);
    } else if (callBacks.pfZantStreamConvertCallBackFunc != nullptr) {
      ZantRecvConvertDataToUserOneByOne(link);
    } else {
      return ZANT_ERROR(Error::Abnormal, "Stream data callback is not all registered.");
    }
  }
}

void AnnounceStreamMessage(ZantSocketInfo& link) {
  if (UserOf(link).sCallBack.pfZantStreamConvertCallBackFunc == nullptr) {
    return ZANT_ERROR(Error::CallFailed, "Invoke callback funtion ZANT_HAS_REG_DATA_CONVERT failed, ulSocketId:%u.",
                      link.ulSocketId);
  }
  if (!ZantJudgeRecving(link)) return;
  if (ZantRecvDataToBuff(link) != kSuccess) {
    return ZANT_WARNING(Error::CallFailed, "Invoke function ZantRecvDataToBuff failed.");
  }
  const ZantRecvBuffHead& buffer = *link.psRecvBuff;
  if (buffer.ulMsgLen == 0 && ZantRecvConvertAndGetTcpData(link)) {
    DeliverData(link, buffer.ulRecvTime, buffer.ulMsgLen, nullptr);
  }
}

// A pushed datagram is gone afterwards; an announced one stays until the user pulls it.
void DeliverDatagrams(ZantSocketInfo& link, bool push) {
  const LinkWatch watch(link);
  ZantRecvBuffHead& buffer = *link.psRecvBuff;
  for (uint32_t i = 0; i < kMaxDeliveries && ZantJudgeRecving(link); ++i) {
    if (ZantRecvDataToBuff(link) != kSuccess) {
      return ZANT_ERROR(Error::CallFailed, "Invoke function ZantRecvDataToBuff failed.");
    }
    if (buffer.ulMsgLen == 0) continue;
    const bool taken = DeliverData(link, buffer.ulRecvTime, buffer.ulMsgLen, push ? buffer.pucGet : nullptr);
    if ((!taken && !push) || !HasBufferStill(link, watch)) return;
    if (push) ClearBytes(buffer);
    // A message on the user's queue vouches for one datagram only.
    if (link.ucBralSockMode == SocketMode::Asynchronous) return;
  }
}

void ReceiveThroughBuffer(ZantSocketInfo& link, bool push) {
  if (IsConnectionlessUdp(link)) return;
  if (link.psRecvBuff == nullptr) {
    return ZANT_ERROR(Error::Failure, "psSock->psRecvBuff pointer is null; ulSocketId = (%u)", link.ulSocketId);
  }
  if (link.ulTlProtocolType == Protocol::Tcp) return push ? PushStream(link) : AnnounceStreamMessage(link);
  if (link.ulTlProtocolType == Protocol::Udp) return DeliverDatagrams(link, push);
  ZANT_ERROR(Error::Abnormal, "Conn DB abnormal!ulTlProtocolType:%u;ucUdpConnMode:%d.", link.ulTlProtocolType,
             link.ucUdpConnMode);
}

// A stream that is readable without a byte to read has been closed by the peer.
void CheckPeerClosed(ZantSocketInfo& link) {
  uint8_t peeked[kPeekLen];
  uint32_t count = 0;
  if (ZantTliRecv(link.ulShrAssocId, peeked, net::kFlagPeek, count) == kSuccess && count != 0) return;
  ZANT_ERROR(Error::ZeroLength,
             "IOCTL returns SUCCESS with data_lenght as ZERO and recv() returns failure or ZERO. One side of the tcp "
             "link is closed. psSock->ulSocketId=%u, ulDataLen=%d, ulFlags=%d, ulRecvLen=%d",
             link.ulSocketId, 0, net::kFlagPeek, count);
  FailRead(link);
}

// The count of waiting bytes is the size of the next datagram, so an empty one would hide all behind it for ever.
void DropEmptyDatagram(const ZantSocketInfo& link) {
  uint8_t nothing[1];
  net::SockAddr sender;
  uint32_t count = 0;
  ZantTliRecvFrom(link.ulShrAssocId, nothing, 0, sender, count);
}

enum class Recheck { Yes, No };

// Returns whether the user took an announcement.
bool AnnounceWaitingBytes(ZantSocketInfo& link, Recheck recheck = Recheck::Yes) {
  uint32_t count = 0;
  const auto ask = [&] { return ZantTliIoctlSocket(link.ulShrAssocId, net::kGetBytesWaiting, &count) == kSuccess; };
  if (!ask()) return false;
  if (count == 0) count = DecryptedBytes(link);
  // Data may arrive between the two questions, so a readable socket is asked once more.
  if (count == 0 && (recheck == Recheck::No || !ZantJudgeRecving(link) || !ask())) return false;

  if (count != 0 || (link.ulTlProtocolType == Protocol::Udp && Options().ucConfigUdpZeroPayload)) {
    return DeliverData(link, Now(), count, nullptr);
  }
  if (link.ulTlProtocolType == Protocol::Udp) {
    DropEmptyDatagram(link);
  } else {
    CheckPeerClosed(link);
  }
  return false;
}

// A datagram socket without a peer of its own is read before it is announced. An empty datagram is announced only when
// the user asked for that. When the slot is another link's, or the first read finds nothing (an ICMP error may be
// what made the socket ready), the socket is asked for the size of what waits, as for every other link.
bool AnnounceReadAhead(ZantSocketInfo& link, Recheck recheck) {
  uint32_t length = 0;
  const ReadAhead read = ZantReadAheadDatagram(link, length);
  if (read == ReadAhead::Busy || (read == ReadAhead::Nothing && recheck == Recheck::Yes)) {
    return AnnounceWaitingBytes(link, recheck);
  }
  if (read == ReadAhead::Nothing) return false;
  if (length == kEmptyDatagram && !Options().ucConfigUdpZeroPayload) {
    ZantDropReadAhead(link);
    return false;
  }
  return DeliverData(link, Now(), length == kEmptyDatagram ? 0 : length, nullptr);
}

// A stream is announced once a step. So is a datagram socket while the tick thread's wait reports a socket that is
// still readable: the next step comes at once for what is left, where a second question would mostly learn only that
// nothing more waits. Otherwise a datagram socket is announced again as long as its user pulls during the
// announcement: one datagram a step would let a burst wait in the socket, and a steady rate above a hundred a second
// overflow it. Only the first question looks for an empty datagram; one behind others waits for the next step.
void AnnounceWaiting(ZantSocketInfo& link) {
  const LinkWatch watch(link);
  const uint32_t bound = ZantTickWaitReportsWhatIsLeft() ? 1 : kMaxDeliveries;
  for (uint32_t i = 0; i < bound; ++i) {
    const uint32_t pulls = link.ulSocketPulls;
    const Recheck recheck = i == 0 ? Recheck::Yes : Recheck::No;
    const bool taken =
        IsConnectionlessUdp(link) ? AnnounceReadAhead(link, recheck) : AnnounceWaitingBytes(link, recheck);
    if (!taken || !watch.IsAlive()) return;
    if (link.ulTlProtocolType != Protocol::Udp || link.ulState != LinkState::Connected) return;
    if (link.ulSocketPulls == pulls) return;  // What is announced waits for the user.
  }
}

}  // namespace

void ZantRecvTask(uint32_t ulSocketId, uint32_t) {
  if (!IsInitialised()) return;
  const CheckedLink link(ZANT_SITE, {.ulSocketId = ulSocketId}, kTaskRules);
  if (!link) return;
  if (link->ulState != LinkState::Connected) return ZANT_ERROR(Error::NotEstablished, "The link is not established.");
  if (!MayRead(*link) || link->ulTlProtocolType == Protocol::Sctp || UserOf(*link).ulSizeOfRecvBuffPerSocket == 0) {
    return;
  }
  if (!gsZantDbSndRcvGlobal.ucRecvIsValid) {
    return ZANT_ERROR(Error::CallFailed, "gsZantDbSndRcvGlobal.ucRecvIsValid is false; ulSocketId = (%u)", ulSocketId);
  }

  switch (link->ucRecvRepMode) {
    case RecvMode::Push: return ReceiveThroughBuffer(*link, true);
    case RecvMode::AnnounceAndPull: return ReceiveThroughBuffer(*link, false);
    case RecvMode::DataIndication: return AnnounceWaiting(*link);
  }
  ZANT_ERROR(Error::BadRecvMode, "Invalid recv mode!psBuffHead->ucRecvRepMode:%d.", link->ucRecvRepMode);
}
