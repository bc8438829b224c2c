// The headers of the session timer (RFC 4028): Session-Expires, Min-SE and the option tag "timer".
#pragma once

#include "ua/session/control_block.h"

namespace ua::ssm {

constexpr uint32_t kSessionTimerFileId = 158;

constexpr uint32_t kLowestMinSe = 90;  // Seconds.
constexpr uint32_t kNoInterval = kSipNullU32;

// What a message says, in seconds or kNoInterval. The largest number is read as one less, to keep the two apart.
struct TimerHeaders {
  explicit TimerHeaders(const SipMsg& msg);

  bool HasExpires() const { return ulExpires != kNoInterval; }
  bool HasMinSe() const { return ulMinSE != kNoInterval; }
  bool MinSeIsTooLow() const { return ulMinSE < kLowestMinSe; }
  bool MinSeIsAboveExpires() const { return HasMinSe() && ulMinSE > ulExpires; }
  uint32_t MinSeOrLowest() const { return HasMinSe() ? ulMinSE : kLowestMinSe; }

  uint32_t ulExpires = kNoInterval;
  Refresher enRefresher = Refresher::None;
  uint32_t ulMinSE = kNoInterval;
  bool bSupported;
  bool bRequired;
};

// Such a context asks for the timer with its own minimum, whatever the application's messages say.
inline bool IsEntityBased(const SipUaSsmData& session) {
  return session.Ua().Has(SipUaOption::EntityBasedSessionTimer);
}
uint32_t ConfiguredMinSe(const SipUaSsmData& session);  // Seconds.

// These add the header, or change it and keep its other parameters. A failure is logged.
uint32_t SetSessionExpires(const SipUaSsmData& session, SipMsg& msg, uint32_t seconds, Refresher refresher);
uint32_t SetMinSe(const SipUaSsmData& session, SipMsg& msg, uint32_t seconds);
// To Supported or Require, unless it is there or SIP_SOFT_CONFIG_NO_TIMER_OPTION_TAG is set.
uint32_t AddTimerTag(const SipUaSsmData& session, SipHdrId header, SipMsg& msg);

}  // namespace ua::ssm
