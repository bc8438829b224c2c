// Writing Alert-Info and Call-Info.
#pragma once

#include <span>
#include <string_view>

#include "app/core/manager.h"
#include "ua/core/app_message.h"

// The host's text for the caller, in a ringing response. An empty text adds nothing.
uint32_t SipAddAlertInfo(SipAppMsg& message, std::string_view text);
uint32_t SipAddIntercomAlertInfo(SipAppMsg& message, std::string_view info, uint32_t delay);

struct SipCallInfoParam {
  std::string_view strName;
  std::string_view strValue;
};

uint32_t SipAddCallInfo(SipAppMsg& message, const SipUriInfo& uri, std::span<const SipCallInfoParam> parameters);
// For the manager's `ulCallCompletionType`.
uint32_t SipAddCallCompletionCallInfo(SipAppMsg& message, const SipManager& manager);
