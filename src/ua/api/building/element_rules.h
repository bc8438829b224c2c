// Which elements of an application message go into which request or response.
#pragma once

#include "ua/core/app_message.h"

namespace ua {

enum class ElementRule : uint8_t { Skip, Copy, ByStatus };

void RestoreElementRules();

}  // namespace ua

// Skip for an element or method that does not exist.
ua::ElementRule SipUaApmGetReqIeRule(SipIeId element, SipMethodType method);
ua::ElementRule SipUaApmGetRspIeRule(SipIeId element, SipMethodType method);
// For an element whose rule is ByStatus.
bool SipUaApmGetRspIeStatusRule(SipIeId element, SipMethodType method, int32_t status);
