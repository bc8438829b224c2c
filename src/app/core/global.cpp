/*
 * Keeps the single heap block with the configuration copy and the state of the lines. Start-up
 * creates it through SipMngPreInitManager, and SipInit copies the configuration in afterwards. The
 * accessors dereference the pointer unchecked, so they may be used only between SipMngCreateGlobal
 * and SipMngFreeGlobal.
 */
#include "app/core/global.h"

#include <cstddef>

#include "host/log.h"
#include "platform/os/memory.h"
#include "platform/util/immortal.h"
#include "platform/util/result.h"

// A change of type, order or packing in these structures stops the build here instead of silently
// moving fields.
static_assert(sizeof(SipSgnInfo) == 40 && sizeof(SipSgnMnr) == 20 && sizeof(SipSrvMnr) == 16);
static_assert(sizeof(SipAccount) == 4400 && offsetof(SipAccount, astAlternate) == 1290 &&
              offsetof(SipAccount, aszNumber) == 2585 && offsetof(SipAccount, aszDisplayName) == 3353 &&
              offsetof(SipAccount, aszMwiUri) == 4121 && offsetof(SipAccount, ulRegExpires) == 4380);
static_assert(sizeof(SipStackCfg) == 280 && offsetof(SipStackCfg, bSessionTimer) == 264);
static_assert(sizeof(SipLocalAddrCfg) == 88 && offsetof(SipLocalAddrCfg, aucIpv6Addr) == 20 &&
              offsetof(SipLocalAddrCfg, ausPort) == 54 && offsetof(SipLocalAddrCfg, bAnyAddr) == 64 &&
              offsetof(SipLocalAddrCfg, usFirstLocalPort) == 80);
static_assert(sizeof(SipInitCfg) == 108208 && offsetof(SipInitCfg, bPreOpenChan) == 388 &&
              offsetof(SipInitCfg, astSgnMnr) == 1356 && offsetof(SipInitCfg, astAccount) == 2220 &&
              offsetof(SipInitCfg, stStackCfg) == 107820 && offsetof(SipInitCfg, ulNetworkingEnvironment) == 108104 &&
              offsetof(SipInitCfg, stLocalAddrCfg) == 108116);

namespace {

Immortal<OsPtr<SipMngGlobal>> global;

}  // namespace

uint32_t SipMngCreateGlobal() {
  *global = OsNew<SipMngGlobal>();
  if (*global != nullptr) return kOk;
  APP_LOG_ERROR("mem alloc failed %zu!", sizeof(SipMngGlobal));
  return SIP_E_ERR_NO_MEMORY;
}

// A start-up that failed before the block was made comes through here too, with the pointer still
// null.
void SipMngFreeGlobal() { global->reset(); }

SipInitCfg& SipMngConfig() { return (*global)->stConfig; }

SipLineState& SipMngLine(uint32_t line) { return (*global)->astLine[line]; }
