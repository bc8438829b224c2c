// The fixed pool of managers: assigning, finding and freeing them.
#pragma once

#include <functional>
#include <vector>

#include "app/core/manager.h"

// With the global block and the media channels. Returns 0 or SIP_E_ERR_NO_MEMORY.
uint32_t SipMngPreInitManager();
void SipMngDeInitManager();

// A new manager in its initial state, or null.
SipManager* SipMngAssignManager(uint32_t line, SipMngType type);
// Returns 1 for a record that is free already.
uint32_t SipMngFreeManager(SipManager& manager);
// Releases its connection in the stack, then frees it.
void SipMngDeposeManager(SipManager& manager);
void sipMngClearUauManager();

// The live manager with that id (and of that type), or null. Every id from outside goes through these.
SipManager* SipMngFind(uint32_t id);
SipManager* SipMngFind(uint32_t id, SipMngType type);

// What an export answers for an id that SipMngFind did not accept.
constexpr uint32_t SipMngDeadIdResult(uint32_t id) {
  return SIP_D_LINEARMANAGER(id) ? SIP_E_ERR_NO_CONNECTION : SIP_E_ERR_PARAM;
}

// The ids of the live managers of a type, newest first.
std::vector<uint32_t> SipMngIds(SipMngType type);
size_t SipMngLiveCount();

// Newest first. `visit` may assign and free managers; one that is gone by its turn is passed over.
void SipMngForEach(SipMngType type, const std::function<void(SipManager&)>& visit);
void SipMngForEachOnLine(SipMngType type, uint32_t line, const std::function<void(SipManager&)>& visit);
SipManager* SipMngFindIf(SipMngType type, const std::function<bool(const SipManager&)>& matches);

uint32_t SipMngFindManagerByRegId(uint32_t registrationId, SipMngType type);
uint32_t SipMngGetNewestDiaId();

// End a line's managers of one type by force and depose them, without reports to the host.
void SipMngFreeAccoutSsnList(uint32_t line, SipMngType type);
void SipMngFreeLineRegList(uint32_t line);
inline void SipMngFreeLineSubList(uint32_t line) { SipMngFreeAccoutSsnList(line, SipMngType::Subscription); }
inline void SipMngFreeLineDimList(uint32_t line) { SipMngFreeAccoutSsnList(line, SipMngType::OutOfDialog); }

// Has `work` run on the host's thread, outside the current step, if the manager still lives then.
void SipMngPostAsynFunc(uint32_t id, std::function<void(SipManager&)> work);
