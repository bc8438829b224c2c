/* What every public header builds on: the export mark and the result codes.
 *
 * The host makes all its calls into the library from one thread, here called the host's thread. A pointer given to the
 * library, or given by the library to a callback, is borrowed for the length of that call unless its comment says
 * otherwise. Addresses are in network order, ports in host order. Texts are terminated. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
#define UCSIP_API extern "C" __attribute__((visibility("default")))
#else
#define UCSIP_API extern __attribute__((visibility("default")))
#endif

/* Functions return one of these as a uint32_t, unless their comment says otherwise. */
typedef enum SipResult {
  SIP_E_OK = 0,                            /* Success. */
  SIP_E_FAILED = 1,                        /* A failure that has no code of its own. */
  SIP_E_ERR_PARAM = 0x8002301,             /* A bad argument, an id that names no slot, or the library is stopped. */
  SIP_E_ERR_UNSUPPORTED = 0x8002302,       /* A header, URI or parameter type is missing or not supported. */
  SIP_E_ERR_NO_MEMORY = 0x8002303,         /* An allocation failed. */
  SIP_E_ERR_NO_CONNECTION = 0x8002305,     /* The id names no live call, subscription or request. */
  SIP_E_ERR_STACK_REFUSED = 0x8002306,     /* The user agent refused the request. */
  SIP_E_ERR_NO_REG_INSTANCE = 0x8002307,   /* The line has no registration at all. */
  SIP_E_ERR_WRONG_STATE = 0x8002308,       /* The current state does not accept the request. */
  SIP_E_ERR_NO_SERVER = 0x8002309,         /* There is no server name for the host part of a target. */
  SIP_E_ERR_NOT_REGISTERED = 0x800230A,    /* The line has no usable registration. */
  SIP_E_ERR_QUEUE_FULL = 0x800230B,        /* The call's request queue is full. */
  SIP_E_ERR_NO_SUBSCRIPTION = 0x800230C,   /* No subscription matches. */
  SIP_E_ERR_ADD_HEADER = 0x800230F,        /* A header value or element cannot be made or added. */
  SIP_E_ERR_EMPTY_HEADER = 0x8002310,      /* A header has no items. */
  SIP_E_ERR_ABSENT = 0x8002311,            /* A header or body is absent. */
  SIP_E_ERR_NO_SDP = 0x8002312,            /* The message carries no SDP. */
  SIP_E_ERR_NO_CAPABILITY = 0x8002314,     /* No common capability, or none in this offer/answer state. */
  SIP_E_ERR_CHANNEL = 0x8002315,           /* Media channels could not be opened or closed. */
  SIP_E_ERR_XML_COMMAND = 0x8002316,       /* An XML command could not be built. */
  SIP_E_ERR_SDP_DECODE = 0x8002317,        /* An SDP body cannot be decoded. */
  SIP_E_ERR_INIT_DISPATCHER = 0x8002319,   /* Start-up failed in the transport dispatcher, */
  SIP_E_ERR_INIT_TRANSPORT = 0x800231A,    /* in the transport layer or the decoder, */
  SIP_E_ERR_INIT_TRANSACTION = 0x800231B,  /* in the transaction layer, */
  SIP_E_ERR_INIT_USER_AGENT = 0x800231C,   /* in the user agent, */
  SIP_E_ERR_INIT_GLUE = 0x800231D,         /* in joining the layers, */
  SIP_E_ERR_INIT_LINK_MANAGER = 0x800231E, /* in the link manager, */
  SIP_E_ERR_INIT_SDP = 0x8002320,          /* or in the SDP library. */
  SIP_E_ERR_NO_SUB_MANAGER = 0x8002323,    /* No record is free for a subscription, */
  SIP_E_ERR_NO_MANAGER = 0x8002325,        /* or for another request. */
  SIP_E_ERR_ENCRYPTION = 0x8002327,        /* Media encryption could not be agreed. */
  SIP_E_ERR_NO_LOCAL_CAP = 0x8002328,      /* No local capabilities are set, or none of them can receive. */
  SIP_E_ERR_BFCP = 0x8002329               /* The BFCP module is absent or refused. */
} SipResult;

/* Where a report carries a SIP status, the library's own failures have these. */
typedef enum SipLocalStatus {
  SIP_E_STATUS_TLS_UNTRUSTED = 801,   /* The server's certificate did not verify. */
  SIP_E_STATUS_TLS_FAILED = 802,      /* The TLS handshake failed for another reason. */
  SIP_E_STATUS_LINK_FAILED = 834,     /* No TCP connection could be made or kept. */
  SIP_E_STATUS_TLS_UNAVAILABLE = 835, /* TLS could not be used: no root certificates are set, for example. */
  SIP_E_STATUS_SESSION_EXPIRED = 840  /* The call's session expired without a refresh (RFC 4028), and it was ended. */
} SipLocalStatus;

/* Marks a call that runs without a registration. */
#define SIP_D_CALL_WITHOUT_REG 0x1000u
