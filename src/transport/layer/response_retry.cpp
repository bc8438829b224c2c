/*
 * Finds a new destination for a response that is held in a control block and sends its encoded
 * text again. The top Via is read back from that text once and kept in the block; the resolver
 * then answers at once or later through a callback, and both ways meet in SipTptTgmSuccResult. The
 * block's time stamp ties each answer to its attempt, so it is renewed before every step whose
 * result may come late.
 */
#include "transport/layer/response_retry.h"

#include <string>

#include "message/decoder/decoder.h"
#include "message/decoder/encoded_message.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "transport/link_manager/target_resolution.h"

namespace {

// With compact names a message can still hold a long one, in a header that was passed on raw.
const char* FindTopVia(const SipTptCxt& context, std::string_view text) {
  const char* byName = SipTptFindHdrInEncMsg(text, "Via");
  const char* byCompactName = SipTptFindHdrInEncMsg(text, {}, "v");
  const bool compactFirst = (context.stEncOptions.ulOptions & kSipEncCompactNames) != 0;
  // Either name is used when the other is not found; the order of preference matters only if the
  // text holds both.
  return byName == nullptr || (compactFirst && byCompactName != nullptr) ? byCompactName : byName;
}

uint32_t SipTptGetTopViaFromEncMsg(const SipTptCxt& context, std::string_view text, SipVia*& out) {
  const char* start = FindTopVia(context, text);
  if (start == nullptr) return kTptViaUndecodable;
  // The parser needs its terminator after the text, so everything from the Via's value onward is
  // copied and the NULs are added to the copy.
  std::string value(start, text.data() + text.size());
  value.append(kSipParseTerminatorLength, '\0');

  SipViaList list{};
  SipParseDetail detail{};
  const ScopeGuard cleanUp([&list] { SipDsmFreeViaListContent(&gSipSystemMemCp, list); });
  const uint32_t result = SipParseHeader(&gSipSystemMemCp, SipHdrId::Via, value, &list, detail);
  // The copy runs on to the end of the message, so reaching the end of the headers is also a good
  // outcome.
  if (result != kSipOk && result != kSipParseEndOfHeaders) return kTptViaUndecodable;
  const SipVia* top = SipFirstItem(&list);
  if (top == nullptr) return kTptHeaderMissing;
  // The parsed list is freed on every return, so the caller gets a clone of its own.
  return SipDsmCloneHdrItem(SipHdrId::Via, &gSipSystemMemCp, top, out) == kSipOk ? kSipOk : kTptCloneFailed;
}

// False when the block had to be ended.
bool RestartTimer(SipTptCxt& context, SipTptMsgCb& cb, tpt::Timer timer, SipRefString* asd) {
  const uint32_t result = tpt::StartTimer(context, cb, timer);
  if (result == kSipOk) return true;
  TPT_LOG(context.usId, Error, "Tpt Timer ulRetVal: %u", result);
  tpt::EndWithFailure(context, cb, kTptFailSend, asd);
  return false;
}

void SipTptTgmFailResult(SipTptCxt& context, SipTptMsgCb& cb) { tpt::EndWithFailure(context, cb, kTptFailUnreachable); }

void SipTptTgmSuccResult(SipTptCxt& context, SipTptMsgCb& cb, const TptNwInfo& target, SipRefString* asd) {
  // With a new stamp, a late result of the previous send no longer finds the block and cannot end
  // this attempt.
  tpt::Restamp(context, cb);
  if (!RestartTimer(context, cb, tpt::Timer::SendResult, asd)) return;
  if (tpt::SendAgain(context, cb, target, asd) != kSipOk) {
    tpt::EndWithFailure(context, cb, kTptFailUnreachable, asd);
    return;
  }
  cb.stSrcAddr = target.stSrcAddr;
  cb.stDstAddr = target.stDstAddr;
}

void SipTptTgmResult(uint16_t tptCxtId, uint32_t tptObjId, uint32_t timeStamp, uint32_t result, uint32_t queryIdx,
                     const TptNwInfo& target, SipHllmAuxData& aux) {
  SipTptCxt* context = tpt::FindContext(tptCxtId);
  SipTptMsgCb* cb = context != nullptr ? tpt::FindBlock(*context, tptObjId, timeStamp) : nullptr;
  // The block may have ended or been restamped while the query ran; such an answer is dropped.
  if (cb == nullptr) return;
  if (result != kSipHllmResolved) {
    SipTptTgmFailResult(*context, *cb);
    return;
  }
  // Kept for the next retry, which passes it to the resolver again.
  cb->ulQueryIdx = queryIdx;
  SipTptTgmSuccResult(*context, *cb, target, aux.hdlAsd != nullptr ? aux.hdlAsd : cb->hdlAsd.get());
}

}  // namespace

uint32_t SipTptRetryRspByDns(SipTptCxt& context, SipTptMsgCb& cb, SipRefString* asd) {
  if (!cb.pstTopVia) {
    SIP_TRY(SipTptGetTopViaFromEncMsg(context, SipSmViewRefString(cb.hdlEncMsg.get()), cb.pstTopVia.out()));
  }
  // Must come before the requester is built, which copies the stamp that the callback will be
  // matched against.
  tpt::Restamp(context, cb);
  tpt::Count(context.usId, tpt::Counter::ResponseResolvedUdp, cb.stSrcAddr.enProtocol);

  const SipHllmRequester requester = {SipHllmCaller::Transport, context.usId,    cb.ulTptObjId,
                                      cb.ulTimeStamp,           SipTptTgmResult, asd};
  TptNwInfo target = kTptEmptyNwInfo;
  SipHllmAuxData aux{};
  switch (SipHllmResolveVia(requester, *cb.pstTopVia, cb.ulQueryIdx, target, aux)) {
    case kSipHllmResolved: SipTptTgmSuccResult(context, cb, target, asd); return kSipOk;
    // The timer's outcome is not needed here: if it could not start, RestartTimer has already
    // ended the block, and returning success keeps the caller from ending it twice.
    case kSipHllmPending: RestartTimer(context, cb, tpt::Timer::Resolution, asd); return kSipOk;
    default: return kSipFailure;
  }
}
