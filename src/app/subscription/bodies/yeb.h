// The binary notification bodies of a Yeb server, once any base64 has been taken off.
#pragma once

#include <ucsip/notifications.h>
#include <ucsip/registration.h>

#include <optional>
#include <string_view>
#include <vector>

struct SipYebOnlineList {
  bool bIsLastPack = false;
  std::vector<SipYebOnlineContact> astContacts;
};

// Keeps the entries that are complete. Returns 1 for a cut header, and when the server reports an error.
uint32_t sipSubProcessQZYebOnlineBody(std::string_view bytes, SipYebOnlineList& list);

// `directory` comes zeroed. Returns 1 for a body that is cut; the password may have been filled in by then.
uint32_t sipSubProcessQZYebNetAddrBody(std::string_view bytes, SipEUANetAddr& directory);

// Nothing when the body ends before the type.
std::optional<uint8_t> sipSubProcessAuthTypeBody(std::string_view bytes);
