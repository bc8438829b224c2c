#include "transport/dispatcher/glue.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "base/porting.h"
#include "message/decoder/result.h"
#include "platform/util/out_of_memory.h"
#include "platform/util/result.h"
#include "transport/dispatcher/event_handling.h"
#include "transport/dispatcher/link_access.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/registry.h"
#include "transport/dispatcher/thread.h"
#include "transport/dispatcher/waiting_results.h"
#include "transport/layer/function_tables.h"
#include "transport/layer/receive.h"
#include "transport/layer/refused_requests.h"
#include "transport/layer/send_result.h"
#include "transport/link_manager/links.h"

namespace {

SipCompIds gCompIds;  // Set before the threads have anything to send.
uint16_t gTptCxtId;
std::atomic<uint16_t> gRun;
// The host's thread only. A handler that brings the thread back in for more results finds it taken out, and takes
// its own.
std::vector<TptDSendSuccMsg> gSpareResults;

template <typename Record>
uint32_t SendToHost(Record record) {
  return SS_SendMsg(gCompIds.ulTptdAppId, gCompIds.ulTptdInstanceId, gCompIds.ulStackAppId, gCompIds.ulStackInstanceId,
                    &record, sizeof record);
}

// Counted until the host has handled it, or the next run begins.
template <typename Record>
void PostResult(Record record) {
  tptd::ResultPosted();
  if (SendToHost(record) != kSipOk) tptd::PostedResultGone();
}

template <typename Record>
Record Read(const void* message) {
  Record record;
  std::memcpy(&record, message, sizeof record);
  return record;
}

const char* NameOf(uint32_t type) {
  switch (type) {
    case TPTD_SENDMSG: return "TPTD_SENDMSG";
    case TPTD_RECVMSG: return "TPTD_RECVMSG";
    case TPTD_SENDRESULT_SUCC: return "TPTD_SENDRESULT_SUCC";
    case TPTD_SENDRESULT_FAIL: return "TPTD_SENDRESULT_FAIL";
    case TPTD_DELETESERVER: return "TPTD_DELETESERVER";
    case TPTD_DESTREFUSED: return "TPTD_DESTREFUSED";
    case TPTD_RESULTSWAIT: return "TPTD_RESULTSWAIT";
    case TPTD_STREAMLOST: return "TPTD_STREAMLOST";
    case TPTD_LINKLOST: return "TPTD_LINKLOST";
    default: return "?";
  }
}

// False when the text is not there: the message was handed back before, or is of an earlier run.
bool OnReceived(const TptDRecvMsg& message) {
  const std::optional<SipRefStringPtr> text = HostClaim<SipRefStringPtr>(message.hdlText);
  if (!text) return false;
  const tptd::SendBatch batch;
  uint32_t consumed = 0;
  const std::string_view received = SipSmViewRefString(text->get());
  if (message.enArrival == SipTptDArrival::HeadOfTooLarge) {
    SipTptLiTooLargeRecvInf(gTptCxtId, received, message.stNwInfo);
  } else {
    SipTptLiStrRecvInf(gTptCxtId, received, message.stNwInfo, nullptr, consumed, message.stCompInfo);
  }
  const TptNwInfo& network = message.stNwInfo;
  SipHllmUpdateLinkUse(network.ulAppConnectId, network.ulLinkTimeStamp);
  if (tptd::IsLinkOriented(network.stSrcAddr.enProtocol)) {
    SipHllmLinkMessageGone(network.ulAppConnectId, network.ulLinkTimeStamp);
  }
  return true;
}

void OnSendSuccess(const TptDSendSuccMsg& result) {
  if (result.usRun != gRun) return;
  SipTptLiSuccResultInf(result.usTptCxtId, result.ulTptObjId, result.ulTimeStamp, result.ulAppConnectId,
                        result.ulLinkTimeStamp, nullptr);
}

void OnSendFailure(const TptDSendFailMsg& result) {
  if (result.usRun != gRun) return;
  tptd::SetLastSendFailReason(result.enReason);
  SipTptLiFailResultInf(result.usTptCxtId, result.ulTptObjId, result.ulTimeStamp, result.usFailureCode, nullptr);
}

void OnRefused(const TptDRefusedMsg& refusal) {
  if (refusal.usRun == gRun) SipTptLiDestinationRefusedInf(refusal.stDestination, refusal.Quote());
}

// The link's answers are queued ahead of its end, which the dispatcher therefore handles after sending them.
void OnStreamLost(const TptDStreamLostMsg& lost) {
  if (lost.usRun == gRun) TptDDeleteLink(lost.stLink, false);
}

// The transport layer hears the reason as it would for a failed send.
void OnLinkLost(const TptDLinkLostMsg& lost) {
  if (lost.usRun != gRun) return;
  tptd::SetLastSendFailReason(lost.enReason);
  SipTptLiLinkLostInf(gTptCxtId, lost.stLink.ulAppConnectId, lost.stLink.ulLinkTimeStamp);
}

// Whether results are left to wait.
bool TakeSendResults(uint64_t mark) {
  std::vector<TptDSendSuccMsg> taken;
  std::swap(taken, gSpareResults);
  const bool left = tptd::TakeWaitingResults(taken, mark);
  for (const TptDSendSuccMsg& result : taken) OnSendSuccess(result);
  taken.clear();
  if (gSpareResults.capacity() == 0) std::swap(taken, gSpareResults);
  return left;
}

// The dispatcher waits for no patience once it has called the host, so those that the call's mark left get one more.
void CallHostAgainForResults() {
  tptd::HostAnsweredCallForResults();
  tptd::CallHostForResults();
}

template <typename Record>
void OnPosted(const Record& record, void (*handle)(const Record&)) {
  if (record.usRun == gRun) tptd::PostedResultGone();
  handle(record);
}

}  // namespace

uint32_t SipRegisterCompInfo(const SipCompIds& ids) {
  gCompIds = ids;
  return kSipOk;
}

uint32_t SipConfigTptTptDGlueOptParam(uint16_t tptCxtId) {
  if (tptCxtId != kSipNoContext) gTptCxtId = tptCxtId;
  return kSipOk;
}

uint32_t SipTptTptDGlueInit(uint32_t phase) {
  if (phase != kSipTptDPhaseThread) return kSipOk;
  SipTptLiFns table;
  SIP_TRY(SipTptRegTptLiFnInit(table));
  table.fnStrSendReq = SipTptTptDGlueStringSend;
  return SipTptRegTptLiFn(table);
}

uint32_t SipTptDTptGlueInit(uint32_t phase) {
  return phase == kSipTptDPhaseThread ? SipTptDRegHiIntf(SipTptDTptGlueSendMsgRecvd) : kSipOk;
}

uint32_t SipTptTptDGlueStringSend(uint16_t tptCxtId, uint32_t tptObjId, uint32_t timeStamp, SipRefString* text,
                                  const TptNwInfo& network, uint32_t flags, SipRefString* /*asd*/,
                                  const SipCompInfo& compression) {
  const TptDSendTicket ticket = {tptCxtId, tptObjId, timeStamp, flags};
  const uint32_t result = TptDSendMsg(TptDQueMsg{SipSmShareRefString(text), network, ticket, compression});
  if (result == kSipOk) return kSipOk;
  TPTD_LOG_ERROR("TptDSendMsg failed ret: %u", result);
  TptDSendFailResult(ticket, kTptFailSend, TptDFailClass::Datagram);
  return kSipFailure;
}

namespace {

// False when the message is lost on its way.
bool HandToHost(std::string_view text, const TptNwInfo& network, const SipCompInfo& compression,
                SipTptDArrival arrival) {
  if (text.empty()) {
    TPTD_LOG_ERROR("@SipTptDTptGlueSendMsgRecvd param error!!");
    return false;
  }
  // The text and the decoder's two terminators fill the block, so it is not cleared first.
  SipRefStringPtr copy;
  const auto length = static_cast<uint32_t>(text.size() + kSipParseTerminatorLength);
  if (const uint32_t result = SipSmCreateRefString(&gSipSysNoMemSetMemCp, length, nullptr, copy.out());
      result != kSipOk) {
    TPTD_LOG_ERROR("@~!SipSmCreateRefString err[%u] !!", result);
    return false;
  }
  char* const bytes = SipSmGetDataFromRefString(copy.get());
  std::memset(bytes + text.copy(bytes, text.size()), 0, kSipParseTerminatorLength);

  const HostToken token = OrOutOfMemory(HostToken::None, [&copy] { return HostPark(std::move(copy)); });
  if (token == HostToken::None) return false;
  const TptDRecvMsg message = {TPTD_RECVMSG, network, token, compression, tptd::ResultsMark(), arrival};
  if (SendToHost(message) == kSipOk) return true;
  HostClaimItem(token);
  return false;
}

}  // namespace

void SipTptDTptGlueSendMsgRecvd(std::string_view text, const TptAddr& local, const TptAddr& remote, uint32_t appConnId,
                                uint32_t linkTimeStamp, const SipCompInfo& compression, SipTptDArrival arrival) {
  const TptNwInfo network = {remote, local, appConnId, linkTimeStamp, 0};
  if (!HandToHost(text, network, compression, arrival) && tptd::IsLinkOriented(remote.enProtocol)) {
    SipHllmLinkMessageGone(appConnId, linkTimeStamp);
  }
}

// A result that comes alone to the list wakes the host at once unless the dispatcher's thread, whose wait for work sees
// to it, kept it.
void TptDSendSuccResult(const TptDSendTicket& ticket, uint32_t appConnId, uint32_t linkTimeStamp) {
  if (!ticket.WantsResult()) return;
  const TptDSendSuccMsg result = {
      TPTD_SENDRESULT_SUCC, ticket.ulTptObjId, ticket.ulTimeStamp, linkTimeStamp, appConnId, ticket.usTptCxtId, gRun};
  switch (tptd::KeepSendResult(result)) {
    case tptd::KeptResult::Alone:
      if (!tptd::IsDispatcherThread()) tptd::CallHostForResults();
      break;
    case tptd::KeptResult::WithOthers: break;
    case tptd::KeptResult::Enough: tptd::CallHostForResults(); break;
    case tptd::KeptResult::Refused: PostResult(result); break;
  }
}

void TptDSendFailResult(const TptDSendTicket& ticket, uint32_t failureCode, TptDFailClass reason) {
  if (!ticket.WantsResult()) return;
  PostResult(TptDSendFailMsg{TPTD_SENDRESULT_FAIL, static_cast<uint16_t>(failureCode), reason, ticket.ulTptObjId,
                             ticket.ulTimeStamp, ticket.usTptCxtId, gRun});
}

void TptDDestinationRefused(const TptAddr& destination, std::span<const uint8_t> quote) {
  TptDRefusedMsg refusal = {TPTD_DESTREFUSED, destination, gRun, 0, {}};
  const std::span<const uint8_t> kept = quote.first(std::min(quote.size(), refusal.aucQuote.size()));
  std::ranges::copy(kept, refusal.aucQuote.begin());
  refusal.usQuoted = static_cast<uint16_t>(kept.size());
  PostResult(refusal);
}

void TptDStreamLost(const TptDLink& link) {
  if (SendToHost(TptDStreamLostMsg{TPTD_STREAMLOST, link, gRun}) != kSipOk) {
    TPTD_LOG_ERROR("the end of linkid:%u waits for its idle timer", link.ulLinkId);
  }
}

void TptDLinkLost(const TptDLink& link, TptDFailClass reason) {
  if (SendToHost(TptDLinkLostMsg{TPTD_LINKLOST, link, reason, gRun}) != kSipOk) {
    TPTD_LOG_ERROR("the requests on linkid:%u wait for their timers", link.ulLinkId);
  }
}

void SipStackTptDToTptMsgProc(const void* message) {
  if (message == nullptr) return;
  const auto type = Read<uint32_t>(message);
  const bool left = TakeSendResults(tptd::ResultsMarkOf(type, message));
  TPTD_LOG_DEBUG("start process tpt to tptd msg: %s", NameOf(type));
  switch (type) {
    case TPTD_RECVMSG:
      if (!OnReceived(Read<TptDRecvMsg>(message))) return;
      break;
    case TPTD_SENDRESULT_SUCC: OnPosted(Read<TptDSendSuccMsg>(message), OnSendSuccess); break;
    case TPTD_SENDRESULT_FAIL: OnPosted(Read<TptDSendFailMsg>(message), OnSendFailure); break;
    case TPTD_DESTREFUSED: OnPosted(Read<TptDRefusedMsg>(message), OnRefused); break;
    case TPTD_STREAMLOST: OnStreamLost(Read<TptDStreamLostMsg>(message)); break;
    case TPTD_LINKLOST: OnLinkLost(Read<TptDLinkLostMsg>(message)); break;
    case TPTD_RESULTSWAIT:
      if (left) CallHostAgainForResults();
      break;
    case TPTD_SENDMSG:
    case TPTD_DELETESERVER: break;
    default: TPTD_LOG_ERROR("unhandled tpt to tptd msg: %d", static_cast<int>(type));
  }
  TPTD_LOG_DEBUG("end process tpt to tptd msg: %s", NameOf(type));
}

void SipStackTptDTakeSendResults() { TakeSendResults(tptd::kEveryResult); }

// A datagram and a call for results take only the results kept before they went up, so that one kept later does not
// overtake them. A result, failure or refusal that went up as its own message takes all that wait, as nothing was
// kept while it waited.
uint64_t tptd::ResultsMarkOf(uint32_t type, const void* message) {
  switch (type) {
    case TPTD_RECVMSG: return Read<TptDRecvMsg>(message).ullResultsMark;
    case TPTD_RESULTSWAIT: return Read<TptDResultsWaitMsg>(message).ullResultsMark;
    default: return tptd::kEveryResult;
  }
}

void tptd::OutdateSendResults() {
  ++gRun;
  tptd::DropWaitingResults();
}

void tptd::CallHostForResults() {
  if (!tptd::CallingHostForResults()) return;
  if (SendToHost(TptDResultsWaitMsg{TPTD_RESULTSWAIT, tptd::ResultsMark()}) == kSipOk) return;
  tptd::HostMissedCallForResults();
  // The dispatcher's wait for work has no end while the host is called: it must hear of the miss.
  if (!tptd::IsDispatcherThread()) tptd::WakeForResults();
}
