/*
 * Serves a user who fetches received data by calling in. ZantRecvData checks the arguments and the
 * link, PullData checks that the link may be read, and the receive mode then leads either to a
 * socket read into the caller's memory or to the link's own receive buffer. The results come back
 * through references to the caller's variables, and a length of 0 after a successful step means
 * that nothing was there. Failures and empty pulls are counted on the link, which must therefore
 * still exist at that point.
 */
#include "socket/io/pull.h"

#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/link_buffers.h"
#include "socket/io/receive_buffer.h"
#include "socket/io/socket_io.h"
#include "socket/link/transitions.h"
#include "socket/tli/tli.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSendRecv";

constexpr IdentityRules kPullRules = {
    .enRangeCode = Error::BadInput,
    .stAppConnectId = {"psSock->ulAppConnectId(%u) != ulAppConnectId(%u).", {Shown::Stored, Shown::Given}},
};

// The caller's variables.
struct Pull {
  uint32_t& time;
  uint32_t& length;
  uint8_t*& data;
  ZantRecvDataInfo* info;
  ZantSockAddr sender = {};
};

// Updates a counter of the link, so it must not be called once the link may have been deleted.
uint32_t Refuse(const ZantSocketInfo& link, uint32_t result) {
  ZantStatSocketInfoUpdate(LinkStat::SuRecvDataFail, IdOf(link), 1);
  return result;
}

// An empty pull is counted apart from the failures. Setting the length to 0 also removes the
// kEmptyDatagram marker before the caller can see it.
uint32_t NothingToPull(const ZantSocketInfo& link, Pull& pull) {
  ZantStatSocketInfoUpdate(LinkStat::SuRecvNoData, IdOf(link), 1);
  ZANT_WARNING(Error::ZeroLength, "Recv data length is 0!");
  pull.length = 0;
  return kPullNothing;
}

// The caller gets a pointer to the message as TakeMessage returns it; nothing is copied here.
void HandOver(ZantRecvBuffHead& buffer, Pull& pull) {
  const std::span<uint8_t> message = TakeMessage(buffer);
  pull.time = buffer.ulRecvTime;
  pull.length = static_cast<uint32_t>(message.size());
  pull.data = message.data();
}

uint32_t ZantRecvTcpData(ZantSocketInfo& link, Pull& pull) {
  // Copied before framing, because one of its outcomes is that the link is gone.
  const uint32_t userId = link.ulSuApplicationId;
  const uint32_t appConnectId = link.ulAppConnectId;
  const uint32_t size = link.psRecvBuff->ulAreaLen;
  uint32_t length = 0;
  switch (FrameNextMessage(link, length)) {
    case Framing::Message: HandOver(*link.psRecvBuff, pull); return kSuccess;
    // Not an error: the length is still 0, and PullFromBuffer turns that into an empty pull.
    case Framing::Incomplete: return kSuccess;
    case Framing::ParseFailure:
      ZANT_ERROR(Error::BadInput, "Zant User Parse Failure!ulSuApplicationId %u,ulAppConnectOrLinkId %u", userId,
                 appConnectId);
      break;
    case Framing::TooLarge:
      ZANT_ERROR(Error::BadInput,
                 "Recv Package Beyond ZANT Recv Buffer!ulSuApplicationId %u, ulAppConnectOrLinkId %u, ulDataLen %u, "
                 "Zant Max Buffer Size %u",
                 userId, appConnectId, length, size);
      break;
    case Framing::LinkGone: break;
  }
  return ZANT_FAIL(Error::CallFailed, "Call ZantRecvTcpData Fail!psSock:%p, pulTime:%p, pulLength%p, ppucData%p.",
                   &link, &pull.time, &pull.length, &pull.data);
}

void ZantRecvUdpConnData(ZantRecvBuffHead& buffer, Pull& pull) {
  // Stays kNone when no datagram waits; otherwise HandOver replaces it with the time of arrival.
  pull.time = kNone;
  if (buffer.ulMsgLen != 0) HandOver(buffer, pull);
  // Must follow HandOver, which still needs the framing that this clears.
  ClearBytes(buffer);
}

uint32_t ReadInto(ZantSocketInfo& link, std::span<uint8_t> room, Pull& pull) {
  // The time is that of the pull, not of the data's arrival. The data pointer is set even if the
  // read then fails.
  pull.time = Now();
  pull.data = room.data();
  if (ZantRecv(link, room, pull.sender, pull.length, pull.info) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed, "Call ZantRecv Fail!ulLinkId:%u;ppucData:%p;pulLength:%p;ulFlags:%u.",
                   link.ulSocketId, &pull.data, &pull.length, 0u);
}

// An SCTP message is read whole into the link's buffer. A piece of one in partial delivery leaves no framing behind.
uint32_t ZantRecvSctpUdpData(ZantSocketInfo& link, Pull& pull) {
  ZantRecvBuffHead& buffer = *link.psRecvBuff;
  SIP_TRY(ReadInto(link, {buffer.pucStart, buffer.ulAreaLen}, pull));
  if (pull.length != 0 && link.ucIsReportingPartialDataFrmSctp) ZantInitLinkRecvBuff(IdOf(link));
  return kSuccess;
}

uint32_t PullFromSocket(ZantSocketInfo& link, Pull& pull) {
  // This path needs memory from the caller, and the length must say how large it is. A refusal
  // here does not count as a receive failure; a length of 0 counts as an empty pull.
  if (pull.data == nullptr || pull.length == 0) {
    ZANT_ERROR(Error::NoCallerBuffer, "*ppucData is NULL or *pulLength = 0! ulSocketId %u", link.ulSocketId);
    if (pull.length == 0) ZantStatSocketInfoUpdate(LinkStat::SuRecvNoData, IdOf(link), 1);
    return kPullRefused;
  }
  ++link.ulSocketPulls;  // Even a failed read takes a datagram.
  const ZantTlsTcb& tls = link.sTlsTcb;
  // The span takes the room size by value before the read overwrites the same length variable.
  if (ReadInto(link, {pull.data, pull.length}, pull) != kSuccess) {
    return Refuse(link, tls.IsInFault() ? kPullTlsFault : kPullFailed);
  }
  // Tested before the length, so that a closed TLS session is not mistaken for an empty pull. If
  // only the peer has shut down, the session is kept and the caller is told; once both sides have,
  // it is dropped.
  if (tls.ucTlsRemoteShut) {
    if (!tls.ucTlsLocalShut) return kPullTlsPeerClosed;
    DropTls(link);
    return kPullTlsClosed;
  }

  // A UDP datagram without payload is told apart from no data by this marker. Both are counted as
  // empty and leave the length at 0, but with the option set the caller gets kPullEmptyDatagram
  // instead of kPullNothing.
  if (pull.length == kEmptyDatagram && link.ulTlProtocolType == Protocol::Udp) {
    const uint32_t result = NothingToPull(link, pull);
    return Options().ucConfigReturnZeroLenghtPayloadErrInUDPCase ? kPullEmptyDatagram : result;
  }
  return pull.length == 0 ? NothingToPull(link, pull) : kPullDone;
}

uint32_t PullFromBuffer(ZantSocketInfo& link, Pull& pull) {
  if (IsConnectionlessUdp(link)) {
    ZANT_ERROR(Error::Abnormal, "ulTlProtocolType:%u;ucUdpConnMode:%d", link.ulTlProtocolType, link.ucUdpConnMode);
    return Refuse(link, kPullFailed);
  }
  ZantRecvBuffHead* buffer = link.psRecvBuff;
  // An SCTP link that has had this mode from its start has no buffer.
  if (buffer == nullptr && link.ulTlProtocolType == Protocol::Sctp) return PullFromSocket(link, pull);
  if (buffer == nullptr) {
    ZANT_ERROR(Error::BadSocket, "psRecvBuff is NULL pointer! ulSocketId %u", link.ulSocketId);
    ZantSetErrorCode(Error::CallFailed);
    return Refuse(link, kPullFailed);
  }

  // From here on the data comes from the link's buffer, so the caller's pointer and room are
  // ignored and cleared. This must stay below the SCTP branch above, which still needs them. The 0
  // also lets the last line recognize an empty pull.
  pull.length = 0;
  pull.data = nullptr;
  // Framing a TCP message can cost the link, and a dead link must not be counted against.
  const LinkWatch watch(link);
  uint32_t result = kSuccess;
  if (link.ulTlProtocolType == Protocol::Tcp) {
    result = ZantRecvTcpData(link, pull);
  } else if (link.ulTlProtocolType == Protocol::Udp) {
    ZantRecvUdpConnData(*buffer, pull);
  } else {
    result = ZantRecvSctpUdpData(link, pull);
  }
  if (result != kSuccess) return watch.IsAlive() ? Refuse(link, kPullFailed) : kPullFailed;
  return pull.length == 0 ? NothingToPull(link, pull) : kPullDone;
}

uint32_t PullData(ZantSocketInfo& link, Pull& pull) {
  if (link.ulState != LinkState::Connected) {
    ZANT_ERROR(Error::LinkNotSetUp, "ulState %u not set up! ulSocketId %u", link.ulState, link.ulSocketId);
    return Refuse(link, kPullNotSetUp);
  }
  if (const ZantTlsTcb& tls = link.sTlsTcb; tls.ucTlsFlag && !tls.MayRead()) {
    ZANT_ERROR(Error::CannotRead, "ucTlsState %d! ucTlsRemoteShut %d ulSocketId %u", tls.ucTlsState,
               tls.ucTlsRemoteShut, link.ulSocketId);
    return Refuse(link, kPullTlsNotReadable);
  }
  // Cleared before any read, so fields that the read does not fill hold no old values.
  if (pull.info != nullptr) *pull.info = {};

  // The global switch overrides the link's own mode, so a link set to another mode is read from
  // the socket too while receiving is off.
  if (!gsZantDbSndRcvGlobal.ucRecvIsValid || link.ucRecvRepMode == RecvMode::DataIndication) {
    return PullFromSocket(link, pull);
  }
  if (link.ucRecvRepMode == RecvMode::AnnounceAndPull) return PullFromBuffer(link, pull);
  // Push links end up here: their data goes out through the callbacks and cannot be pulled.
  ZANT_ERROR(Error::Abnormal, "ucRecvRepMode %d is error! ulSocketId %u", link.ucRecvRepMode, link.ulSocketId);
  return Refuse(link, kPullFailed);
}

}  // namespace

uint32_t ZantRecvData(uint32_t ulAppConnectId, uint32_t ulSocketId, uint32_t ulLinkEstTime, ZantSockAddr* psLocalAddr,
                      ZantSockAddr* psRemoteAddr, Protocol* pulTlProtocolType, uint32_t* pulTime, uint32_t* pulLength,
                      uint8_t** ppucData, ZantRecvDataInfo* pstRecvDataInfo) {
  ZANT_TRACE(SendRecv, "Entry ZantRecvData.ulAppConnectId=%u, ulSocketId=%u, ulLinkEstTime=%u.", ulAppConnectId,
             ulSocketId, ulLinkEstTime);
  // pstRecvDataInfo is missing from this test because it is optional; PullData accepts null for
  // it.
  if (psLocalAddr == nullptr || psRemoteAddr == nullptr || pulTlProtocolType == nullptr || pulTime == nullptr ||
      pulLength == nullptr || ppucData == nullptr) {
    ZANT_ERROR(Error::NullPointer,
               "psLocalAddr:%p, psRemoteAddr:%p, pulTlProtocolType:%p, pulTime:%p, pulLength:%p, ppucData:%p",
               psLocalAddr, psRemoteAddr, pulTlProtocolType, pulTime, pulLength, ppucData);
    return kPullRefused;
  }
  const CheckedLink link(ZANT_SITE, {ulAppConnectId, ulSocketId, ulLinkEstTime}, kPullRules);
  if (!link) return kPullRefused;

  Pull pull = {*pulTime, *pulLength, *ppucData, pstRecvDataInfo};
  // Any result other than success returns here, so the addresses and the protocol are written only
  // for a completed pull. A connectionless UDP link has no fixed peer, so the sender recorded by
  // this read is returned instead.
  SIP_TRY(PullData(*link, pull));
  *psLocalAddr = link->sLocalAddr;
  *psRemoteAddr = IsConnectionlessUdp(*link) ? pull.sender : link->sRemoteAddr;
  *pulTlProtocolType = link->ulTlProtocolType;
  ZantStatSocketInfoUpdate(LinkStat::SuRecvData, ulSocketId, pull.length);
  return kPullDone;
}
