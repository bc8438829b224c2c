/*
 * Reads the session timer's headers into plain seconds and flags, and writes Session-Expires,
 * Min-SE and the timer tag into messages. No state is kept between calls. SipUaSsmInsertSupported
 * looks at both the session's block and the message to decide whether support is announced, so a
 * caller that adds Session-Expires has to do so before calling it.
 */
#include "ua/session/refresh/headers.h"

#include <algorithm>

#include "base/soft_config.h"
#include "ua/core/headers.h"
#include "ua/core/log.h"
#include "ua/session/extensions.h"
#include "ua/session/refresh/interval.h"

namespace ua::ssm {
namespace {

constexpr uint32_t kLogFileId = kSessionTimerFileId;

constexpr uint32_t kTimerTagFailed = 5619;
constexpr uint32_t kSessionExpiresFailed = 5635;
constexpr uint32_t kMinSeFailed = 5636;

// The two enums are cast into each other without a table, so their numbers have to agree;
// renumbering one alone would swap who refreshes.
static_assert(static_cast<Refresher>(SipRefresher::Uac) == Refresher::Uac &&
              static_cast<Refresher>(SipRefresher::Uas) == Refresher::Uas);

constexpr uint32_t AsInterval(uint32_t seconds) { return std::min(seconds, kNoInterval - 1); }

// The header's value, or a zeroed one when it is absent.
template <SipHdrId Id>
SipHdrValue<Id> ValueOf(const SipMsg& msg) {
  const SipHdrValue<Id>* value = SipDsmGetHdrFromMsg<Id>(msg);
  return value != nullptr ? *value : SipHdrValue<Id>{};
}

}  // namespace

TimerHeaders::TimerHeaders(const SipMsg& msg)
    : bSupported(SipDsmIsOptionTagInHdr(SipHdrId::Supported, SipOptionTagType::Timer, msg)),
      bRequired(SipDsmIsOptionTagInHdr(SipHdrId::Require, SipOptionTagType::Timer, msg)) {
  if (const SipSessionExpires* expires = SipDsmGetHdrFromMsg<SipHdrId::SessionExpires>(msg)) {
    ulExpires = AsInterval(expires->lDeltaSecs);
    enRefresher = static_cast<Refresher>(expires->iRefresher);
  }
  if (const SipMinSE* minimum = SipDsmGetHdrFromMsg<SipHdrId::MinSe>(msg)) ulMinSE = AsInterval(minimum->lDeltaSecs);
}

// The context holds its minimum in milliseconds and the header carries whole seconds, so 90500
// gives 90.
uint32_t ConfiguredMinSe(const SipUaSsmData& session) { return session.Ua().ulMinSE / kMsPerSecond; }

uint32_t SetSessionExpires(const SipUaSsmData& session, SipMsg& msg, uint32_t seconds, Refresher refresher) {
  SipSessionExpires value = ValueOf<SipHdrId::SessionExpires>(msg);
  value.lDeltaSecs = seconds;
  value.iRefresher = static_cast<SipRefresher>(refresher);
  const uint32_t result = SipDsmCloneHdrToMsg<SipHdrId::SessionExpires>(msg, value);
  UA_REFUSE_IF(session, result != kOk, kSessionExpiresFailed, "enResult=%u", result);
  return kOk;
}

uint32_t SetMinSe(const SipUaSsmData& session, SipMsg& msg, uint32_t seconds) {
  SipMinSE value = ValueOf<SipHdrId::MinSe>(msg);
  value.lDeltaSecs = seconds;
  UA_TRY_AS(session, kMinSeFailed, SipDsmCloneHdrToMsg<SipHdrId::MinSe>(msg, value));
  return kOk;
}

uint32_t AddTimerTag(const SipUaSsmData& session, SipHdrId header, SipMsg& msg) {
  // Testing first keeps the tag from being listed twice when the application or an earlier call
  // has put it in. Leaving it out because of the config value also counts as success.
  if (SipDsmIsOptionTagInHdr(header, SipOptionTagType::Timer, msg) ||
      SipSoftConfigValue(SIP_SOFT_CONFIG_NO_TIMER_OPTION_TAG) != 0) {
    return kOk;
  }
  UA_TRY_AS(session, kTimerTagFailed,
            SipUaUtilAddOption(session.Ua(), header, msg, {SipOptionTagType::Timer, nullptr}));
  return kOk;
}

}  // namespace ua::ssm

void SipUaSsmInsertSupported(const SipUaSsmData& session, SipMsg& msg) {
  using namespace ua::ssm;
  // A running expiry means an interval is already in force, so a later request announces support
  // even when it has no Session-Expires of its own.
  const bool running = session.pstSessionTimerInfo && session.pstSessionTimerInfo->bExpiresTimerOn;
  if (!IsEntityBased(session) && !running && !TimerHeaders(msg).HasExpires()) return;
  if (const uint32_t result = SipUaUtilAddSupportedHdr(session.Ua(), msg); result != kOk) {
    UA_LOG_ERROR(session, "enResult=%u", result);
    return;
  }
  AddTimerTag(session, SipHdrId::Supported, msg);
}
