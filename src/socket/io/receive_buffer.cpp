/*
 * Splits a link's receive area into three runs: the framed message from pucGet to pucParse, the
 * unframed bytes up to pucSet, and the free bytes behind them. A read fills RoomOf and is booked
 * with NoteBytesRead, framing turns unframed bytes into the message, and taking it empties the
 * first run. Consumed space becomes free again only through Compact.
 */
#include "socket/io/receive_buffer.h"

#include <utility>

#include "socket/core/events.h"
#include "socket/core/link_access.h"
#include "socket/info/statistics.h"

namespace zant {

bool IsConsistent(const ZantRecvBuffHead& buffer) {
  return buffer.pucParse - buffer.pucGet == buffer.ulMsgLen && buffer.pucSet - buffer.pucParse == buffer.ulParseLen &&
         buffer.pucSet - buffer.pucStart + buffer.ulFreeLen == buffer.ulAreaLen;
}

void ClearBytes(ZantRecvBuffHead& buffer) {
  buffer.ulParseLen = 0;
  Compact(buffer);
}

void Compact(ZantRecvBuffHead& buffer) {
  if (buffer.ulParseLen != 0) {
    gsZantDbSocketGlobal.sOsFunc.pfMemMove(buffer.pucStart, buffer.ulAreaLen, buffer.pucParse, buffer.ulParseLen);
  }
  buffer.pucGet = buffer.pucParse = buffer.pucStart;
  buffer.pucSet = buffer.pucStart + buffer.ulParseLen;
  // A message that still waits is dropped here.
  buffer.ulMsgLen = 0;
  buffer.ulFreeLen = buffer.ulAreaLen - buffer.ulParseLen;
}

std::span<uint8_t> RoomOf(const ZantRecvBuffHead& buffer) {
  // With 2 bytes free or fewer the room is empty, where the bare subtraction could wrap round.
  return {buffer.pucSet, buffer.ulFreeLen > kRecvReserve ? buffer.ulFreeLen - kRecvReserve : 0};
}

void NoteBytesRead(ZantRecvBuffHead& buffer, uint32_t count) {
  buffer.pucSet += count;
  buffer.ulParseLen += count;
  buffer.ulFreeLen -= count;
}

bool CanEverHold(const ZantRecvBuffHead& buffer, uint32_t messageLen) {
  return messageLen <= buffer.ulAreaLen - kRecvReserve;
}

void FrameMessage(ZantRecvBuffHead& buffer, uint32_t length) {
  // No message may be waiting and the length must not exceed ulParseLen, or the lengths and
  // pointers would part.
  buffer.pucParse += length;
  buffer.ulParseLen -= length;
  buffer.ulMsgLen = length;
  buffer.ulRecvTime = Now();
}

std::span<uint8_t> TakeMessage(ZantRecvBuffHead& buffer) {
  return {std::exchange(buffer.pucGet, buffer.pucParse), std::exchange(buffer.ulMsgLen, 0)};
}

Framing FrameNextMessage(ZantSocketInfo& link, uint32_t& length) {
  ZantRecvBuffHead& buffer = *link.psRecvBuff;
  length = buffer.ulMsgLen;
  if (length != 0) return Framing::Message;
  const ZantStreamConvertCallBackFunc convert = UserOf(link).sCallBack.pfZantStreamConvertCallBackFunc;
  if (buffer.ulParseLen == 0 || convert == nullptr) return Framing::Incomplete;

  const LinkWatch watch(link);
  const uint32_t result =
      convert(link.ulAppConnectId, link.ulSocketId, buffer.ulParseLen, buffer.pucParse, &length, nullptr);
  // The callback may have deleted the link, so nothing of it or its buffer is touched before this
  // check.
  if (!watch.IsAlive()) return Framing::LinkGone;
  if (result != kSuccess) {
    ZantStatGlobalInfoInc(GlobalStat::CallBackFailNum);
    ReportEvent(link, LinkEvent::ParseError);
    return Framing::ParseFailure;
  }
  if (!CanEverHold(buffer, length)) {
    ZantStatGlobalInfoInc(GlobalStat::RcvHugeMsgNum);
    ReportEvent(link, LinkEvent::RecvMaxData);
    return Framing::TooLarge;
  }
  // With 300 unframed bytes an answer of 500 waits for more, and the caller still sees the 500. A
  // length that could never fit has been turned away above, since waiting would not complete it.
  if (length == 0 || length > buffer.ulParseLen) return Framing::Incomplete;
  FrameMessage(buffer, length);
  return Framing::Message;
}

}  // namespace zant
