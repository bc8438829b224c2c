/*
 * Connects the stack's log, trace, alarm and statistics hooks to handlers that pass text to the
 * host's log or keep counters. SipLmRegisterConsoleAdaptor installs them; after that the stack
 * calls them through the hooks. Log records are filtered, formatted and given a host level, while
 * alarms are checked for their record before it is read. The counters are the state kept here, and
 * they are atomic.
 */
#include "transport/trace/log_adaptor.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "base/descriptions.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "transport/trace/interface_trace.h"
#include "transport/trace/signal_trace.h"

namespace {

// Includes the terminator, so longer text is cut to 9999 characters.
constexpr size_t kMaxLogText = 10000;
constexpr uint32_t kHostLevelAlert = 1;
constexpr uint32_t kHostLevelCritical = 2;

// Indexed by the stack's level.
constexpr uint32_t kHostLevels[] = {SIP_E_LOG_DEBUG, SIP_E_LOG_INFO,     SIP_E_LOG_WARNING, SIP_E_LOG_ERROR,
                                    kHostLevelAlert, kHostLevelCritical, SIP_E_LOG_FATAL};

// These report a missing connection or subscription in the ordinary course of a release.
constexpr std::string_view kMutedUserAgentFunctions[] = {"SipUaDeleteConnection", "SipUaRelComSubCb",
                                                         "SipUaSpConnTableGetSpConIdFrmSuConId"};

std::atomic<uint32_t> gCounters[kSipStatCounterCount];

// The first name is muted for every component, the listed ones only for UserAgent.
bool IsMuted(SipComponent component, std::string_view function) {
  return function == "SS_StopRelTimerOfGrp" ||
         (component == SipComponent::UserAgent && std::ranges::count(kMutedUserAgentFunctions, function) != 0);
}

// Keeps a null pointer from reaching a %s, which is undefined in C.
const char* NameOr(const char* name, const char* absent) { return name != nullptr ? name : absent; }

const char* ComponentName(SipComponent component) { return NameOr(SipLmGetCompStr(component), "Unknown component!"); }

}  // namespace

uint32_t SipLmRegisterConsoleAdaptor() {
  // A refused handler is logged and the remaining ones are still installed; the result is kSipOk
  // either way.
  if (SipLmRegLogFn(SipLmLogHandler) != kSipOk) ADPT_LOG_ERROR("Failed To register Log Handler \n");
  if (SipLmRegMsgTraceFn(SipLmMsgTraceHandler) != kSipOk) ADPT_LOG_ERROR("Failed To register msg trace Handler \n");
  SipLmRegAlarmFn(SipLmAlmQemConsoleHandler);
  SipLmRegStatFn(SipLmStatHandler);
  SipLmRegIntfTraceFn(SipLmIntfTraceHandler);
  return kSipOk;
}

uint32_t SipLmConvertLogLevel(SipLogLevel level) {
  // Level 4 gives kHostLevelAlert, and a level past the table counts as debug.
  return Number(level) < std::size(kHostLevels) ? kHostLevels[Number(level)] : uint32_t{SIP_E_LOG_DEBUG};
}

void SipLmLogHandler(SipComponent component, uint32_t context, SipLogLevel level, const char* file,
                     const char* function, uint32_t line, uint32_t /*logId*/, const char* format, ...) {
  // The null test on `function` must come before IsMuted, which builds a string_view from it.
  // Muted records leave before any formatting is done.
  if (format == nullptr || function == nullptr || !HostLogEnabled() || IsMuted(component, function)) return;
  char text[kMaxLogText];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  // The finished text goes in as an argument, so a percent sign in it is not read as a format
  // again.
  HostLogFunction()("NrxSip", SipLmConvertLogLevel(level), function, file, line, "Component=%s, usContext=%d, %s",
                    ComponentName(component), static_cast<int>(context), text);
}

void SipLmStatHandler(SipComponent /*component*/, uint32_t /*context*/, uint32_t counterId, SipStatOperation operation,
                      uint32_t value) {
  if (counterId >= kSipStatCounterCount) return;
  switch (operation) {
    case SipStatOperation::Add: gCounters[counterId] += value; break;
    // Unsigned arithmetic wraps: taking 1 from 0 leaves 4294967295.
    case SipStatOperation::Subtract: gCounters[counterId] -= value; break;
    case SipStatOperation::Set: gCounters[counterId] = value; break;
  }
}

uint32_t SipLmGetStatCounter(uint32_t counterId) {
  // An unknown id reads as 0, just like a counter that was never raised.
  return counterId < kSipStatCounterCount ? gCounters[counterId].load() : 0;
}

void SipLmAlmQemConsoleHandler(SipAlarmClass alarmClass, SipAlarmCause cause, const void* resource, uint32_t length) {
  // The length is checked before the cast below, so a record too short for SipAlarmResource is
  // never read.
  if (alarmClass != SipAlarmClass::ResourceExhaustion || resource == nullptr || length < sizeof(SipAlarmResource)) {
    return;
  }
  constexpr char kNoName[] = "(null)";
  const auto& detail = *static_cast<const SipAlarmResource*>(resource);
  // Only the low 16 bits of the cause choose its text: 0x10005 is looked up as 5.
  const auto causeKind = static_cast<SipAlarmCause>(static_cast<uint16_t>(cause));
  ADPT_LOG_INFO("\n\n SIP STACK ALARM:: %s, Cause is %s, %s Component , Resource is %s \n",
                SipLmGetAlarmClassStr(alarmClass), NameOr(SipLmGetAlarmCauseStr(causeKind), kNoName),
                ComponentName(detail.enComponent), NameOr(SipLmGetCbStr(detail.enKind), kNoName));
}
