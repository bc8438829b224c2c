/*
 * Decides whether a decoded message may go up, gathering what is wrong with it as bits of one mask
 * instead of stopping at the first problem. Requests and responses share CheckAnyMessage;
 * CheckAnyRequest adds the checks that only a request needs. The mask lives in the unit, so the
 * bits are in place when SipTptHndlNwReqMsgError is handed that unit to answer a bad request. A
 * bad ACK or response is refused without an answer.
 */
#include "transport/layer/validation.h"

#include "message/model/equality.h"
#include "message/model/header_operations.h"
#include "platform/util/number.h"
#include "transport/layer/error_responses.h"

namespace {

// Inclusive: 255 passes and 256 is flagged.
constexpr uint32_t kHighestMaxForwards = 255;

// RFC 3261 section 20: each of these comes once. The decoder marks one that came again with another value.
constexpr SipHdrId kSingleValueHeaders[] = {SipHdrId::CallId, SipHdrId::From, SipHdrId::To, SipHdrId::CSeq,
                                            SipHdrId::ContentLength};

// A message without From and Via yields 0x2 | 0x20 = 0x22. A result of 0 proves that CSeq and a
// first Via exist, which SipTptValidateRspMsg relies on.
uint32_t SipTptCheckMandHdrs(const SipMsg& msg) {
  uint32_t problems = 0;
  if (msg.pFrom == nullptr) problems |= tpt::kNoFrom;
  if (msg.pCallID == nullptr) problems |= tpt::kNoCallId;
  if (msg.pTo == nullptr) problems |= tpt::kNoTo;
  if (msg.pCseq == nullptr) problems |= tpt::kNoCSeq;
  if (SipFirstItem(msg.pViaList) == nullptr) problems |= tpt::kNoVia;
  return problems;
}

uint32_t SipTptCheckSipVersion(const SipMsg& msg) {
  const SipFirstLine& line = msg.firstLine;
  const SipString& version = msg.IsRequest() ? line.requestLine.strSipVersion : line.statusLine.strSipVersion;
  if (version.View() != kSipVersion) {
    TPT_LOG(kSipNoContext, Error, "pStrVersion->iLength = %u", version.iLength);
    return kTptWrongVersion;
  }
  // Only the top Via is examined. If there is none, that is no version error, as
  // SipTptCheckMandHdrs flags it.
  const SipVia* via = SipFirstItem(msg.pViaList);
  if (via != nullptr && via->strProtocolVersion.View() != kSipVersion) {
    TPT_LOG(kSipNoContext, Error, "pstVia->strProtocolVersion.iLength = %u", via->strProtocolVersion.iLength);
    return kTptWrongVersion;
  }
  return kSipOk;
}

uint32_t SipTptCheckViaProtocolName(const SipVia& via) {
  return via.iProtocolType == SipProtocolType::Sip ? kSipOk : kTptViaNotSip;
}

// A stream was framed by Content-Length, so only a datagram can fall short.
uint32_t SipTptCheckBodySize(const SipMsg& msg, const TptNwInfo& network) {
  const SipContentLength* declared = SipDsmGetHdrFromMsg<SipHdrId::ContentLength>(msg);
  if (network.stSrcAddr.enProtocol != SipTransportType::Udp || declared == nullptr) return kSipOk;
  // A declared 120 with 100 bytes present is too short; a declared 100 with 120 present passes. A
  // declared 0 passes even without a body, because the null test comes after the size test.
  const uint32_t actual = SipSbGetStringBufferLen(msg.pMsgBody);
  if (actual >= declared->iLength) return kSipOk;
  if (msg.pMsgBody == nullptr) return kTptBodyMissing;
  TPT_LOG(kSipNoContext, Error, "ulActualSize=%u, pstCntLen->iLength = %u", actual, declared->iLength);
  return kTptBodyTooShort;
}

// The order of these headers' items matters, so a gap in them cannot be overlooked.
uint32_t SipTptCheckOrderedHdrDecFail(const SipMsg& msg) {
  // With no readable Via left, SipTptCheckMandHdrs has flagged the message already, so only
  // Record-Route is looked at. At most one bit comes back: a bad Via hides a bad Record-Route.
  if (SipFirstItem(msg.pViaList) != nullptr && msg.decodeFailedHeaderBitSet.Has(SipHdrId::Via)) return tpt::kBadVia;
  return msg.decodeFailedHeaderBitSet.Has(SipHdrId::RecordRoute) ? uint32_t{tpt::kBadRecordRoute} : 0;
}

uint32_t CheckAnyMessage(const SipMsg& msg, const TptNwInfo& network) {
  uint32_t problems = SipTptCheckMandHdrs(msg);
  // The helpers return result codes, not mask bits, so each failure has to be translated into its
  // tpt:: bit and must not be or-ed in directly.
  if (SipTptCheckSipVersion(msg) != kSipOk) problems |= tpt::kWrongVersion;
  if (const SipVia* via = SipFirstItem(msg.pViaList)) {
    // The Via must name the transport on which the message really arrived.
    if (via->transport.iTransportType != network.stSrcAddr.enProtocol) problems |= tpt::kViaTransportMismatch;
    if (SipTptCheckViaProtocolName(*via) != kSipOk) problems |= tpt::kViaNotSip;
  }
  // A stream gives up a message without a usable Content-Length only to have it answered (RFC 3261 section 18.3).
  const bool lacksLength = network.stSrcAddr.enProtocol != SipTransportType::Udp &&
                           SipDsmGetHdrFromMsg<SipHdrId::ContentLength>(msg) == nullptr;
  // A datagram may leave Content-Length out, but one that is there and cannot be decoded is
  // flagged on any transport.
  if (lacksLength || msg.decodeFailedHeaderBitSet.Has(SipHdrId::ContentLength)) problems |= tpt::kBadContentLength;
  if (SipTptCheckBodySize(msg, network) != kSipOk) problems |= tpt::kBodyTooShort;
  return problems;
}

uint32_t CheckAnyRequest(const SipMsg& request, const SipDecodeRemarks& remarks, const TptNwInfo& network) {
  uint32_t problems = CheckAnyMessage(request, network);
  // A missing CSeq has its own bit already and must not be dereferenced here. An INVITE whose CSeq
  // says BYE is a mismatch.
  if (request.pCseq != nullptr && !SipDsmIsMethodEqual(request.firstLine.requestLine.method, request.pCseq->method)) {
    TPT_LOG(kSipNoContext, Error, "Method %d", Number(request.pCseq->method.iMethodType));
    problems |= tpt::kMethodMismatch;
  }
  const SipMaxForwards* hops = SipDsmGetHdrFromMsg<SipHdrId::MaxForwards>(request);
  if (hops != nullptr && hops->iMaxForwards > kHighestMaxForwards) {
    TPT_LOG(kSipNoContext, Error, "pstMaxFwd->iMaxForwards = %u", hops->iMaxForwards);
    problems |= tpt::kBadMaxForwards;
  }
  // One that cannot be read could not be lowered by a proxy either.
  if (remarks.stConflictingHdrs.Has(SipHdrId::MaxForwards)) problems |= tpt::kBadMaxForwards;
  for (const SipHdrId id : kSingleValueHeaders) {
    // Several repeated headers set the same single bit; the log tells which they were.
    if (SipDsmGetHdrFromMsg(id, request) != nullptr && remarks.stConflictingHdrs.Has(id)) {
      TPT_LOG(kSipNoContext, Error, "Header %u repeated", Number(id));
      problems |= tpt::kConflictingHeader;
    }
  }
  return problems;
}

// An ACK gets no response in SIP, so this path sends none. It also leaves out
// SipTptCheckOrderedHdrDecFail, so an unreadable Record-Route does not stop an ACK.
bool SipTptValidateAckMsg(const SipSdu& sdu, const TptNwInfo& network, uint32_t& problems) {
  problems |= CheckAnyRequest(*sdu.pstSipMsg, sdu.stDecodeRemarks, network);
  if (problems != 0) TPT_LOG(kSipNoContext, Error, "Error Code = %u", problems);
  return problems == 0;
}

bool SipTptValidateReqMsg(SipTptCxt& context, SipSdu& sdu, const TptNwInfo& network) {
  const SipMsg& request = *sdu.pstSipMsg;
  // A reference into the unit: bits set before this call stay and also cause the request to be
  // refused.
  uint32_t& problems = sdu.ulValidErrInfo;
  if (request.firstLine.requestLine.method.iMethodType == SipMethodType::Ack) {
    return SipTptValidateAckMsg(sdu, network, problems);
  }
  problems |= CheckAnyRequest(request, sdu.stDecodeRemarks, network) | SipTptCheckOrderedHdrDecFail(request);
  if (problems == 0) return true;
  // With a hole in its Via list, no answer could find its way back.
  if ((problems & tpt::kBadVia) == 0) SipTptHndlNwReqMsgError(context, sdu, network);
  return false;
}

bool SipTptValidateRspMsg(const SipMsg& response, const TptNwInfo& network, uint32_t& problems) {
  // Leaves before any bit is set, so the mask alone does not show why the response was refused.
  if (!SipIsValidStatus(response.iStatusCode)) {
    TPT_LOG(kSipNoContext, Error, "pstSipMsg->iStatusCode = %d", response.iStatusCode);
    return false;
  }
  problems |= CheckAnyMessage(response, network) | SipTptCheckOrderedHdrDecFail(response);
  // The test for 0 must stay first, since it proves that pCseq and the first Via can be
  // dereferenced. A response to ACK, or one without a branch to match it to its request, is
  // refused even with an empty mask.
  const bool isValid = problems == 0 && response.pCseq->method.iMethodType != SipMethodType::Ack &&
                       !SipFirstItem(response.pViaList)->strBranch.Empty();
  if (!isValid) TPT_LOG(kSipNoContext, Error, "Error Code = %u", problems);
  return isValid;
}

}  // namespace

bool SipTptValidateMsg(SipTptCxt& context, SipSdu& sdu, const TptNwInfo& network) {
  const SipMsg& msg = *sdu.pstSipMsg;
  if (msg.IsRequest()) return SipTptValidateReqMsg(context, sdu, network);
  if (msg.IsResponse()) return SipTptValidateRspMsg(msg, network, sdu.ulValidErrInfo);
  // Neither a request nor a response: refused with no bit added.
  TPT_LOG(context.usId, Error, "Message Type = %d", Number(msg.bRequest));
  return false;
}
