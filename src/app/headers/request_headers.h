// The headers that number, time and describe a request or response. Those that take a list write it last first.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "app/headers/bodies.h"
#include "app/headers/builder.h"

uint32_t SipAddCSeq(SipAppMsg& message, uint32_t number, SipMethodType method);
uint32_t SipAddRSeq(SipAppMsg& message, uint32_t number);
// RAck.
uint32_t SipAddPAck(SipAppMsg& message, uint32_t cseq, uint32_t rseq, SipMethodType method);
uint32_t SipAddExpires(SipAppMsg& message, uint32_t seconds);
uint32_t SipAddMinExpires(SipAppMsg& message, uint32_t seconds);

uint32_t SipAddCallID(SipAppMsg& message, std::string_view callId);
// 44 letters and digits that say nothing of this machine.
uint32_t SipAddNewCallID(SipAppMsg& message);
uint32_t SipAddInReplyTo(SipAppMsg& message, std::string_view callId);
uint32_t SipAddReplaces(SipAppMsg& message, std::string_view callId, std::string_view toTag, std::string_view fromTag);

uint32_t SipAddSubject(SipAppMsg& message, std::string_view subject);
uint32_t SipAddUserAgent(SipAppMsg& message, std::string_view product, std::string_view version,
                         std::string_view comment);
uint32_t SipAddSIPIfMatch(SipAppMsg& message, std::string_view entityTag);
uint32_t SipAddPriority(SipAppMsg& message, SipPriorityType priority);
// `refresher` is a SipRefresherRole. The Min-SE is 90.
uint32_t SipAddSessionExpires(SipAppMsg& message, uint32_t seconds, uint32_t refresher, bool withMinSe);
// `info` may hold several parameters, separated by ";".
uint32_t SipAddPAccessNetworkInfo(SipAppMsg& message, SipToken<SipAccessType> type, std::string_view info);

uint32_t SipAddSupported1(SipAppMsg& message, std::span<const SipToken<SipOptionTagType>> tags);
inline uint32_t SipAddSupported(SipAppMsg& message, SipToken<SipOptionTagType> tag) {
  return SipAddSupported1(message, {&tag, 1});
}
uint32_t SipAddRequire(SipAppMsg& message, SipToken<SipOptionTagType> tag);

uint32_t SipAddEvent1(SipAppMsg& message, SipToken<SipEventPackageType> package);
uint32_t SipAddAccept1(SipAppMsg& message, std::span<const SipContentType> ranges);
inline uint32_t SipAddAccept(SipAppMsg& message, const SipContentType& range) {
  return SipAddAccept1(message, {&range, 1});
}
uint32_t SipAddAcceptEncoding(SipAppMsg& message, std::span<const SipToken<SipEncodingType>> codings);
// A number that is kSipNullU32 is not written.
uint32_t SipAddSubscriptionState(SipAppMsg& message, SipSubStateType state, std::optional<SipSubReasonType> reason,
                                 uint32_t expires, uint32_t retryAfter);

// A header that the stack does not know. A message may have several.
uint32_t SipAddExtHrd(SipAppMsg& message, std::string_view name, std::string_view value);
inline uint32_t SipAddRecord(SipAppMsg& message, std::string_view value) {
  return SipAddExtHrd(message, "Record", value);
}
inline uint32_t SipAddPNotification(SipAppMsg& message, std::string_view value) {
  return SipAddExtHrd(message, "P-Notification", value);
}
