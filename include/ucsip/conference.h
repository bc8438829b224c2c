/* Conferences that a server hosts, and those that the linked device runs.
 *
 * Each request needs a registered line and returns a SipResult, which says only whether it was sent. Its outcome comes
 * through pfnConfRequestResult with `ulHandle`; the linked device's acceptance through pfnLinkageRequestAccepted. */
#pragma once

#include <ucsip/api.h>

/* The conference types that change a request. Other values are the host's own. */
typedef enum SipConfType {
  SIP_E_CONF_TYPE_10 = 10, /* These three go to the access code 970, all others to 960. */
  SIP_E_CONF_TYPE_11 = 11, /* This one and the last are announced as type 14, all others as type 2. */
  SIP_E_CONF_TYPE_12 = 12, /* Goes to 970 and is announced as type 2. */
  SIP_E_CONF_TYPE_14 = 14  /* Goes to 960 and is announced as type 14. */
} SipConfType;

/* Zero it and fill in what the request's comment names. A text that is only passed on may be NULL. */
typedef struct SipConfReqParam {
  uint32_t ulHandle;          /* The host's own. */
  uint32_t ulSipAccountID;    /* The line. */
  const char* pcConfId;       /* The conference. */
  const char* pcAccessNumber; /* Where a server's request goes; without one, to the access code of the type. */
  const char* pcConfType;     /* Its type as text, passed on. */
  const char* pcRdes;         /* Passed to the server, with the password. */
  const char* pcPassword;     /* A secret; passed on, never logged. */
  const char* pcAttendees;    /* The first number of an array. */
  const char* pcCallId;       /* The linked device's number for the call. */
  const char* pcToConf;       /* In a REFER's result: the call that was transferred to. */
  const char* pcResult;       /* In a REFER's result: the outcome, passed on. */
  const char* pcGroupUri;     /* The group of the conference. */
  uint32_t ulAttendeeCount;   /* Of numbers at `pcAttendees`. */
  uint32_t ulAttendeeStride;  /* Bytes from one number to the next. */
  uint32_t ulRight;           /* The attendee's rights, passed on as a number. */
  uint32_t enConfType;        /* SipConfType. */
  const char* pcTarget;       /* The number or URI of the linked device, or of the Orv server. */
  const char* pcPassCode;     /* Of the conference that is merged or split; a secret. */
  uint32_t aulReserved[2];    /* Not read. */
  const char* pcSubject;      /* In base64. */
  const char* pcBody;         /* SIP_OrvConfReq's XML body, sent as it is. */
} SipConfReqParam;

/* ---- To a conference server ---- */

/* The answer comes through pfnConfRandomNumber. */
UCSIP_API uint32_t SIP_ReqServerConfRandomNumber(uint32_t ulHandle, uint32_t ulLineId);

/* With the first attendee, the type and the subject. */
UCSIP_API uint32_t SIP_CreateServerConf(const SipConfReqParam* pstParam);

/* With the conference id and all attendees. */
UCSIP_API uint32_t SIP_AddServerConfAttendee(const SipConfReqParam* pstParam);

/* With the conference id and the first attendee; the second also with the right. */
UCSIP_API uint32_t SIP_DropServerConfAttendee(const SipConfReqParam* pstParam);
UCSIP_API uint32_t SIP_ModifyServerConfAttendee(const SipConfReqParam* pstParam);

/* With the conference id and the pass code. */
UCSIP_API uint32_t SIP_ReqServerConfMergerConf(const SipConfReqParam* pstParam);
UCSIP_API uint32_t SIP_ReqServerConfSplitConf(const SipConfReqParam* pstParam);

/* With the conference id. */
UCSIP_API uint32_t SIP_EndServerConf(const SipConfReqParam* pstParam);

/* Sends `pcBody` to the target. The outcome comes through pfnOrvRequestResult. */
UCSIP_API uint32_t SIP_OrvConfReq(const SipConfReqParam* pstParam);

/* Tells the target that paging of the group is over. */
UCSIP_API uint32_t SIP_StopPagingGroup(uint32_t ulLineId, uint32_t ulAppId, const char* pcGroupNo,
                                       const char* pcTarget);

/* Inside the call to the conference: tells the server which soft phone has picked it up. */
UCSIP_API uint32_t SIP_ServerConfSendJoinInfo(uint32_t ulConnectionId, const char* pcIp, const char* pcAccount);

/* Inside the call to the conference: asks for a data conference. The outcome comes through pfnVoiceToVideoConfResult.
 */
UCSIP_API uint32_t SIP_StartDataConf(uint32_t ulConnectionId);

/* ---- To the linked device, which `pcTarget` names ---- */

/* With `pcToConf`, the call id and any attendees. */
UCSIP_API uint32_t SIP_CreateLinkAgeConf(const SipConfReqParam* pstParam);

/* As their counterparts for a server. */
UCSIP_API uint32_t SIP_AddLinkAgeConfAttendee(const SipConfReqParam* pstParam);
UCSIP_API uint32_t SIP_DropLinkAgeConfAttendee(const SipConfReqParam* pstParam);
UCSIP_API uint32_t SIP_ModifyLinkAgeConfAttendee(const SipConfReqParam* pstParam);

/* A call has become a conference: with the call id, the conference id, `pcConfType` and the group URI. */
UCSIP_API uint32_t SIP_BeTranferToLinkageConf(const SipConfReqParam* pstParam);

/* A transfer has ended: with the result, the call id and `pcToConf`. */
UCSIP_API uint32_t SIP_SendLinkageReferResult(const SipConfReqParam* pstParam);
