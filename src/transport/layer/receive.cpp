/*
 * Takes one received text through decoding, body attachment, the message hook, the marking of the
 * top Via and validation, and then delivers it to the upper layer. An Arrival on the stack carries
 * the text, the message and the parse result between the steps, so the order matters: each step
 * relies on what the one before has filled in. A step that fails ends the journey and does its own
 * tracing. Heads of messages that were too large take a shorter way, which ends in an answer or a
 * drop.
 */
#include "transport/layer/receive.h"

#include <algorithm>
#include <string>

#include "message/decoder/decoder.h"
#include "message/model/equality.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "transport/layer/error_responses.h"
#include "transport/layer/function_tables.h"
#include "transport/layer/validation.h"

namespace {

constexpr std::string_view kEmptyLine = "\r\n";
constexpr uint32_t kBodyBufferOverhead = 64;
constexpr uint32_t kMaxFailedHeaderLogs = 10;
constexpr int32_t kStatusesPerClass = 100;

// One received text on its way up.
struct Arrival {
  // The context, text and network information are borrowed from the caller, so an Arrival must not
  // outlive the call that made it.
  SipTptCxt& stContext;
  std::string_view strText;
  const TptNwInfo& stNwInfo;
  SipSdu stSdu;
  SipParseResult stParsed{};

  // Needs the unit to hold a message; both entry points create one before they build the Arrival.
  SipMsg& Msg() const { return *stSdu.pstSipMsg; }
  void Trace() const {
    tpt::TraceMessage(stContext.usId, SipTraceDirection::Received, strText, stNwInfo, stSdu.hdlAsd, stSdu);
  }
  void TraceErroneous() const { tpt::TraceErroneous(stContext.usId, strText, stSdu.pstSipMsg, stNwInfo); }
  void CountDrop() const {
    tpt::Count(stContext.usId, tpt::Counter::Dropped);
    ++stContext.stStatistics.ulDropped;
  }
};

// A bad request is logged as a warning and a bad response as an error. Header numbers start at 1,
// and at most ten failed headers are named, so that one badly broken message cannot flood the log.
void SipTptPrsrFailedInfoOutput(const Arrival& arrival) {
  const uint16_t tptCxtId = arrival.stContext.usId;
  const SipHdrErrDetail& error = arrival.stParsed.stError;
  const bool isRequest = arrival.Msg().IsRequest();
  if (isRequest) {
    TPT_LOG(tptCxtId, Warning, "[SIP]ReqMsg Decode failed, ErrorInfo: FileId=%u, Line=%u\n", error.where, error.line);
  } else {
    TPT_LOG(tptCxtId, Error, "[SIP]RspMsg Decode failed, ErrorInfo: FileId=%u, Line=%u\n", error.where, error.line);
  }
  uint32_t lines = 0;
  for (uint32_t number = 1; number <= kSipHdrCount && lines < kMaxFailedHeaderLogs; ++number) {
    const auto id = static_cast<SipHdrId>(number);
    if (!arrival.Msg().decodeFailedHeaderBitSet.Has(id)) continue;
    const std::string name = std::string(SipDsmGetHdrInfo(id).name) + ": ";
    if (isRequest) {
      TPT_LOG(tptCxtId, Warning, "[SIP] %s Header Decode Failed.\n", name.c_str());
    } else {
      TPT_LOG(tptCxtId, Error, "[SIP] %s Header Decode Failed.\n", name.c_str());
    }
    ++lines;
  }
}

// A failure is finished here: it is traced, logged, answered if need be and counted as dropped, so
// the caller just returns.
uint32_t Decode(Arrival& arrival) {
  SipMsg& msg = arrival.Msg();
  msg.bFromNetwork = true;
  const uint32_t result = SipParseNwMsg(arrival.stContext.stDecodeSet, arrival.strText, msg, arrival.stParsed);
  if (result == kSipOk) return kSipOk;
  arrival.TraceErroneous();
  arrival.Trace();
  SipTptPrsrFailedInfoOutput(arrival);
  // An ACK never gets a response in SIP, so a broken one is dropped without an answer, as a broken
  // response is.
  if (msg.IsRequest() && msg.firstLine.requestLine.method.iMethodType != SipMethodType::Ack) {
    SipTptSendParseFailedRsp(arrival.stContext, arrival.strText, arrival.stNwInfo, arrival.stSdu,
                             arrival.stParsed.stError, result);
  }
  arrival.CountDrop();
  return result;
}

uint32_t SipTptCreateBodyByChar(std::string_view bytes, SipStringBufferPtr& body) {
  const auto length = static_cast<uint32_t>(bytes.size());
  // The spare room is added to both sizes given to the buffer: a body of 100 bytes asks for 164.
  const uint32_t size = length + kBodyBufferOverhead;
  if (SipSbCreateStringBufferNew(&gSipSystemMemCp, size, size, body.out()) != kSipOk) return kTptCreateFailed;
  return SipSbAppendBuf(body.get(), bytes.data(), length) == kSipOk ? kSipOk : kTptCopyFailed;
}

// Bytes of a datagram beyond its Content-Length are discarded (RFC 3261 section 18.3).
uint32_t AttachBody(Arrival& arrival) {
  // The two terminating NULs belong to the parser's input, not to the body, so they go first. The
  // count of consumed bytes is then capped at what is left, since removing more than the view
  // holds is undefined.
  std::string_view bytes = arrival.strText.substr(0, arrival.strText.size() - kSipParseTerminatorLength);
  bytes.remove_prefix(std::min<size_t>(arrival.stParsed.ulConsumed, bytes.size()));
  if (bytes.starts_with(kEmptyLine)) {
    bytes.remove_prefix(kEmptyLine.size());
  } else {
    // A missing empty line does not stop the message here. It is noted in the unit's error bits,
    // and the remaining bytes are still taken as the body.
    arrival.stSdu.ulValidErrInfo |= tpt::kNoEmptyLine;
  }
  const SipContentLength* declared = SipDsmGetHdrFromMsg<SipHdrId::ContentLength>(arrival.Msg());
  // With 120 bytes left and a Content-Length of 100, the last 20 are cut off. With a
  // Content-Length of 150 all 120 are kept, since substr stops at the end. Text from other
  // transports is not cut here.
  if (declared != nullptr && arrival.stNwInfo.stSrcAddr.enProtocol == SipTransportType::Udp) {
    bytes = bytes.substr(0, declared->iLength);
  }
  if (bytes.empty()) return kSipOk;
  SipStringBufferPtr body;
  SIP_TRY(SipTptCreateBodyByChar(bytes, body));
  return SipDsmSetBodyToMsg(arrival.Msg(), body.get());
}

// The hook runs after the body is attached, so it sees the whole message, but before received and
// rport are written into the Via. Its refusal is treated like a failed body: the message is
// dropped and goes no further. The final trace is written for success and failure alike.
uint32_t Complete(Arrival& arrival) {
  const uint16_t tptCxtId = arrival.stContext.usId;
  arrival.stSdu.stDecodeRemarks = arrival.stParsed.stRemarks;
  uint32_t result = AttachBody(arrival);
  if (result == kSipOk) {
    tpt::Count(tptCxtId, tpt::Counter::Decoded);
    if (const auto hook = tpt::Hooks().fnMsgHook) {
      result = hook(tptCxtId, SipTraceDirection::Received, arrival.stSdu, arrival.stNwInfo, arrival.stSdu.hdlAsd);
    }
  }
  if (result != kSipOk) {
    arrival.CountDrop();
  } else if (arrival.Msg().IsRequest() && SipFirstItem(arrival.Msg().pViaList) != nullptr) {
    result = SipTptAddRecvdRPort(arrival.stNwInfo, arrival.Msg());
  }
  if (result != kSipOk) {
    TPT_LOG(tptCxtId, Error, "Error Code = %u", result);
    arrival.TraceErroneous();
  }
  arrival.Trace();
  return result;
}

void CountByKind(SipTptStatistics& statistics, const SipMsg& msg) {
  if (msg.IsResponse()) {
    // The first digit of the status picks the slot: 486 / 100 - 1 gives 3. This needs a status of
    // at least 100.
    ++statistics.aulResponses[msg.iStatusCode / kStatusesPerClass - 1];
    return;
  }
  // The subtraction is made unsigned, so a method numbered below Invite wraps to a huge value and
  // is counted with the other requests instead of indexing before the array.
  const auto method = static_cast<uint32_t>(Number(msg.MethodType()) - Number(SipMethodType::Invite));
  ++(method < SipTptStatistics::kMethods ? statistics.aulRequests[method] : statistics.ulOtherRequests);
}

void HandUp(Arrival& arrival) {
  const uint16_t tptCxtId = arrival.stContext.usId;
  const TptNwInfo& network = arrival.stNwInfo;
  if (gSipLmHooks.bFuncTrace) CountByKind(arrival.stContext.stStatistics, arrival.Msg());
  tpt::TraceInterface(tptCxtId, {tpt::Interface::Received, {}, &network, arrival.strText});
  // Only a transport with links has a link to name; for UDP the unit keeps the values it was
  // created with.
  if (network.stSrcAddr.enProtocol != SipTransportType::Udp) {
    arrival.stSdu.ulAppConnectId = network.ulAppConnectId;
    arrival.stSdu.ulLinkTimeStamp = network.ulLinkTimeStamp;
  }
  if (const auto deliver = tpt::Upper().fnMsgRcvdInf) {
    deliver(tptCxtId, arrival.stSdu, network, arrival.stSdu.hdlAsd);
  } else {
    TPT_LOG(tptCxtId, Warning, "fnMsgRcvdInf is not registered");
  }
}

}  // namespace

// The caller learns of success only through bytesConsumed; other failures show in the log, trace
// and counters.
void SipTptLiStrRecvInf(uint16_t tptCxtId, std::string_view text, const TptNwInfo& network, SipRefString* asd,
                        uint32_t& bytesConsumed, const SipCompInfo& compression) {
  SipTptCxt* context = tpt::FindContext(tptCxtId);
  if (context == nullptr || text.size() < kSipParseTerminatorLength) {
    TPT_LOG(tptCxtId, Error,
            "usTptCxtId = %u, Max TPT Cxt = %u, pstNwStr = %p, pstTptNwInfo = %p,pulBytesConsumed = %p, "
            "pstAuxData = %p",
            tptCxtId, tpt::ContextCount(), static_cast<const void*>(text.data()), static_cast<const void*>(&network),
            static_cast<const void*>(&bytesConsumed), static_cast<const void*>(&compression));
    return;
  }
  bytesConsumed = 0;
  tpt::TraceInterface(tptCxtId, {tpt::Interface::Received, {}, &network, text});
  tpt::Count(tptCxtId, tpt::Counter::ReceivedUdp, network.stDstAddr.enProtocol);
  MsgRef msg;
  if (const uint32_t result = SipDsmCreateMsg(msg.out()); result != kSipOk) {
    TPT_LOG(tptCxtId, Error, "Error Code = %u", result);
    tpt::TraceErroneous(tptCxtId, text, nullptr, network);
    tpt::Count(tptCxtId, tpt::Counter::Dropped);
    return;
  }

  Arrival arrival = {*context, text, network, SipDsmMakeSdu(msg.get(), asd)};
  arrival.stSdu.stCompInfo = compression;
  if (Decode(arrival) != kSipOk) return;
  // Once decoded, the whole text counts as consumed, even if the hook or the validation then stops
  // the message.
  bytesConsumed = static_cast<uint32_t>(text.size());
  if (Complete(arrival) != kSipOk) return;
  if (SipTptValidateMsg(*context, arrival.stSdu, network)) {
    HandUp(arrival);
    return;
  }
  // The validation leaves its reasons in ulValidErrInfo. The message is logged and traced as
  // erroneous, and does not reach the upper layer.
  TPT_LOG(tptCxtId, Warning, "Valid error info: %u", arrival.stSdu.ulValidErrInfo);
  arrival.TraceErroneous();
  SipTptPrsrFailedInfoOutput(arrival);
}

void SipTptLiTooLargeRecvInf(uint16_t tptCxtId, std::string_view head, const TptNwInfo& network) {
  SipTptCxt* context = tpt::FindContext(tptCxtId);
  MsgRef msg;
  if (context == nullptr || head.size() < kSipParseTerminatorLength || SipDsmCreateMsg(msg.out()) != kSipOk) {
    TPT_LOG(tptCxtId, Error, "usTptCxtId = %u, ulLength = %zu", tptCxtId, head.size());
    return;
  }
  Arrival arrival = {*context, head, network, SipDsmMakeSdu(msg.get())};
  arrival.Msg().bFromNetwork = true;
  // The result is ignored because the message is refused either way. The parse serves to tell a
  // request from a response and to fill the unit that the answer is made from.
  SipParseNwMsg(context->stDecodeSet, head, arrival.Msg(), arrival.stParsed);
  TPT_LOG(tptCxtId, Warning, "[SIP]Message larger than its link holds, head of %zu bytes", head.size());
  arrival.TraceErroneous();
  if (arrival.Msg().IsRequest()) {
    SipTptSendTooLargeRsp(*context, head, network, arrival.stSdu, arrival.stParsed.stError);
  }
  arrival.CountDrop();
}

uint32_t SipTptAddRecvdRPort(const TptNwInfo& network, SipMsg& request) {
  SipVia* via = SipFirstItem(request.pViaList);
  if (via == nullptr) return kTptHeaderMissing;
  const TptAddr& source = network.stSrcAddr;
  const SipHost& sentBy = via->stSentBy.stHost;
  if (sentBy.iHostType == SipHostType::None) {
    TPT_LOG(kSipNoContext, Error, "Host type = %d", Number(sentBy.iHostType));
    return kTptNotAnIpAddress;
  }
  // Whatever the sender wrote as received is discarded, so that only the address seen here can
  // steer the response.
  via->pReceivedIP4IP6 = nullptr;
  // RFC 3581 section 4: a Via that asks for rport gets received too, even when it is the host that sent-by names.
  const bool asksRport = via->iRport != kSipRportAbsent;
  if (asksRport || !SipDsmIsHostEqual(sentBy, source)) {
    // Taken from the request's own memory, because the Via that will point to it is part of that
    // request.
    auto* received = SipMmNew<SipHostPort>(request.pMemCp);
    if (received == nullptr) {
      TPT_LOG(kSipNoContext, NoMemory);
      return kSipNoMemory;
    }
    if (const uint32_t result = SipDsmCopyTptAddrToHostPort(source, *received); result != kSipOk) {
      TPT_LOG(kSipNoContext, Error, "enRetVal=%u", result);
      return kTptCopyFailed;
    }
    // This value holds only a host; the source port goes into rport. SipTptGetRespDestAddr later
    // reads the two separately.
    received->iPort = kSipNoPort;
    via->pReceivedIP4IP6 = received;
  }
  // Written last, so a failure above leaves rport as it was received. A request from port 40000
  // that asks for rport gets 40000.
  if (asksRport) via->iRport = source.iPort;
  return kSipOk;
}
