// What media negotiation needs from the application layer above it.
#pragma once

#include <ucsip/config.h>

#include <cstdint>

struct SipMediaAppFns {
  uint32_t (*pfnRandom)();                                // SIP_Random
  uint32_t (*pfnGetTptType)(uint32_t mngId);              // SipMngGetTptType
  uint32_t (*pfnGetLocalAddrInfo)(SipLocalAddrCfg* out);  // SIP_GetLocalAddrInfo
};

// At start-up. The table is copied.
void SipMediaRegAppFns(const SipMediaAppFns& functions);

namespace media {

// Without a registered function: 0, SIP_E_TRANSPORT_BUTT and no address.
uint32_t AppRandom();
uint32_t AppTransportOf(uint32_t mngId);
SipLocalAddrCfg AppLocalAddresses();

}  // namespace media
