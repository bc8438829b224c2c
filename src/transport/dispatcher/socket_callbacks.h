// The stack as a user of the socket component. Its callbacks run inside a link's lock, mostly on the tick thread, and
// do little there: events go to the dispatcher's queue and received messages to the host's.
#pragma once

#include <cstdint>

struct ZantSuCallBackFunc;

// Replaces the dispatcher's own callbacks from the next start-up on, provided that the table has all that they have.
uint32_t SipTptDRegZantInf(const ZantSuCallBackFunc& table);

namespace tptd {

uint32_t RegisterSocketUser(uint32_t& userId);

}  // namespace tptd
