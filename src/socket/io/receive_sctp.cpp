/*
 * Brings SCTP data to the link's user when the transport reports a stream as pending. Both entry
 * points go through DataPending, which checks the link and records in it whether whole messages or
 * parts are being reported; the reading, delivery and error steps below choose their path by that
 * flag. In push mode the stream is read into the link's receive buffer and handed over in a loop,
 * while the other modes only announce it. User callbacks may delete the link, so a LinkWatch is
 * consulted before the link is used again.
 */
#include "socket/core/link_access.h"
#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/delivery.h"
#include "socket/io/link_buffers.h"
#include "socket/io/receive.h"
#include "socket/sctp/options.h"
#include "socket/tli/sctp_adapter.h"

namespace {

using namespace zant;

constexpr char kLogSource[] = "ZantSendRecv";

constexpr IdentityRules kSctpRules = {.stAppConnectId = {}, .stEstTime = {}, .bCountNotInUse = false};

bool DeliverPart(ZantSocketInfo& link, uint32_t length, uint8_t* data, const ZantRecvDataInfo& info) {
  // The callback gets copies, so the addresses it sees do not depend on the link's record while it
  // runs.
  const ZantSockAddr local = link.sLocalAddr;
  const ZantSockAddr remote = link.sRemoteAddr;
  if (length != 0) ZantStatSocketInfoUpdate(LinkStat::ReportMsg, IdOf(link), length);
  const ZantRecvPartialDataIndFunc indicate = UserOf(link).pfZantRecvPartialDataInd;
  // A missing callback counts as a failed delivery, just as one that returns anything but
  // kSuccess.
  if (indicate != nullptr && indicate(link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime, &local, &remote,
                                      Protocol::Sctp, Now(), length, data, info.ulPayloadProtoId, info.usStreamId,
                                      info.usStreamSeqNum, info.ucIsFirstPart, info.ucIsLastPart) == kSuccess) {
    return true;
  }
  ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
  ZANT_ERROR(Error::CallFailed, "Call ZantRecvPartialDataInd Fail!ulSocketId:%u, ulDataLen:%u.", IdOf(link), length);
  return false;
}

bool Deliver(ZantSocketInfo& link, uint32_t length, uint8_t* data, const ZantRecvDataInfo& info) {
  return link.ucIsReportingPartialDataFrmSctp ? DeliverPart(link, length, data, info)
                                              : DeliverData(link, Now(), length, data, PassVrf::No);
}

// A user with a callback for this decides itself what becomes of the message.
void HandleTooLarge(ZantSocketInfo& link) {
  // Read before the callback runs, so that the log line after it needs nothing from a link that
  // may be gone.
  const uint32_t id = IdOf(link);
  ZANT_ERROR(Error::SctpMessageTooLarge,
             "Sctp message is beyond ZANT Recv Buffer!ulSocketId %u, Zant Max Buffer Size %u", id,
             link.psRecvBuff->ulAreaLen);
  const ZantRecvSctpMaxDataEventFunc notify = UserOf(link).pfZantRecvSctpMaxDataEvent;
  if (notify == nullptr) {
    ZANT_ERROR(Error::BadInput, "pfZantRecvSctpMaxDataEvent is NULL");
    ZantStatSocketInfoUpdate(LinkStat::TlError, id, 1);
    // Only a whole message is discarded here; in partial mode nothing is.
    if (!link.ucIsReportingPartialDataFrmSctp) ZantDiscardSctpData(id);
    return;
  }
  const LinkWatch watch(link);
  if (notify(link.ulAppConnectId, id, LinkEvent::RecvMaxSctpData, nullptr) == kSuccess) return;
  ZANT_ERROR(Error::BadInput, "Call ZantRecvSctpMaxDataEvent Fail!ulSocketId %u", id);
  // The link's own counter needs a live link, whereas the global ones below are raised either way.
  if (watch.IsAlive()) ZantStatSocketInfoUpdate(LinkStat::TlError, id, 1);
  ZantStatGlobalInfoInc(GlobalStat::RcvHugeMsgNum);
  ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
}

uint32_t ReadStream(const ZantSocketInfo& link, uint16_t stream, uint32_t& length, ZantRecvDataInfo& info) {
  // Each read starts at the beginning of the area and overwrites the one before, so data must be
  // delivered before the next read. The buffer's own pointers and lengths are not moved.
  const std::span<uint8_t> area(link.psRecvBuff->pucStart, link.psRecvBuff->ulAreaLen);
  return link.ucIsReportingPartialDataFrmSctp
             ? Sctp().ZantTliSctpReceivePartialData(link.ulAssocId, stream, link.ucBlockFlag, area, length, info)
             : Sctp().ZantTliSctpReceive(link.ulAssocId, stream, link.ucBlockFlag, area, length, info.ulPayloadProtoId);
}

uint32_t PushStream(ZantSocketInfo& link, uint16_t stream) {
  const LinkWatch watch(link);
  // Whole messages are limited to kMaxDeliveries a call. Parts have no such limit: the loop runs
  // until a read yields no bytes or fails, or a delivery ends it.
  for (uint32_t i = 0; i < kMaxDeliveries || link.ucIsReportingPartialDataFrmSctp; ++i) {
    uint32_t length = 0;
    ZantRecvDataInfo info;
    const uint32_t result = ReadStream(link, stream, length, info);
    if (result == kSctpMessageTooLarge) {
      HandleTooLarge(link);
      return kFailure;
    }
    // kSctpNoData is no error; with a length of zero it ends the loop below, and the call
    // succeeds.
    if (result != kSuccess && result != kSctpNoData) {
      ZantStatSocketInfoUpdate(LinkStat::TlError, IdOf(link), 1);
      return ZANT_FAIL(Error::Abnormal,
                       "SctpApiReceive Failure! ulSctpRetVal %u, ulSocketId %u, ulAssocId %u, usStreamId %u", result,
                       link.ulSocketId, link.ulAssocId, stream);
    }
    if (length == 0) break;
    ZantStatSocketInfoUpdate(LinkStat::RecvData, IdOf(link), length);
    // The order matters: the buffer is looked at only after the user has accepted the data, and
    // before the next turn reads into it, since the callback may have deleted the link or released
    // the buffer.
    if (!Deliver(link, length, link.psRecvBuff->pucStart, info) || !HasBufferStill(link, watch)) return kFailure;
  }
  return kSuccess;
}

uint32_t Receive(ZantSocketInfo& link, uint16_t stream) {
  switch (link.ucRecvRepMode) {
    case RecvMode::Push:
      if (link.psRecvBuff != nullptr) return PushStream(link, stream);
      return ZANT_FAIL(Error::Failure, "psSock->psRecvBuff pointer is null; ulSocketId = (%u)", link.ulSocketId);
    case RecvMode::AnnounceAndPull:
    // An announcement carries length 0 and no data, and leaves the receive buffer untouched, so a
    // null one is no error here.
    case RecvMode::DataIndication: return Deliver(link, 0, nullptr, {.usStreamId = stream}) ? kSuccess : kFailure;
  }
  return ZANT_FAIL(Error::Abnormal, "Invalid recv reprt mode:%d!ulSocketId=%u.", link.ucRecvRepMode, link.ulSocketId);
}

uint32_t DataPending(const LogSite& site, uint32_t id, uint16_t stream, bool partial) {
  const CheckedLink link(site, {.ulSocketId = id}, kSctpRules);
  if (!link) return kFailure;
  if (link->ulTlProtocolType != Protocol::Sctp) {
    return ZANT_FAIL(Error::NotSctp, "Protocol type is not SCTP!psSock->ulTlProtocolType:%u.", link->ulTlProtocolType);
  }
  // Set before Receive, because everything beneath it reads the flag from the link and not from a
  // parameter. It keeps its value until the next report on this link.
  link->ucIsReportingPartialDataFrmSctp = partial;
  const LinkWatch watch(*link);
  const uint32_t result = Receive(*link, stream);
  // After parts the buffer is set up afresh, whether or not Receive succeeded. The watch guards
  // this, as the id may no longer stand for the same link once a callback has run.
  if (partial && watch.IsAlive()) ZantInitLinkRecvBuff(id);
  return result;
}

}  // namespace

uint32_t ZantRecvSctpDataPending(uint32_t ulSocketId, uint16_t usStreamId) {
  return DataPending(ZANT_SITE, ulSocketId, usStreamId, false);
}

uint32_t ZantRecvSctpPartialDataPending(uint32_t ulSocketId, uint16_t usStreamId) {
  return DataPending(ZANT_SITE, ulSocketId, usStreamId, true);
}
