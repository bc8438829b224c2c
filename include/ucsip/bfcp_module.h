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

enum { KIV_BFCP_ADDR_IPV4 = 1, KIV_BFCP_ADDR_IPV6 = 2 };

typedef struct KivBfcpAddr {
  uint32_t enKind; /* 0 for none. */
  uint8_t aucAddr[16];
} KivBfcpAddr;

/* Where the service listens. */
typedef struct KivBfcpService {
  KivBfcpAddr stIpv4;
  KivBfcpAddr stIpv6;
  uint32_t ulTcpPort;
  uint32_t ulTlsPort;
} KivBfcpService;

/* One call's session. On opening, the address holds only its kind; on an update, address and port are the peer's. */
typedef struct KivBfcpSession {
  uint32_t ulChanId;
  KivBfcpAddr stAddr;
  uint32_t ulPort;
  uint32_t enType; /* SIP_E_BFCP_TYPE_ */
  uint32_t enRole; /* SIP_E_BFCP_ROLE_CLIENT or SIP_E_BFCP_ROLE_SERVER */
  uint32_t ulConfId;
  uint32_t ulFloorId;
  uint32_t ulUserId;
  uint32_t enSetup;
  uint32_t enConnection;
  uint32_t ulStreamId;
  uint32_t enFingerprintHash;
  char aszFingerprint[128];
} KivBfcpSession;

typedef struct KivBfcpTls {
  uint32_t aulReserved[2];
  uint32_t aulOptions[2];
  char aszRootCertFile[256];
  SipBfcpTlsIdentity astIdentity[2];
} KivBfcpTls;

typedef struct KivBfcpTextBuffer {
  char* pcText;
  uint32_t ulSize;
} KivBfcpTextBuffer;

/* Where the module writes the fingerprints of its certificates. */
typedef struct KivBfcpFingerprints {
  KivBfcpTextBuffer stPassive;
  KivBfcpTextBuffer stActive;
} KivBfcpFingerprints;

enum {
  KIV_BFCP_EVENT_REQUEST_RESULT = 3, /* The parameter is the result, 0 when the floor was granted. */
  KIV_BFCP_EVENT_RELEASED = 4,       /* The parameter is the reason. */
  KIV_BFCP_EVENT_CONF_CTRL = 5,      /* The data is a conference-control message, the parameter its length. */
  KIV_BFCP_EVENT_FLOOR_STATUS = 6,
  KIV_BFCP_EVENT_REMOTE_REQUEST = 7
};

/* May be called on any thread. The data stays the module's. */
typedef uint32_t (*KivBfcpEventFn)(uint32_t ulChanId, uint32_t ulEvent, uint32_t ulParam, const void* pData);

uint32_t KIV_BFCP_SetLog(const SipBfcpLogCfg* pstCfg);
uint32_t KIV_BFCP_SetCallback(KivBfcpEventFn pfnEvent);
uint32_t KIV_BFCP_SetDscp(uint32_t ulDscp);
uint32_t KIV_BFCP_Init(const KivBfcpService* pstService);
uint32_t KIV_BFCP_Uninit(void);
uint32_t KIV_BFCP_Open(const KivBfcpSession* pstSession, uint16_t* pusLocalPort, KivBfcpAddr* pstLocalAddr);
uint32_t KIV_BFCP_Update(const KivBfcpSession* pstSession, uint16_t* pusLocalPort, uint32_t* pulUpdateInfo);
uint32_t KIV_BFCP_Close(uint32_t ulChanId);
uint32_t KIV_BFCP_Start(uint32_t ulChanId); /* Requests the floor. */
uint32_t KIV_BFCP_Stop(uint32_t ulChanId);  /* Releases the floor. */
uint32_t KIV_BFCP_Response(uint32_t ulChanId, uint32_t bGranted);
uint32_t KIV_BFCP_GetState(uint32_t ulChanId);
uint32_t KIV_BFCP_SendConfCtrlMsg(uint32_t ulChanId, const char* pcMessage, uint32_t ulLength);
uint32_t KIV_BFCP_SetLocalAddr(const KivBfcpService* pstService);
uint32_t KIV_BFCP_SetTlsParams(const KivBfcpTls* pstTls, KivBfcpFingerprints* pstFingerprints);
uint32_t KIV_BFCP_SetFireWallMode(uint32_t ulMode);
uint32_t KIV_BFCP_setBfcpCipherList(const uint32_t* pulCiphers, uint32_t ulCount);
uint32_t KIV_BFCP_addBfcpCipherList(const uint32_t* pulCiphers, uint32_t ulCount);

#ifdef __cplusplus
}
#endif
