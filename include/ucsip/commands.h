/* XML commands: the records in which those of servers and peers reach the host, and the small ones that a host sends
 * inside a call. Whoever can reach the library can send a command, unless the prevent-attack switch is on. */
#pragma once

#include <ucsip/api.h>

/* What happened to a member of a conference (pfnConfMemberEvent). */
typedef enum SipConfMemberEvent {
  SIP_E_CONF_MEMBER_LEFT = 0,
  SIP_E_CONF_MEMBER_JOINED = 1,
  SIP_E_CONF_MEMBER_JOIN_FAILED = 2,
  SIP_E_CONF_MEMBER_INVITED = 3,
  SIP_E_CONF_MEMBER_MERGED = 7,
  SIP_E_CONF_MEMBER_MERGE_FAILED = 8
} SipConfMemberEvent;

typedef enum SipAttendeeRole { SIP_E_ROLE_MEMBER = 0, SIP_E_ROLE_CHAIR = 1, SIP_E_ROLE_OTHER = 2 } SipAttendeeRole;

typedef enum SipAttendeeState {
  SIP_E_ATTENDEE_INVITING = 0,
  SIP_E_ATTENDEE_JOINED = 2,
  SIP_E_ATTENDEE_FAILED = 3,
  SIP_E_ATTENDEE_LEFT = 4,
  SIP_E_ATTENDEE_UNKNOWN = 5
} SipAttendeeState;

#define SIP_D_MAX_LISTED_ATTENDEES 20

typedef struct SipConfAttendee {
  char aszNumber[256];
  char aszFullNumber[256];
  uint32_t enRole; /* SipAttendeeRole. */
  uint32_t ulReserved;
  uint32_t enState; /* SipAttendeeState. */
  uint32_t bMuted;
  uint8_t aucReserved[68];
} SipConfAttendee;

/* The attendee type of the one who hosts a data conference; only then is there always a host key. */
#define SIP_D_DATA_CONF_HOST 1

/* An invitation to the data side of a conference. */
typedef struct SipDataConfParam {
  char aszConfId[64];
  char aszConfType[64];
  char aszAttendeeNum[512];
  char aszDataConfUrl[256];
  char aszToken[256];
  char aszTimeStamp[256];
  char aszSiteId[64];
  char aszMcuIntegration[64];
  char aszHostKey[256];
  char acReserved[64];
  uint32_t ulAttendeeType;
} SipDataConfParam;

/* What a conference server tells a participant about its conference. */
typedef struct SipConfInfo {
  uint32_t bAddDataConf; /* A data conference is being added; password and token are then empty. */
  uint32_t bEnableData;
  char aszConfId[256];
  char aszPassword[256];
  char aszDataTmpToken[256];
  char aszToken[256];
  char aszConfUrl[256];
  char aszDataConfUrl[256];
  uint32_t bUnattached; /* The data conference stands alone. */
  uint32_t ulDualStream;
} SipConfInfo;

/* The answer to SIP_SendUeCtrlReq. */
typedef struct SipClientControl {
  uint32_t ulErrorNo;
  char aszDescription[256];
  char aszUrl[256];
  char aszConferenceId[256];
  char aszTerminalId[256];
  char aszPassword[256];
} SipClientControl;

/* The numbers that a server gives for its conference services (pfnAccessNumberNotify). */
typedef struct SipAccessNumber {
  char aszScheduleConference[256];
  char aszTelepresence[256];
} SipAccessNumber;

typedef enum SipPickupService {
  SIP_E_PICKUP_SERVICE_OTHER = 0,
  SIP_E_PICKUP_SERVICE_GROUP = 1,
  SIP_E_PICKUP_SERVICE_CALL = 2
} SipPickupService;

/* Each of these sends an INFO inside a live call and returns a SipResult. */

/* Sends the host's own quality report. */
UCSIP_API uint32_t SIP_SendQosInfo(uint32_t ulConnectionId, const char* pcText);

/* Asks the peer for a key frame of SIP_E_MEDIA_VIDEO or SIP_E_MEDIA_AUX. */
UCSIP_API uint32_t SIP_SendIdrReqInfo(uint32_t ulConnectionId, uint32_t ulStreamKind);

/* Asks the conference server for the credentials of its control interface; pfnClientControl gets them. */
UCSIP_API uint32_t SIP_SendUeCtrlReq(uint32_t ulConnectionId);

/* Tells the conference server whether this terminal can take part in a data conference. */
UCSIP_API uint32_t SIP_ReportTermConfCap(uint32_t ulConnectionId, uint32_t bEnableData);
