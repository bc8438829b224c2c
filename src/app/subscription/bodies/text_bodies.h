// The notification bodies that are lines of text: message summaries, call-completion states and status fragments.
#pragma once

#include <ucsip/notifications.h>

#include <optional>
#include <string_view>

// RFC 3842. `summary` comes zeroed, and `count` tells how many of its entries have counts. Returns 1 when a line that
// should have numbers has none.
uint32_t SipProcessSimpleMsgBody(std::string_view body, SipMsgSummary& summary, uint32_t& count);

struct SipCallCompletionBody {
  SipCallCompletionState enState = SIP_E_CC_STATE_NONE;
  bool bRetention = false;
};

// RFC 6910. What the body does not say keeps its default.
SipCallCompletionBody SipProcessCallCompletionBody(std::string_view body);

// The status code that a message/sipfrag body starts with (RFC 3420).
std::optional<uint32_t> SipProcessSipfragBody(std::string_view body);
