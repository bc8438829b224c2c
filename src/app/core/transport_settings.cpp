// The exports that set up TLS, the sockets and the resolver.

#include <ucsip/transport.h>

#include "app/core/life_cycle.h"
#include "host/log.h"
#include "media/bfcp/service.h"
#include "platform/util/number.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "transport/dispatcher/servers.h"
#include "transport/dispatcher/socket_component.h"
#include "transport/dispatcher/tls_settings.h"
#include "transport/link_manager/dns_cache.h"
#include "transport/link_manager/links.h"
#include "transport/trace/soft_defaults.h"

// These values cross to the transport and back as plain numbers, without a conversion, so the
// host's constants must equal the transport's own.
static_assert(SIP_D_TLS_1_0 == kTptDTls10 && SIP_D_TLS_1_1 == kTptDTls11 && SIP_D_TLS_1_2 == kTptDTls12);
static_assert(SIP_E_TLS_ANONYMOUS == Number(TptDTlsMode::AnonymousClient) &&
              SIP_E_TLS_VERIFY_SERVER == Number(TptDTlsMode::ServerAuthClient));

// Null and empty paths are refused here, before the path is logged or handed on.
uint32_t SIP_SetTlsRootCert(const char* pcPath) try {
  if (TextOrEmpty(pcPath).empty()) return kFailed;
  ADPT_LOG_DEBUG("SipCfgSetRootCert, TlsRootCertPath : %s", pcPath);
  return SipTptDSetTlsRootCertPath(pcPath);
}
// Supplies the handler that the function try block above must have. Exports that return nothing
// use HOST_CATCH_WITH() instead.
HOST_CATCH

uint32_t SIP_SetTlsServerCert(const char* pcPath) try { return SipTptDSetTlsServerCert(pcPath); }
HOST_CATCH

uint32_t SIP_SetTlsServerKeyCert(const char* pcPath) try { return SipTptDSetTlsServerKeyCert(pcPath); }
HOST_CATCH

uint32_t SIP_SetTlsServerKeyPsw(const char* pcPassword) try { return SipTptDSetTlsServerKeyPsw(pcPassword); }
HOST_CATCH

void SIP_SetTlsVersion(uint32_t ulClientVersions, uint32_t ulServerVersions) try {
  SipTptDSetTlsVersion(ulClientVersions, ulServerVersions);
}
HOST_CATCH_WITH()

uint32_t SIP_SetTlsAnonymous(uint32_t bAnonymous) { return Number(SipTptDSetTlsAnonymous(bAnonymous != 0)); }

// Sets the list for SIP first and for BFCP second. If the first step fails, the BFCP list is not
// touched; if the second fails, the SIP list has already been set.
uint32_t SIP_setSipCipherList(const uint32_t* pulCiphers, uint32_t ulCount) try {
  // A null pointer becomes an empty list, whatever the count says, so the count is not used to
  // read from null.
  SIP_TRY(TptDSetSipCipherList({pulCiphers, pulCiphers != nullptr ? ulCount : 0}));
  return SipChanSetBfcpCipherList(pulCiphers, ulCount);
}
HOST_CATCH

uint32_t SIP_addSipCipherList(const uint32_t* pulCiphers, uint32_t ulCount) try {
  // Null is an error here, whereas SIP_setSipCipherList takes it as an empty list.
  if (pulCiphers == nullptr) return kFailed;
  SIP_TRY(SipTptDAddSipCipherList({pulCiphers, ulCount}));
  return SipChanAddBfcpCipherList(pulCiphers, ulCount);
}
HOST_CATCH

uint32_t SIP_CfgTptDSetDSCPValue(uint32_t ulDscp) { return SipTptDSetDscpValue(ulDscp); }

// The flag goes on as the host gave it, while SIP_SetTlsAnonymous first turns any value but 0 into
// true.
void SIP_SetUseQub(uint32_t bUseTunnel) { SipTptDSetUseQub(bUseTunnel); }

uint32_t SIP_SetZANTTICKTIME(uint32_t ulMilliseconds) { return ZANT_SetZANTTICKTIME(ulMilliseconds); }

void SIP_Clear3263Cache() try {
  APP_ENTRY_OR();
  SipHllm3263CacheClear();
}
HOST_CATCH_WITH()

void SIP_DelUnEstablishedLink() try {
  APP_ENTRY_OR();
  SipHllmDelUnEstablishLink();
}
HOST_CATCH_WITH()

uint32_t SIP_SessionTimerLenient(uint32_t bLenient) { return SipLmSetSessionTimerLenient(bLenient); }

uint32_t SIP_SetStrictCheckCSEQ(uint32_t bStrict) { return SipLmSetStrictCheckCSEQ(bStrict); }
