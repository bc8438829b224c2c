/* Registering lines with their servers.
 *
 * The library refreshes a registration at half its lifetime, retries a failed one at a growing interval and fails over
 * as the line's SipFailoverMethod says. Results come through pfnRegisterResult and pfnUnregisterResult. Every function
 * needs a running library and returns a SipResult; a line beyond the last gives SIP_E_ERR_PARAM. */
#pragma once

#include <ucsip/config.h>

/* How far a line's registration has got. */
typedef enum SipRegState {
  SIP_E_REG_STATE_NEW = 0,           /* Not yet asked to register. */
  SIP_E_REG_STATE_REGISTERING = 1,   /* The first REGISTER is under way. */
  SIP_E_REG_STATE_REGISTERED = 2,    /* Also during a refresh. */
  SIP_E_REG_STATE_UNREGISTERING = 3, /* The REGISTER that withdraws it is under way. */
  SIP_E_REG_STATE_UNREGISTERED = 4,  /* Also after a failure, until the next attempt. */
  SIP_E_REG_STATE_NONE = 5           /* There is no registration, or those of the line's servers differ. */
} SipRegState;

/* What pfnRegisterResult gives besides a SIP status or a SipLocalStatus. */
typedef enum SipRegResult {
  SIP_E_REG_RESULT_OK = 0,          /* Registered. */
  SIP_E_REG_RESULT_LAPSED = 1,      /* The registrar ended the registration. The library does not try again. */
  SIP_E_REG_RESULT_NOT_SENT = 493,  /* The REGISTER could not be built or sent. */
  SIP_E_REG_RESULT_UNRESOLVED = 833 /* The server's name has no address. */
} SipRegResult;

/* What kind of directory server a SipEUANetAddr names. */
typedef enum SipEUAType { SIP_E_EUA_LDAP = 0, SIP_E_EUA_FTP = 1 } SipEUAType;

/* A directory server and how to log in to it, for pfnNetAddrNotify. */
typedef struct SipEUANetAddr {
  uint32_t eEUAType;                /* SipEUAType. */
  char acAddr[512];                 /* Its address, as text. */
  char acUserName[SIP_D_NAME_SIZE]; /* Who to log in as. */
  uint32_t uiLen;                   /* Of the password. */
  char acPassword[SIP_D_NAME_SIZE]; /* A secret: the host must not log it. */
  char acPath[SIP_D_NAME_SIZE];     /* FTP. */
  char acDn[SIP_D_NAME_SIZE];       /* LDAP. */
  char acExtra[SIP_D_NAME_SIZE];    /* These two come only from a directory subscription. */
  uint32_t bFlag;                   /* The flag byte that the server sent with them. */
} SipEUANetAddr;

#define SIP_D_KICK_OFF_IPV4 1 /* SipForceUnregInfo.ucAddrType of an IPv4 address. */

/* The server's notice of a forced unregistration, for pfnForceUnregister. */
typedef struct SipForceUnregInfo {
  uint32_t bKickOff;   /* Another device has taken the line; only then the rest is set. */
  uint8_t ucAddrType;  /* SIP_D_KICK_OFF_IPV4; anything else is IPv6. */
  uint8_t aucAddr[16]; /* Of that device. */
} SipForceUnregInfo;

/* Begins to register. While a REGISTER is under way, the next one follows its answer. Returns SIP_E_ERR_PARAM for a
 * line without a server (1 when it registers with all of them). */
UCSIP_API uint32_t SIP_Register(uint32_t ulLineId);

/* Withdraws the registration. No answer within three seconds counts as success. A refusal leaves the line registered,
 * unless `ulForce` is set. Returns SIP_E_ERR_NOT_REGISTERED, with no report, when a line that uses one server at a time
 * has none, and when every registration of the line has failed: their retries end, and nothing is sent. */
UCSIP_API uint32_t SIP_Unregister(uint32_t ulLineId, uint32_t ulForce);

/* Gives a SipRegState and, unless `pulSvrIndex` is NULL, the server in use if there is one. Returns 1 without
 * `pulRegState`. */
UCSIP_API uint32_t SIP_GetLineRegState(uint32_t ulLineId, uint32_t* pulRegState, uint32_t* pulSvrIndex);

/* Gives the line's first server entry, whichever is in use. Returns 1 when the line has no registration. */
UCSIP_API uint32_t SIP_GetLineCurrentServer(uint32_t ulLineId, SipServerEntry* pstServer);

/* Pause the refreshing of a registered line, and end the pause with a REGISTER at once. Both do nothing in another
 * state, and return SIP_E_ERR_NOT_REGISTERED when the line has no registration. */
UCSIP_API uint32_t SIP_StopRefreshRegister(uint32_t ulLineId);
UCSIP_API uint32_t SIP_StartRefreshRegister(uint32_t ulLineId);

/* Makes the line's next REGISTER count as a refresh, whose success is not reported; and asks whether it does. Both do
 * nothing for a line without a registration. */
UCSIP_API uint32_t SIP_SetRegRefreshFlag(uint32_t ulLineId);
UCSIP_API uint32_t SIP_GetRegRefreshFlag(uint32_t ulLineId, uint8_t* pucFlag);

/* Tests whether a server of line 0 is reachable, with a REGISTER for a number that exists nowhere. The server's 404
 * comes to pfnRequestNotFound. */
UCSIP_API uint32_t SIP_SendRegisterForSipServerLinkState(uint8_t ucSvrIndex);
