/*
 * Moves data between a link and its transport, choosing plain socket, TLS or SCTP from the link
 * record. ZantTliDirectSendData is the immediate path: it unpacks the user's packet, writes
 * through ZantSend and turns the outcome into a kSend code that tells a finished message from one
 * with bytes still to go. The send task's deferred writes share ZantSend, ZantPickUpNakedSendData
 * and IsWritable with it. ZantRecv is the reading side. A failed TLS read or write is recorded in
 * ucTlsState, which later calls consult, and unpacking a dynamic packet can delete the link.
 */
#include "socket/io/socket_io.h"

#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/read_ahead.h"
#include "socket/io/send.h"
#include "socket/io/send_store.h"
#include "socket/tli/sctp_adapter.h"
#include "socket/tli/tli.h"
#include "socket/tls/object.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSocket";

void Count(const ZantSocketInfo& link, LinkStat type, uint32_t value) {
  ZantStatSocketInfoUpdate(type, IdOf(link), value);
}

uint32_t LengthOf(std::span<const uint8_t> data) { return static_cast<uint32_t>(data.size()); }

// Hands the write's result back unchanged, so that a caller can return through it. A short write
// counts the bytes that left; a failure counts as one event, whatever the length.
uint32_t CountWrite(const ZantSocketInfo& link, uint32_t result, uint32_t written) {
  if (result == kSuccess) {
    Count(link, LinkStat::SendData, written);
  } else {
    Count(link, LinkStat::SendDataFail, 1);
    Count(link, LinkStat::TlError, 1);
  }
  return result;
}

uint32_t WritePlain(const ZantSocketInfo& link, std::span<const uint8_t> data, uint32_t& written) {
  if (ZantTliSend(link.ulAssocId, data, link.ulSetSndFlag, written) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed,
                   "Call ZantTliSend fail!psSock->ulAssocId=%u, pszString=%p, ulLen=%u, ulFlags=%u, pulSendLen=%p.",
                   link.ulAssocId, data.data(), LengthOf(data), link.ulSetSndFlag, &written);
}

// One TLS write moves one record, so it takes several to fill the socket as a plain write does.
uint32_t WriteTls(ZantSocketInfo& link, std::span<const uint8_t> data, uint32_t& written) {
  // Relies on written being 0 on entry, which ZantSend sees to. Empty data succeeds without a TLS
  // write.
  while (written < data.size()) {
    uint32_t count = 0;
    const TlsResult result = ZantTlsWrite(IdOf(link), link.sTlsTcb.pstSsl, data.subspan(written), count);
    // A full socket is no failure: if two writes take 16384 bytes each and the third gets
    // WantWrite, the result is kSuccess with written at 32768, and the caller keeps the rest.
    if (result == TlsResult::WantWrite) break;
    if (result != TlsResult::Done) {
      // The state must be set here, because JudgeWrite reads it to tell kSendTlsFault from
      // kSendWriteFailed. The count goes back to 0 even when earlier records have left.
      link.sTlsTcb.ucTlsState = TlsState::Fault;
      written = 0;
      return kFailure;
    }
    written += count;
  }
  return kSuccess;
}

// SCTP takes a message whole or not at all, so written becomes the full length or stays as it was.
// No address is passed here, unlike in ZantSendto.
uint32_t WriteAssociation(const ZantSocketInfo& link, std::span<const uint8_t> data, uint32_t& written) {
  if (const uint32_t result = Sctp().ZantTliSctpSend(link.ulAssocId, nullptr, data, link.ulPayloadProtoId);
      result != kSuccess) {
    return ZANT_FAIL(Error::CallFailed,
                     "Call ZantTliSctpSend fail!ulRetVal %u, ulSocketId %u, psSock->ulAssocId=%u;ulLen=%u;"
                     "pszString=%p;psSock->ulPayloadProtoId=%u.",
                     result, link.ulSocketId, link.ulAssocId, LengthOf(data), data.data(), link.ulPayloadProtoId);
  }
  written = LengthOf(data);
  return kSuccess;
}

// The result of an immediate send, from that of its write.
uint32_t JudgeWrite(const ZantSocketInfo& link, uint32_t result, uint32_t length, uint32_t written) {
  if (result != kSuccess) {
    Count(link, LinkStat::SendFailMsg, length);
    return link.sTlsTcb.IsInFault() ? kSendTlsFault : kSendWriteFailed;
  }
  // With a length of 1000, 1000 written gives kSendDone, 300 or 0 gives kSendQueued, and 1001
  // falls through to kSendOverLong.
  if (written <= length) return written == length ? kSendDone : kSendQueued;
  Count(link, LinkStat::SuRecvDataFail, length);
  return kSendOverLong;
}

// Probes the socket before writing, so a socket that cannot take data costs no write. The caller
// has set written to 0, and it stays so on that refusal.
uint32_t ZantSynSendData(ZantSocketInfo& link, std::span<const uint8_t> data, uint32_t& written) {
  const uint32_t id = IdOf(link);
  const uint32_t length = LengthOf(data);
  if (!IsWritable(link)) {
    // The message counts as failed either way, but only a link without a store logs an error for
    // it.
    if (!IsSendBuffered(link)) {
      ZANT_ERROR(Error::Abnormal, "No socket can be written! ulSocketId is %u,select() return %u,IsWriteFdSet is %u",
                 id, 0u, 0u);
    }
    Count(link, LinkStat::SendFailMsg, length);
    return kSendNotWritable;
  }
  const uint32_t result = ZantSend(link, data, written);
  if (result != kSuccess) {
    ZANT_ERROR(Error::Abnormal, "socket select ok but send error! ulSocketId(%u) ulLength(%u) *pulSendLen(%u)", id,
               length, written);
  } else if (written > length) {
    ZANT_ERROR(Error::Abnormal, "Socket select ok but send abnormal! ulSendLen(%u) > ulLength(%u),ulSocketId=%u.",
               written, length, id);
  }
  return JudgeWrite(link, result, length, written);
}

// Does not probe the socket as ZantSynSendData does; ucBralAsySndFlg alone decides whether a write
// is tried. From there on both judge the outcome alike.
uint32_t ZantAsySendData(ZantSocketInfo& link, std::span<const uint8_t> data, uint32_t& written) {
  const uint32_t id = IdOf(link);
  const uint32_t length = LengthOf(data);
  if (!link.ucBralAsySndFlg) {
    ZANT_ERROR(Error::Abnormal, "Asynchronism socket don't allow sending! ulSocketId(%u) ulLength(%u)*pulSendLen(%u)",
               id, length, written);
    Count(link, LinkStat::SendFailMsg, length);
    return kSendNotWritable;
  }
  const uint32_t result = ZantSend(link, data, written);
  if (result != kSuccess) {
    ZANT_ERROR(Error::Abnormal, "ZantSend fail! ulSocketId=%u, pucData=%p, ulLength=%u, ulFlags=%u, ulSendLen=%u", id,
               data.data(), length, link.ulSetSndFlag, written);
  } else if (written > length) {
    ZANT_ERROR(Error::Abnormal,
               "Call ZantSend Fail:the length of Sended data is larger than to data! ulSocketId=%u, pucData=%p, "
               "ulLength=%u,ulFlags=%u, ulSendLen=%u",
               id, data.data(), length, link.ulSetSndFlag, written);
  }
  return JudgeWrite(link, result, length, written);
}

// Compares by position, so the handshake states must stay between WaitSend and Accepting in
// TlsState. WaitSend itself is included, although ZantSend would write plain text in it: a new
// message is queued then, and MayDrain in the send task decides whether it may go.
bool IsInHandshake(const ZantTlsTcb& tls) {
  return tls.ucTlsFlag && tls.ucTlsState >= TlsState::WaitSend && tls.ucTlsState <= TlsState::Accepting;
}

uint32_t CountRead(const ZantSocketInfo& link, uint32_t result, uint32_t length) {
  if (result == kSuccess) {
    // kEmptyDatagram is a marker in place of a length, so it must not be added to the byte count.
    Count(link, LinkStat::RecvData, length == kEmptyDatagram ? 0 : length);
  } else {
    Count(link, LinkStat::TlError, 1);
  }
  return result;
}

// What the receive task read ahead for the link comes first; one that does not fit fails as the socket's read would.
uint32_t ReadDatagram(const ZantSocketInfo& link, std::span<uint8_t> buffer, ZantSockAddr& sender, uint32_t& length) {
  net::SockAddr address;
  bool fits = true;
  // The socket is read only when nothing was read ahead. A read-ahead datagram that does not fit
  // fails here without touching the socket, and the global counter is raised for it by hand.
  const bool readAhead = ZantTakeReadAhead(link, buffer, address, length, fits);
  if (!fits) ZantStatGlobalInfoInc(GlobalStat::TlApiOtherFailNum);
  if (!fits || (!readAhead && ZantTliRecvFrom(link.ulAssocId, buffer, 0, address, length) != kSuccess)) {
    return ZANT_FAIL(
        Error::CallFailed,
        "Call ZantTliRecvFrom Fail!psSock->ulAssocId(%u);pszString(%p);pulLen(%u);ulFlags(%u);lAddrlen(%u).",
        link.ulAssocId, buffer.data(), length, 0u, address.Length());
  }
  // The sender is filled in on success only.
  ZantTliSockAddrToEndPoint(address, sender);
  return kSuccess;
}

uint32_t ReadPlain(const ZantSocketInfo& link, std::span<uint8_t> buffer, uint32_t& length) {
  if (ZantTliRecv(link.ulAssocId, buffer, 0, length) == kSuccess) return kSuccess;
  return ZANT_FAIL(Error::CallFailed,
                   "Call ZantTliRecv Fail!psSock->ulAssocId(%u);pszString(%p);pulLen(%p);ulFlags(%u).", link.ulAssocId,
                   buffer.data(), &length, 0u);
}

// The streams are tried in turn.
uint32_t ReadSctpMessage(const ZantSocketInfo& link, std::span<uint8_t> buffer, uint32_t& length) {
  // Each call starts again at stream 0, so a lower stream with data is served before a higher one.
  for (uint16_t stream = 0; stream < link.usActualInStreamNum; ++stream) {
    uint32_t payloadProtoId = kNone;
    const uint32_t result =
        Sctp().ZantTliSctpReceive(link.ulAssocId, stream, link.ucBlockFlag, buffer, length, payloadProtoId);
    // kSctpNoData only moves the search to the next stream; another failure ends it, even if later
    // streams hold data.
    if (result != kSuccess && result != kSctpNoData) {
      ZANT_ERROR(Error::CallFailed,
                 "Call ZantTliSctpReceive Fail!ulRetVal %u, psSock->ulAssocId=%u,usStreamId=%u,psSock->ucBlockFlag=%d,"
                 "ulRecvLen=%u,pszString=%p,ulPayloadProtoId=%u,ulSocketId=%u.",
                 result, link.ulAssocId, stream, link.ucBlockFlag, length, buffer.data(), payloadProtoId,
                 link.ulSocketId);
      return CountRead(link, kFailure, 0);
    }
    if (length != 0) return CountRead(link, kSuccess, length);
  }
  // No stream had data. That is a success with nothing counted, and the caller knows it by the
  // length of 0.
  return kSuccess;
}

// Delivers part of a message, and needs info to describe the part. A null info is refused before
// any stream is read, so no data is lost by it.
uint32_t ReadSctpPart(const ZantSocketInfo& link, std::span<uint8_t> buffer, uint32_t& length, ZantRecvDataInfo* info) {
  if (info == nullptr) {
    Count(link, LinkStat::SuRecvDataFail, 1);
    return ZANT_FAIL(Error::CannotRead,
                     "psSock->ucIsReportingPartialDataFrmSctp(%d), pstRecvDataInfo is NULL but it should be valid. "
                     "ulSocketId(%d)",
                     link.ucIsReportingPartialDataFrmSctp, link.ulSocketId);
  }
  // Starts as no data, so a link without incoming streams ends in the failure below instead of a
  // success.
  uint32_t result = kSctpNoData;
  for (uint16_t stream = 0; stream < link.usActualInStreamNum; ++stream) {
    result = Sctp().ZantTliSctpReceivePartialData(link.ulAssocId, stream, link.ucBlockFlag, buffer, length, *info);
    if (result == kSuccess && length != 0) return CountRead(link, kSuccess, length);
    if (result != kSuccess && result != kSctpNoData) {
      ZANT_ERROR(Error::CallFailed,
                 "Call ZantTliSctpReceivePartialData Fail!ulRetVal %u, psSock->ulAssocId = %u,usStreamId=%u,"
                 "psSock->ucBlockFlag=%d,ulRecvLen=%u, pszString=%p, ulPayloadProtoId=%u,ulSocketId=%u.",
                 result, link.ulAssocId, stream, link.ucBlockFlag, length, buffer.data(), info->ulPayloadProtoId,
                 link.ulSocketId);
      return CountRead(link, kFailure, 0);
    }
  }
  // The last stream's result decides here. A success with length 0 passes as success, while
  // kSctpNoData is logged and counted as a failure, where ReadSctpMessage would succeed.
  if (result == kSuccess) return kSuccess;
  ZANT_ERROR(Error::CallFailed, "No stream has data. ulRetVal=%d, ulSocketId=%d, psSock->ulAssocId=%d", result,
             link.ulSocketId, link.ulAssocId);
  return CountRead(link, kFailure, 0);
}

}  // namespace

// False means "not known to be writable": it is also the answer under event readiness and when the
// probe itself fails. Callers therefore treat it as a reason to wait or refuse, not as proof of a
// full socket.
bool zant::IsWritable(const ZantSocketInfo& link) {
  if (UsesEventReadiness()) return false;
  net::Readiness ready;
  const auto probe = gsZantDbSocketGlobal.ucUsePollFlag ? ZantTliPoll : ZantTliSelect;
  return probe(link.ulShrAssocId, {.bWritable = true}, ready) == kSuccess && ready.bWritable;
}

// Turns the read's result into link state. WantRead leaves the state alone, a close by the peer
// moves it to Closing, and whatever else is not Done becomes a Fault. The result is returned as
// well, for callers that need the difference.
TlsResult zant::ReadTls(ZantSocketInfo& link, std::span<uint8_t> buffer, uint32_t& length) {
  ZantTlsTcb& tls = link.sTlsTcb;
  const TlsResult result = ZantTlsRead(IdOf(link), tls.pstSsl, buffer, length);
  // WantRead is the one result after which nothing is noted as taken.
  if (result != TlsResult::WantRead) ZantTliNoteTaken();
  if (result == TlsResult::PeerClosed) {
    tls.ucTlsRemoteShut = 1;
    tls.ucTlsState = TlsState::Closing;
  } else if (result != TlsResult::Done && result != TlsResult::WantRead) {
    tls.ucTlsState = TlsState::Fault;
  }
  return result;
}

// True when dropping the rest of a message would leave the peer with a fragment. A sentLen of 0
// does not settle it, because a TLS write may be unfinished before any byte of the message has
// been counted.
bool zant::IsStreamMidMessage(const ZantSocketInfo& link, uint32_t sentLen) {
  const TlsObject* object = link.sTlsTcb.pstSsl;
  return link.ulTlProtocolType == Protocol::Tcp && link.ulState == LinkState::Connected &&
         (sentLen != 0 || (object != nullptr && tls::IsWriteUnfinished(*object)));
}

uint32_t ZantSend(ZantSocketInfo& link, std::span<const uint8_t> data, uint32_t& ulSendLen) {
  ZANT_TRACE(Socket, "Entry ZantSend.ulSocketId=%u, ulLen=%u.", link.ulSocketId, LengthOf(data));
  const uint32_t id = IdOf(link);
  // The record must be in use, and its own number must agree with the one IdOf gives.
  if (link.ucIsValid != 1 || link.ulSocketId != id) {
    ulSendLen = 0;
    return ZANT_FAIL(Error::InvalidRecord,
                     "Invalid Socket!psSock->ucIsValid(%d);psSock->ulSocketId(%u);ulSocketId(%u).", link.ucIsValid,
                     link.ulSocketId, id);
  }
  const ZantTlsTcb& tls = link.sTlsTcb;
  // A link in WaitSend has TLS asked for but still writes plain text.
  const bool plain = !tls.ucTlsFlag || tls.ucTlsState == TlsState::WaitSend;
  // Refused before anything is counted, with the caller's length left as it was.
  if (link.ulTlProtocolType != Protocol::Sctp && !plain && !tls.MayWrite()) {
    return ZANT_FAIL(Error::WrongTlsState, "Wrong Tls State %d", tls.ucTlsState);
  }
  ulSendLen = 0;
  uint32_t result = kFailure;
  // SCTP is tested first, so the TLS state has no say for such a link.
  if (link.ulTlProtocolType == Protocol::Sctp) {
    result = WriteAssociation(link, data, ulSendLen);
  } else if (plain) {
    result = WritePlain(link, data, ulSendLen);
  } else {
    result = WriteTls(link, data, ulSendLen);
  }
  return CountWrite(link, result, ulSendLen);
}

// The immediate send. After kSendBadPacket the link may be gone, since the packet callback can
// delete it, so the caller must not use it unchecked.
uint32_t ZantTliDirectSendData(ZantSocketInfo& link, uint32_t ulLength, void* pucData, uint32_t& ulSendLen) {
  ulSendLen = 0;
  // Decided before the packet is unpacked, so the user's callback does not run for a message that
  // has to wait anyway.
  if (link.ulState == LinkState::Connecting || IsInHandshake(link.sTlsTcb)) return kSendQueued;

  std::span<const uint8_t> data;
  if (ZantPickUpNakedSendData(link, ulLength, pucData, data) != kSuccess) return kSendBadPacket;
  if (link.ulTlProtocolType == Protocol::Sctp) {
    // A failed SCTP write gives kSendQueued, so it is treated as a message to try later and not as
    // one of the failure codes of JudgeWrite.
    return ZantSend(link, data, ulSendLen) == kSuccess ? kSendDone : kSendQueued;
  }
  return link.ucBralSockMode == SocketMode::Polled ? ZantSynSendData(link, data, ulSendLen)
                                                   : ZantAsySendData(link, data, ulSendLen);
}

// Yields the bytes to write. Outside dynamic mode pucPacketData is the bytes themselves; in
// dynamic mode it is the user's packet, which the callback opens. The span only points at the
// bytes and copies nothing, so they must outlive the write.
uint32_t ZantPickUpNakedSendData(const ZantSocketInfo& link, uint32_t ulPacketLen, void* pucPacketData,
                                 std::span<const uint8_t>& data) {
  if (link.ucDynOrStaBufMode != BufferMode::Dynamic) {
    data = {static_cast<const uint8_t*>(pucPacketData), ulPacketLen};
    return kSuccess;
  }
  const LinkWatch watch(link);
  // Read before the callback runs, for the log line that may follow it.
  const uint32_t userId = link.ulSuApplicationId;
  uint32_t length = 0;
  const uint8_t* bytes = nullptr;
  if (UserOf(link).sCallBack.pfZantSuiGetDataFromPacketCallBackFunc(ulPacketLen, pucPacketData, &length, &bytes,
                                                                    nullptr) != kSuccess) {
    ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
    return ZANT_FAIL(
        Error::CallFailed,
        "ulSocketId(%u), ulSuApplicationId(%u), ulPacketLen(%u), pucPacketData(%p), ulDataLen(%u), pucData(%p)",
        IdOf(link), userId, ulPacketLen, pucPacketData, length, bytes);
  }
  // The callback may report success and still give nothing to send, which is refused here. The
  // length is the callback's own and need not equal ulPacketLen.
  if (length == 0 || bytes == nullptr) {
    return ZANT_FAIL(Error::BadPacketData, "Maybe:0 == ulDataLen:%u.OR:ZANT_NULL == pucData:%p", length, bytes);
  }
  data = {bytes, length};
  // The callback can succeed and yet have deleted the link. Reporting failure then stops the
  // caller from writing to it.
  return watch.IsAlive() ? kSuccess : kFailure;
}

uint32_t ZantSendto(ZantSocketInfo& link, std::span<const uint8_t> data, const ZantSockAddr& sReceiver,
                    uint32_t& ulSendLen) {
  ZANT_TRACE(Socket, "Entry ZantSendto.ulSocketId=%u, ulLen=%u, usPort=%u.", link.ulSocketId, LengthOf(data),
             sReceiver.usPort);
  // Takes the receiver's address with each message, where ZantSend passes none.
  if (link.ulTlProtocolType == Protocol::Sctp) {
    const uint32_t result = Sctp().ZantTliSctpSend(link.ulAssocId, sReceiver.sIpAddr, data, link.ulPayloadProtoId);
    ulSendLen = result == kSuccess ? LengthOf(data) : 0;
    if (result == kSuccess) return CountWrite(link, kSuccess, ulSendLen);
    ZANT_ERROR(Error::CallFailed,
               "Call ZantTliSctpSend Fail!ulRetVal %u, ulSocketId=%u, psSock->ulAssocId=%u,ulLen=%u, pszString=%p, "
               "psSock->ulPayloadProtoId=%u.",
               result, link.ulSocketId, link.ulAssocId, LengthOf(data), data.data(), link.ulPayloadProtoId);
    return CountWrite(link, kFailure, 0);
  }

  const net::SockAddr address = ZantTliEndPointToSockAddr(sReceiver);
  if (ZantTliSendto(link.ulAssocId, data, link.ulSetSndFlag, address, ulSendLen) == kSuccess) {
    // A full socket comes back as a success with a marker for a length, so the marker has to be
    // sorted out before anything is counted as sent.
    if (ulSendLen != kSendtoWouldBlock) return CountWrite(link, kSuccess, ulSendLen);
    // With the option set, the call succeeds, counts 0 bytes and leaves the marker in ulSendLen
    // for the caller to see. Without it, the same case falls through to the error below.
    if (Options().ucConfigReturnNonBlockErrorForConnectionlessUDPSendto) return CountWrite(link, kSuccess, 0);
  }
  ZANT_ERROR(
      Error::CallFailed,
      "Call ZantTliSendto Fail!psSock->ulAssocId(%u);pszString(%p);ulLen(%u);ulFlags(%u);psAddr(%p);lAddrLen(%u);"
      "pulSendLen(%p).",
      link.ulAssocId, data.data(), LengthOf(data), link.ulSetSndFlag, &address, address.Length(), &ulSendLen);
  return CountWrite(link, kFailure, 0);
}

uint32_t ZantRecv(ZantSocketInfo& link, std::span<uint8_t> buffer, ZantSockAddr& sSender, uint32_t& ulLen,
                  ZantRecvDataInfo* pstRecvDataInfo) {
  ZANT_TRACE(Socket, "Entry ZantRecv.ulSocketId=%u, ulLen=%u.", link.ulSocketId, LengthOf(buffer));
  // The SCTP readers test the length to see whether a stream had data, so it must start at 0.
  ulLen = 0;
  if (link.ulTlProtocolType == Protocol::Sctp) {
    return link.ucIsReportingPartialDataFrmSctp ? ReadSctpPart(link, buffer, ulLen, pstRecvDataInfo)
                                                : ReadSctpMessage(link, buffer, ulLen);
  }
  if (link.sTlsTcb.ucTlsFlag) {
    if (!link.sTlsTcb.MayRead()) return kFailure;
    ReadTls(link, buffer, ulLen);
    // Judged by the TLS state and not by the read's result, so WantRead, which leaves the state
    // alone, is no failure. This path returns without CountRead.
    return link.sTlsTcb.IsInFault() ? kFailure : kSuccess;
  }
  // Only the datagram read fills sSender; on the other paths it keeps what the caller put there.
  const uint32_t result =
      IsConnectionlessUdp(link) ? ReadDatagram(link, buffer, sSender, ulLen) : ReadPlain(link, buffer, ulLen);
  return CountRead(link, result, ulLen);
}
