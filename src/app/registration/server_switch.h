// Failover of calls and requests on a line that registers with all its servers.
#pragma once

#include "app/core/manager.h"

// Moves the manager to the next registered server. Returns 1 when there is none.
uint32_t SipMngServerSwitchUnderMaserAndBackup(SipManager& manager);
