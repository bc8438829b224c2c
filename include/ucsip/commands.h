/* XML commands: the records in which those of servers and peers reach the host, and the small ones that a host sends
 * inside a call. Whoever can reach the library can send a command, unless the prevent-attack switch is on. */
#pragma once

#include <ucsip/api.h>

/* What happened to a member of a conference (pfnConfMemberEvent). */
typedef enum SipConfMemberEvent {
  SIP_E_CONF_MEMBER_LEFT = 0,        /* The member has left, or been dropped. */
  SIP_E_CONF_MEMBER_JOINED = 1,      /* The member has joined. */
  SIP_E_CONF_MEMBER_JOIN_FAILED = 2, /* The member could not be brought in. */
  SIP_E_CONF_MEMBER_INVITED = 3,     /* The server is calling the member. */
  SIP_E_CONF_MEMBER_MERGED = 7,      /* Another conference has been merged into this one. */
  SIP_E_CONF_MEMBER_MERGE_FAILED = 8 /* That merge failed. */
} SipConfMemberEvent;

/* What an attendee is in its conference. */
typedef enum SipAttendeeRole {
  SIP_E_ROLE_MEMBER = 0, /* An ordinary member. */
  SIP_E_ROLE_CHAIR = 1,  /* The chair, who controls the conference. */
  SIP_E_ROLE_OTHER = 2   /* Any other role that the server names. */
} SipAttendeeRole;

/* Where an attendee stands, in a conference's attendee list. */
typedef enum SipAttendeeState {
  SIP_E_ATTENDEE_INVITING = 0, /* Being called. */
  SIP_E_ATTENDEE_JOINED = 2,   /* In the conference. */
  SIP_E_ATTENDEE_FAILED = 3,   /* Could not be brought in. */
  SIP_E_ATTENDEE_LEFT = 4,     /* Has left. */
  SIP_E_ATTENDEE_UNKNOWN = 5   /* A state that the server names and the library does not know. */
} SipAttendeeState;

#define SIP_D_MAX_LISTED_ATTENDEES 20 /* pfnConfAttendeeList reports no more than these. */

/* One entry of a conference's attendee list. */
typedef struct SipConfAttendee {
  char aszNumber[256];     /* The user part of "number". */
  char aszFullNumber[256]; /* The user part of "full-number". */
  uint32_t enRole;         /* SipAttendeeRole. */
  uint32_t ulReserved;     /* Always 0. */
  uint32_t enState;        /* SipAttendeeState. */
  uint32_t bMuted;         /* The server has taken its audio right ("audioright" 0). */
  uint8_t aucReserved[68]; /* Always 0. */
} SipConfAttendee;

/* The attendee type of the one who hosts a data conference; only then is there always a host key. */
#define SIP_D_DATA_CONF_HOST 1

/* An invitation to the data side of a conference. */
typedef struct SipDataConfParam {
  char aszConfId[64];         /* "id". */
  char aszConfType[64];       /* "conftype". */
  char aszAttendeeNum[512];   /* The user part of "attendeenum". */
  char aszDataConfUrl[256];   /* "dataconfurl": where the data conference is. */
  char aszToken[256];         /* "token": a secret that admits the attendee. */
  char aszTimeStamp[256];     /* "timestamp". */
  char aszSiteId[64];         /* "siteid". */
  char aszMcuIntegration[64]; /* "MCUIntegration". */
  char aszHostKey[256];       /* "hostkey": a secret, of the host of the data conference. */
  char acReserved[64];        /* Always 0. */
  uint32_t ulAttendeeType;    /* "attendeetype"; SIP_D_DATA_CONF_HOST for its host. */
} SipDataConfParam;

/* What a conference server tells a participant about its conference. */
typedef struct SipConfInfo {
  uint32_t bAddDataConf;     /* A data conference is being added; password and token are then empty. */
  uint32_t bEnableData;      /* "enableData": the data side may be used. */
  char aszConfId[256];       /* "id". */
  char aszPassword[256];     /* "password": a secret. */
  char aszDataTmpToken[256]; /* "dataTmpToken": a secret that admits to the data conference for a while. */
  char aszToken[256];        /* "token": a secret. */
  char aszConfUrl[256];      /* "confURL". */
  char aszDataConfUrl[256];  /* "dataConfURL". */
  uint32_t bUnattached;      /* The data conference stands alone. */
  uint32_t ulDualStream;     /* With `bUnattached`: 1 when the desktop is shared as a second stream. */
} SipConfInfo;

/* The answer to SIP_SendUeCtrlReq. */
typedef struct SipClientControl {
  uint32_t ulErrorNo;        /* 0 for success; 1 when the answer has none. */
  char aszDescription[256];  /* What the server says of the result. */
  char aszUrl[256];          /* Where the control interface is. */
  char aszConferenceId[256]; /* The credentials for it: the conference, */
  char aszTerminalId[256];   /* this terminal, */
  char aszPassword[256];     /* and a password, which is a secret. */
} SipClientControl;

/* The numbers that a server gives for its conference services (pfnAccessNumberNotify). */
typedef struct SipAccessNumber {
  char aszScheduleConference[256]; /* For scheduling a conference. */
  char aszTelepresence[256];       /* For a telepresence conference. */
} SipAccessNumber;

/* Which pickup service a server's notice is about. */
typedef enum SipPickupService {
  SIP_E_PICKUP_SERVICE_OTHER = 0, /* Any other service that it names. */
  SIP_E_PICKUP_SERVICE_GROUP = 1, /* "GroupPickUp": any call of the group. */
  SIP_E_PICKUP_SERVICE_CALL = 2   /* "CallPickUP": one call. */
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
