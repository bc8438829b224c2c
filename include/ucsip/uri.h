/* Addresses, and work on URI texts. Only the functions that take a line need a running library. */
#pragma once

#include <ucsip/config.h>

/* The family of a SipcAddr. */
typedef enum SipAddrType { SIP_E_ADDR_IPV4 = 0, SIP_E_ADDR_IPV6 = 1 } SipAddrType;

/* An IP address and port. */
typedef struct SipcAddr {
  uint32_t enType;     /* SipAddrType. */
  uint8_t aucAddr[16]; /* IPv4 uses the first four. */
  uint16_t usPort;     /* 0 for none. */
} SipcAddr;

/* What the host of a SipHostPortCtx is: an address, or a name. */
typedef enum SipHostCtxType { SIP_E_HOST_IPV4 = 1, SIP_E_HOST_IPV6 = 2, SIP_E_HOST_DOMAIN = 3 } SipHostCtxType;

/* The host and port of a URI or a server entry, as SIP_ParseHostPort reads them. */
typedef struct SipHostPortCtx {
  uint32_t enType; /* SipHostCtxType. */
  union {
    uint8_t aucAddr[16];             /* SIP_E_HOST_IPV4 (the first four) or SIP_E_HOST_IPV6. */
    char aszDomain[SIP_D_NAME_SIZE]; /* SIP_E_HOST_DOMAIN: the name, terminated. */
  } unHost;
  uint16_t usPort; /* Written only when the text has a port. */
} SipHostPortCtx;

/* A URI as SIP_ParseURI reads it. */
typedef struct SipUriCtx {
  char aszAccount[SIP_D_NAME_SIZE]; /* The user part, when the text has an "@". */
  SipHostPortCtx stHostPort;        /* What follows the "@", or the whole text. */
} SipUriCtx;

/* The schemes that the library dials. Other schemes have other numbers. */
typedef enum SipTargetScheme { SIP_E_SCHEME_SIP = 1, SIP_E_SCHEME_SIPS = 2, SIP_E_SCHEME_TEL = 3 } SipTargetScheme;

/* Reads "[user@]host[:port][;...]". The port is written only when the text has one, so preset it. A host name may be
 * one label, such as "localhost". Returns 1 for a text that names no host, such as "1002", and SIP_E_ERR_PARAM for a
 * bad IPv6 literal or port. */
UCSIP_API uint32_t SIP_ParseHostPort(const char* pcText, SipHostPortCtx* pstHostPort);

/* Reads what it can of a URI's user and host; the user only when the text has an "@". Returns 1 for NULL, else 0. */
UCSIP_API uint32_t SIP_ParseURI(const char* pcUri, SipUriCtx* pstUri);

/* Gives the SipTransportKind of a URI's transport parameter. Returns 1 when it has none. Needs a running library. */
UCSIP_API uint32_t SIP_ParseUriTransport(const char* pcUri, uint32_t* pulTransport);

/* Gives the user of a sip or sips URI, or the number of a tel URI. Leaves the buffer alone, and still returns 0, for a
 * URI without one. Returns 1 when the URI does not parse. Needs a running library. */
UCSIP_API uint32_t SIP_GetUserFromURI(char* pcUser, const char* pcUri, uint32_t ulSize);

/* Gives the text between a leading "sip:", "sips:" or "tel:" and the first "@" or ";". Returns 1 when that is empty or
 * too long. */
UCSIP_API uint32_t SIP_GetAccountFormUri(const char* pcUri, char* pcAccount, uint32_t ulSize);

/* Turns a dialled number into the URI that the line would call, and gives its SipTargetScheme. Returns 1 on failure. */
UCSIP_API uint32_t SIP_GetURIFromUse(uint32_t ulLineId, const char* pcNumber, char aszUri[SIP_D_URI_SIZE],
                                     uint32_t* pulScheme);

/* Gives a URI's number with the secret part of a feature code ("*12*3456") replaced by stars. */
UCSIP_API uint32_t SIP_SafeNumberConversion(const char* pcUri, char* pcNumber, uint32_t ulSize);

/* Gives a URI's number as pfnGetLogPrivacyMode wants it logged; writes nothing when numbers are left as they are. */
UCSIP_API uint32_t SIP_LogCallOutNumberPrint(const char* pcUri, char* pcNumber, uint32_t ulSize);

/* Gives the addresses of the line's first server: its literal, or what its name resolved to. `*pulCount` is the
 * array's capacity on entry. Returns 1 when there are none. */
UCSIP_API uint32_t SIP_GetIpAddrsByLineId(uint32_t ulLineId, SipcAddr* pastAddrs, uint32_t* pulCount);
