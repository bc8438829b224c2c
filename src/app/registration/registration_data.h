// The part of a manager that only a registration has.
#pragma once

#include <cstdint>
#include <optional>

#include "app/core/uri_info.h"

// A forced unregistration drops the binding whatever the registrar answers.
enum class SipUnregType : uint8_t { None, Normal, Forced };

struct SipRegisterManager {
  SipUnregType ucUnregType = SipUnregType::None;
  bool ucRegRefreshFlag = false;    // The REGISTER under way refreshes a registration.
  uint8_t ucUpdSrvIdx = 0;          // The server of that refresh, on a line that walks its servers.
  uint32_t ulInheritedAddrIdx = 0;  // The resolved address that answered; new managers of the line start there.
  std::optional<SipUriInfo> stAssociatedUri;  // The P-Associated-URI of the last 2xx.
};
