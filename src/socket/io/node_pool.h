// A user's pool of dynamic send nodes. All the user's links share it, so each function takes the global lock.
#pragma once

#include <cstdint>

#include "socket/core/user_record.h"

// Builds the pool. One that exists is replaced, unless a link still holds a node of it.
uint32_t ZantSndAllocDynNode(ZantAppUserInfo& user, uint32_t ulDynSndNodeNum);

// Null when the pool is used up.
ZantDynSendNode* ZantGetIdleDynNode(ZantAppUserInfo& user);
void ZantPutDynNodeBackToIdleQue(ZantAppUserInfo& user, ZantDynSendNode& node);

namespace zant {

void ReleaseNodePool(ZantAppUserInfo& user);

}  // namespace zant
