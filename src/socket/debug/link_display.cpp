// The displays of one link and its buffers.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/util/number.h"
#include "socket/core/lock.h"
#include "socket/debug/displays.h"
#include "socket/debug/fields.h"
#include "socket/info/statistics.h"
#include "socket/io/send_ring.h"
#include "socket/table/socket_table.h"

using namespace zant;

namespace {

using LinkField = Field<ZantSocketInfo>;

// The fields of a link are split in three lists, since ShowLink prints the end points after this
// one and the buffers, counters and options after the next.
constexpr LinkField kBeforeEndPoints[] = {
    ZANT_FIELD(ucJudgeAppConnId),
    ZANT_FIELD(ucLocalAddrIsValid),
    ZANT_FIELD(ucCongestFlag),
    ZANT_FIELD(ucRemoteAddrIsValid),
    ZANT_FIELD(ucSctpTlCongestFlag),
    ZANT_FIELD(ucIsValid),
    ZANT_FIELD(ucHoldHugeSndData),
    ZANT_FIELD(ucJudgeEstTime),
    ZANT_FIELD(ucSigCompState),
    ZANT_FIELD(ulSocketId),
    ZANT_FIELD(ulSuApplicationId),
    ZANT_FIELD(ulAppConnectId),
    ZANT_FIELD(ulTlFamily),
    ZANT_FIELD(ulTlType),
    ZANT_FIELD(ulTlProtocolType),
    ZANT_FIELD(ucBlockFlag),
    ZANT_FIELD(ucListenFlag),
    ZANT_FIELD(ucConnectType),
    ZANT_FIELD(ucUserAssignAppConnectId),
};

constexpr LinkField kAfterEndPoints[] = {
    ZANT_FIELD(usInStreamNum),       ZANT_FIELD(usOutStreamNum),
    ZANT_FIELD(ulSetSndFlag),        ZANT_FIELD(ucIsReportingPartialDataFrmSctp),
    ZANT_FIELD(ulAssocId),           ZANT_FIELD(ulAssocTaskId),
    ZANT_FIELD(ulShrAssocId),        ZANT_FIELD(ulListenId),
    ZANT_FIELD(ulServerNum),         ZANT_FIELD(ulState),
    ZANT_FIELD(ulErrCode),           ZANT_FIELD(ulPayloadProtoId),
    ZANT_FIELD(usActualInStreamNum), ZANT_FIELD(usActualOutStreamNum),
    ZANT_FIELD(ulConnectTime),       ZANT_FIELD(ucBralAsySndFlg),
    ZANT_FIELD(ucBralSockMode),      ZANT_FIELD(ucUdpConnMode),
    ZANT_FIELD(ucSendMode),          ZANT_FIELD(ucCongOnset),
    ZANT_FIELD(ucCongDiscard),       ZANT_FIELD(ucDynOrStaBufMode),
    ZANT_FIELD(ucRecvRepMode),       ZANT_FIELD(ulLsnBacklog),
    ZANT_FIELD(ulSendOverTime),      ZANT_FIELD(ulLinkEstTime),
    ZANT_FIELD(ulLinkEstCount),
};

constexpr LinkField kLastFields[] = {ZANT_FIELD(ucTcpShutdownFlag), ZANT_FIELD(ulVrfID)};

// In a run of links each of these changes places with the field after it.
constexpr std::string_view kDelayedInRun[] = {"ucCongestFlag", "ulAssocId", "ulPayloadProtoId"};

// The short form of the ring, used inside the display of a link. The buffer display uses
// kRingFields, which adds the positions.
constexpr Field<ZantSendBuffHead> kRingSummary[] = {ZANT_FIELD(ulMsgNum), ZANT_FIELD(ulSendedLen),
                                                    ZANT_FIELD(ulFreeLen)};

constexpr Field<ZantSendBuffHead> kRingFields[] = {
    ZANT_FIELD(ulMsgNum), ZANT_FIELD(ulSendedLen), ZANT_FIELD(psBuffStart), ZANT_FIELD(psSet),
    ZANT_FIELD(psGet),    ZANT_FIELD(psLast),      ZANT_FIELD(ulFreeLen),
};

constexpr Field<ZantSendMsgInfo> kMessageFields[] = {
    ZANT_FIELD(ulInBufferTime), ZANT_FIELD(ulDataLen), ZANT_FIELD(ulAppContextId),
    ZANT_FIELD(ulSendTime),     ZANT_FIELD(ulPrior),
};

constexpr Field<ZantDynSendBuffHead> kQueueSummary[] = {ZANT_FIELD(ulMsgNum), ZANT_FIELD(ulSendedLen)};

// Positions inside the receive area, printed only by the display of the buffer. The display of a
// link keeps to kRecvSummary.
constexpr Field<ZantRecvBuffHead> kRecvPositions[] = {ZANT_FIELD(pucStart), ZANT_FIELD(pucGet), ZANT_FIELD(pucParse),
                                                      ZANT_FIELD(pucSet)};

constexpr Field<ZantRecvBuffHead> kRecvSummary[] = {
    ZANT_FIELD(ulMsgLen),  ZANT_FIELD(ulRecvTime),      ZANT_FIELD(ulParseLen),
    ZANT_FIELD(ulFreeLen), ZANT_FIELD(ulExpectDataLen),
};

constexpr Field<ZantSockAddr> kEndPointFields[] = {ZANT_FIELD(usPort), ZANT_FIELD(ucIpAddrNum)};

constexpr Field<ZantSockOpt> kOptionHead[] = {ZANT_FIELD(iLevel), ZANT_FIELD(iOptName)};

// Alone is the display of a single link, with its counters. InRun is the one for several links,
// which leaves the counters out and moves a few fields.
enum class Style { Alone, InRun };

// Takes the list as an array reference, so that its length is known at compile time and a copy can
// be reordered while the constant list stays as it is.
template <size_t kCount>
void ShowLinkFields(const ZantSocketInfo& link, const LinkField (&fields)[kCount], Style style) {
  std::array ordered = std::to_array(fields);
  for (size_t i = 0; style == Style::InRun && i + 1 < kCount; ++i) {
    // The name is looked up in the untouched list, so a field that was moved back by one is not
    // met again and moved further. In a run ucCongestFlag, third in its list, changes places with
    // ucRemoteAddrIsValid and is printed fourth. Names are compared by their text, so renaming a
    // member means changing kDelayedInRun too.
    if (std::ranges::count(kDelayedInRun, fields[i].name) != 0) std::swap(ordered[i], ordered[i + 1]);
  }
  ShowFields(link, ordered);
}

// Prints all kMaxIpAddrNum address slots, whatever ucIpAddrNum says, so slots beyond that count
// appear too. Each slot is shown as its raw words in hexadecimal, whatever its address type.
void ShowEndPoint(const ZantSockAddr& endPoint, const char* path) {
  ShowFields(endPoint, kEndPointFields, path);
  for (uint32_t i = 0; i < kMaxIpAddrNum; ++i) {
    const ZantIpAddr& address = endPoint.sIpAddr[i];
    ZANT_SHOW("\r\n     IP%u:  ulAddrType      = %u", i, address.ulAddrType);
    for (size_t word = 0; word < std::size(address.ulIpV6Addr); ++word) {
      ZANT_SHOW("\r\n           ulIpV6Addr[%zu]   = 0x%X", word, address.ulIpV6Addr[word]);
    }
  }
}

// Prints each buffer pointer first and follows it only if it is not null, since a link need not
// have every buffer. The caller must hold the lock of the link, or a buffer could go away while it
// is read.
void ShowBuffers(const ZantSocketInfo& link) {
  ShowValue("psSendBuff", link.psSendBuff);
  if (link.psSendBuff != nullptr) ShowFields(*link.psSendBuff, kRingSummary, "psSendBuff->");
  ShowValue("psZantDynSendBuffNode", link.psZantDynSendBuffNode);
  if (link.psZantDynSendBuffNode != nullptr) {
    ShowFields(*link.psZantDynSendBuffNode, kQueueSummary, "psZantDynSendBuffNode->");
  }
  ShowValue("psRecvBuff", link.psRecvBuff);
  if (link.psRecvBuff != nullptr) ShowFields(*link.psRecvBuff, kRecvSummary, "psRecvBuff->");
  ShowValue("pucTmpHugeData", link.pucTmpHugeData);
}

// An option's value is stored in one place but named by its kind: linger has two parts, the buffer
// sizes are shown as iBufLen, and the others as iValue.
void ShowOption(const ZantSockOpt& option) {
  ShowFields(option, kOptionHead);
  if (option.iOptName == OptName::Linger) {
    ShowValue("l_onoff", option.sOptVal.iValue);
    ShowValue("l_linger", option.sOptVal.l_linger);
  } else {
    const bool isSize = option.iOptName == OptName::SendBuffer || option.iOptName == OptName::RecvBuffer;
    ShowValue(isSize ? "iBufLen" : "iValue", option.sOptVal.iValue);
  }
  ShowValue("iOptLen", option.iOptLen);
}

// Prints one link from top to bottom under its own lock, which is held until the end, so all lines
// describe the same state. Neither style checks whether the link is in use; that is left to the
// callers.
void ShowLink(const ZantSocketInfo& link, Style style) {
  // Asked before the display takes the lock itself.
  const ZantLockState lockState = LockState(IdOf(link));
  const LinkLock lock(IdOf(link));
  ShowValue("ulLkMutex", IdOf(link));
  ShowValue("ucLockFlg", lockState.ucLockFlg);
  ShowValue("ucPreLockFlg", 0U);  // No read lets go of the lock here.
  ShowLinkFields(link, kBeforeEndPoints, style);
  ShowEndPoint(link.sLocalAddr, "sLocalAddr.");
  ShowEndPoint(link.sRemoteAddr, "sRemoteAddr.");
  ShowLinkFields(link, kAfterEndPoints, style);
  ShowBuffers(link);
  if (style == Style::Alone) {
    ZANT_SHOW("\r\n sStatistic:");
    ShowLinkCounters(link.sStatistic);
  }
  // Option numbers start at 1 and their slots at 0, so option 3 lives in slot 2. A slot is shown
  // only if the name stored in it equals its own number, which passes over slots that were not
  // filled in.
  for (uint32_t number = 1; number <= kSockOptNum; ++number) {
    if (Number(link.sSockOpt[number - 1].iOptName) == number) ShowOption(link.sSockOpt[number - 1]);
  }
  ShowFields(link, kLastFields);
}

// Walks the messages from the read position, for as many steps as ulMsgNum gives. The count ends
// the walk, not a null link, so the caller must hold the lock of the link to keep count and chain
// in step.
void ShowQueuedMessages(const ZantSendBuffHead& ring) {
  if (ring.ulMsgNum == 0) return ZANT_SHOW("\r\n Msg in send buff:None");
  ZANT_SHOW("\r\n Msg in send buff:");
  const uint8_t* start = ring.psGet;
  for (uint32_t number = 0; number < ring.ulMsgNum; ++number) {
    // Works on a copy of the header. The data of the message begins directly behind it, which is
    // why `data` is the start plus the size of the header.
    const ZantSendBuffMsg header = RingHeaderAt(start);
    const void* data = start + sizeof header;
    ZANT_SHOW("\r\n Msg %2u ulDataId           = %u", number, header.sInfo.ulDataId);
    ShowFields(header.sInfo, kMessageFields);
    ZANT_SHOW("\r\n &sSendData              = %p", data);
    ShowValue("psNext", header.psNext);
    // Prints the first byte of the data as a number, together with its address.
    ZANT_SHOW("\r\n ucSendData[0]         = %d, Addr %p", start[sizeof header], data);
    // psNext is an offset from the start of the area and not an address. With an offset of 64 the
    // next header is at psBuffStart + 64. The last message's offset is not followed, as no queued
    // message stands behind it.
    if (number + 1 < ring.ulMsgNum) start = ring.psBuffStart + header.psNext;
  }
}

// Returns the buffer if the link is valid and has one; otherwise it says why not and returns null.
// The pointer holds only while the caller keeps the lock of the link.
template <typename Head>
const Head* FindBuffer(const char* kind, const ZantSocketInfo& link, const Head* head) {
  // Validity comes before the pointer, so for a link that is not in use the message names the
  // link, whatever its buffer pointer holds.
  if (link.ucIsValid != 1) {
    ZANT_SHOW("Zant : \r\n Display %s buff info, ulSocketId = %u is invalid, psSock->ucIsValid %d ", kind, IdOf(link),
              link.ucIsValid);
    return nullptr;
  }
  if (head == nullptr) ZANT_SHOW("Zant : \r\n Display %s buff info, psBuffHead is (%p) null!", kind, head);
  return head;
}

}  // namespace

// Only the range is checked, since LinkAt needs an id below the limit.
void ZantDbgDisplaySocketInfo(uint32_t ulSocketId) {
  if (ulSocketId >= MaxSocketNum()) {
    return ZANT_SHOW("Zant : \r\n Display Socket info, ulSocketId = %u is Too large or info Addr %p is error",
                     ulSocketId, gpsZantDbSocket);
  }
  ZANT_SHOW("\r\n ZANT dbug Display Socket %u info:", ulSocketId);
  ShowLink(LinkAt(ulSocketId), Style::Alone);
}

// Counts the links in use from 1 and prints up to ulShowSocketNum of them, starting with number
// ulShowSocketBegin. With links 4, 7, 9 and 12 in use, a begin of 2 and a number of 2 print links
// 7 and 9. A begin of 0 acts like 1, and a number of 0 prints just the closing line.
void ZantDbgDisplaySocketInfoExt(uint32_t ulShowSocketBegin, uint32_t ulShowSocketNum) {
  if (ulShowSocketBegin >= MaxSocketNum()) {
    return ZANT_SHOW(
        "\r\n Display Socket table suffix begin too large, ulShowSocketBegin = %u ZANT_MAX_SOCKET_NUM = %u",
        ulShowSocketBegin, MaxSocketNum());
  }
  uint32_t seen = 0;
  uint32_t shown = 0;
  for (const ZantSocketInfo& link : AllLinks()) {
    if (shown == ulShowSocketNum) break;
    // The order of the two tests matters: `seen` grows only for links in use, because the second
    // test is not evaluated for the others.
    if (!IsInUse(link) || ++seen < ulShowSocketBegin) continue;
    ZANT_SHOW("\r\n -------ZANT dbug Display Socket %u info--------------:", IdOf(link));
    ShowLink(link, Style::InRun);
    ++shown;
  }
  // Gives the number really printed, which is smaller than the one asked for when the table runs
  // out first.
  ZANT_SHOW("\r\n socket print complete. socketBegin = %u  showSocketNum = %u", ulShowSocketBegin, shown);
}

// Shows the ring and every message queued in it. The module switch is tested along with the id, so
// nothing is printed from a buffer while sending is not valid.
void ZantDbgDisplaySendBuff(uint32_t ulSocketId) {
  if (ulSocketId >= MaxSocketNum() || !gsZantDbSndRcvGlobal.ucSendIsValid) {
    return ZANT_SHOW("Zant : \r\n Display send buff info, ulSocketId = %u is Too large, or ucSendIsValid %d is error",
                     ulSocketId, gsZantDbSndRcvGlobal.ucSendIsValid);
  }
  // Taken before the buffer pointer is read and held until the last message is printed.
  const LinkLock lock(ulSocketId);
  const ZantSendBuffHead* ring = FindBuffer("send", LinkAt(ulSocketId), LinkAt(ulSocketId).psSendBuff);
  if (ring == nullptr) return;
  ZANT_SHOW("\r\n ZANT dbug Display Send Buffer %u info:", ulSocketId);
  ShowFields(*ring, kRingFields);
  ShowQueuedMessages(*ring);
}

// The counterpart for receiving: it shows the positions and then the lengths, but not the received
// data.
void ZantDbgDisplayRecvBuff(uint32_t ulSocketId) {
  if (ulSocketId >= MaxSocketNum() || !gsZantDbSndRcvGlobal.ucRecvIsValid) {
    return ZANT_SHOW(
        "Zant : \r\n Display recv buff info, ulSocketId = %u is Too large, or ucRecvIsValid %d or is error\n\r",
        ulSocketId, gsZantDbSndRcvGlobal.ucRecvIsValid);
  }
  const LinkLock lock(ulSocketId);
  const ZantRecvBuffHead* buffer = FindBuffer("recv", LinkAt(ulSocketId), LinkAt(ulSocketId).psRecvBuff);
  if (buffer == nullptr) return;
  ZANT_SHOW("\r\n ZANT dbug Display Recv Buffer %u info:", ulSocketId);
  ShowFields(*buffer, kRecvPositions);
  ShowFields(*buffer, kRecvSummary);
}
