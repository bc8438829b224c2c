/* Placing, answering, changing and ending calls.
 *
 * A call has two handles. The library's, `ulConnectionId`, comes from SIP_SetupCall or with pfnIncomingCall and is
 * given to these functions. The host's own, `ulAppId`, comes back in every report.
 *
 *   Outgoing: SIP_SetupCall, SIP_SetLocalCap, SIP_StartCall; then pfnRemoteRing and pfnCallConnected.
 *   Incoming: pfnIncomingCall; then SIP_SynAppId, SIP_AlertConnection, SIP_SetLocalCap, SIP_AccpetConnection.
 *   Media:    answer pfnOpenChannelRequest and pfnCloseChannelRequest with SIP_OpenLogicChannel and
 *             SIP_CloseLogicChannel (<ucsip/call_media.h>).
 *
 * Unless a comment says otherwise, an id that names no live call gives SIP_E_ERR_NO_CONNECTION, and a request that does
 * not fit the call's state SIP_E_ERR_WRONG_STATE. A call is no longer live once pfnCallOver is called for it, from
 * inside that report on. Each function may be called from inside a report. */
#pragma once

#include <ucsip/call_codes.h>
#include <ucsip/call_media.h>
#include <ucsip/conference_param.h>
#include <ucsip/media_addr.h>
#include <ucsip/shared_appearance.h>

/* ---- Placing a call ---- */

/* What a call is for. Only those marked "unregistered too" work on a line that is not registered. */
typedef enum SipCallAim {
  SIP_E_CALLAIM_NORMAL = 0,             /* Through the line's server. */
  SIP_E_CALLAIM_IP = 1,                 /* Directly to "user@host:port", never through a server; unregistered too. */
  SIP_E_CALLAIM_ALLOW_UNREGISTERED = 2, /* Through the server when registered, else directly. */
  SIP_E_CALLAIM_EMERGENCY = 3,          /* Unregistered too. */
  SIP_E_CALLAIM_BLIND_TRANSFER = 4,     /* These two go to the target of an accepted pfnRemoteTransferRequest. */
  SIP_E_CALLAIM_ATTENDED_TRANSFER = 5,  /* It replaces the consultation call at the target. */
  SIP_E_CALLAIM_INTERCOM = 6,           /* The callee is asked to answer at once. */
  SIP_E_CALLAIM_NORMAL_7 = 7,           /* As SIP_E_CALLAIM_NORMAL. */
  SIP_E_CALLAIM_ANONYMOUS = 8,          /* Unregistered too. */
  SIP_E_CALLAIM_LINKAGE = 9,            /* The target gets SIP_E_USER_IPCC_LINKAGE. */
  SIP_E_CALLAIM_NO_USER_PARAM = 10,     /* The target gets no "user" parameter, whatever the line says. */
  SIP_E_CALLAIM_NORMAL_11 = 11,         /* As SIP_E_CALLAIM_NORMAL. */
  SIP_E_CALLAIM_COMPLETION_BUSY = 12,   /* These two complete a call that met a busy or absent callee (RFC 6910). */
  SIP_E_CALLAIM_COMPLETION_NO_REPLY = 13,
  SIP_E_CALLAIM_PICKUP = 14, /* Picks up the call of `aszPickupNum`. */
  SIP_E_CALLAIM_BUTT = 15    /* The first value that is no aim. */
} SipCallAim;

#define SIP_D_DIALLED_SIZE 260 /* A dialled number or URI, with its terminator. */

/* Zero it, then fill in what the call needs. */
typedef struct SipCallParam {
  uint32_t ulIsSca;                      /* 1: a call on a shared appearance, */
  uint32_t ulAppearanceIndex;            /* namely this one. */
  uint32_t ulPrivate;                    /* Asks for a private appearance. */
  uint32_t enAim;                        /* SipCallAim. */
  char aszRemoteNum[SIP_D_DIALLED_SIZE]; /* The dialled number or URI. */
  uint32_t ulIpCallFlag;                 /* With SIP_E_CALLAIM_IP: not 0 sends the requests to the line's server. */
  char aszAccount[SIP_D_NAME_SIZE];      /* When set, our Contact carries it as ";account=". */
  char aszAnonymousId[SIP_D_NAME_SIZE];  /* Who an anonymous call is from; empty for the identity of RFC 3323. */
  char aszEmergencyId[SIP_D_NAME_SIZE];  /* Who an emergency call is from; empty for "emergency_call". */
  char aszPickupNum[SIP_D_NAME_SIZE];    /* The number whose call is picked up. */
} SipCallParam;

/* Takes a call on the line and gives its id. Returns 1 when no record is free. */
UCSIP_API uint32_t SIP_SetupCall(uint32_t ulAppId, uint32_t ulLineId, uint32_t* pulConnectionId);

/* Sends the INVITE, with an offer of what SIP_SetLocalCap gave; for a direct call to a name, once that is resolved
 * (pfnCallOver gives 404 when it cannot be). Returns SIP_E_ERR_PARAM for a dead id, SIP_E_ERR_NOT_REGISTERED for an aim
 * that needs a registration, and SIP_E_ERR_NO_LOCAL_CAP, sending nothing, before SIP_SetLocalCap, without
 * pfnGetLocalRtpPort, or when no stream that the capabilities ask for has a port. After a failure, set what was missing
 * and start again, or give the call back with SIP_UnSetupCall. */
UCSIP_API uint32_t SIP_StartCall(uint32_t ulConnectionId, const SipCallParam* pstCallParam);

/* Gives back a call that was not started. */
UCSIP_API uint32_t SIP_UnSetupCall(uint32_t ulConnectionId);

/* A body of the host's own. A NULL text counts as empty. */
typedef struct SipExtendBodyParam {
  const char* pcType;        /* Of Content-Type, such as "application". */
  const char* pcSubType;     /* Of Content-Type, such as "resource-lists+xml". */
  const char* pcDisposition; /* Content-Disposition; empty for none. */
  const char* pcBody;        /* The text. The library keeps a copy of all four. */
} SipExtendBodyParam;

/* Has a copy of the body sent beside the call's SDP, in a multipart body. NULL removes it. */
UCSIP_API uint32_t SIP_SetExtendBody(uint32_t ulConnectionId, const SipExtendBodyParam* pstBody);

/* ---- What the reports carry ---- */

#define SIP_D_NO_APP_ID 0xFFFFFFFFu /* No call of the host's. */
#define SIP_D_SHORT_NAME_SIZE 64    /* Short names and content types, with their terminator. */

/* The kind of call that the called URI asks for. */
typedef enum SipCalledUriKind {
  SIP_E_CALLED_NORMAL = 0,   /* An ordinary call. */
  SIP_E_CALLED_INTERCOM = 1, /* To be answered at once. */
  SIP_E_CALLED_PAGING = 2,   /* A page to a group, which is not answered. */
  SIP_E_CALLED_IPCC = 4      /* From the contact centre. */
} SipCalledUriKind;

/* pfnIncomingCall fills all but `bPaging` and `bHaveConfId`. pfnCallConnected fills those two and the fields marked
 * (C); SIP_GetConnectionInfo fills those marked (Q). The rest is zero. */
typedef struct SipConnectionInfo {
  uint32_t ulLineId;                                 /* (Q) The line that the call is on. */
  uint32_t ulConnectionId;                           /* (C, Q) The library's handle of the call. */
  uint32_t ulReplacedAppId;                          /* (Q) The call that this one replaces, or SIP_D_NO_APP_ID. */
  uint32_t ulAutoAnswer;                             /* The caller asks for an automatic answer, */
  uint32_t ulAutoAnswerDelay;                        /* after so many seconds. */
  SipScaCallInfo stScaInfo;                          /* The shared appearance that the INVITE names. */
  uint32_t bReplaces;                                /* The INVITE replaces another call (RFC 3891). */
  uint32_t ulRmtCtrl;                                /* The caller asks for remote control. */
  uint32_t ulToUriType;                              /* SipCalledUriKind. */
  char aszRemoteNum[SIP_D_NAME_SIZE];                /* (Q, with the whole URI) */
  char aszRemoteDisplayName[SIP_D_NAME_SIZE];        /* (Q) */
  char aszRingName[SIP_D_SHORT_NAME_SIZE];           /* With SIP_E_ALERT_NAMED. */
  uint32_t ulReserved1;                              /* Always 0. */
  char aszAssertedNum[SIP_D_NAME_SIZE];              /* These two are of P-Asserted-Identity. */
  char aszAssertedDisplayName[SIP_D_NAME_SIZE];      /* Empty when the INVITE has none. */
  char aszRemoteUserHost[SIP_D_NAME_SIZE];           /* "user@host:port". */
  uint32_t bRemoteIsDomainUri;                       /* The caller's host is a name, not an address. */
  SipConfParam stConfParam;                          /* When the caller is a conference focus. */
  uint32_t ulAlertType;                              /* (Q) SipAlertType. */
  uint32_t ulReserved2;                              /* Always 0. */
  SipcIpAddr stRemoteAddr;                           /* Where the INVITE came from. */
  uint32_t bForwarded;                               /* The call was forwarded by this party: */
  char aszForwardNum[SIP_D_NAME_SIZE];               /* Its number, */
  char aszForwardDisplayName[SIP_D_SHORT_NAME_SIZE]; /* and its name. */
  uint32_t bForWardForbiden;                         /* SIP_DivertCall will be refused. */
  uint32_t bPaging;                                  /* (C) The callee's answer says "Paging". */
  uint32_t bNoSdpInvite;                             /* The INVITE made no offer. */
  uint32_t ulReserved3;                              /* Always 0. */
  uint32_t bVideoCall;                               /* (C) */
  uint32_t ulWithoutReg;                             /* SIP_D_CALL_WITHOUT_REG for a direct call, else 0. */
  uint32_t ulBandWidth;                              /* (C) Of the peer's SDP. */
  uint32_t bHaveConfId;                              /* (C) The peer's SDP carries a conference id. */
  uint32_t bEmergency;                               /* The INVITE has "Priority: emergency". */
  uint32_t ulTransport;                              /* (C) SipTransportKind. */
} SipConnectionInfo;

/* What pfnRemoteRing tells of the callee's provisional response. */
typedef struct SipRingInfo {
  uint32_t ulAlertType;     /* SipAlertType. */
  uint32_t bFlag180WithSDP; /* The response brought early media. */
  uint32_t bFlag180WithPEM; /* Its P-Early-Media authorises that. */
  uint32_t ulCallBackType;  /* SipCallCompletionKind. */
  int32_t lStausCode;       /* The response's status. */
} SipRingInfo;

#define SIP_D_MAX_FORWARDS 5       /* Numbers kept of a forwarded call. */
#define SIP_D_FORWARD_NUM_SIZE 128 /* Each with its terminator. */

/* The numbers that a call has passed through. */
typedef struct SipForwardList {
  uint32_t ulCount;                                            /* Of the entries that follow. */
  char aaszNumber[SIP_D_MAX_FORWARDS][SIP_D_FORWARD_NUM_SIZE]; /* The earliest first. */
} SipForwardList;

/* Who the peer is, as its requests or responses say. */
typedef struct SipRemoteInfo {
  char aszRemoteNum[SIP_D_NAME_SIZE];         /* The user part of its address. */
  char aszRemoteDisplayName[SIP_D_NAME_SIZE]; /* Empty when it gives none. */
  char aszAssertedNum[SIP_D_NAME_SIZE];       /* These two are of P-Asserted-Identity. */
  char aszAssertedDisplayName[SIP_D_NAME_SIZE];
} SipRemoteInfo;

/* Fills the fields of SipConnectionInfo marked (Q). */
UCSIP_API uint32_t SIP_GetConnectionInfo(uint32_t ulConnectionId, SipConnectionInfo* pstInfo);

/* Write the product names, or the version, of the peer's User-Agent header. A dead id leaves the buffer alone. */
UCSIP_API uint32_t SIP_GetRemoteProduct(uint32_t ulConnectionId, char* pcBuffer, uint32_t ulSize);
UCSIP_API uint32_t SIP_GetRemoteProductVersion(uint32_t ulConnectionId, char* pcBuffer, uint32_t ulSize);

/* ---- Answering a call ---- */

/* Gives an incoming call and its media channels the host's handle. Do it first. */
UCSIP_API uint32_t SIP_SynAppId(uint32_t ulConnectionId, uint32_t ulAppId);

/* Sends 180 or 182, by a SipAlertKind. The text, which may be NULL, goes into the Alert-Info of a 180. */
UCSIP_API uint32_t SIP_AlertConnection(uint32_t ulConnectionId, uint32_t ulAppId, uint32_t enKind, const char* pcText);

/* Sends 200, with the answer or the offer that SIP_SetLocalCap made. Mind the order of the arguments.
 * pfnCallConnected follows the caller's ACK. Returns SIP_E_ERR_NO_LOCAL_CAP, sending nothing, before SIP_SetLocalCap
 * has succeeded or when no stream that it asks for has a port. */
UCSIP_API uint32_t SIP_AccpetConnection(uint32_t ulAppId, uint32_t ulConnectionId);

/* Any other value is answered 500. */
typedef enum SipRejectCause {
  SIP_E_REJECT_FORBIDDEN = 0,      /* 403 */
  SIP_E_REJECT_NOT_FOUND = 1,      /* 404 */
  SIP_E_REJECT_BUSY = 2,           /* 486 */
  SIP_E_REJECT_NOT_ACCEPTABLE = 3, /* 488 */
  SIP_E_REJECT_UNAVAILABLE = 4,    /* 480 */
  SIP_E_REJECT_DECLINE = 5,        /* 603 */
  SIP_E_REJECT_TIMEOUT = 6         /* 504 */
} SipRejectCause;

/* Refuses the call with a SipRejectCause and a SipReasonIndex. */
UCSIP_API uint32_t SIP_RejectConnection(uint32_t ulConnectionId, uint32_t enCause, uint32_t enReason);

/* Any other value is a deflection too. */
typedef enum SipDivertReason {
  SIP_E_DIVERT_DEFLECTION = 0,    /* The user sends the ringing call on. */
  SIP_E_DIVERT_UNCONDITIONAL = 5, /* All calls go on. */
  SIP_E_DIVERT_BUSY = 6,          /* Calls go on while the user is busy. */
  SIP_E_DIVERT_NO_ANSWER = 7      /* Calls go on that the user did not answer. */
} SipDivertReason;

/* Sends the caller on to another number, with a 302. */
UCSIP_API uint32_t SIP_DivertCall(uint32_t ulConnectionId, const char* pcNumber, uint32_t enReason);

/* ---- Ending a call ---- */

/* Cancel a call that is not answered yet, or hang up; no pfnCallOver follows the hang-up of an answered call. A
 * cancelled call lasts until its INVITE has a final answer: pfnCallOver then gives that status (487 as a rule), 0 when
 * an answer crossed the CANCEL and the call was ended with BYE, or 408 when no answer came. The first also tells a
 * transferor that waits for the call's outcome. */
UCSIP_API uint32_t SIP_AbandonConnection(uint32_t ulConnectionId);
UCSIP_API uint32_t SIP_TearDownConnection(uint32_t ulConnectionId);
/* A call that the library ends by itself is reported through pfnCallOver with what ended it: 408 when a refresh of
 * its session went unanswered or was answered 408, or our 2xx to a re-INVITE was never acknowledged; 486 when the 2xx
 * that answered the call was never acknowledged; 481 when the peer no longer knows the dialog;
 * SIP_E_STATUS_SESSION_EXPIRED when the session expired without a refresh; 487 when the peer's INVITE expired before it
 * was answered. */

/* ---- Changing a call ---- */

/* Offers the capabilities last given to SIP_SetLocalCap, for a SipModifyAim. To hold, make them send-only first. The
 * outcome comes through pfnModifyResult. */
UCSIP_API uint32_t SIP_ModifyConnection(uint32_t ulConnectionId, uint32_t enAim);

/* Answer pfnRemoteModifyRequest; call SIP_SetLocalCap before accepting. SIP_E_REJECT_DECLINE refuses with 603, any
 * other cause with 488. */
UCSIP_API uint32_t SIP_AccpetModification(uint32_t ulConnectionId);
UCSIP_API uint32_t SIP_RejectModification(uint32_t ulConnectionId, uint32_t enCause);

/* ---- INFO requests ----
 * Each waits in the call's queue until the one before it has its final answer, and they give SIP_E_ERR_QUEUE_FULL when
 * fifty are unanswered. */

/* Sends the first character of the text as application/dtmf-relay: one of 0-9, "*", "#" and A-D, the events of
 * RFC 4733; any other gives SIP_E_ERR_PARAM and nothing is sent. The duration is in milliseconds. A digit that the peer
 * refuses is reported through pfnDtmfRefused. */
UCSIP_API uint32_t SIP_SendINFODTMF(uint32_t ulConnectionId, uint32_t ulDuration, const char* pcSignal);

/* What SIP_Record asks for. */
typedef enum SipRecordAim { SIP_E_RECORD_START = 0, SIP_E_RECORD_STOP = 1 } SipRecordAim;

/* Asks the server to start or stop recording. The outcome comes through pfnRecordResult. */
UCSIP_API uint32_t SIP_Record(uint32_t ulConnectionId, uint32_t enAim);

/* What the server says of the recording of a call. */
typedef struct SipRecordState {
  uint32_t bRecording;  /* The call is being recorded. */
  uint32_t bController; /* We may start and stop it. */
} SipRecordState;

/* What the peer says of a PIN code, in pfnPinCodeResult. */
typedef enum SipPinCodeResult {
  SIP_E_PIN_OK = 0,     /* Accepted. */
  SIP_E_PIN_WRONG = 1,  /* Refused. */
  SIP_E_PIN_UNKNOWN = 2 /* Any other answer. */
} SipPinCodeResult;

/* Tells the peer whether our microphone is muted. */
UCSIP_API uint32_t SIP_SendMicMuteState(uint32_t ulConnectionId, uint32_t bMute);

/* A Content-Type. */
typedef struct SipInfoContentType {
  char aszType[SIP_D_SHORT_NAME_SIZE];    /* Such as "application". */
  char aszSubType[SIP_D_SHORT_NAME_SIZE]; /* Such as "xml". */
} SipInfoContentType;

/* A body of the host's own, for SIP_SendDialogInfo. */
typedef struct SipInfoContent {
  SipInfoContentType stContentType; /* Its type. */
  const char* pcBody;               /* The text; borrowed for the call. */
} SipInfoContent;

/* Sends a body of the host's own. */
UCSIP_API uint32_t SIP_SendDialogInfo(uint32_t ulConnectionId, const SipInfoContent* pstContent);

/* Sends an INFO outside any call, on a registered line; else returns SIP_E_ERR_NO_REG_INSTANCE. With
 * SIP_E_EVENT_TYPE_NET_ADDRESS (<ucsip/subscription.h>) it asks the server for the user's directory and access numbers;
 * with any other type it has no body. The last argument is not read. */
UCSIP_API uint32_t SIP_SendINFOEvent(uint32_t ulLineId, uint32_t enEventType, const void* pvReserved);
