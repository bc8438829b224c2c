#include "app/registration/next_server.h"

#include <algorithm>

#include "app/core/global.h"
#include "app/registration/request.h"
#include "app/registration/server_switch.h"
#include "host/log.h"
#include "platform/util/text.h"

namespace {

constexpr uint32_t kRecoverySeconds = kSipRegRecoveryMs / 1000;

std::optional<uint8_t> FirstServerFrom(const SipAccount& account, uint8_t index) {
  for (; index < SIP_D_MAX_SERVER; ++index) {
    if (account.astServer[index].szDomain[0] != '\0') return index;
  }
  return std::nullopt;
}

bool MoveToNextServer(SipManager& manager, SipRegSetback setback) {
  const std::optional<uint8_t> next = FirstServerFrom(manager.stAccount, SipRegIndexInUse(manager) + 1);
  if (!next) {
    manager.stRegisterManager.ucPreSvrIndex = manager.ucSvrIndex;
    SipRegIndexInUse(manager) = 0;
    return false;
  }
  SipRegIndexInUse(manager) = *next;
  if (setback == SipRegSetback::Refused) {
    APP_LOG_INFO("<reg_fail stat> switch to spare server, accountid=%u, ulSvrIndex = %d, server=%.*s", manager.Line(),
                 *next, TEXT_ARGS(TextOf(manager.stAccount.astServer[*next].szDomain)));
  } else {
    APP_LOG_INFO("<time_out stat> switch to spare server ,ulSvrIndex = %d", *next);
  }
  return true;
}

// Each server before the one registered with may keep a refresh waiting for the recovery time, and so may that one.
uint32_t LongestWalk(const SipManager& manager, uint8_t registeredWith) {
  if (SipMngIsParallelLine(manager.Line())) return 0;
  const auto ahead = std::count_if(manager.stAccount.astServer, manager.stAccount.astServer + registeredWith,
                                   [](const SipServerEntry& server) { return server.szDomain[0] != '\0'; });
  return static_cast<uint32_t>(ahead + 1) * kRecoverySeconds;
}

// The lifetime granted by the last 2xx, which the refresh timer has begun to spend.
bool FailbackFits(const SipManager& manager) {
  const SipRegisterManager& registration = manager.stRegisterManager;
  return registration.ulGrantedLifetime >= registration.ulRefreshTimerLen + LongestWalk(manager, manager.ucSvrIndex);
}

}  // namespace

uint8_t& SipRegIndexInUse(SipManager& manager) {
  SipRegisterManager& registration = manager.stRegisterManager;
  const bool refreshWalks = registration.ucRegRefreshFlag && !SipMngIsParallelLine(manager.Line());
  return refreshWalks ? registration.ucUpdSrvIdx : manager.ucSvrIndex;
}

// RFC 3263 section 4.3: a request that met no answer goes to the next address or server, even on a line whose calls
// are on that server, since they have lost it too. A busy line keeps a server that refused it.
bool SipRegMoveOn(SipManager& manager, SipRegSetback setback) {
  const uint32_t id = manager.ulId;
  const bool unanswered = setback == SipRegSetback::Unanswered;
  if (SipMngDoDomainAddrSwitch(manager, unanswered)) {
    APP_LOG_INFO("<time_out stat> switch to spare server ,ulSvrIndex = %u", manager.ulDomainAddrIdx);
    return true;
  }
  if (manager.ulId != id) return true;
  manager.ulDomainAddrIdx = 0;
  manager.stRegisterManager.bNameAskedAgain = false;
  if (SipMngIsParallelLine(manager.Line())) return false;

  // A walk that could send nowhere may end on an empty entry, from which no retry would ever leave.
  if (!FirstServerFrom(manager.stAccount, SipRegIndexInUse(manager))) return MoveToNextServer(manager, setback);
  if (unanswered || SipMngMaySwitchServer(manager)) return MoveToNextServer(manager, setback);
  return manager.ulId != id;
}

uint32_t SipRegRefreshDelay(SipManager& manager) {
  const uint32_t lifetime = manager.stRegisterManager.ulGrantedLifetime;
  const uint32_t walk = LongestWalk(manager, SipRegIndexInUse(manager));
  const uint32_t delay = walk < lifetime ? std::min(lifetime / 2, lifetime - walk) : lifetime / 2;
  return std::max(delay, 1U);
}

void SipRegChooseRefreshServer(SipManager& manager) {
  if (SipMngIsParallelLine(manager.Line())) return;
  uint8_t& index = manager.stRegisterManager.ucUpdSrvIdx;
  index = manager.ucSvrIndex;
  if (FailbackFits(manager) && SipMngMaySwitchServer(manager))
    index = FirstServerFrom(manager.stAccount, 0).value_or(index);
}
