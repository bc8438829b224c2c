/*
 * Passes received data to the user, either as framed messages through the receive-data callback or
 * as raw TCP bytes through the convert-and-receive callback, which answers how much it took and
 * how much it wants next. A callback may delete the link, so values needed afterwards are copied
 * first, and HasBufferStill is asked before the receive buffer is touched again. A framed message
 * leaves the buffer before the user sees it, so a refusal does not bring it back.
 */
#include "socket/io/delivery.h"

#include "socket/core/log.h"
#include "socket/info/statistics.h"
#include "socket/io/receive_buffer.h"

namespace zant {
namespace {

constexpr char kLogSource[] = "ZantSendRecv";

// The answer of the convert-and-receive callback.
struct Consumption {
  bool bSucceeded = false;
  uint32_t ulTaken = 0;
  uint32_t ulExpected = 0;
};

// The user gets pointers to local copies, which stay valid even if the link is deleted inside the
// callback. What the user writes to the VRF id is dropped.
Consumption OfferStream(ZantSocketInfo& link) {
  const ZantRecvBuffHead& buffer = *link.psRecvBuff;
  const ZantSockAddr local = link.sLocalAddr;
  const ZantSockAddr remote = link.sRemoteAddr;
  uint32_t vrfId = link.ulVrfID;
  Consumption answer;
  answer.bSucceeded = UserOf(link).sCallBack.pfZantStreamConvertAndDataRecvCallBackFunc(
                          link.ulAppConnectId, link.ulSocketId, link.ulLinkEstTime, &local, &remote, buffer.ulParseLen,
                          buffer.pucParse, &answer.ulTaken, &answer.ulExpected, &vrfId) == kSuccess;
  if (!answer.bSucceeded) ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
  return answer;
}

// Rejects a contradictory answer before the buffer is changed. With 100 bytes offered, a taken
// count of 100 passes and 101 fails. A failed conversion passes only if it expects 0 bytes, so the
// bytes it took can still be dropped.
uint32_t CheckAnswer(const Consumption& answer, const ZantRecvBuffHead& buffer) {
  if (!answer.bSucceeded && answer.ulExpected != 0) {
    return ZANT_FAIL(Error::StreamConvert, "Super_user stream convert fail but ulExceptDataLen is non-zero");
  }
  if (answer.ulTaken <= buffer.ulParseLen) return kSuccess;
  if (!answer.bSucceeded) {
    return ZANT_FAIL(Error::StreamConvert, "ulRecvDataLen:%u;psBuffHead->ulParseLen:%u.", answer.ulTaken,
                     buffer.ulParseLen);
  }
  return ZANT_FAIL(Error::StreamConvert,
                   "Received Data length,ulRecvDataLen(%u) > Data Sent,psBuffHead->ulParseLen(%u).", answer.ulTaken,
                   buffer.ulParseLen);
}

}  // namespace

bool DeliverData(ZantSocketInfo& link, uint32_t recvTime, uint32_t length, uint8_t* data, PassVrf vrf) {
  // The failure logs use these copies, because the link may no longer exist once the callback
  // returns.
  const uint32_t userId = link.ulSuApplicationId;
  const uint32_t appConnectId = link.ulAppConnectId;
  const ZantSockAddr local = link.sLocalAddr;
  const ZantSockAddr remote = link.sRemoteAddr;
  uint32_t vrfId = link.ulVrfID;
  // Counted before the callback, while the link surely exists. A length of 0 adds nothing to the
  // counter.
  if (length != 0) ZantStatSocketInfoUpdate(LinkStat::ReportMsg, IdOf(link), length);
  if (UserOf(link).sCallBack.pfZantRecvDataIndCallBackFunc(appConnectId, link.ulSocketId, link.ulLinkEstTime, &local,
                                                           &remote, link.ulTlProtocolType, recvTime, length, data,
                                                           vrf == PassVrf::Yes ? &vrfId : nullptr) == kSuccess) {
    return true;
  }

  ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
  if (data == nullptr) {
    ZANT_ERROR(Error::CallFailed,
               "Call ZantRecvDataInd Fail!psBuffHead->ulSuApplicationId:%u,psSock->ulAppConnectId:%u, "
               "gsZantDbSocketGlobal.ulTimeCount:%u, ulDataLen:%u.",
               userId, appConnectId, recvTime, length);
  } else {
    ZANT_ERROR(Error::CallFailed,
               "Call ZantRecvDataInd Fail!psBuffHead->ulSuApplicationId:%u; psSock->ulAppConnectId:%u;"
               "psBuffHead->ulRecvTime:%u;ulDataLen:%u;pucData:%p.",
               userId, appConnectId, recvTime, length, data);
  }
  return false;
}

bool HasBufferStill(const ZantSocketInfo& link, const LinkWatch& watch) {
  if (watch.IsAlive() && link.psRecvBuff != nullptr) return true;
  ZANT_ERROR(Error::BadInput, "Cb is invalid psSock->ucIsValid(%d) or recv buff is null psSock->psRecvBuff(%p)",
             link.ucIsValid, link.psRecvBuff);
  return false;
}

bool ZantRecvConvertAndGetTcpData(ZantSocketInfo& link) {
  const uint32_t userId = link.ulSuApplicationId;
  const uint32_t appConnectId = link.ulAppConnectId;
  // Copied before framing, which can end with the link gone; the log lines then need nothing from
  // the link. An incomplete message and a vanished link both return false without a log here.
  const uint32_t size = link.psRecvBuff->ulAreaLen;
  uint32_t length = 0;
  const Framing framing = FrameNextMessage(link, length);
  if (framing == Framing::ParseFailure) {
    ZANT_ERROR(Error::BadInput, "Zant User Parse Failure!ulSuApplicationId(%u), psSock->ulAppConnectId(%u)", userId,
               appConnectId);
  } else if (framing == Framing::TooLarge) {
    ZANT_ERROR(
        Error::BadInput,
        "Recv Package Beyond ZANT Recv Buffer!psSock->ulAppConnectId(%u), ulDataLen(%u), Zant Max Buffer Size(%u)",
        appConnectId, length, size);
  }
  return framing == Framing::Message;
}

namespace {

// Hands the framed message over and forgets it. Whether the user took it.
bool PushMessage(ZantSocketInfo& link) {
  const std::span<uint8_t> message = TakeMessage(*link.psRecvBuff);
  return DeliverData(link, link.psRecvBuff->ulRecvTime, static_cast<uint32_t>(message.size()), message.data());
}

}  // namespace

void ZantRecvConvertDataToUserOneByOne(ZantSocketInfo& link) {
  const LinkWatch watch(link);
  // A message framed while the link only announced goes first; its refusal does not hold back the rest.
  if (link.psRecvBuff->ulMsgLen != 0) {
    PushMessage(link);
    if (!HasBufferStill(link, watch)) return;
  }
  // Without the option, a call frames at most 200 messages here, plus the one that may have waited
  // above; with 250 complete messages buffered, 50 stay for a later call. With the option, the
  // loop runs until framing finds no message, the user refuses one or the link goes.
  for (uint32_t i = 0; i < kMaxDeliveries || Options().ucConfigRecvAndReportAllRecvdDataInThatTick; ++i) {
    if (!ZantRecvConvertAndGetTcpData(link)) return;
    const bool taken = PushMessage(link);
    if (!taken && !Options().ucConfigReportRecvdBytesUponAppReturnFailInRecvIndCallback) return;
    if (!HasBufferStill(link, watch)) return;
  }
}

void ZantRecvConvertAndReportTcpDataToUser(ZantSocketInfo& link) {
  ZantRecvBuffHead& buffer = *link.psRecvBuff;
  // Holds the bytes back until the amount the user last asked for is there: with ulExpectDataLen
  // at 100 and 60 bytes unparsed, nothing is offered. An expectation of 0 lets any byte through.
  if (buffer.ulParseLen == 0 || buffer.ulParseLen < buffer.ulExpectDataLen) return;
  const LinkWatch watch(link);
  const Consumption answer = OfferStream(link);
  // The order matters: CheckAnswer reads the buffer, which may have been released during the
  // callback.
  if (!HasBufferStill(link, watch) || CheckAnswer(answer, buffer) != kSuccess) return;
  // The user accepted the call but took nothing and named no amount. The buffer and the earlier
  // expectation stay as they are, so the same bytes are offered again next time.
  if (answer.bSucceeded && answer.ulTaken == 0 && answer.ulExpected == 0) {
    return ZantStatSocketInfoUpdate(LinkStat::SuRecvNoData, IdOf(link), 1);
  }

  // What the user has taken is dropped whatever follows it, or it would be delivered again.
  if (answer.ulTaken != 0) {
    FrameMessage(buffer, answer.ulTaken);
    Compact(buffer);
  }
  // An expectation larger than the buffer could never be met, and the link would wait for ever, so
  // it is reported and not stored. The area length is read before the event goes out, so the log
  // does not need the buffer afterwards.
  if (!CanEverHold(buffer, answer.ulExpected)) {
    const uint32_t size = buffer.ulAreaLen;
    ReportEvent(link, LinkEvent::RecvMaxData);
    ZantStatGlobalInfoInc(GlobalStat::RcvHugeMsgNum);
    return ZANT_ERROR(Error::StreamConvert,
                      "ulSocketId(%u);ulExpectDataLen:%u;ZANT_RECV_BUFF_LENGTH_PER_SOCK(ulSocketId):%u.", IdOf(link),
                      answer.ulExpected, size);
  }
  // A failed conversion gets here only with an expectation of 0, so the next bytes to arrive are
  // offered at once. After a success that took 60 of 100 bytes and expects 80, the remaining 40
  // wait for 40 more.
  buffer.ulExpectDataLen = answer.ulExpected;
  if (!answer.bSucceeded) ZANT_ERROR(Error::StreamConvert, "Stream data convert fail!");
}

}  // namespace zant
