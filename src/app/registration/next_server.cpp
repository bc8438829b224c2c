#include "app/registration/next_server.h"

#include "app/core/global.h"
#include "app/registration/server_switch.h"
#include "host/log.h"
#include "platform/util/text.h"

namespace {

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

}  // namespace

uint8_t& SipRegIndexInUse(SipManager& manager) {
  SipRegisterManager& registration = manager.stRegisterManager;
  const bool refreshWalks = registration.ucRegRefreshFlag && !SipMngIsParallelLine(manager.Line());
  return refreshWalks ? registration.ucUpdSrvIdx : manager.ucSvrIndex;
}

bool SipRegMoveOn(SipManager& manager, SipRegSetback setback) {
  const uint32_t id = manager.ulId;
  if (SipMngDoDomainAddrSwitch(manager)) {
    APP_LOG_INFO("<time_out stat> switch to spare server ,ulSvrIndex = %u", manager.ulDomainAddrIdx);
    return true;
  }
  if (manager.ulId != id) return true;
  manager.ulDomainAddrIdx = 0;
  if (SipMngIsParallelLine(manager.Line())) return false;

  // A walk that could send nowhere may end on an empty entry, from which no retry would ever leave.
  if (!FirstServerFrom(manager.stAccount, SipRegIndexInUse(manager))) return MoveToNextServer(manager, setback);

  // A line that is not registered has nothing to lose by leaving a silent server, so the host is not asked.
  const bool unanswered = setback == SipRegSetback::Unanswered;
  if ((unanswered && !manager.stRegisterManager.ucRegRefreshFlag) || SipMngMaySwitchServer(manager)) {
    return MoveToNextServer(manager, setback);
  }
  // A busy line keeps trying the server that carries its calls.
  return unanswered || manager.ulId != id;
}

void SipRegChooseRefreshServer(SipManager& manager) {
  if (SipMngIsParallelLine(manager.Line())) return;
  uint8_t& index = manager.stRegisterManager.ucUpdSrvIdx;
  index = SipMngMaySwitchServer(manager) ? FirstServerFrom(manager.stAccount, 0).value_or(index) : manager.ucSvrIndex;
}
