/*
 * Hands the host's media settings on to the channel and BFCP code and keeps no state of its own.
 * What comes back differs by group. Several on/off and mode setters return their own argument, so
 * a 1 from SIP_SetSrtpMkiEnable(1) is an echo and not an error code. Others return SIP_E_OK
 * whatever the channel code did. The BFCP setters alone return the callee's result, so only there
 * can the host learn of a failure.
 */
#include <ucsip/media_settings.h>

#include "app/core/life_cycle.h"
#include "media/bfcp/service.h"
#include "media/channel/settings.h"

uint32_t SIP_SetCompareMode(uint32_t ulMode) {
  SipChanSetCompareMode(ulMode);
  return ulMode;
}

uint32_t SIP_SetVideoBwIncludeAudio(uint32_t bInclude) {
  SipChanSetVideoBwIncludeAudio(bInclude);
  return bInclude;
}

uint32_t SIP_SetSrtpEncryptType(uint32_t enPolicy) {
  SipChanSetSrtpEncryptType(enPolicy);
  return SIP_E_OK;
}

uint32_t SIP_SetSrtpEncryptSuite(uint32_t enSuite, uint32_t bEnable) {
  SipChanSetEncrptSuite(enSuite, bEnable);
  return SIP_E_OK;
}

uint32_t SIP_ChanResetAllEncrptSuite() {
  SipChanResetAllEncrptSuite();
  return SIP_E_OK;
}

uint32_t SIP_SetSrtpMkiEnable(uint32_t bEnable) {
  SipChanSetSrtpMkiEnable(bEnable);
  return bEnable;
}

uint32_t SIP_EnableSecureSrtp(uint32_t bEnable) {
  SipChanEnableSecureSrtp(bEnable);
  return bEnable;
}

uint32_t SIP_SetAudioFec(uint32_t bEnable) {
  SipChanSetAudioFec(bEnable);
  return SIP_E_OK;
}

// bAux picks the stream: SIP_SetVideoFec(1, 0) switches FEC on for the main video,
// SIP_SetVideoFec(1, 1) for the auxiliary one. The other stream's setter is not called.
uint32_t SIP_SetVideoFec(uint32_t bEnable, uint32_t bAux) {
  (bAux ? SipChanSetAuxFec : SipChanSetVideoFec)(bEnable);
  return SIP_E_OK;
}

// Only the first flag is echoed: (0, 1, 1) returns 0 although two versions were asked for.
uint32_t SIP_SetVideoSecVersion(uint32_t bVersion0, uint32_t bVersion1, uint32_t bVersion2) {
  SipChanSetVideoSecVersion(bVersion0, bVersion1, bVersion2);
  return bVersion0;
}

uint32_t SIP_SetAuxSecVersion(uint32_t bVersion0, uint32_t bVersion1, uint32_t bVersion2) {
  SipChanSetAuxSecVersion(bVersion0, bVersion1, bVersion2);
  return bVersion0;
}

void SIP_SetVideoArqEnable(uint32_t bEnable, uint32_t bWithH264Ec) { SipChanSetVideoArqEnable(bEnable, bWithH264Ec); }

uint32_t SIP_SetAuxArqEnable(uint32_t bEnable) {
  SipChanSetAuxArqEnable(bEnable);
  return bEnable;
}

uint32_t SIP_SetBfcpCfg(const SipBfcpCfg* pstBfcpCfg) {
  APP_ENTRY;
  return SipChanSetBfcpCfg(pstBfcpCfg);
}

uint32_t SIP_SetBfcpLocalAddr(const SipLocalAddrCfg* pstLocalAddrCfg) {
  APP_ENTRY;
  return SipChanSetBFCPServiceAddr(pstLocalAddrCfg);
}

uint32_t SIP_SetBfcpTlsParams(const SipBfcpTlsParams* pstTlsParams) { return SipChanSetBfcpTlsParams(pstTlsParams); }
uint32_t SIP_SetBFCPLogCfg(const SipBfcpLogCfg* pstLogCfg) { return SipChanSetBFCPLogCfg(pstLogCfg); }
uint32_t SIP_CfgBfcpSetDSCPValue(uint32_t ulDscp) { return SipChanBfcpSetDSCPValue(ulDscp); }
