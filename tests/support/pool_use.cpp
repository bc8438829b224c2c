/*
 * Reads the used counts of the library's pools for context 0 and returns those above zero, so an
 * idle library gives an empty map. Component counts go through the pool function in the library's
 * feature table, the others through the context's own objects or a call by context number.
 */
#include "support/pool_use.h"

#include "app/core/manager_pool.h"
#include "transaction/configuration.h"
#include "transport/layer/configuration.h"
#include "ua/core/connections.h"
#include "ua/core/features.h"
#include "ua/dialog/records.h"

PoolUse PoolsInUse() {
  constexpr uint16_t kContext = 0;
  const SipUaObj* ua = SipUaFindConfiguredObj(kContext);
  if (ua == nullptr) return {};
  const auto usedOf = [ua](const SipUaComponentFns& component) {
    // A disabled component counts as 0 without a call to its pool function, and the filter below
    // then drops it.
    return component.bEnabled ? SipLstmGetUsedCount(component.pfnPool(*ua)) : 0;
  };
  PoolUse use = {{"managers", SipMngLiveCount()},
                 {"sessions", usedOf(gSipUaFeatureFns.stSsm)},
                 {"subscriptions", usedOf(gSipUaFeatureFns.stSum)},
                 {"requests outside dialogs", usedOf(gSipUaFeatureFns.stDim)},
                 {"connections", ua->pstUtilCxt->stSpConnPool.UsedCount()},
                 {"dialogs", ua->pstDlmCxt->stDialogs.UsedCount()},
                 {"dialog transactions", ua->pstDlmCxt->stTransactions.UsedCount()},
                 {"transactions", SipTxnGetNumOfUsedElementsInTxnTab(kContext)},
                 {"messages in transport", SipTptGetNumOfUsedMsgCb(kContext)}};
  std::erase_if(use, [](const auto& pool) { return pool.second == 0; });
  return use;
}
