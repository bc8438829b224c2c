// Dialog-info documents (RFC 4235), reduced to whether the monitored party is busy.
#pragma once

#include <ucsip/notifications.h>

#include <string_view>

// Sets the account and status of `party` from the first dialog, and `version` to the document's, even when that is an
// older one. Returns 1 for a document that is malformed or has no dialog.
uint32_t sipSubProcessDialogXmlBody(std::string_view body, uint32_t& version, SipPresenceContact& party);
