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
  SIP_E_FINGERPRINT_SHA1 = 1,   /* "sha-1" */
  SIP_E_FINGERPRINT_SHA224 = 2, /* "sha-224" */
  SIP_E_FINGERPRINT_SHA256 = 3, /* "sha-256" */
  SIP_E_FINGERPRINT_SHA384 = 4, /* "sha-384" */
  SIP_E_FINGERPRINT_SHA512 = 5, /* "sha-512" */
  SIP_E_FINGERPRINT_MD5 = 6,    /* "md5" */
  SIP_E_FINGERPRINT_MD2 = 7     /* "md2" */
};

/* Results of a floor request; any other value is the BFCP module's. */
enum { SIP_E_FLOOR_GRANTED = 0, SIP_E_FLOOR_NOT_REQUESTED = 5 };

#define SIP_D_MAX_FINGERPRINT 1024

/* One side's BFCP m= line. */
typedef struct SipBfcpParam {
  uint32_t ulConfId;                          /* a=confid */
  uint32_t ulUserId;                          /* a=userid */
  uint32_t ulFloorId;                         /* a=floorid */
  uint32_t ulFloorCtrl;                       /* SIP_E_BFCP_ROLE_ */
  uint32_t ulSetup;                           /* SIP_E_SETUP_ */
  uint32_t ulConnection;                      /* SIP_E_CONNECTION_ */
  uint32_t ulTransType;                       /* SIP_E_BFCP_TCP and its like. */
  uint32_t ulReserved;                        /* Zero. */
  uint32_t ulStreamId;                        /* The label of the stream that the floor governs. */
  uint32_t bHasOwnAddr;                       /* 1: the m= line has its own c= line. */
  SipcIpAddr stAddr;                          /* That c= line, when bHasOwnAddr is 1. */
  uint16_t usPort;                            /* Of the m= line, host order. */
  uint16_t enFingerprintHash;                 /* SIP_E_FINGERPRINT_ */
  char aszFingerprint[SIP_D_MAX_FINGERPRINT]; /* The text of a=fingerprint, terminated. */
  uint32_t ulPadding;                         /* Zero. */
} SipBfcpParam;

typedef struct SipBfcpCfg {
  uint32_t ulReserved1;   /* Not read. */
  uint32_t ulFloorCtrl;   /* SIP_E_BFCP_ROLE_ */
  uint32_t ulSetup;       /* SIP_E_SETUP_ */
  uint32_t ulBfcpTcpPort; /* The local port of BFCP over TCP. */
  uint32_t ulReserved2;   /* Not read. */
} SipBfcpCfg;

/* Handed to the BFCP module, which gives the fields their meaning. */
typedef struct SipBfcpLogCfg {
  uint32_t bEnable;       /* Not 0: the module logs. */
  uint32_t ulLevel;       /* Only its low byte reaches the module at start-up. */
  uint32_t ulMaxFileSize; /* Passed on unchanged. */
  char aszPath[256];      /* A path, terminated. */
  uint8_t ucFileCount;    /* Passed on unchanged. */
  uint32_t aulOptions[2]; /* The module's own. */
} SipBfcpLogCfg;

/* The files of one TLS role. */
typedef struct SipBfcpTlsIdentity {
  char aszCertFile[256];    /* A certificate file path, terminated. */
  char aszKeyFile[256];     /* The key file of that certificate. */
  char aszKeyPassword[128]; /* The password of that key; a secret. */
} SipBfcpTlsIdentity;

/* Handed to the BFCP module, which gives the fields their meaning. */
typedef struct SipBfcpTlsParams {
  uint32_t ulReserved;               /* Not read. */
  uint32_t aulOptions[2];            /* The module's own. */
  char aszRootCertFile[256];         /* The trusted root certificates: a file path. */
  SipBfcpTlsIdentity astIdentity[2]; /* Two identities, passed on in order. */
} SipBfcpTlsParams;
