// Bringing the socket component up and down. These run on one thread, while no tick runs.
//
// The order is ZantInitSetParameter, the callback tables, ZantInitAlloc, ZantInitKickoff. A failed step leaves nothing
// allocated, and a new start begins with the parameters again.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zant {

inline constexpr size_t kVersionSize = 150;
extern const char kVersionBanner[kVersionSize];

}  // namespace zant

uint32_t ZantInitAlloc();
uint32_t ZantInitKickoff();

// Closes every link that is left. Messages still queued in dynamic buffers are reported to their users.
uint32_t ZantInitDestroy();

// Closes every link and unregisters every user, and stays initialised.
uint32_t ZantInitReset(uint32_t ulLevel);

// Writes zant::kVersionSize bytes.
uint32_t ZantGetVersion(char* pcVersion);
