/*
 * Keeps the ids of each line's registrations in a small array per line and answers which of them
 * stands for the line. Lookups by index pass one range check, which also folds the index to 0
 * unless the line is parallel. The stricter getters build on the plain one, taking the id, finding
 * its manager in the pool and looking at its registration state. Clearing and the Call-ID search
 * work by identity instead, so neither needs a server index.
 */
#include "app/registration/instances.h"

#include "app/core/global.h"
#include "app/core/manager_pool.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

uint32_t* InstanceEntry(uint32_t line, uint32_t serverIndex) {
  if (line >= SIP_D_MAX_LINE || serverIndex >= SIP_D_MAX_SERVER) {
    APP_LOG_ERROR("param error %u, %u \n", line, serverIndex);
    return nullptr;
  }
  // The index is checked before it is folded, so one of SIP_D_MAX_SERVER or more is refused even
  // where 0 would be used in its place.
  return &SipMngLine(line).aulRegInstance[SipMngIsParallelLine(line) ? serverIndex : 0];
}

}  // namespace

uint32_t SipGetLineRegInstance(uint32_t line, uint32_t serverIndex) {
  const uint32_t* entry = InstanceEntry(line, serverIndex);
  return entry != nullptr ? *entry : kSipNoManager;
}

uint32_t SipGetLineRegedInstance(uint32_t line, uint32_t serverIndex) {
  const SipManager* manager = SipMngFind(SipGetLineRegInstance(line, serverIndex));
  if (manager == nullptr) return kSipNoManager;
  const SipRegState state = manager->stRegisterManager.enRegState;
  if (state == SIP_E_REG_STATE_REGISTERED) return manager->ulId;
  APP_LOG_WARNING("ulRegId is valid,but RegState = :[%d]!", state);
  return kSipNoManager;
}

uint32_t SipGetLinePriorityRegInstance(uint32_t line) {
  if (line >= SIP_D_MAX_LINE) return kSipNoManager;
  if (!SipMngIsParallelLine(line)) return SipGetLineRegedInstance(line, 0);
  for (uint32_t index = 0; index < SIP_D_MAX_SERVER; ++index) {
    if (const uint32_t id = SipGetLineRegedInstance(line, index); id != kSipNoManager) return id;
  }
  APP_LOG_ERROR("i > SIP_E_SERVERTYPE_LOCAL");
  return kSipNoManager;
}

void SipSetLineRegInstance(uint32_t line, uint32_t serverIndex, uint32_t id) {
  APP_LOG_DEBUG("linde=%u, srvindx=%u , value=0x%x\n", line, serverIndex, id);
  if (uint32_t* entry = InstanceEntry(line, serverIndex)) *entry = id;
}

void SipClearLineRegInstance(const SipManager& registration) {
  for (uint32_t& entry : SipMngLine(registration.Line()).aulRegInstance) {
    if (entry == registration.ulId) entry = kSipNoManager;
  }
}

SipManager* SipGetRegManagerByCallID(uint32_t line, std::string_view callId) {
  if (callId.empty()) {
    APP_LOG_ERROR("param is null!!");
    return nullptr;
  }
  // Searches the pool and not the line's array, so it also finds a registration whose entry has
  // been cleared or taken over.
  return SipMngFindIf(SipMngType::Registration,
                      [&](const SipManager& one) { return one.Line() == line && callId == one.aszCallId; });
}

// `server` is written only on success; both failures leave it as the caller passed it.
uint32_t SipGetLineCurrentServer(uint32_t line, SipServerEntry& server) {
  if (line >= SIP_D_MAX_LINE) {
    APP_LOG_ERROR("ulLineId[0x%x] is invalid!", line);
    return SIP_E_ERR_PARAM;
  }
  const uint32_t id = SipGetLineRegInstance(line, 0);
  const SipManager* manager = SipMngFind(id);
  if (manager == nullptr) {
    APP_LOG_WARNING("invalid line:%#08x<->%#08x!", line, id);
    return kFailed;
  }
  const SipServerEntry& first = manager->stAccount.astServer[0];
  CopyText(server.szDomain, TextOf(first.szDomain));
  server.usPort = first.usPort;
  return kOk;
}
