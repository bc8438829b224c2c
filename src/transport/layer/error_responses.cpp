#include "transport/layer/error_responses.h"

#include <cstdint>
#include <string>
#include <utility>

#include "base/identifiers.h"
#include "message/encoder/encoder.h"
#include "message/model/diagnostics.h"
#include "message/model/message_factory.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "transport/layer/function_tables.h"
#include "transport/layer/receive.h"
#include "transport/layer/send.h"
#include "transport/layer/validation.h"

namespace {

constexpr uint32_t kMiscellaneousWarning = 399;
constexpr uint32_t kNoDiagnosticCode = 0;
constexpr uint32_t kNoFlags = 0;
constexpr uint32_t kTooLargeLine = 6921;  // The check's number in a Warning, where the head decoded whole.

// A request that the decoder gave up on.
struct Undecodable {
  const TptNwInfo& stNwInfo;
  const SipSdu& stSdu;
  const SipHdrErrDetail& stLocation;
  size_t ulLength;  // Of the request as it came.
};

struct Answer {
  const SipTptCxt& stContext;
  const SipMsg& stRequest;
  const TptNwInfo& stNwInfo;  // Of the request.
  SipRefString* hdlAsd;
  SipMsg& stResponse;
};

bool IsDatagram(const TptNwInfo& network) { return network.stSrcAddr.enProtocol == SipTransportType::Udp; }

// RFC 3261 section 18.2.2: a datagram's answer goes where the top Via says, and without one there is nowhere to send
// it. Its source address proves nothing, and an answer made up of repairs and Warnings is many times larger.
bool HasWayBack(const SipMsg& request, const TptNwInfo& network) {
  return SipFirstItem(request.pViaList) != nullptr || !IsDatagram(network);
}

uint32_t AddVia(const Answer& answer) {
  SipVia* via = nullptr;
  SIP_TRY(SipDsmCreateViaItem(answer.stResponse.pMemCp, via));
  via->transport.iTransportType = answer.stNwInfo.stSrcAddr.enProtocol;
  SIP_TRY(SipDsmCopyTptAddrToHostPort(answer.stNwInfo.stSrcAddr, via->stSentBy));
  return SipDsmAppendHdrItemToMsg<SipHdrId::Via>(answer.stResponse, *via);
}

uint32_t MendCSeqMethod(const Answer& answer) {
  return SipDsmSetMethodToMsg(answer.stResponse, answer.stRequest.firstLine.requestLine.method);
}

uint32_t RefuseVersion(const Answer& answer) {
  return SipDsmSetStatusCodeToMsg(answer.stResponse, kSipStatusVersionNotSupported);
}

struct WarningRule {
  tpt::Problem enProblem;
  std::string_view strText;
  uint32_t ulLine;                     // Peers' logs know each check by this number.
  SipHdrId enHeader = SipHdrId::None;  // If a line of it failed to decode, the decoder's place is given instead.
  uint32_t (*pfnRepair)(const Answer& answer) = nullptr;
  bool bRepairIsVital = false;  // Without it the answer could not be matched or routed, so it is not sent.
};

// In the order of the Warnings.
constexpr WarningRule kWarningRules[] = {
    {tpt::kNoFrom, "\"From header absent or undecipherable\"", 6537, SipHdrId::From},
    {tpt::kNoTo, "\"To header absent or undecipherable\"", 6581, SipHdrId::To},
    {tpt::kNoCallId, "\"CallId header absent or undecipherable\"", 6611, SipHdrId::CallId},
    {tpt::kNoCSeq, "\"CSeq header absent or undecipherable\"", 6659, SipHdrId::CSeq},
    {tpt::kNoVia, "\"Via header absent or undecipherable\"", 6726, SipHdrId::Via, AddVia, true},
    {tpt::kMethodMismatch, "\"Method Mismatch with CSeq Header\"", 6763, SipHdrId::None, MendCSeqMethod, true},
    {tpt::kBadContentLength, "\"Content Length header absent or undecipherable\"", 6781, SipHdrId::ContentLength},
    {tpt::kNoEmptyLine, "\"CRLF Missing at End of Message headers\"", 6799},
    {tpt::kBodyTooShort, "\"Content-length not equal to body size\"", 6811},
    {tpt::kWrongVersion, "\"Incompatible Sip Version\"", 6825, SipHdrId::None, RefuseVersion},
    {tpt::kBadMaxForwards, "\"Max Forwards value is not correct\"", 6836},
    {tpt::kViaNotSip, "\"Non-SIP Protocol in Via Header\"", 6849},
    {tpt::kBadRecordRoute, "\"Ordered Header Item undecipherable\"", 6869, SipHdrId::RecordRoute},
    {tpt::kViaTransportMismatch, "\"Transport Protocol in Via mismatches with Source Address\"", 6887},
    {tpt::kConflictingHeader, "\"Single-value header repeated with another value\"", 6905},
};

uint32_t SipTptConvHostAddrToString(uint16_t tptCxtId, SipMsg& msg, SipRefString* asd, SipString*& out) {
  const SipHostPort* local = nullptr;
  if (const uint32_t result = tpt::Hooks().fnGetLocalHost(tptCxtId, msg, asd, local);
      result != kSipOk || local == nullptr) {
    TPT_LOG(tptCxtId, Error, "ulRetVal=%u", result);
    return kTptNoLocalHost;
  }
  const SipHost& host = local->stHost;
  if (host.iHostType == SipHostType::Name) return SipSmCloneString(msg.pMemCp, SipSmView(host.pstrHostName), out);
  return SipDsmIpAddrToString(msg.pMemCp, host, out);
}

// The agent's text lives in the memory of `msg`, and the Warning's own in `diagnostic`.
uint32_t BuildWarning(uint16_t tptCxtId, SipMsg& msg, const TptAddr& local, SipRefString* asd, std::string_view text,
                      const SipHdrErrDetail& location, SipWarningValue& warning, SipDiagText& diagnostic) {
  SipString* agent = nullptr;
  if (tpt::Hooks().fnGetLocalHost != nullptr) {
    SIP_TRY(SipTptConvHostAddrToString(tptCxtId, msg, asd, agent));
  } else if (SipDsmIpAddrToString(msg.pMemCp, local, agent) != kSipOk) {
    TPT_LOG(tptCxtId, Error, "Tpt Address type = %d", Number(local.enAddressType));
    return kTptNotAnIpAddress;
  }
  warning = {kMiscellaneousWarning, *agent, SipSmBorrow(text)};
  const uint32_t result =
      SipDsmBuildDiagWarnText(warning, diagnostic.out(), location.where, location.line, kNoDiagnosticCode);
  if (result == kSipOk) return kSipOk;
  TPT_LOG(tptCxtId, Error, "enResult=%u", result);
  return kTptWarningTextFailed;
}

uint32_t SipTptSetAndAppendWarningHdr(const Answer& answer, const WarningRule& rule) {
  SipHdrErrDetail location = {.where = gSipLmHooks.ulLogModuleBase + tpt::kFileId, .line = rule.ulLine};
  if (rule.enHeader != SipHdrId::None) {
    if (const SipDecFailItem* failed = SipDsmGetDecFailHdrFromMsg(rule.enHeader, answer.stRequest)) {
      location = {.where = failed->where, .line = failed->line};
    }
  }
  SipWarningValue warning;
  SipDiagText diagnostic;
  SIP_TRY(BuildWarning(answer.stContext.usId, answer.stResponse, answer.stNwInfo.stDstAddr, answer.hdlAsd, rule.strText,
                       location, warning, diagnostic));
  const uint32_t result = SipDsmAppendHdrItemToMsg<SipHdrId::Warning>(answer.stResponse, warning);
  if (result == kSipOk) return kSipOk;
  TPT_LOG(answer.stContext.usId, Error, "enRetVal=%u", result);
  return kTptAppendFailed;
}

// A repair that fails is left out, unless it is vital.
uint32_t Repair(const Answer& answer, const WarningRule& rule) {
  if (rule.pfnRepair == nullptr) return kSipOk;
  const uint32_t repaired = rule.pfnRepair(answer);
  if (repaired == kSipOk || rule.bRepairIsVital) return repaired;
  TPT_LOG(answer.stContext.usId, Error, "Error Code = %u", repaired);
  return kSipOk;
}

// RFC 3261 section 8.2.6.2: the answer holds only the headers that the request had and names its first problem alone,
// over a link as over UDP. Only the Via is made up, over a link, where it names the link's peer. A Warning that fails
// is left out.
uint32_t DescribeProblems(const Answer& answer, uint32_t problems) {
  bool warned = false;
  uint32_t lastWarning = kSipOk;
  for (const WarningRule& rule : kWarningRules) {
    if ((problems & rule.enProblem) == 0) continue;
    SIP_TRY(Repair(answer, rule));
    if (!std::exchange(warned, true)) lastWarning = SipTptSetAndAppendWarningHdr(answer, rule);
  }
  SipNameAddr* to = answer.stResponse.pTo;
  if (to != nullptr && lastWarning == kSipOk && to->strTag.Empty()) SipUtilGenTag(answer.stResponse.pMemCp, to->strTag);
  return kSipOk;
}

// A new response has a CSeq for the request's method, with a number of its own; an answer makes none up.
void DropMadeUpCSeq(const SipMsg& request, SipMsg& response) {
  if (request.pCseq == nullptr) SipDsmRmvHdrFromMsg(SipHdrId::CSeq, response);
}

size_t EncodedLength(const SipTptCxt& context, const SipMsg& response) {
  SipRefStringPtr text;
  if (SipEncSIPMsg(&gSipSysNoMemSetMemCp, context.stEncOptions, response, text.out()) != kSipOk) return SIZE_MAX;
  return SipSmGetLenFromRefString(text.get());
}

// Over UDP the answer to a request that could not be decoded is never larger than the request, so that a datagram from
// a forged source cannot aim a larger one at anybody: the Warning goes first, and if that is not enough, the answer.
bool FitsRequest(const SipTptCxt& context, const TptNwInfo& network, size_t requestLength, SipMsg& response) {
  if (!IsDatagram(network) || EncodedLength(context, response) <= requestLength) return true;
  SipDsmRmvHdrFromMsg(SipHdrId::Warning, response);
  if (EncodedLength(context, response) <= requestLength) return true;
  TPT_LOG(context.usId, Warning, "no answer larger than the request's %zu bytes", requestLength);
  return false;
}

TptNwInfo WayBack(TptNwInfo network) {
  SipDsmSwapNwInfo(network, network);
  return network;
}

// The answer copies only the headers of RFC 3261 section 8.2.6.2 that decoded, and none of the request's text: one that
// echoed what it was sent would let a spoofed datagram aim a larger one at anybody.
uint32_t BuildRawAnswer(const SipTptCxt& context, const Undecodable& failed, std::string_view warningText,
                        SipMsg& response) {
  SipMsg& request = *failed.stSdu.pstSipMsg;
  SIP_TRY(SipDsmCopyHdrsToMsg({SipHdrId::Via, SipHdrId::From, SipHdrId::To, SipHdrId::CallId, SipHdrId::CSeq}, request,
                              response));
  DropMadeUpCSeq(request, response);
  const Answer answer = {context, request, failed.stNwInfo, failed.stSdu.hdlAsd, response};
  if (SipFirstItem(response.pViaList) == nullptr) SIP_TRY(AddVia(answer));
  SipWarningValue warning;
  SipDiagText diagnostic;
  SIP_TRY(BuildWarning(context.usId, response, failed.stNwInfo.stDstAddr, failed.stSdu.hdlAsd, warningText,
                       failed.stLocation, warning, diagnostic));
  SIP_TRY(SipDsmAppendHdrItemToMsg<SipHdrId::Warning>(response, warning));
  if (response.pTo != nullptr && response.pTo->strTag.Empty()) SipUtilGenTag(response.pMemCp, response.pTo->strTag);
  return kSipOk;
}

// The diagnostic mark takes the place of the first character of `warningText`.
void SendRawAnswer(const SipTptCxt& context, const Undecodable& failed, std::string_view warningText,
                   int32_t status = kSipStatusBadRequest) {
  SipMsg& request = *failed.stSdu.pstSipMsg;
  if (request.pSipMethod == nullptr || !HasWayBack(request, failed.stNwInfo)) return;
  if (SipFirstItem(request.pViaList) != nullptr && SipTptAddRecvdRPort(failed.stNwInfo, request) != kSipOk) return;
  MsgRef response;
  uint32_t result = SipDsmCreateRspMsg(status, *request.pSipMethod, response.out());
  if (result == kSipOk) result = BuildRawAnswer(context, failed, warningText, *response);
  if (result != kSipOk) {
    TPT_LOG(context.usId, Error, "enRetVal=%u", result);
    return;
  }
  if (!FitsRequest(context, failed.stNwInfo, failed.ulLength, *response)) return;
  SipTptHiSendResponseMsgReq(context.usId, kSipNoContext, kSipNullU32, kSipNullU32, SipDsmMakeSdu(response.get()),
                             WayBack(failed.stNwInfo), kNoFlags, failed.stSdu.hdlAsd);
}

void SipTptParseRequestLineFailedSendFailedRsp(const SipTptCxt& context, const Undecodable& failed) {
  SendRawAnswer(context, failed, "\"Unrecognized RequestURI\"");
}

void SipTptParseHeaderFailedSendFailedRsp(const SipTptCxt& context, const Undecodable& failed) {
  SendRawAnswer(context, failed, " SipMessage Parse Failed\"");
}

}  // namespace

void SipTptHndlNwReqMsgError(SipTptCxt& context, const SipSdu& sdu, const TptNwInfo& network) {
  const SipMsg& request = *sdu.pstSipMsg;
  if (!HasWayBack(request, network)) return;
  MsgRef response;
  if (const uint32_t result = SipDsmCreateRspFromReq(kSipStatusBadRequest, request, response.out()); result != kSipOk) {
    TPT_LOG(context.usId, Error, "enRetVal = %u", result);
    return;
  }
  DropMadeUpCSeq(request, *response);
  const uint32_t result = DescribeProblems({context, request, network, sdu.hdlAsd, *response}, sdu.ulValidErrInfo);
  if (result != kSipOk) {
    TPT_LOG(context.usId, Error, "Error Code = %u", result);
    return;
  }
  if (const auto notify = tpt::Hooks().fnErrRspNotify) notify(context.usId, request, *response, sdu.hdlAsd);
  SipTptHiSendResponseMsgReq(context.usId, kSipNoContext, kSipNullU32, kSipNullU32, SipDsmMakeSdu(response.get()),
                             WayBack(network), kNoFlags, sdu.hdlAsd);
}

namespace {

// To answer a broken response would let two stacks answer each other for ever.
bool IsRequestText(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of("\r\n \t"), text.size()));
  return !text.empty() && !StartsWithNoCase(text, "SIP/");
}

}  // namespace

void SipTptSendParseFailedRsp(SipTptCxt& context, std::string_view text, const TptNwInfo& network, const SipSdu& sdu,
                              const SipHdrErrDetail& location, uint32_t decoderCode) {
  text.remove_suffix(kSipParseTerminatorLength);
  const size_t length = text.size();
  if (!IsRequestText(text)) return;
  if (decoderCode == kSipParseBadStartLine) {
    SipTptParseRequestLineFailedSendFailedRsp(context, {network, sdu, location, length});
  } else {
    SipTptParseHeaderFailedSendFailedRsp(context, {network, sdu, location, length});
  }
}

void SipTptSendTooLargeRsp(SipTptCxt& context, std::string_view head, const TptNwInfo& network, const SipSdu& sdu,
                           const SipHdrErrDetail& location) {
  head.remove_suffix(kSipParseTerminatorLength);
  const SipMsg& request = *sdu.pstSipMsg;
  if (!IsRequestText(head) || request.MethodType() == SipMethodType::Ack) return;
  const SipHdrErrDetail own = {.where = gSipLmHooks.ulLogModuleBase + tpt::kFileId, .line = kTooLargeLine};
  const SipHdrErrDetail& where = location.line != 0 ? location : own;
  SendRawAnswer(context, {network, sdu, where, head.size()}, " Message Too Large\"", kSipStatusMessageTooLarge);
}
