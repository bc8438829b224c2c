// What crosses between the threads: the messages of the dispatcher's queue, and the stack task messages that the host
// carries from the dispatcher to the transport layer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "host/pending.h"
#include "message/model/sdu.h"
#include "socket/core/user_callbacks.h"
#include "transport/dispatcher/dispatcher.h"
#include "transport/dispatcher/link_event.h"
#include "transport/layer/send.h"

class OsSemaphore;

// Who hears of a send's result.
struct TptDSendTicket {
  uint16_t usTptCxtId;
  uint32_t ulTptObjId;
  uint32_t ulTimeStamp;
  uint32_t ulFlags;

  bool WantsResult() const { return (ulFlags & kSipTptReportResult) != 0; }

  // The socket component carries the context id and the flags in one word.
  static constexpr uint32_t kFlagsShift = 16;
  uint32_t ContextWord() const { return usTptCxtId | ulFlags << kFlagsShift; }
  static TptDSendTicket From(uint32_t contextWord, uint32_t tptObjId, uint32_t timeStamp) {
    return {static_cast<uint16_t>(contextWord), tptObjId, timeStamp, contextWord >> kFlagsShift};
  }
};

struct TptDQueMsg {
  SipRefStringPtr hdlText;
  TptNwInfo stNwInfo;
  TptDSendTicket stTicket;
  SipCompInfo stCompInfo;
};

struct TptDLinkEventMsg {
  TptDConnEvent stEvent;
  std::shared_ptr<OsSemaphore> pstDone;  // Posted afterwards. Shared, because the waiter may have given up by then.
};

enum TptDMsgType : uint32_t {
  TPTD_SENDMSG = 1,
  TPTD_RECVMSG = 2,
  TPTD_SENDRESULT_SUCC = 3,
  TPTD_SENDRESULT_FAIL = 4,
  TPTD_DELETESERVER = 5,
  TPTD_CREATETLSFAILED = 6,
  TPTD_DESTREFUSED = 7,
  TPTD_RESULTSWAIT = 8,
  TPTD_STREAMLOST = 9,
  TPTD_LINKLOST = 10,
};

struct TptDRecvMsg {
  TptDMsgType enType;
  TptNwInfo stNwInfo;
  HostToken hdlText;  // For a SipRefStringPtr whose text ends in two NUL bytes.
  SipCompInfo stCompInfo;
  uint64_t ullResultsMark;  // Of the waiting success results when it went up: its step takes those kept before.
  SipTptDArrival enArrival;
};

// `usRun` tells a result from one of an earlier run of the library, whose object ids and time stamps were the same.
struct TptDSendSuccMsg {
  TptDMsgType enType;
  uint32_t ulTptObjId;
  uint32_t ulTimeStamp;
  uint32_t ulLinkTimeStamp;
  uint32_t ulAppConnectId;
  uint16_t usTptCxtId;
  uint16_t usRun;
};
static_assert(sizeof(TptDSendSuccMsg) == 24);

struct TptDSendFailMsg {
  TptDMsgType enType;
  uint16_t usFailureCode;
  TptDFailClass enReason;
  uint32_t ulTptObjId;
  uint32_t ulTimeStamp;
  uint16_t usTptCxtId;
  uint16_t usRun;
};
static_assert(sizeof(TptDSendFailMsg) == 20);

// Success results wait for the host, which has not come by itself (see waiting_results.h). Its step takes those kept
// before it went up; any kept since get a call of their own.
struct TptDResultsWaitMsg {
  TptDMsgType enType;
  uint64_t ullResultsMark;
};

// An ICMP error that refuses a datagram came back for a datagram that went to `stDestination`, quoting its first
// `usQuoted` bytes.
struct TptDRefusedMsg {
  TptDMsgType enType;
  TptAddr stDestination;
  uint16_t usRun;
  uint16_t usQuoted;
  std::array<uint8_t, kZantMaxIcmpQuote> aucQuote;

  std::span<const uint8_t> Quote() const { return std::span(aucQuote).first(usQuoted); }
};

// A stream lost its framing. It comes after the messages that were framed before, so the answers to them have been
// handed to the dispatcher when it is handled.
struct TptDStreamLostMsg {
  TptDMsgType enType;
  TptDLink stLink;
  uint16_t usRun;
};

// A stream link that came up went down without our asking, for `enReason`. It comes after the results of the sends
// that went on it.
struct TptDLinkLostMsg {
  TptDMsgType enType;
  TptDLink stLink;
  TptDFailClass enReason;
  uint16_t usRun;
};
