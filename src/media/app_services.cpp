#include "media/app_services.h"

namespace {

SipMediaAppFns appFns;

}  // namespace

void SipMediaRegAppFns(const SipMediaAppFns& functions) { appFns = functions; }

namespace media {

uint32_t AppRandom() { return appFns.pfnRandom ? appFns.pfnRandom() : 0; }

uint32_t AppTransportOf(uint32_t mngId) {
  return appFns.pfnGetTptType ? appFns.pfnGetTptType(mngId) : uint32_t{SIP_E_TRANSPORT_BUTT};
}

SipLocalAddrCfg AppLocalAddresses() {
  SipLocalAddrCfg addresses{};
  if (appFns.pfnGetLocalAddrInfo) appFns.pfnGetLocalAddrInfo(&addresses);
  return addresses;
}

}  // namespace media
