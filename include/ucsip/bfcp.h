/* Settings and negotiated parameters of BFCP floor control (RFC 4582, RFC 4583), which governs the aux video. */
#pragma once

#include <stdint.h>

#include <ucsip/media_addr.h>

/* Transports, as on the m= line. */
enum { SIP_E_BFCP_TCP = 33, SIP_E_BFCP_TCP_TLS = 34, SIP_E_BFCP_UDP = 35, SIP_E_BFCP_UDP_TLS = 36 };

/* Transports, as the host's capabilities and the BFCP module name them. */
enum { SIP_E_BFCP_TYPE_UDP = 1, SIP_E_BFCP_TYPE_TCP = 2, SIP_E_BFCP_TYPE_TLS = 4 };

/* a=floorctrl: c-only, s-only, c-s. */
enum { SIP_E_BFCP_ROLE_CLIENT = 1, SIP_E_BFCP_ROLE_SERVER = 2, SIP_E_BFCP_ROLE_BOTH = 3 };

/* a=setup and a=connection, RFC 4145. */
enum { SIP_E_SETUP_ACTIVE = 1, SIP_E_SETUP_PASSIVE = 2, SIP_E_SETUP_ACTPASS = 3, SIP_E_SETUP_HOLDCONN = 4 };
enum { SIP_E_CONNECTION_NEW = 1, SIP_E_CONNECTION_EXISTING = 2 };

/* The hash of a=fingerprint. */
enum {
  SIP_E_FINGERPRINT_SHA1 = 1,
  SIP_E_FINGERPRINT_SHA224 = 2,
  SIP_E_FINGERPRINT_SHA256 = 3,
  SIP_E_FINGERPRINT_SHA384 = 4,
  SIP_E_FINGERPRINT_SHA512 = 5,
  SIP_E_FINGERPRINT_MD5 = 6,
  SIP_E_FINGERPRINT_MD2 = 7
};

/* Results of a floor request; any other value is the BFCP module's. */
enum { SIP_E_FLOOR_GRANTED = 0, SIP_E_FLOOR_NOT_REQUESTED = 5 };

#define SIP_D_MAX_FINGERPRINT 1024

/* One side's BFCP m= line. */
typedef struct SipBfcpParam {
  uint32_t ulConfId;
  uint32_t ulUserId;
  uint32_t ulFloorId;
  uint32_t ulFloorCtrl;  /* SIP_E_BFCP_ROLE_ */
  uint32_t ulSetup;      /* SIP_E_SETUP_ */
  uint32_t ulConnection; /* SIP_E_CONNECTION_ */
  uint32_t ulTransType;  /* SIP_E_BFCP_TCP and its like. */
  uint32_t ulReserved;
  uint32_t ulStreamId;  /* The label of the stream that the floor governs. */
  uint32_t bHasOwnAddr; /* 1: the m= line has its own c= line. */
  SipcIpAddr stAddr;
  uint16_t usPort;
  uint16_t enFingerprintHash;
  char aszFingerprint[SIP_D_MAX_FINGERPRINT];
  uint32_t ulPadding;
} SipBfcpParam;

typedef struct SipBfcpCfg {
  uint32_t ulReserved1;
  uint32_t ulFloorCtrl; /* SIP_E_BFCP_ROLE_ */
  uint32_t ulSetup;     /* SIP_E_SETUP_ */
  uint32_t ulBfcpTcpPort;
  uint32_t ulReserved2;
} SipBfcpCfg;

/* Handed to the BFCP module, which gives the fields their meaning. */
typedef struct SipBfcpLogCfg {
  uint32_t bEnable;
  uint32_t ulLevel;
  uint32_t ulMaxFileSize;
  char aszPath[256];
  uint8_t ucFileCount;
  uint32_t aulOptions[2];
} SipBfcpLogCfg;

/* The files of one TLS role. */
typedef struct SipBfcpTlsIdentity {
  char aszCertFile[256];
  char aszKeyFile[256];
  char aszKeyPassword[128];
} SipBfcpTlsIdentity;

/* Handed to the BFCP module, which gives the fields their meaning. */
typedef struct SipBfcpTlsParams {
  uint32_t ulReserved;
  uint32_t aulOptions[2];
  char aszRootCertFile[256];
  SipBfcpTlsIdentity astIdentity[2];
} SipBfcpTlsParams;
