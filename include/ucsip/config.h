/* The configuration record given to SIP_Init, and the functions that change parts of it later.
 *
 * A zeroed record is valid: fill in what you need. Calls, registrations and subscriptions take a copy of their line's
 * settings when they begin, so a change reaches running ones only where a function says so. */
#pragma once

#include <ucsip/api.h>

#define SIP_D_MAX_LINE 24   /* Lines (accounts) are numbered from 0. */
#define SIP_D_MAX_SERVER 5  /* Servers of one line. */
#define SIP_D_NAME_SIZE 256 /* Names and numbers, with their terminator. */
#define SIP_D_URI_SIZE 516  /* URIs, with their terminator. */

/* The transport of a line's signalling (SipSrvMnr.enTransport), and the index of its port in SipLocalAddrCfg. */
typedef enum SipTransportKind {
  SIP_E_TRANSPORT_UDP = 0,
  SIP_E_TRANSPORT_TCP = 1,
  SIP_E_TRANSPORT_TLS = 3, /* Index 2 is not used. */
  SIP_E_TRANSPORT_BUTT = 4 /* No transport; also the size of an array indexed by one. */
} SipTransportKind;

/* The location that INVITE and REGISTER give in P-Access-Network-Info. */
typedef struct SipLbsCfg {
  uint32_t bIsTakeLBS;                   /* 1: INVITEs carry the access domain. */
  char aszLocation[32];                  /* The access domain of emergency calls. */
  char aszAccessDomain1[32];             /* "0" or empty means none. */
  char aszAccessDomain2[64];             /* The second part of the access domain. */
  char aszSoftwareName[SIP_D_NAME_SIZE]; /* REGISTER's "sw-name". */
} SipLbsCfg;

/* Bits of SipSgnInfo.ulFeatures. INVITE, ACK, OPTIONS, BYE, CANCEL and PUBLISH are always allowed. */
#define SIP_D_SUPPORT_100REL 0x01u /* Supported: 100rel, and reliable provisional responses (RFC 3262). */
#define SIP_D_ALLOW_PRACK 0x02u    /* Each of these adds its method to Allow. */
#define SIP_D_ALLOW_UPDATE 0x04u
#define SIP_D_ALLOW_SUBSCRIBE 0x08u
#define SIP_D_ALLOW_NOTIFY 0x10u
#define SIP_D_ALLOW_INFO 0x20u
#define SIP_D_ALLOW_REFER 0x40u
#define SIP_D_ALLOW_MESSAGE 0x80u
#define SIP_D_ALLOW_ALL 0xFEu /* Every method. */

/* What the client says of itself. Line 0's record gives Allow, Supported and User-Agent for all lines at start-up. */
typedef struct SipSgnInfo {
  uint32_t ulFeatures;   /* SIP_D_SUPPORT_ and SIP_D_ALLOW_ bits. */
  char aszUserAgent[36]; /* The User-Agent header, terminated; empty for none. */
} SipSgnInfo;

/* Bits of SipSgnMnr.ulFlags. */
#define SIP_D_IDENTITY_FROM_PAI 0x1u /* A caller's identity is taken from P-Asserted-Identity. */
#define SIP_D_DIAL_AS_TEL_URI 0x2u   /* Dialled numbers without "@" become tel URIs. */

/* The "user" parameter of a URI. */
typedef enum SipUriUserKind {
  SIP_E_USER_NONE = 0,        /* No "user" parameter. */
  SIP_E_USER_PHONE = 1,       /* "user=phone". */
  SIP_E_USER_IPCC_LINKAGE = 2 /* "user=ipcclinkage", of a contact-centre linkage call. */
} SipUriUserKind;

/* A line's manner of signalling. */
typedef struct SipSgnMnr {
  uint32_t ulFlags;        /* SIP_D_IDENTITY_FROM_PAI and SIP_D_DIAL_AS_TEL_URI bits. */
  uint32_t aulReserved[2]; /* The host's; never read. */
  uint32_t enUserType;     /* SipUriUserKind of the URIs that the line sends. */
  uint32_t bEarlyMedia;    /* INVITEs carry P-Early-Media. */
} SipSgnMnr;

/* How a line uses its servers (SipSrvMnr.enMethod). */
typedef enum SipFailoverMethod {
  SIP_E_REGFAILOVERMETHODY_SINGLE = 0,        /* Registers with one server at a time; calls do not fail over. */
  SIP_E_REGFAILOVERMETHODY_MASTERORBACKUP = 1 /* Registers with all; calls and requests move to the next server. */
} SipFailoverMethod;

/* How a line uses its servers. */
typedef struct SipSrvMnr {
  uint32_t enMethod;         /* SipFailoverMethod. */
  uint32_t enTransport;      /* SipTransportKind. */
  uint32_t bPasswordOverTls; /* On TLS, REGISTER's Authorization also carries the password. */
  uint32_t ulFailoverMs;     /* With MASTERORBACKUP: how long an INVITE waits for a server. */
} SipSrvMnr;

/* One server of a line. */
typedef struct SipServerEntry {
  char szDomain[SIP_D_NAME_SIZE]; /* An IP address or a name with a dot; empty for none. */
  uint16_t usPort;                /* The server's port. */
} SipServerEntry;

/* One line. */
typedef struct SipAccount {
  SipServerEntry astServer[SIP_D_MAX_SERVER];    /* In the order in which they are tried; empty ones are skipped. */
  SipServerEntry astAlternate[SIP_D_MAX_SERVER]; /* When set, requests go here instead of to that server. */
  uint8_t aucReserved1[5];                       /* The host's; never read. */
  char aszNumber[SIP_D_NAME_SIZE];      /* The user part of the line's address; incoming requests are matched to it. */
  char aszAuthName[SIP_D_NAME_SIZE];    /* The digest user name; when empty, the number. */
  char acReserved2[SIP_D_NAME_SIZE];    /* The host's; never read. */
  char aszDisplayName[SIP_D_NAME_SIZE]; /* Of the line's From; empty for none. */
  char aszUcNumber[SIP_D_NAME_SIZE];    /* The user's name in presence bodies and XML commands. */
  char aszPresenceServer[SIP_D_NAME_SIZE]; /* The presence and group server of resource lists. */
  char aszMwiUri[SIP_D_NAME_SIZE];         /* The target of the message-summary subscription. */
  uint8_t aucReserved3[3];                 /* The host's; never read. */
  uint32_t ulRegExpires;                   /* Seconds: the lifetime that REGISTER asks for. */
  uint32_t ulRegRetryTime;                 /* Seconds until a failed registration is first tried again. */
  uint32_t ulSubExpires;                   /* Seconds: the lifetime that SUBSCRIBE asks for. */
  uint32_t bKeepCallId;                    /* Leaves the Call-ID of a first request to the stack. */
  uint32_t bAskDirectory;                  /* REGISTER asks for the directory address (Supported: eUA). */
} SipAccount;

/* Who refreshes a session (RFC 4028). */
typedef enum SipRefresherRole {
  SIP_E_REFRESHER_UAC = 0, /* The caller. */
  SIP_E_REFRESHER_UAS = 1, /* The callee. */
  SIP_E_REFRESHER_NONE = 2 /* The INVITE names none. */
} SipRefresherRole;

/* Timers and session timers of the SIP stack. */
typedef struct SipStackCfg {
  uint32_t ulT1;             /* Milliseconds; 0 keeps 500. */
  uint32_t ulT2;             /* Milliseconds; 0 keeps 4000. */
  uint32_t aulReserved[64];  /* The host's; never read. */
  uint32_t bSessionTimer;    /* 1: calls refresh their sessions (RFC 4028). */
  uint32_t ulSessionExpires; /* Seconds. */
  uint32_t enRefresher;      /* SipRefresherRole. */
  uint32_t ulDscp;           /* Of the SIP sockets, 0 to 63. */
} SipStackCfg;

/* How the signalling sockets reach the network. */
typedef enum SipFirewallMode {
  SIP_E_FIREWALL_NONE = 0,     /* Directly. */
  SIP_E_FIREWALL_TRAVERSAL = 1 /* Through the firewall-traversal socket. */
} SipFirewallMode;

/* Where the library listens. UDP is always on. */
typedef struct SipLocalAddrCfg {
  uint32_t bIpv4Enabled;                  /* 1: listens on `ulIpv4Addr`. */
  uint32_t bIpv6Enabled;                  /* 1: listens on `aucIpv6Addr`. */
  uint32_t ulIpv4Addr;                    /* Network order. */
  uint32_t ulIpv4Gateway;                 /* The access domain is this ANDed with the mask. */
  uint32_t ulIpv4Mask;                    /* Network order, as is the gateway. */
  uint8_t aucIpv6Addr[16];                /* Network order. */
  uint8_t aucReserved1[18];               /* The host's; never read. */
  uint16_t ausPort[SIP_E_TRANSPORT_BUTT]; /* By SipTransportKind. */
  uint8_t aucReserved2[2];                /* The host's; never read. */
  uint32_t bAnyAddr;                      /* Listens on 0.0.0.0 only, and not on IPv6. */
  uint32_t bNextPort;        /* When a port is taken, the next free one is used and pfnPortChanged is told. */
  uint32_t bTlsEnabled;      /* 1: also listens for TLS on the TLS port. */
  uint32_t bTcpEnabled;      /* 1: also listens for TCP on the TCP port. */
  uint16_t usFirstLocalPort; /* The range that SIP_SetLocalAddr reserves ports from; 0 for none. */
  uint16_t usLastLocalPort;  /* The last port of that range. */
  uint32_t enFirewallMode;   /* SipFirewallMode; also given to the BFCP module. */
} SipLocalAddrCfg;

/* The kinds of network that change the signalling. The other values up to the last are accepted and change nothing. */
typedef enum SipNetworkingEnvironment {
  SIP_E_NETWORK_DEFAULT = 0,      /* Emergency calls carry the "emergency_call" access information. */
  SIP_E_NETWORK_IMS = 1,          /* A digest user name without "@" is completed with the server's name. */
  SIP_E_NETWORK_NO_REFRESHER = 4, /* Session-Expires names no refresher; a re-INVITE's P-Asserted-Identity counts. */
  SIP_E_NETWORK_LAST = 8          /* The highest value accepted. */
} SipNetworkingEnvironment;

/* The whole configuration: 108,208 bytes, whose offsets do not change. */
typedef struct SipInitCfg {
  SipLbsCfg stLbsCfg;                    /* SIP_SetLBSCfg. */
  uint32_t bPreOpenChan;                 /* Media channels are opened before a call is reported as connected. */
  uint32_t bPreventAttack;               /* A registered line takes requests only from its own servers. */
  SipSgnInfo astSgnInfo[SIP_D_MAX_LINE]; /* By line; SIP_SetSGNINFO. */
  SipSgnMnr astSgnMnr[SIP_D_MAX_LINE];   /* By line; SIP_SetSGNMNR. */
  SipSrvMnr astSrvMnr[SIP_D_MAX_LINE];   /* By line; SIP_SetSRVMNR. */
  SipAccount astAccount[SIP_D_MAX_LINE]; /* By line; SIP_SetAccount. */
  SipStackCfg stStackCfg;                /* SIP_SetSipStackCfg. */
  uint32_t ulReserved1;                  /* The host's; never read. */
  uint32_t ulNetworkingEnvironment;      /* SipNetworkingEnvironment. */
  uint32_t aulReserved2[2];              /* The host's; never read. */
  SipLocalAddrCfg stLocalAddrCfg;        /* SIP_SetLocalAddr. */
  uint32_t bNotify180Instead;            /* A 183 is reported as ringing. */
} SipInitCfg;

/* The functions below need a running library and return a SipResult, unless their comment says otherwise. */

/* Replaces a line's account. With `ulForce` 1 its registrations, subscriptions and requests outside dialogs end first,
 * without reports; its calls go on. */
UCSIP_API uint32_t SIP_SetAccount(uint32_t ulLineId, const SipAccount* pstAccount, uint32_t ulForce);

/* Replaces a line's record, and makes its methods the Allow header of all lines. */
UCSIP_API uint32_t SIP_SetSGNINFO(uint32_t ulLineId, const SipSgnInfo* pstSgnInfo);

/* Replace a line's records. */
UCSIP_API uint32_t SIP_SetSGNMNR(uint32_t ulLineId, const SipSgnMnr* pstSignalManner);
UCSIP_API uint32_t SIP_SetSRVMNR(uint32_t ulLineId, const SipSrvMnr* pstServiceManner);

/* Gives the line's present account to its running registrations. */
UCSIP_API uint32_t SIP_RegCfgUpdate(uint32_t ulLineId);

/* Applies new timers, session-timer settings and DSCP value. */
UCSIP_API uint32_t SIP_SetSipStackCfg(const SipStackCfg* pstSipStackCfg);

/* Makes the record's methods the Allow header of all lines. */
UCSIP_API uint32_t SIP_ReconfigAllowCfg(const SipSgnInfo* pstSgnInfo);

/* Replaces the User-Agent header of all lines. */
UCSIP_API uint32_t SIP_SetUserAgent(const char* pcUserAgent);

/* Sets the fields of SipLbsCfg. A NULL software name keeps the present one. */
UCSIP_API uint32_t SIP_SetLBSCfg(uint32_t bIsTakeLBS, const char* pcAccessDomain1, const char* pcAccessDomain2,
                                 const char* pcSoftwareName);

/* Stores a SipNetworkingEnvironment, or 0 for a value beyond the last. Returns what it stored. */
UCSIP_API uint32_t SIP_SetNetworkingEnvironment(uint32_t ulValue);

/* Sets bNotify180Instead. */
UCSIP_API uint32_t SIP_SetNotify180Instead(uint32_t ulValue);

/* Set bPreOpenChan and bPreventAttack. Both return the value. */
UCSIP_API uint32_t SIP_SetPreOpenChanEnable(uint32_t ulValue);
UCSIP_API uint32_t SIP_SetPreventAttackEnable(uint32_t ulValue);

/* Replaces the whole record, and applies nothing: no header, timer or socket changes. */
UCSIP_API uint32_t SIP_ReConfigSipCfg(const SipInitCfg* pstInitCfg);

/* Moves the library to new local addresses; `bForce` also reopens the sockets whose address stays. Returns 0 also
 * when a port cannot be bound, and then tries again each second, a hundred times. */
UCSIP_API uint32_t SIP_SetLocalAddr(const SipLocalAddrCfg* pstLocalAddrCfg, uint32_t bForce);

/* Copies the present local addresses. */
UCSIP_API uint32_t SIP_GetLocalAddrInfo(SipLocalAddrCfg* pstLocalAddrCfg);

/* Returns 1 when every address of the record can be bound now, else 0. May be called before SIP_Init. */
UCSIP_API uint32_t SIP_CheckPortCanBind(const SipLocalAddrCfg* pstLocalAddrCfg);

/* Write the local address of a call, or of a line's registration, as text. */
UCSIP_API uint32_t SIP_GetConnLocalIPStr(uint32_t ulConnectionId, char* pcBuffer, uint32_t ulSize);
UCSIP_API uint32_t SIP_GetAccountLocalIPStr(uint32_t ulLineId, char* pcBuffer, uint32_t ulSize);
