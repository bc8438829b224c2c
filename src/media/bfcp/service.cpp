/*
 * Turns BFCP settings into calls on the module's function table, and tracks in Context() whether
 * the service runs. The port and log settings are stored before the module hears of them, so that
 * a start made later can still pass them on. bBfcpStarted, which a complete start sets and a
 * successful stop clears, decides whether a new port or address only updates the state or starts
 * the service.
 */
#include "media/bfcp/service.h"

#include <cstring>

#include "media/app_services.h"
#include "media/bfcp/floor.h"
#include "media/bfcp/module.h"
#include "media/channel/context.h"
#include "media/log_failure.h"
#include "platform/os/bounded.h"
#include "platform/util/text.h"

using media::CallBfcp;
using media::Context;

namespace {

bool IsEnabled(const SipMediaCfg& cfg) {
  if (!cfg.bBfcpEnable) APP_LOG_WARNING("bfcp enable not set! check the cfg id: CALL_D_CFG_MEDIA_ENABLE_BFCP");
  return cfg.bBfcpEnable;
}

// The TLS port is a parameter because the callers take it from different places: a start from
// Context(), an address change from the host's media configuration. A family that is not enabled
// keeps its zero-initialised record.
KivBfcpService ServiceRecord(const SipLocalAddrCfg& addresses, uint32_t tlsPort) {
  KivBfcpService service{.ulTcpPort = Context().stBfcpCfg.ulBfcpTcpPort, .ulTlsPort = tlsPort};
  if (addresses.bIpv4Enabled) {
    service.stIpv4.enKind = KIV_BFCP_ADDR_IPV4;
    std::memcpy(service.stIpv4.aucAddr, &addresses.ulIpv4Addr, sizeof addresses.ulIpv4Addr);
  }
  if (addresses.bIpv6Enabled) {
    service.stIpv6.enKind = KIV_BFCP_ADDR_IPV6;
    std::memcpy(service.stIpv6.aucAddr, addresses.aucIpv6Addr, sizeof addresses.aucIpv6Addr);
  }
  APP_LOG_DEBUG("tcp port:%u, tls port:%u", service.ulTcpPort, service.ulTlsPort);
  return service;
}

uint32_t PassLogCfg(const SipBfcpLogCfg& cfg) {
  return LOG_IF_FAILED("KIV_BFCP_SetLog err[0x%x]", CallBfcp(kOk, &KivBfcpFns::pfnSetLog, &cfg));
}

uint32_t PassAddresses(const KivBfcpService& service) {
  return LOG_IF_FAILED("KIV_BFCP_SetLocalAddr err[0x%x]", CallBfcp(kOk, &KivBfcpFns::pfnSetLocalAddr, &service));
}

uint32_t Start() { return LOG_IF_FAILED("start bfcpservice err[%u]", SipChanStartBFCPService()); }

// A setting is no less stored for there being no module to start.
uint32_t StartAfterSetting() {
  const uint32_t result = Start();
  return media::BfcpModule() ? result : kOk;
}

// The default argument is evaluated where the call stands, so the log names the setter that got
// the null and not this helper.
uint32_t RefuseNull(const char* caller = __builtin_FUNCTION()) {
  HOST_LOG_AS(kAppLogModule, SIP_E_LOG_ERROR, caller, "param is null!");
  return SIP_E_ERR_PARAM;
}

// The result holds the private keys' passwords in plain text, so whoever asks for it has to wipe
// it after use.
KivBfcpTls TlsRecord(const SipBfcpTlsParams& params) {
  KivBfcpTls tls{.aulOptions = {params.aulOptions[0], params.aulOptions[1]}};
  CopyText(tls.aszRootCertFile, TextOf(params.aszRootCertFile));
  for (size_t i = 0; i < std::size(tls.astIdentity); ++i) {
    CopyText(tls.astIdentity[i].aszCertFile, TextOf(params.astIdentity[i].aszCertFile));
    CopyText(tls.astIdentity[i].aszKeyFile, TextOf(params.astIdentity[i].aszKeyFile));
    CopyText(tls.astIdentity[i].aszKeyPassword, TextOf(params.astIdentity[i].aszKeyPassword));
  }
  return tls;
}

}  // namespace

uint32_t SipChanStartBFCPService() {
  if (!IsEnabled(media::HostMediaCfg())) return kOk;
  const KivBfcpFns* module = media::BfcpModule();
  if (!module) return SIP_E_ERR_BFCP;

  const KivBfcpService service = ServiceRecord(media::AppLocalAddresses(), Context().ulBfcpTlsPort);
  APP_LOG_INFO("start bfcp service now! port:[%u]", service.ulTcpPort);
  SipBfcpLogCfg log = Context().stBfcpLogCfg;
  // Only the low eight bits of the level reach the module, 0x103 becoming 3. The narrowing is done
  // on a copy, and the stored setting keeps its full value.
  log.ulLevel = static_cast<uint8_t>(log.ulLevel);
  PassLogCfg(log);

  SIP_TRY(LOG_IF_FAILED("KIV_BFCP_Init err[0x%x]", module->pfnInit(&service)));
  PassAddresses(service);
  // Without the callback no event would reach us, so this failure undoes the init. Failures to
  // pass the log settings or the addresses are logged and the start goes on.
  if (const uint32_t result = module->pfnSetCallback(SipChanOnBFCPCallBack); result != kOk) {
    APP_LOG_ERROR("KIV_BFCP_SetCallback err[0x%x]", result);
    module->pfnUninit();
    return result;
  }
  Context().bBfcpStarted = true;
  return kOk;
}

uint32_t SipChanStopBFCPService() {
  APP_LOG_DEBUG("stop bfcp service now!!");
  // A failed uninit returns here, before the flag is cleared, so the service still counts as
  // running.
  SIP_TRY(LOG_IF_FAILED("KIV_BFCP_Uninit Error=0x%x", CallBfcp(kOk, &KivBfcpFns::pfnUninit)));
  Context().bBfcpStarted = false;
  return kOk;
}

uint32_t SipChanReStartBFCPService() {
  if (Context().bBfcpStarted) SipChanStopBFCPService();
  return Start();
}

uint32_t SipChanSetBfcpCfg(const SipBfcpCfg* cfg) {
  if (!cfg) return RefuseNull();
  Context().stBfcpCfg = *cfg;
  // A running service is not touched: the new port waits in Context() for the next start or
  // address change, both of which build their record from there.
  return Context().bBfcpStarted ? kOk : StartAfterSetting();
}

uint32_t SipChanSetBFCPServiceAddr(const SipLocalAddrCfg* addresses) {
  if (!addresses) return RefuseNull();
  const SipMediaCfg cfg = media::HostMediaCfg();
  if (!IsEnabled(cfg)) return kOk;
  // A running service is given the caller's addresses, while a start reads
  // media::AppLocalAddresses() instead.
  return Context().bBfcpStarted ? PassAddresses(ServiceRecord(*addresses, cfg.ulBfcpTlsPort)) : StartAfterSetting();
}

uint32_t SipChanSetBFCPLogCfg(const SipBfcpLogCfg* cfg) {
  if (!cfg) return RefuseNull();
  SipBfcpLogCfg& stored = Context().stBfcpLogCfg = *cfg;
  CopyText(stored.aszPath, TextOf(cfg->aszPath));
  return PassLogCfg(stored);
}

uint32_t SipChanSetBfcpFireWallMode(uint32_t mode) {
  // A mode beyond the last known one falls back to normal instead of being refused.
  if (mode > SIP_E_FIREWALL_QUB) mode = SIP_E_FIREWALL_NORMAL;
  return LOG_IF_FAILED("KIV_BFCP_SetFireWallMode err[0x%x]", CallBfcp(kOk, &KivBfcpFns::pfnSetFireWallMode, mode));
}

uint32_t SipChanSetBfcpTlsParams(const SipBfcpTlsParams* params) {
  if (!params) return RefuseNull();
  SipChanContext& context = Context();
  // The flag and both strings are cleared before the module is asked, so that a failure cannot
  // leave the fingerprints of an earlier certificate in use.
  context.bBfcpTlsUsable = false;
  context.szBfcpTlsStr1[0] = context.szBfcpTlsStr2[0] = '\0';

  KivBfcpTls tls = TlsRecord(*params);
  KivBfcpFingerprints fingerprints = {{context.szBfcpTlsStr2, sizeof context.szBfcpTlsStr2},
                                      {context.szBfcpTlsStr1, sizeof context.szBfcpTlsStr1}};
  const uint32_t result = CallBfcp(kOk, &KivBfcpFns::pfnSetTlsParams, &tls, &fingerprints);
  // The wipe comes before the result is looked at, since SIP_TRY may return and the passwords must
  // not stay on the stack then either.
  OsWipe(&tls, sizeof tls);
  SIP_TRY(LOG_IF_FAILED("KIV_BFCP_SetTlsParams Error=0x%x", result));
  // Success alone is not enough. Without a module the call also gives kOk, but the strings stay
  // empty and TLS stays unusable.
  context.bBfcpTlsUsable = context.szBfcpTlsStr1[0] != '\0' && context.szBfcpTlsStr2[0] != '\0';
  return kOk;
}

uint32_t SipChanBfcpSetDSCPValue(uint32_t dscp) {
  APP_LOG_DEBUG("SipChanBfcpSetDSCPValue :%u", dscp);
  // The module's result is dropped, so the caller gets success whatever happens here.
  CallBfcp(kOk, &KivBfcpFns::pfnSetDscp, dscp);
  return kOk;
}

uint32_t SipChanSetBfcpCipherList(const uint32_t* ciphers, uint32_t count) {
  return LOG_IF_FAILED("KIV_BFCP_setBfcpCipherList Error=0x%x",
                       CallBfcp(kOk, &KivBfcpFns::pfnSetCipherList, ciphers, count));
}

uint32_t SipChanAddBfcpCipherList(const uint32_t* ciphers, uint32_t count) {
  return LOG_IF_FAILED("KIV_BFCP_addBfcpCipherList Error=0x%x",
                       CallBfcp(kOk, &KivBfcpFns::pfnAddCipherList, ciphers, count));
}
