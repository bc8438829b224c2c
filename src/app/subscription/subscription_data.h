// The part of a manager that only a subscription or REFER has.
#pragma once

#include "app/core/manager_id.h"
#include "app/core/uri_info.h"

struct SipSubscribeManager {
  // Of a REFER.
  uint32_t ulReaderId = kSipNoManager;  // The call that it belongs to.
  SipUriInfo stReferredByEnd;
};
