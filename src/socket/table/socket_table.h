// The socket table: handing link records out and taking them back.
#pragma once

#include <cstdint>
#include <span>

#include "socket/core/globals.h"
#include "socket/core/log.h"

namespace zant {

// Every record, in use or not.
inline std::span<ZantSocketInfo> AllLinks() { return {gpsZantDbSocket, MaxSocketNum()}; }

// `userId` is below MaxUserNum().
inline bool IsRegistered(uint32_t userId) {
  return gpsZantDbAppUser[userId].ucIsValid == 1 && gpsZantDbAppUser[userId].ulSuApplicationId == userId;
}

// Fails, and logs that for the caller, when the id lies outside the table.
uint32_t CheckSocketId(const LogSite& site, uint32_t id);

}  // namespace zant

// Resets a record. The caller holds the link's lock, or is the only thread in the component.
void ZantDbInitSocketInfo(uint32_t ulSocketId);

// Gives a reset record in state Allocated. A released id is handed out again only after every other free one.
// It takes the new link's lock, so call it without the global lock.
uint32_t ZantDbAllocSocket(uint32_t& ulSocketId, ZantSocketInfo*& psSock, zant::Protocol ulTlProtocolType);

// Takes the link out of the hash, frees its buffers and releases its record; the caller holds the link's lock and has
// dealt with its socket and its association entry. ucClosingFlag is set before any queued message is reported.
uint32_t ZantDbFreeSocket(uint32_t ulSocketId);

uint32_t ZantDbSocketIdIsValid(uint32_t ulSocketId, bool& bExist);

// Null, with the cause logged, unless the user is registered.
ZantAppUserInfo* ZantDbGetAppUserInfo(uint32_t ulSuAppId);

uint32_t ZantDbGetLinkInfo(uint32_t ulSocketId, ZantLinkIdInfo& sLinkIdInfo);

// `ulSockNum` is the array's capacity, and then the number of links, which may be larger.
uint32_t ZantDbInquireAllValidSockInfo(uint32_t& ulSockNum, ZantLinkIdInfo* psLinkIdInfo);
