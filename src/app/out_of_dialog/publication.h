// Publishing a line's presence (RFC 3903).
#pragma once

#include "app/core/manager.h"
#include "ua/core/app_message.h"

inline constexpr uint32_t kSipPublishRetryStep = 10;  // Seconds.

// Adds what makes the request the manager's next PUBLISH.
uint32_t SipDimAddPublication(SipAppMsg& request, SipManager& manager);

// Tells the host that the manager's PUBLISH failed with `status`, 0 meaning that no answer came.
void SipDimReportPublishFailure(const SipManager& manager, uint32_t status);
