/* The interface of the BFCP module, kiv_call_bfcp.so, for those who write one. A host does not need this header.
 *
 * The library negotiates BFCP in SDP but does not speak it on the wire. It looks for the module in its own directory
 * at start-up and uses it only if every function below is there. Each returns 0 for success. */
#pragma once

#include <stdint.h>

#include <ucsip/bfcp.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { KIV_BFCP_ADDR_IPV4 = 1, KIV_BFCP_ADDR_IPV6 = 2 }; /* Kinds of KivBfcpAddr. */

/* An address. */
typedef struct KivBfcpAddr {
  uint32_t enKind;     /* KIV_BFCP_ADDR_; 0 for none. */
  uint8_t aucAddr[16]; /* Network order; IPv4 takes the first four bytes. */
} KivBfcpAddr;

/* Where the service listens. */
typedef struct KivBfcpService {
  KivBfcpAddr stIpv4; /* The local IPv4 address; kind 0 for none. */
  KivBfcpAddr stIpv6; /* The local IPv6 address; kind 0 for none. */
  uint32_t ulTcpPort; /* Listening port of BFCP over TCP. */
  uint32_t ulTlsPort; /* Listening port of BFCP over TLS. */
} KivBfcpService;

/* One call's session. On opening, the address holds only its kind; on an update, address and port are the peer's. */
typedef struct KivBfcpSession {
  uint32_t ulChanId;          /* The library's channel id; events name it. */
  KivBfcpAddr stAddr;         /* The peer's on an update; on opening, only the kind. */
  uint32_t ulPort;            /* Host order. */
  uint32_t enType;            /* SIP_E_BFCP_TYPE_ */
  uint32_t enRole;            /* SIP_E_BFCP_ROLE_CLIENT or SIP_E_BFCP_ROLE_SERVER */
  uint32_t ulConfId;          /* a=confid */
  uint32_t ulFloorId;         /* a=floorid */
  uint32_t ulUserId;          /* a=userid */
  uint32_t enSetup;           /* SIP_E_SETUP_ACTIVE, PASSIVE or ACTPASS. */
  uint32_t enConnection;      /* SIP_E_CONNECTION_ */
  uint32_t ulStreamId;        /* The label of the stream that the floor governs. */
  uint32_t enFingerprintHash; /* SIP_E_FINGERPRINT_, of the peer. */
  char aszFingerprint[128];   /* The peer's a=fingerprint text, terminated. */
} KivBfcpSession;

/* The TLS settings, from SipBfcpTlsParams. */
typedef struct KivBfcpTls {
  uint32_t aulReserved[2];           /* Zero. */
  uint32_t aulOptions[2];            /* SipBfcpTlsParams.aulOptions. */
  char aszRootCertFile[256];         /* SipBfcpTlsParams.aszRootCertFile. */
  SipBfcpTlsIdentity astIdentity[2]; /* SipBfcpTlsParams.astIdentity. */
} KivBfcpTls;

/* A buffer that the module fills. */
typedef struct KivBfcpTextBuffer {
  char* pcText;    /* The library's buffer; the module writes terminated text. */
  uint32_t ulSize; /* Its size in bytes, the terminator included. */
} KivBfcpTextBuffer;

/* Where the module writes the fingerprints of its certificates. */
typedef struct KivBfcpFingerprints {
  KivBfcpTextBuffer stPassive; /* Sent in our a=fingerprint when we are passive. */
  KivBfcpTextBuffer stActive;  /* Sent when we are active or actpass. */
} KivBfcpFingerprints;

enum {
  KIV_BFCP_EVENT_REQUEST_RESULT = 3, /* The parameter is the result, 0 when the floor was granted. */
  KIV_BFCP_EVENT_RELEASED = 4,       /* The parameter is the reason. */
  KIV_BFCP_EVENT_CONF_CTRL = 5,      /* The data is a conference-control message, the parameter its length. */
  KIV_BFCP_EVENT_FLOOR_STATUS = 6,   /* A floor status; the library ignores the parameter. */
  KIV_BFCP_EVENT_REMOTE_REQUEST = 7  /* The peer asks for the floor; answer with KIV_BFCP_Response. */
};

/* May be called on any thread. The data stays the module's. */
typedef uint32_t (*KivBfcpEventFn)(uint32_t ulChanId, uint32_t ulEvent, uint32_t ulParam, const void* pData);

/* The host's log settings, as given to SIP_SetBFCPLogCfg. */
uint32_t KIV_BFCP_SetLog(const SipBfcpLogCfg* pstCfg);
/* Where the module reports events; set right after KIV_BFCP_Init. A failure stops the service again. */
uint32_t KIV_BFCP_SetCallback(KivBfcpEventFn pfnEvent);
/* The DSCP of BFCP packets. Its result is ignored. */
uint32_t KIV_BFCP_SetDscp(uint32_t ulDscp);
/* Starts the service on the local addresses and ports; KIV_BFCP_Uninit stops it. */
uint32_t KIV_BFCP_Init(const KivBfcpService* pstService);
uint32_t KIV_BFCP_Uninit(void);
/* Opens a call's session and writes the local port and address that it uses. */
uint32_t KIV_BFCP_Open(const KivBfcpSession* pstSession, uint16_t* pusLocalPort, KivBfcpAddr* pstLocalAddr);
/* Gives an open session the peer's parameters. It may change the local port; a word other than 0 written to
 * `pulUpdateInfo` reaches the host (pfnBfcpUpdated) when the channels open. */
uint32_t KIV_BFCP_Update(const KivBfcpSession* pstSession, uint16_t* pusLocalPort, uint32_t* pulUpdateInfo);
uint32_t KIV_BFCP_Close(uint32_t ulChanId);                       /* Its result is only logged. */
uint32_t KIV_BFCP_Start(uint32_t ulChanId);                       /* Requests the floor. */
uint32_t KIV_BFCP_Stop(uint32_t ulChanId);                        /* Releases the floor. */
uint32_t KIV_BFCP_Response(uint32_t ulChanId, uint32_t bGranted); /* Answers KIV_BFCP_EVENT_REMOTE_REQUEST. */
uint32_t KIV_BFCP_GetState(uint32_t ulChanId);                    /* Required, but never called. */
/* Sends `ulLength` bytes of a conference-control message, which stays the library's. */
uint32_t KIV_BFCP_SendConfCtrlMsg(uint32_t ulChanId, const char* pcMessage, uint32_t ulLength);
uint32_t KIV_BFCP_SetLocalAddr(const KivBfcpService* pstService); /* The local addresses to serve on. */
/* Takes the TLS files and writes the fingerprints of our certificates. BFCP over TLS is used only when both come
 * back non-empty. */
uint32_t KIV_BFCP_SetTlsParams(const KivBfcpTls* pstTls, KivBfcpFingerprints* pstFingerprints);
uint32_t KIV_BFCP_SetFireWallMode(uint32_t ulMode); /* SIP_E_FIREWALL_ */
/* Replace, or add to, the TLS cipher list; the words are the host's, passed through. */
uint32_t KIV_BFCP_setBfcpCipherList(const uint32_t* pulCiphers, uint32_t ulCount);
uint32_t KIV_BFCP_addBfcpCipherList(const uint32_t* pulCiphers, uint32_t ulCount);

#ifdef __cplusplus
}
#endif
