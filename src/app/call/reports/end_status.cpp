/*
 * Translates the session layer's release causes into statuses for the host by searching a small
 * table; a cause without a row gives 0.
 */
#include "app/call/reports/end_status.h"

#include <ucsip/api.h>

#include "message/model/status.h"
#include "platform/util/number.h"
#include "ua/session/types.h"

namespace {

using ua::ssm::Cause;

struct EndStatus {
  Cause enCause;
  uint32_t ulStatus;
};

constexpr uint32_t kTimedOut = kSipStatusRequestTimeout;

constexpr EndStatus kEndStatuses[] = {
    {Cause::SessionTimerExpired, SIP_E_STATUS_SESSION_EXPIRED},
    {Cause::RefreshTimedOut, kTimedOut},
    {Cause::RefreshRetriesExceeded, kTimedOut},
    {Cause::NoPeerAck, kTimedOut},
    {Cause::Response481, kSipStatusCallDoesNotExist},
};

}  // namespace

uint32_t SipDiaEndStatusOfCause(uint32_t releaseCause) {
  for (const EndStatus& end : kEndStatuses) {
    // The argument is a plain integer, so the enumerator is converted for the comparison, and a
    // value outside the enumeration simply matches no row.
    if (Number(end.enCause) == releaseCause) return end.ulStatus;
  }
  return 0;
}
