/* Media settings that hold for all calls. SIP_Init resets them, so they are made after it. */
#pragma once

#include <ucsip/api.h>
#include <ucsip/config.h>
#include <ucsip/media_caps.h>

/* SIP_E_COMPARE_COMMON, the default, or SIP_E_COMPARE_LOCAL. Returns the mode. */
UCSIP_API uint32_t SIP_SetCompareMode(uint32_t ulMode);

/* The audio's bandwidth is taken off the main video's. Returns the value. */
UCSIP_API uint32_t SIP_SetVideoBwIncludeAudio(uint32_t bInclude);

/* ---- SRTP ---- */

/* SIP_E_ENCRYPT_NONE, the default, SIP_E_ENCRYPT_MANDATORY or SIP_E_ENCRYPT_OPTIONAL. Returns 0. */
UCSIP_API uint32_t SIP_SetSrtpEncryptType(uint32_t enPolicy);

/* Allows or forbids a SIP_E_ENCRYPT_SUIT_; the two AES suites are allowed by default. An unknown suite is only logged.
 * Both return 0. */
UCSIP_API uint32_t SIP_SetSrtpEncryptSuite(uint32_t enSuite, uint32_t bEnable);
UCSIP_API uint32_t SIP_ChanResetAllEncrptSuite(void);

/* Offered keys carry a master key identifier. Returns the value. */
UCSIP_API uint32_t SIP_SetSrtpMkiEnable(uint32_t bEnable);

/* Keys are offered and accepted only in calls over TLS. Returns the value. */
UCSIP_API uint32_t SIP_EnableSecureSrtp(uint32_t bEnable);

/* ---- Loss protection, announced in the non-standard capabilities ---- */

/* Off by default. Returns 0. */
UCSIP_API uint32_t SIP_SetAudioFec(uint32_t bEnable);

/* Switches anti-loss versions 1 and 2 of the main or the aux video; on by default. Returns 0. */
UCSIP_API uint32_t SIP_SetVideoFec(uint32_t bEnable, uint32_t bAux);

/* Switch each anti-loss version. Both return the first argument. */
UCSIP_API uint32_t SIP_SetVideoSecVersion(uint32_t bVersion0, uint32_t bVersion1, uint32_t bVersion2);
UCSIP_API uint32_t SIP_SetAuxSecVersion(uint32_t bVersion0, uint32_t bVersion1, uint32_t bVersion2);

/* Retransmission of the main video, in calls with H264-EC (on by default) or without (off). */
UCSIP_API void SIP_SetVideoArqEnable(uint32_t bEnable, uint32_t bWithH264Ec);

/* Returns the value. */
UCSIP_API uint32_t SIP_SetAuxArqEnable(uint32_t bEnable);

/* ---- BFCP. These return the BFCP module's result, or 0 when there is no module. ---- */

/* Both start the BFCP service if the media configuration enables it and it is not running. */
UCSIP_API uint32_t SIP_SetBfcpCfg(const SipBfcpCfg* pstBfcpCfg);
UCSIP_API uint32_t SIP_SetBfcpLocalAddr(const SipLocalAddrCfg* pstLocalAddrCfg);

UCSIP_API uint32_t SIP_SetBfcpTlsParams(const SipBfcpTlsParams* pstTlsParams);
UCSIP_API uint32_t SIP_SetBFCPLogCfg(const SipBfcpLogCfg* pstLogCfg);

/* Returns 0. */
UCSIP_API uint32_t SIP_CfgBfcpSetDSCPValue(uint32_t ulDscp);
