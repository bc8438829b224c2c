/*
 * Builds requests, responses and deep copies along one path: Build creates an empty message, a
 * lambda fills it, and the caller gets the reference only once the filling has succeeded.
 * Responses get their kind and status line first, then headers that are either copied from the
 * request or reduced to a CSeq with the method. A full clone copies headers and start line into
 * the new message's own memory but shares the body by reference. Checks that fail before Build go
 * through Refuse, which clears the output as Build does.
 */
#include "message/model/message_factory.h"

#include "base/log.h"
#include "platform/util/result.h"

namespace {

constexpr uint32_t kLogFileId = 184;
constexpr std::string_view kDefaultReason = "Internal Error";
constexpr uint32_t kMaxRawEntries = 2000;

// Hands out a new message only when `fill` has completed it.
template <typename Fill>
uint32_t Build(SipMsg*& out, Fill fill) {
  out = nullptr;
  MsgRef msg;
  // The guard owns the only reference while `fill` runs, so an early return drops the half-made
  // message and `out` stays null.
  SIP_TRY(SipDsmCreateMsg(msg.out()));
  SIP_TRY(fill(*msg));
  out = msg.release();
  return kSipOk;
}

// Whether a response of this status can be made to a request of this method.
bool CanAnswer(int32_t status, const SipMethod& method) {
  // The method test goes by enumerator order: a value above Publish is refused.
  return SipIsValidStatus(status) && method.iMethodType <= SipMethodType::Publish;
}

uint32_t Refuse(SipMsg*& out) {
  out = nullptr;
  return kSipBadArgument;
}

uint32_t MakeResponse(SipMsg& msg, int32_t status, std::string_view reason = {}) {
  // The kind comes first because the status line operations refuse a message of another kind.
  msg.bRequest = SipMsgKind::Response;
  SIP_TRY(SipDsmInitStatusLine(msg));
  msg.firstLine.statusLine.iSIPStatusCode = status;
  // The status is held twice, in the status line and in the message itself, and both must agree.
  msg.iStatusCode = static_cast<uint16_t>(status);
  return SipDsmSetReasonPhraseToMsg(msg, reason);
}

uint32_t CopyMandatoryHdrs(const SipMsg& request, SipMsg& response) {
  return SipDsmCopyHdrsToMsg({SipHdrId::CallId, SipHdrId::From, SipHdrId::To, SipHdrId::CSeq, SipHdrId::Via}, request,
                             response);
}

// The request's CSeq is copied with the other mandatory headers; one of the method's own is made only when it has none.
uint32_t CreateResponseTo(const SipMsg& request, int32_t status, bool withRecordRoute, SipMsg*& out) {
  // Without a method there would be nothing to put in a missing CSeq, so such a request is refused
  // before a message is made.
  const SipMethod* method = request.pSipMethod;
  if (method == nullptr || !CanAnswer(status, *method)) return Refuse(out);
  return Build(out, [&](SipMsg& response) {
    SIP_TRY(MakeResponse(response, status));
    // The lookup also decodes a raw CSeq, so null means that it is absent or malformed. The copy
    // below then skips CSeq, and the one made here stays.
    if (SipDsmGetHdrFromMsg(SipHdrId::CSeq, request) == nullptr) SIP_TRY(SipDsmSetCSeqMethodToMsg(*method, response));
    SIP_TRY(CopyMandatoryHdrs(request, response));
    return withRecordRoute ? SipDsmCopyHdrsToMsg({SipHdrId::RecordRoute}, request, response) : kSipOk;
  });
}

// Gives each item of `source` a new record, which `fill` completes from it.
template <typename Item, typename Count, typename Fill>
uint32_t CloneItems(SipMemCp* memCp, std::span<Item*> source, Count& count, Item**& out, Fill fill) {
  // An empty source gives a null array and a count of 0, which is not an error; only a null array
  // for a non-empty source means that memory ran out.
  Item** copies = source.empty() ? nullptr : SipMmNew<Item*>(memCp, static_cast<uint32_t>(source.size()));
  if (copies == nullptr && !source.empty()) return kSipNoMemory;
  for (size_t i = 0; i < source.size(); ++i) {
    copies[i] = SipMmNew<Item>(memCp);
    if (copies[i] == nullptr) return kSipNoMemory;
    SIP_TRY(fill(memCp, *source[i], *copies[i]));
  }
  // Count and array are set together after the last item, so a failure midway leaves the target's
  // old list in place. The unfinished copies remain in the memory they were allocated from.
  count = static_cast<Count>(source.size());
  out = copies;
  return kSipOk;
}

uint32_t CopyRawHdr(SipMemCp* memCp, const SipRawHdr& source, SipRawHdr& target) {
  // Exactly 2000 lines still pass; 2001 are refused before anything is allocated.
  if (source.ulNoOfHdrLines > kMaxRawEntries) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "ulNoOfHdrLines is big value,ulNoOfHdrLines = %u", source.ulNoOfHdrLines);
    return kSipFailure;
  }
  target.enHdrType = source.enHdrType;
  SIP_TRY(SipSmCopyString(memCp, source.strHdrName, target.strHdrName));
  return CloneItems(memCp, source.Items(), target.ulNoOfHdrLines, target.ppHdrLines, SipSmCopyString);
}

uint32_t CopyDecFailItem(SipMemCp* memCp, const SipDecFailItem& source, SipDecFailItem& target) {
  // The assignment brings over the error position but also the source's text pointer. The clone
  // must replace that pointer, or the copy would refer to memory that goes with the source
  // message.
  target = source;
  return SipSmCloneString(memCp, SipSmView(source.pstrHdrLine), target.pstrHdrLine);
}

uint32_t CopyDecFailHdr(SipMemCp* memCp, const SipDecFailHdr& source, SipDecFailHdr& target) {
  target.enHdrType = source.enHdrType;
  return CloneItems(memCp, source.Items(), target.iNoOfItems, target.ppItems, CopyDecFailItem);
}

uint32_t CloneHeaders(const SipMsg& source, SipMsg& target) {
  for (uint32_t number = 1; number <= kSipHdrCount; ++number) {
    const auto id = static_cast<SipHdrId>(number);
    // Testing the stored set, not the lookup's result, keeps raw headers raw: the lookup would
    // decode them, and they would then be both stored and in the raw list.
    if (source.headerBitSet.Has(id)) SIP_TRY(SipDsmCloneHdrToMsg(id, target, SipDsmGetHdrFromMsg(id, source)));
  }
  // These two sets describe the raw and failed lists cloned below, so sets and lists have to be
  // copied together.
  target.undecodedHeaderBitSet = source.undecodedHeaderBitSet;
  target.decodeFailedHeaderBitSet = source.decodeFailedHeaderBitSet;
  SIP_TRY(SipDsmSetExtHdrsToMsg(source.ExtHdrs(), target));
  SIP_TRY(SipDsmCloneUndecHdrListToMsg(source, target));
  return SipDsmCloneDecFailHdrListToMsg(source, target);
}

uint32_t CopyRequestLine(SipMemCp* memCp, const SipRequestLine& source, SipRequestLine& target) {
  SIP_TRY(SipDsmCopyMethod(memCp, source.method, target.method));
  SIP_TRY(SipDsmCopyUri(memCp, source.requestUri, target.requestUri));
  return SipSmCopyString(memCp, source.strSipVersion, target.strSipVersion);
}

uint32_t CopyStatusLine(SipMemCp* memCp, const SipStatusLine& source, SipStatusLine& target) {
  target.iSIPStatusCode = source.iSIPStatusCode;
  SIP_TRY(SipSmCopyString(memCp, source.strSipVersion, target.strSipVersion));
  return SipSmCopyString(memCp, source.strReasonPhrase, target.strReasonPhrase);
}

uint32_t CloneFirstLine(const SipMsg& source, SipMsg& target) {
  const SipFirstLine& line = source.firstLine;
  // Responses, response fragments and messages of kind None take the status line; requests and
  // request fragments take the request line. The line that does not count is not copied.
  if (!source.IsRequest() && source.bRequest != SipMsgKind::RequestFragment) {
    return CopyStatusLine(target.pMemCp, line.statusLine, target.firstLine.statusLine);
  }
  // A received request has a method even when it has no CSeq.
  if (target.pSipMethod == nullptr && source.pSipMethod != nullptr) {
    // The pointer must aim at the target's own request line, since the source's method goes with
    // the source. It is set before the text is copied, which works because the field's address
    // does not change. CloneHeaders has to run earlier, so that a method already supplied by a
    // cloned header is kept.
    target.pSipMethod = &target.firstLine.requestLine.method;
  }
  return CopyRequestLine(target.pMemCp, line.requestLine, target.firstLine.requestLine);
}

}  // namespace

uint32_t SipDsmCreateReqMsg(const SipMethod& method, SipMsg*& out) {
  if (!SipIsValidMethod(method.iMethodType)) return Refuse(out);
  return Build(out, [&](SipMsg& msg) {
    msg.bRequest = SipMsgKind::Request;
    // Kind and request line precede the method because SipDsmSetMethodToMsg writes it to the
    // request line only for a request, and to CSeq in either case.
    SIP_TRY(SipDsmInitReqLine(msg));
    return SipDsmSetMethodToMsg(msg, method);
  });
}

uint32_t SipDsmCreateRspMsg(int32_t status, const SipMethod& method, SipMsg*& out) {
  if (!CanAnswer(status, method)) return Refuse(out);
  // The empty reason is passed as a present value, so it does not turn into "Internal Error" as an
  // absent one would. A 200 made here thus has an empty phrase, and the encoder writes the usual
  // one.
  return SipDsmCreateRspMsgByMethod(method, out, status, std::string_view());
}

uint32_t SipDsmCreateRspMsgWithReason(const SipMsg& source, SipMsg*& out, int32_t status,
                                      std::optional<std::string_view> reason) {
  return Build(out, [&](SipMsg& msg) {
    SIP_TRY(MakeResponse(msg, status, reason.value_or(kDefaultReason)));
    // A source without CSeq gives a response without one; no CSeq is made from the method here.
    return CopyMandatoryHdrs(source, msg);
  });
}

uint32_t SipDsmCreateRspMsgByMethod(const SipMethod& method, SipMsg*& out, int32_t status,
                                    std::optional<std::string_view> reason) {
  return Build(out, [&](SipMsg& msg) {
    SIP_TRY(MakeResponse(msg, status, reason.value_or(kDefaultReason)));
    return SipDsmSetCSeqMethodToMsg(method, msg);
  });
}

uint32_t SipDsmCreate100RspMsg(const SipMsg& request, SipMsg*& out) {
  return CreateResponseTo(request, kSipStatusTrying, /*withRecordRoute=*/false, out);
}

uint32_t SipDsmCreateRspFromReq(int32_t status, const SipMsg& request, SipMsg*& out) {
  // A 180 or 200 takes the request's Record-Route, while a 486 does not.
  return CreateResponseTo(request, status, /*withRecordRoute=*/!SipIsFailure(status), out);
}

uint32_t SipDsmCopyMandHdrsToRsp(const SipMsg& request, SipMsg& response) {
  SIP_TRY(CopyMandatoryHdrs(request, response));
  // This test must come before the copy, which would replace a Timestamp that the response already
  // has.
  if (SipDsmGetHdrFromMsg(SipHdrId::Timestamp, response) != nullptr) return kSipOk;
  return SipDsmCopyHdrsToMsg({SipHdrId::Timestamp}, request, response);
}

uint32_t SipDsmCopyHdrsToMsg(std::initializer_list<SipHdrId> ids, const SipMsg& source, SipMsg& target) {
  for (SipHdrId id : ids) {
    // Headers that the source lacks are skipped without an error, and a raw one is decoded by the
    // lookup and arrives as a typed value. A failure leaves the headers copied before it in the
    // target.
    if (const void* value = SipDsmGetHdrFromMsg(id, source)) SIP_TRY(SipDsmCloneHdrToMsg(id, target, value));
  }
  return kSipOk;
}

uint32_t SipDsmCloneMsg(const SipMsg& source, SipMsg*& out) {
  return Build(out, [&](SipMsg& msg) {
    msg.bRequest = source.bRequest;
    msg.iStatusCode = source.iStatusCode;
    msg.bFromNetwork = source.bFromNetwork;
    // Of the flags, only the resend mark is kept: 0x5 becomes 0x1. The application's id mark is
    // not copied.
    msg.ulMsgFlags = source.ulMsgFlags & kSipMsgFlagResentReliable;
    SIP_TRY(CloneHeaders(source, msg));
    SIP_TRY(CloneFirstLine(source, msg));
    // The clone takes its own reference on the same buffer, so a change to the body's content
    // shows in both messages.
    return SipDsmSetBodyToMsg(msg, source.pMsgBody);
  });
}

uint32_t SipDsmCloneDecFailHdrListToMsg(const SipMsg& source, SipMsg& target) {
  return CloneItems(target.pMemCp, source.DecFailHdrs(), target.iNoOfDecFailHdrs, target.ppDecFailHdrs, CopyDecFailHdr);
}

uint32_t SipDsmCloneUndecHdrListToMsg(const SipMsg& source, SipMsg& target) {
  // This limits the number of raw headers; CopyRawHdr limits the lines of each one separately.
  if (std::cmp_greater(source.iNoOfNonDecodedHdrs, kMaxRawEntries)) {
    SIP_BASE_LOG(Error, kSipLogBadArgument, "iNoOfNonDecodedHdrs is big value,iNoOfNonDecodedHdrs = %u",
                 source.iNoOfNonDecodedHdrs);
    return kSipFailure;
  }
  return CloneItems(target.pMemCp, source.NonDecodedHdrs(), target.iNoOfNonDecodedHdrs, target.ppNonDecodedHdrs,
                    CopyRawHdr);
}
