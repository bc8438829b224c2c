/* TLS, the signalling sockets and the resolver.
 *
 * SIP_Init resets the TLS settings and the DSCP value, so set them afterwards. A TLS setting reaches the connections
 * that are made after it. Functions return a SipResult unless their comment says otherwise. */
#pragma once

#include <ucsip/api.h>

/* The roots that a server's certificate must lead to: a PEM file, or a folder of which the first five files ending in
 * "pem" count. Until there is one, no TLS connection to a line's server succeeds. The certificate must also name the
 * server as the line gives it: a host name among its DNS names, an address among its IP addresses. Returns 1 for NULL
 * or an empty text. */
UCSIP_API uint32_t SIP_SetTlsRootCert(const char* pcPath);

/* The certificate chain, its key and the key's password with which the library accepts TLS connections, and which it
 * shows to a server that asks for a certificate. The files are PEM. NULL clears a setting. */
UCSIP_API uint32_t SIP_SetTlsServerCert(const char* pcPath);
UCSIP_API uint32_t SIP_SetTlsServerKeyCert(const char* pcPath);
UCSIP_API uint32_t SIP_SetTlsServerKeyPsw(const char* pcPassword);

/* Bits of a set of TLS versions. */
#define SIP_D_TLS_1_0 0x1u
#define SIP_D_TLS_1_1 0x2u
#define SIP_D_TLS_1_2 0x4u

/* The SIP_D_TLS_ versions allowed on connections that the library opens, and on those it accepts; at first 1.2
 * alone. TLS 1.3, which no bit names, comes with 1.2 where OpenSSL has it. A host that must reach an older server adds
 * 1.1. A change closes the TLS connections of that side. */
UCSIP_API void SIP_SetTlsVersion(uint32_t ulClientVersions, uint32_t ulServerVersions);

/* How a server's certificate is checked. */
typedef enum SipTlsVerifyMode {
  SIP_E_TLS_ANONYMOUS = 0,    /* Not at all. */
  SIP_E_TLS_VERIFY_SERVER = 4 /* Against the roots of SIP_SetTlsRootCert. */
} SipTlsVerifyMode;

/* With `bAnonymous`, a server's certificate is not checked at all. Returns the new SipTlsVerifyMode. */
UCSIP_API uint32_t SIP_SetTlsAnonymous(uint32_t bAnonymous);

/* A cipher id is this plus the suite's IANA number. */
#define SIP_D_CIPHER_ID_BASE 0x03000000u

/* Replace, or add to, the cipher suites of SIP and BFCP, the preferred one first. The default for SIP offers ECDHE
 * with AES-GCM first (ECDSA and RSA, AES-128 then AES-256), then AES256-SHA, AES128-SHA256 and AES256-SHA256 with
 * RSA key transport; SIP_DeInit restores it. Replacing with none returns 1. */
UCSIP_API uint32_t SIP_setSipCipherList(const uint32_t* pulCiphers, uint32_t ulCount);
UCSIP_API uint32_t SIP_addSipCipherList(const uint32_t* pulCiphers, uint32_t ulCount);

/* The DSCP value, 0 to 63, of all signalling that is sent from now on. */
UCSIP_API uint32_t SIP_CfgTptDSetDSCPValue(uint32_t ulDscp);

/* While this is 1, SIP_Init and SIP_SetLocalAddr neither open nor close a listening socket. */
UCSIP_API void SIP_SetUseQub(uint32_t bUseTunnel);

/* The library reads a socket as soon as it is ready. While a connection is being made, a TLS handshake runs or a send
 * waits for room, it also looks at its sockets at this step, from 1 to 9 ms; any other value gives the usual 10.
 * Each look takes up to 200 of the datagrams that wait in a UDP socket; while the library sleeps until a socket is
 * ready, a look takes one and the next comes at once. */
UCSIP_API uint32_t SIP_SetZANTTICKTIME(uint32_t ulMilliseconds);

/* Forgets every resolved name. */
UCSIP_API void SIP_Clear3263Cache(void);

/* Closes the TCP and TLS connections whose connect has not completed. */
UCSIP_API void SIP_DelUnEstablishedLink(void);

/* With 1, invalid session-timer values of a peer are overlooked. */
UCSIP_API uint32_t SIP_SessionTimerLenient(uint32_t bLenient);

/* With 1, the default, a request inside a dialog is rejected unless its CSeq is higher than the one before. */
UCSIP_API uint32_t SIP_SetStrictCheckCSEQ(uint32_t bStrict);
