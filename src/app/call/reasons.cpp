/*
 * Translates between reason indexes and the Reason and Warning headers by way of one table.
 * SipDiaAddRejectReason goes from an index to the headers, and the other functions go from a
 * received message back to an index or a service result. Several rows share a cause and text, so
 * the Warning is what tells them apart, and the order of the rows decides which match comes first.
 */
#include "app/call/reasons.h"

#include "app/headers/call_control.h"
#include "app/headers/readers.h"
#include "platform/util/text.h"

namespace {

// Q.850 causes.
constexpr uint32_t kCallAwarded = 7;  // Sent for want of a common codec by earlier releases, still understood.
constexpr uint32_t kNormalClearing = 16;
constexpr uint32_t kUserBusy = 17;
constexpr uint32_t kNormalUnspecified = 31;
constexpr uint32_t kNoCircuit = 34;
constexpr uint32_t kIncompatibleDestination = 88;  // What RFC 3398 maps 488 to.

constexpr uint16_t kMiscellaneousWarning = 399;
constexpr std::string_view kClearingText = R"("normal call clearing")";

struct RejectReason {
  uint32_t ulCause;
  std::string_view strReason;
  std::string_view strWarning;
  uint32_t ulEndStatus = 0;  // What the host is told in place of the response's status.
};

// By SipReasonIndex.
constexpr RejectReason kReasons[SIP_E_REASON_BUTT] = {
    {kNormalClearing, kClearingText},
    {kUserBusy, R"("user busy")", R"("local busy here")"},
    {kNormalUnspecified, R"("normal, unspecified")"},
    {kNormalUnspecified, R"("normal unspecified , password locked")"},
    {kNoCircuit, R"("no circuit/channel available")"},
    {kNormalClearing, kClearingText, R"("307 Media encrypt negotiation failure")", SIP_E_STATUS_ENCRYPTION},
    {kNormalClearing, kClearingText, R"("308 Insufficient MCU Media encryption resource")",
     SIP_E_STATUS_MCU_ENCRYPTION},
    {kNormalClearing, kClearingText, R"("303 Insufficient bandwidth units")", SIP_E_STATUS_BANDWIDTH},
    {kIncompatibleDestination, R"("SDP contains no compatible codecs")", R"("304 Codec not available")",
     SIP_E_STATUS_NO_CODEC},
    {kNormalClearing, kClearingText, R"("306 Insufficient size units")", SIP_E_STATUS_SIZE},
};

// The first matching row wins. No match gives the normal reason, so a caller cannot tell an
// unknown reason from a normal clearing.
template <typename Predicate>
uint32_t FirstIndexWhere(Predicate matches) {
  for (uint32_t index = 0; index < SIP_E_REASON_BUTT; ++index) {
    if (matches(kReasons[index])) return index;
  }
  return SIP_E_REASON_NORMAL;
}

uint32_t sipCallGetReasonCauseByText(uint32_t cause, std::string_view text) {
  // An incoming cause 7 is looked up as 88, so it can reach the codec row, which has no entry for
  // 7.
  if (cause == kCallAwarded) cause = kIncompatibleDestination;
  return FirstIndexWhere(
      [=](const RejectReason& one) { return one.ulCause == cause && ContainsText(one.strReason, text); });
}

uint32_t sipCallGetWaringCauseByText(std::string_view text) {
  return FirstIndexWhere([=](const RejectReason& one) { return ContainsText(one.strWarning, text); });
}

}  // namespace

void SipDiaAddRejectReason(SipAppMsg& response, uint32_t index) {
  // The index is used to read the table, so one beyond its end adds no header at all.
  if (index >= SIP_E_REASON_BUTT) return;
  const RejectReason& reason = kReasons[index];
  SipAddReason(response, reason.ulCause, reason.strReason);
  // Index 1 adds cause 17 with "user busy" and a Warning 399 with "local busy here". Rows without
  // a warning text add the Reason alone.
  if (!reason.strWarning.empty()) SipAddWarning(response, kMiscellaneousWarning, reason.strWarning);
}

uint32_t SipDiaGetReasonIndex(const SipMsg& message) {
  SipReasonCause reason;
  SipGetReasonCause(message, reason);
  return sipCallGetReasonCauseByText(reason.ulCause, reason.strText);
}

SipDiaEndCause sipCallGetFailCause(const SipMsg& response, uint32_t status) {
  uint32_t index = SipDiaGetReasonIndex(response);
  // The encryption, bandwidth and size rows all have cause 16 and the clearing text, so their
  // Reason finds the normal row. Only a Warning such as "303 Insufficient bandwidth units" leads
  // to the right one.
  if (index == SIP_E_REASON_NORMAL) index = sipCallGetWaringCauseByText(SipGetWarningText(response).value_or(""));
  // A row's own status replaces that of the response. Where it is 0, as for a busy user, the given
  // status stays and the index alone adds detail.
  return {kReasons[index].ulEndStatus != 0 ? kReasons[index].ulEndStatus : status, index};
}

// No Reason gives no result, which is not the same as success. Causes 16 and 200 give the default
// result, and cause 31 with the password text gives that reason without setting the failure flag.
// Anything else, such as cause 17, is a failure with an unspecified reason.
std::optional<SipDiaServiceResult> SipDiaGetServiceResult(const SipMsg& response) {
  if (SipDsmGetHdrFromMsg<SipHdrId::Reason>(response) == nullptr) return std::nullopt;
  SipReasonCause reason;
  SipGetReasonCause(response, reason);
  if (reason.ulCause == kNormalClearing || reason.ulCause == kSipStatusOk) return SipDiaServiceResult{};
  if (reason.ulCause == kNormalUnspecified && ContainsText(reason.strText, "normal unspecified , password locked")) {
    return SipDiaServiceResult{.ulReasonIndex = SIP_E_REASON_PASSWORD_LOCKED};
  }
  return SipDiaServiceResult{.bFailed = true, .ulReasonIndex = SIP_E_REASON_UNSPECIFIED};
}
