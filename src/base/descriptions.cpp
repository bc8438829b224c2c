#include "base/descriptions.h"

#include <algorithm>
#include <span>

#include "platform/util/number.h"

namespace {

constexpr const char* kAlarmClasses[] = {"Resource Exhaustion"};
constexpr const char* kAlarmCauses[] = {"Capacity OverFlow"};

constexpr const char* kComponents[] = {
    "Transport",
    "Transaction",
    "User Agent",
    "Proxy",
    "Transport Daemon",
    "Sigcomp",
    "Serialization",
    "3263 Resolver",
    "HLLM",
    "HLLM LINK",
    "Parser",
    "Transport-Transport Daemon Upper Glue",
    "Transport-Transport Daemon Lower Glue",
    "Transaction-Transport Upper Glue",
    "Transaction-Transport Lower Glue",
    "UserAgent-Transaction Upper Glue",
    "UserAgent-Transaction Lower Glue",
    "Global (AnyBody)",
    "Random",
    "Transport Daemon Lib",
};
static_assert(std::size(kComponents) == kSipComponentCount);

constexpr const char* kControlBlocks[] = {
    "Transport Control Block",
    "Transaction Control Block",
    "Dialog Independent Control Block",
    "Session Control Block",
    "Subscription Control Block",
    "Dialog Control Block",
    "Dialog Transaction List",
    "Transaction Table",
    "Session Table",
    "Response Context Block",
    "Rx Transaction Control Block",
    "Response Info Control Block",
    "CSF/Dialog Control Block",
    "TSF Control Block",
    "TSL Control Block",
    "3263 Resolver Control Block",
    "HLLM connection Control Block",
    "HLLM alias Control Block",
    "HLLM DNS Control Block",
};

constexpr const char* kTimers[] = {
    "Compression UPDATE Compartment timer",
    "Transaction Timer A",
    "Transaction Timer B",
    "Transaction Timer D",
    "Transaction Timer E",
    "Transaction Timer F",
    "Transaction Timer G",
    "Transaction Timer H",
    "Transaction Timer I",
    "Transaction Timer J",
    "Transaction Timer K",
    "Transaction Timer Wait Resp From TU",
    "Transaction Timer Wait Resp From Peer",
    "Transaction Timer Wait call back from TPT",
    "Transaction Timer L",
    "Transport Send Result Timer",
    "Transport Wait Hllm Result Timer",
    "UA Dialog Clone timer",
    "Proxy Csf App ACK Timer",
    "Proxy Csf App 2xx Timer",
    "Proxy Csf Protection Timer",
    "Proxy Csf Intercheck Timer",
    "Proxy Csf Start Intercheck Timer",
    "Proxy Tsl Req/Rsp App Timer",
    "Proxy Tsl Req/Rsp Tpt Timer",
    "Proxy Tsl Dns Timer",
    "Proxy RX Req App Timer",
    "Proxy RX Cancel Indicate Timeout",
    "Proxy RX TimerC Timer",
    "Proxy RX Rsp App Timer",
    "Proxy RX Wait Final Response for Cancel Timer",
    "Proxy RX Protection Timer",
    "Proxy RX TimerC Timeout Timer",
    "Proxy RX CBR IND Timer",
    "3263 Resolver A Query Protection Timer",
    "3263 Resolver AAAA Query Protection Timer",
    "3263 Resolver NAPTR Query Protection Timer",
    "3263 Resolver SRV Query Protection Timer",
    "UA Ringing Timer",
    "UA User Ack Wait Timer",
    "UA Cancel Timer",
    "UA Storage Timer",
    "UA Session Progression Timer",
    "UA 200 OK Retransmission Timer",
    "UA 200 Ok Protection Timer",
    "UA 1xx Rel Retransmission timer",
    "UA 1xx Rel Long Timer",
    "UA Session Interval Timer",
    "UA Session Expires Timer",
    "UA State Protection Timer",
    "UA Intercheck Timer",
    "UA Start Intercheck Timer",
    "UA Subscribe Intercheck Timer",
    "UA Subscribe Transition State Timer",
    "UA Subscribe Start Intercheck Timer",
    "UA Dialog Independent Transition State Timer",
    "HLLM Connect Persistent Timer",
    "HLLM Keep Alive Timer",
    "TptDlib Persistent Timer",
    "TptDlib Transient Timer",
    "TptDlib Keep Alive Timer",
    "TptDlib Active Retry Timer",
    "TptDlib Passive Retry Timer",
};

constexpr const char* kStateMachines[] = {
    "Core Dialog",           "Basic Session", "basic Subscription", "Session 1xx Relaibility Extension",
    "Session Session Timer", "INVITE Client", "Non-INVITE Client",  "INVITE Server",
    "Non-INVITE Server",     "Proxy Rx Fsm",  "Proxy RxTxn Fsm",    "Proxy CSF Fsm",
    "Sigcomp Compressor",    "3263 Resolver",
};

constexpr uint32_t kLogIdCount = 1029;

struct ErrorDescription {
  uint32_t ulLogId;
  const char* pcText;
};

// The other log ids are told apart by their record's function and text.
constexpr ErrorDescription kErrors[] = {
    {0, "Invalid Paramter(s)"},
    {1, "Memory allocation failure"},
    {2, "Unexpected DSM Operation Error"},
    {3, "String Buffer Error"},
    {4, "Failed to generate The Tag in the Message"},
    {5, "Interface not registered"},
    {11, "Message Unit allocation failure"},
    {12, "Message Unit send failure"},
    {21, "Encountered encode failure while sending message"},
    {39, "Transaction block retrieval failure"},
    {45, "Hash data retrieval failure"},
    {56, "Add data to hash failure"},
    {80, "Interface is not registered"},
    {242, "Invalid message"},
    {243, "UA fails to create message"},
    {245, "Fail to insert or copy hdr to message"},
    {246, "Fail to send request from DlgUser to Dlg"},
    {247, "Fail to send response from DlgUser to Dlg"},
    {249, "Fail to create and send response from DlgUser to Dlg"},
    {250, "UA receives unexpected event or message"},
    {251, "Now UA is in unexpected state and can't process the event"},
    {252, "Invalid SP ConID has been given"},
    {256, "Invalid UA Timer"},
    {273, "BYE message sent failure when receiving ACK request in ByeCached state"},
    {278, "Fail to bypass encoded ACK string"},
    {279, "Fail to bypass encoded 200 OK string"},
    {281, "Fail to call SipUaSsm_PrepAndSendAck"},
    {310, "Fail to init RelTimerGrp"},
    {368, "Dialog CB is NULL or NOT in Use "},
    {383, "Timer Initialization Failure"},
    {836, "Insufficient Buffer Length problem encountered while serializing/deserializing backup message"},
    {837, "Uniable to get SuTxnId of INVITE Transaction from Dialog"},
    {940, "Sip function tracer"},
    {942, "Start timer failed"},
    {943, "Stop timer failed"},
    {968, "Possible Fatal Error - Cookie mismatch"},
    {982, "2xx of INVITE message received after CANCEL message sent"},
    {983, "2xx of INVITE message received after 2xx of CANCEL message"},
    {998, "DSM Copy Header Operation Failed"},
    {1003, "DSM Copy Header to Message Failed"},
    {1023, "Strict User Check Failure"},
    {1025, "Out of order CSeq received"},
    {1027, "Transaction can not be deleted immediately after response send"},
};

const char* Lookup(std::span<const char* const> names, uint32_t index) {
  return index < names.size() ? names[index] : nullptr;
}

}  // namespace

const char* SipLmGetAlarmClassStr(SipAlarmClass alarmClass) { return Lookup(kAlarmClasses, Number(alarmClass)); }
const char* SipLmGetAlarmCauseStr(SipAlarmCause cause) { return Lookup(kAlarmCauses, Number(cause)); }
const char* SipLmGetCompStr(SipComponent component) { return Lookup(kComponents, Number(component)); }
const char* SipLmGetCbStr(SipControlBlockKind kind) { return Lookup(kControlBlocks, Number(kind)); }
const char* SipLmGetTimerStr(uint32_t timerId) { return Lookup(kTimers, timerId); }
const char* SipLmGetFsmStr(uint32_t stateMachine) { return Lookup(kStateMachines, stateMachine); }

const char* SipLmGetErrDescStr(uint32_t logId) {
  if (logId >= kLogIdCount) return "Invalid Error Description ID";
  const auto* found = std::ranges::find(kErrors, logId, &ErrorDescription::ulLogId);
  return found != std::end(kErrors) ? found->pcText : "SIP stack error";
}
