// Telling a link's user what has happened to the link.
#pragma once

#include <cstdint>

#include "socket/core/link_record.h"
#include "socket/core/types.h"
#include "socket/core/user_record.h"

namespace zant {

// Whether the callback's last argument points to the link's VRF id or is null.
enum class PassVrf : bool { No, Yes };

struct EventReport {
  bool bRefused;    // The callback failed. That is counted; the caller logs it in its own words.
  bool bLinkAlive;  // False when the user has deleted the link: the record must be left alone.
  uint32_t ulResult;
  // The link as it was before the call, for the log.
  uint32_t ulSuApplicationId;
  uint32_t ulAppConnectId;
  uint32_t ulSocketId;
  uint32_t ulLinkEstTime;
  Protocol enProtocol;
};

// The caller holds the link's lock.
EventReport CallConnectEvent(ZantSocketInfo& link, LinkEvent event, PassVrf vrf, uint32_t cause = 0);

// The same, and logs a refusal in the usual words. Returns whether the link still exists.
bool ReportEvent(ZantSocketInfo& link, LinkEvent event, PassVrf vrf = PassVrf::Yes);

// Whether the allocated links have reached the share of the table at which this user wants a warning.
bool IsOverLinkThreshold(const ZantAppUserInfo& user);

}  // namespace zant
