// The part of a manager that only a registration has.
#pragma once

#include <cstdint>

struct SipRegisterManager {
  uint32_t ulInheritedAddrIdx = 0;  // The resolved address that answered; new managers of the line start there.
};
