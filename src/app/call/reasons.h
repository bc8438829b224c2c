// The Reason and Warning texts that a SipReasonIndex stands for, in both directions.
#pragma once

#include "app/call/machine/events.h"
#include "ua/core/app_message.h"

// The Reason of that index and, where it has one, its Warning. An index beyond the last adds neither.
void SipDiaAddRejectReason(SipAppMsg& response, uint32_t index);

// The index that the message's Reason names, or 0.
uint32_t SipDiaGetReasonIndex(const SipMsg& message);

// What a failure response means to the host. Its Reason, or else its Warning, may say more than `status`.
SipDiaEndCause sipCallGetFailCause(const SipMsg& response, uint32_t status);

struct SipDiaServiceResult {
  bool bFailed = false;
  uint32_t ulReasonIndex = SIP_E_REASON_NORMAL;
};
// How a dialled service has ended, by the Reason of a provisional response; nothing when it has none.
std::optional<SipDiaServiceResult> SipDiaGetServiceResult(const SipMsg& response);
