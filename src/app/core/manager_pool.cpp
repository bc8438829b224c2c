/*
 * Keeps the fixed pool of managers and hands them out, finds them and frees them. A manager is
 * named by an id that includes its slot and a random byte, so SipMngFind can tell a live manager
 * from a later one in the same slot. SipMngAssignManager builds a manager in steps and gives it
 * back if one fails; SipMngDeposeManager releases its stack connection and then frees it. Walks
 * run over a copied list of ids and look each one up again, because a visit may free managers.
 */
#include "app/core/manager_pool.h"

#include <ucsip/utility.h>

#include <algorithm>
#include <array>
#include <memory>

#include "app/core/current_server.h"
#include "app/core/global.h"
#include "app/core/local_address.h"
#include "app/core/manager_kind.h"
#include "app/headers/digest.h"
#include "app/registration/contact.h"
#include "app/registration/instances.h"
#include "host/log.h"
#include "host/post.h"
#include "media/app_services.h"
#include "media/channel/channel.h"
#include "platform/os/memory.h"
#include "platform/util/immortal.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"
#include "transport/link_manager/links.h"

namespace {

// A zero would not do as the empty mark: TakeFreeRecord takes only kSipNoManager for free, so a
// zero-filled array would look like a full pool.
constexpr std::array<uint32_t, kSipManagerCount> NoIds() {
  std::array<uint32_t, kSipManagerCount> ids{};
  ids.fill(kSipNoManager);
  return ids;
}

// Between operations aulIds[i] equals astRecords[i].ulId, and aulLiveOfType agrees with both. Only
// TakeFreeRecord and Clear change them, and they change all of them together.
struct ManagerPool {
  std::array<SipManager, kSipManagerCount> astRecords;
  // The id of each record, kept beside them: a search over the live managers reads these and not a page a record.
  std::array<uint32_t, kSipManagerCount> aulIds = NoIds();
  // Kept outside the record, so that it survives Clear and the next manager in the slot can be
  // given a different byte.
  std::array<uint8_t, kSipManagerCount> aucLastRandom{};
  // How many live managers each type has, so that a search for a type that has none reads no id.
  std::array<uint32_t, kSipMngTypeCount> aulLiveOfType{};
  uint32_t ulNextMngIndex = 0;
  uint64_t ullAssigned = 0;
};

Immortal<OsPtr<ManagerPool>> pool;

// Does not check for a missing pool, so it is for use only while the library has one. SipMngFind
// tests for that itself.
ManagerPool& Managers() { return **pool; }

uint32_t IndexOf(const SipManager& manager) { return static_cast<uint32_t>(&manager - Managers().astRecords.data()); }

// In place: assigning a fresh temporary would build, copy and destroy a record of this size, not only clear it.
// Default-initialised, as every field has its initializer: a value-initialised record would be zero-filled whole
// first and then have most of its fields set again.
void Clear(SipManager& manager) {
  // The type is read from ulId, so the count must go down before the record is destroyed.
  --Managers().aulLiveOfType[Number(manager.Type())];
  std::destroy_at(&manager);
  std::uninitialized_default_construct_n(&manager, 1);
  Managers().aulIds[IndexOf(manager)] = kSipNoManager;
}

struct ExtraTimer {
  SipMngType enType;
  SipTimerPtr SipManager::*pstTimer;
  OsTimerFn pfnExpiry;
};

// The timers that a type has besides its guard timer. AssignTimers fills just the rows of the
// manager's type; the other timer pointers stay null.
constexpr ExtraTimer kExtraTimers[] = {
    {SipMngType::Registration, &SipManager::pstRefreshTimer, SipTimeoutFunc},
    {SipMngType::Registration, &SipManager::pstRecoveryTimer, SipTimeoutFunc},
    {SipMngType::Subscription, &SipManager::pstRefreshTimer, SipTimeoutFunc},
    {SipMngType::Call, &SipManager::pstSecDelayTimer, SipSecDelayTimeoutFunc},
    {SipMngType::Call, &SipManager::pstDrTimer, SipDisasterTimeoutFunc},
    {SipMngType::OutOfDialog, &SipManager::pstDrTimer, SipDisasterTimeoutFunc},
    {SipMngType::OutOfDialog, &SipManager::pstRefreshTimer, SipTimeoutFunc},
};

// The search goes round, so that a slot rests as long as possible before it is used again.
SipManager* TakeFreeRecord(uint32_t line, SipMngType type) {
  ManagerPool& managers = Managers();
  for (uint32_t step = 0; step < kSipManagerCount; ++step) {
    // After slot 254 the search goes on at 0, as the sum is taken modulo 255.
    const uint32_t index = (managers.ulNextMngIndex + step) % kSipManagerCount;
    if (managers.aulIds[index] != kSipNoManager) continue;
    SipManager& manager = managers.astRecords[index];

    // A slot never gets the same id twice in a row, even when the pool is full and it is reused at once.
    uint8_t& random = managers.aucLastRandom[index];
    const auto drawn = static_cast<uint8_t>(SipMngRandomOf(SIP_Random()));
    // The complement always differs from the value drawn. If 0x3A is drawn and was also the last
    // one, the slot gets 0xC5.
    random = drawn != random ? drawn : ~drawn;

    // A free record is already clear: the pool is built so, and a manager is cleared when it is freed.
    manager.ulId = managers.aulIds[index] = SipMngMakeId(line, type, random, index);
    manager.ullAssignOrder = ++managers.ullAssigned;
    ++managers.aulLiveOfType[Number(type)];
    managers.ulNextMngIndex = (index + 1) % kSipManagerCount;
    return &manager;
  }
  return nullptr;
}

// The line comes out of ulId, so the id must be set already. These are copies: a later change of
// the configuration does not reach a manager that exists.
void CopyLineSettings(SipManager& manager) {
  const SipInitCfg& config = SipMngConfig();
  const uint32_t line = manager.Line();
  manager.stAccount = config.astAccount[line];
  manager.stSgnInfo = config.astSgnInfo[line];
  manager.stSgnMnr = config.astSgnMnr[line];
  manager.stSrvMnr = config.astSrvMnr[line];
}

// Stops at the first timer that cannot be had. Those already assigned stay in the record and go
// when the caller frees it.
bool AssignTimers(SipManager& manager) {
  manager.pstSipTimer = SipAssignTimer(SipTimeoutFunc);
  return manager.pstSipTimer != nullptr &&
         std::all_of(std::begin(kExtraTimers), std::end(kExtraTimers), [&manager](const ExtraTimer& extra) {
           return extra.enType != manager.Type() ||
                  (manager.*extra.pstTimer = SipAssignTimer(extra.pfnExpiry)) != nullptr;
         });
}

// Makes a new manager use the same server, resolved address, local address and credentials as the
// line's registration.
void Inherit(SipManager& manager, const SipManager& registration) {
  manager.ucSvrIndex = registration.ucSvrIndex;
  manager.ulDomainAddrIdx = registration.stRegisterManager.ulInheritedAddrIdx;
  manager.stLocalAddr = registration.stLocalAddr;
  manager.usLocalPort = registration.usLocalPort;
  SipMngInheritAuthInfo(manager, registration);
}

}  // namespace

const SipMngKind& SipMngKindOf(SipMngType type) {
  switch (type) {
    case SipMngType::Registration: return kSipRegKind;
    case SipMngType::Subscription: return kSipSubKind;
    case SipMngType::Call: return kSipDiaKind;
    default: return kSipDimKind;
  }
}

// A failure part way gives nothing back here. The guard in SipInit does that through
// SipMngDeInitManager, which must therefore cope with parts that were never made.
uint32_t SipMngPreInitManager() {
  *pool = OsNew<ManagerPool>();
  if (*pool == nullptr) {
    APP_LOG_ERROR("mem alloc failed %zu!", sizeof(ManagerPool));
    return SIP_E_ERR_NO_MEMORY;
  }
  SIP_TRY(SipMngCreateGlobal());
  SipMediaRegAppFns({SIP_Random, SipMngGetTptType, SIP_GetLocalAddrInfo});
  return SipChanInit();
}

void SipMngDeInitManager() {
  SipChanDeInit();
  // The configuration goes before the records, so their destructors must not use SipMngConfig or
  // SipMngLine. In a normal stop sipMngClearUauManager has already freed the live managers, while
  // that was still possible.
  SipMngFreeGlobal();
  pool->reset();
}

SipManager* SipMngAssignManager(uint32_t line, SipMngType type) {
  if (line >= SIP_D_MAX_LINE) {
    APP_LOG_ERROR("ulLineId >= SIP_D_MAX_LINE");
    return nullptr;
  }
  SipManager* manager = TakeFreeRecord(line, type);
  if (manager == nullptr) {
    APP_LOG_ERROR("manager overflow %u!", kSipManagerCount);
    return nullptr;
  }
  const SipMngKind& kind = SipMngKindOf(type);
  manager->pstState = kind.pstInitialState;
  // From here on each early return frees the half-built manager, which also runs its pfnTearDown.
  ScopeGuard giveBack([manager] { SipMngFreeManager(*manager); });
  CopyLineSettings(*manager);
  if (!AssignTimers(*manager)) return nullptr;

  // A registration does not inherit from another one; it starts from the line's configuration
  // alone.
  const SipManager* registration =
      type != SipMngType::Registration ? SipMngFind(SipGetLinePriorityRegInstance(line)) : nullptr;
  // Comes before pfnSetUp, which counts on the inherited server, addresses and credentials.
  if (registration != nullptr) Inherit(*manager, *registration);
  if (kind.pfnSetUp != nullptr && kind.pfnSetUp(*manager, registration) != kOk) return nullptr;
  // With a registration the manager takes over its contact port; otherwise it gets the configured
  // port of its transport.
  SipMngUpdateContactPort(
      manager->ulId, registration != nullptr ? registration->usContactPort : SipChooseLocalPort(manager->Transport()));
  for (SipUriInfo* end : {&manager->stLocalEnd, &manager->stRemoteEnd, &manager->stRequestEnd}) {
    end->enUserType = manager->stSgnMnr.enUserType;
  }

  APP_LOG_INFO("SipMngAssignManager ulDept = 0x%x, ulLineId = 0x%x, ulId = 0x%x", Number(type) << kSipMngTypeShift,
               line, manager->ulId);
  giveBack.Dismiss();
  return manager;
}

uint32_t SipMngFreeManager(SipManager& manager) {
  if (manager.ulId == kSipNoManager) {
    APP_LOG_ERROR("invalid id:%#08x!", manager.ulId);
    return kFailed;
  }
  APP_LOG_INFO(" SipMngFreeManager ulId = 0x%x", manager.ulId);
  if (const auto tearDown = SipMngKindOf(manager.Type()).pfnTearDown) tearDown(manager);
  // Copied out because Clear wipes it. The link's use is updated only afterwards, when this
  // manager no longer holds it.
  const SipSvrLink link = manager.stSvrLink;
  Clear(manager);
  // An incoming link that only this manager held may now give way to a new peer.
  if (link != SipSvrLink{}) SipHllmUpdateLinkUse(link.ulTptConId, link.ulLinkTimeStamp);
  return kOk;
}

void SipMngDeposeManager(SipManager& manager) {
  const uint32_t id = manager.ulId;
  if (id == kSipNoManager) return;
  APP_LOG_INFO("depose manager now!! id[%u]", id);
  SipMngKindOf(manager.Type()).pfnReleaseStack(manager);
  // Releasing the connection may already have freed this manager, and its slot may even hold a new
  // one. The id then differs, and freeing again would hit the wrong manager.
  if (manager.ulId == id) SipMngFreeManager(manager);
}

void sipMngClearUauManager() {
  // Free slots are passed over by SipMngDeposeManager, which returns at once for kSipNoManager.
  for (SipManager& manager : (*pool)->astRecords) SipMngDeposeManager(manager);
}

// Gives null for a malformed id, for one whose manager has gone and while there is no pool. If
// 0x235C07 was freed and slot 7 now holds 0x23A107, the old id no longer matches.
SipManager* SipMngFind(uint32_t id) {
  if (*pool == nullptr || !SIP_D_LINEARMANAGER(id)) return nullptr;
  SipManager& manager = (*pool)->astRecords[SipMngIndexOf(id)];
  return manager.ulId == id ? &manager : nullptr;
}

SipManager* SipMngFind(uint32_t id, SipMngType type) { return SipMngTypeOf(id) == type ? SipMngFind(id) : nullptr; }

std::vector<uint32_t> SipMngIds(SipMngType type) {
  std::vector<uint32_t> ids;
  if (Managers().aulLiveOfType[Number(type)] == 0) return ids;
  for (const uint32_t id : Managers().aulIds) {
    // A free slot reads as type 15, which no manager has, so it drops out without a test of its
    // own.
    if (SipMngTypeOf(id) == type) ids.push_back(id);
  }
  // Newest first; SipMngGetNewestDiaId and SipMngFindIf depend on this order. The lookups cannot
  // fail, since the ids were read from live slots just before.
  std::sort(ids.begin(), ids.end(),
            [](uint32_t a, uint32_t b) { return SipMngFind(a)->ullAssignOrder > SipMngFind(b)->ullAssignOrder; });
  return ids;
}

size_t SipMngLiveCount() {
  const auto& ids = Managers().aulIds;
  return std::count_if(ids.begin(), ids.end(), [](uint32_t id) { return id != kSipNoManager; });
}

void SipMngForEach(SipMngType type, const std::function<void(SipManager&)>& visit) {
  for (const uint32_t id : SipMngIds(type)) {
    // An earlier visit may have freed this manager, so it is looked up again. Managers made during
    // the walk are not visited.
    if (SipManager* manager = SipMngFind(id)) visit(*manager);
  }
}

void SipMngForEachOnLine(SipMngType type, uint32_t line, const std::function<void(SipManager&)>& visit) {
  SipMngForEach(type, [&](SipManager& manager) {
    if (manager.Line() == line) visit(manager);
  });
}

SipManager* SipMngFindIf(SipMngType type, const std::function<bool(const SipManager&)>& matches) {
  for (const uint32_t id : SipMngIds(type)) {
    // The result is used unchecked, so matches must only look and not free any manager. The newest
    // match wins.
    if (SipManager* manager = SipMngFind(id); matches(*manager)) return manager;
  }
  return nullptr;
}

uint32_t SipMngFindManagerByRegId(uint32_t registrationId, SipMngType type) {
  // Managers without a registration have kSipNoManager in ulRegId, so a search for that value
  // would wrongly find one of them.
  if (!SIP_D_LINEARMANAGER(registrationId)) return kSipNoManager;
  const SipManager* found = SipMngFindIf(type, [=](const SipManager& one) { return one.ulRegId == registrationId; });
  return found != nullptr ? found->ulId : kSipNoManager;
}

uint32_t SipMngGetNewestDiaId() {
  const std::vector<uint32_t> calls = SipMngIds(SipMngType::Call);
  return calls.empty() ? kSipNoManager : calls.front();
}

// Unlike SipShutdown, this also deposes whatever is still there after the forced end, so the
// managers are gone when it returns.
void SipMngFreeAccoutSsnList(uint32_t line, SipMngType type) {
  SipMngForEachOnLine(type, line, [type](SipManager& manager) {
    const uint32_t id = manager.ulId;
    manager.ulSilentRelease = true;
    if (const auto forceEnd = SipMngKindOf(type).pfnForceEnd) forceEnd(manager);
    if (manager.ulId == id) SipMngDeposeManager(manager);
  });
}

void SipMngFreeLineRegList(uint32_t line) {
  SipMngFreeAccoutSsnList(line, SipMngType::Registration);
  // Puts each server back to Registering, the first value of the enumeration.
  SipMngLine(line).aenServerFlag = {};
  SipMngLine(line).ulCurrentServer = kSipNoServer;
}

void SipMngPostAsynFunc(uint32_t id, std::function<void(SipManager&)> work) {
  // The work keeps the id and not a reference: if the manager has gone by the time it runs,
  // nothing happens, even if the slot is in use again.
  HostPostWork(HostMsgId::DeferredCall, id, [id, work = std::move(work)] {
    if (SipManager* manager = SipMngFind(id)) work(*manager);
  });
}
