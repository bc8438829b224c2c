/* Joint operation pairs the client with a desk phone of the same account. Each side tells the other, in INFO requests
 * outside any dialog, what it wants done and what state its calls are in. */
#pragma once

#include <ucsip/api.h>

/* What a received joint command asks for, or what the paired side says of itself. */
typedef enum SipJointCmdCode {
  /* What the paired side wants done. */
  SIP_E_JOINT_CMD_START_JOINT = 1, /* "startjoint": pair with the sender, whose user is in acPeerUser. */
  SIP_E_JOINT_CMD_STOP_JOINT = 2,  /* "stopjoint": end the pairing; ulCmdParam is SIP_D_JOINT_STOPPED_BY_PEER. */
  SIP_E_JOINT_CMD_SPEAKER = 3,     /* "SPEAKER": the speaker key was pressed for ulCallId. */
  SIP_E_JOINT_CMD_HANG_UP = 4,     /* "X": end the call ulCallId. */
  SIP_E_JOINT_CMD_AUDIO_CALL = 5,  /* "audiocall": call acNumber; aszConfId and acConfCp name a conference, if any. */
  SIP_E_JOINT_CMD_VIDEO_CALL = 6,  /* "videocall": as audiocall, with video. */
  SIP_E_JOINT_CMD_HOLD = 7,        /* "hold": hold the call ulCallId. */
  SIP_E_JOINT_CMD_UNHOLD = 8,      /* "unhold": resume the call ulCallId. */
  SIP_E_JOINT_CMD_BLIND_TRANSFER = 9,    /* "blindtransfer": transfer the call to acNumber unannounced. */
  SIP_E_JOINT_CMD_ATTEND_TRANSFER = 10,  /* "attendtransfer": transfer the call to acNumber after consulting it. */
  SIP_E_JOINT_CMD_DIVERT = 11,           /* "divert": divert the ringing call to acNumber. */
  SIP_E_JOINT_CMD_DTMF = 12,             /* "dtmf": send the digits of acNumber in the call. */
  SIP_E_JOINT_CMD_UP_TO_CONFERENCE = 14, /* "uptoconference": turn the call into a conference. */
  SIP_E_JOINT_CMD_START_DATA_CONF = 15,  /* "startdataconf": start data conferencing in the call. */
  SIP_E_JOINT_CMD_REPORT_CAPS = 16,      /* "reportcaps": report our capabilities (SIP_E_JOINT_INFO_REPORT_CAPS). */
  SIP_E_JOINT_CMD_SYNC_IPT_SERVICE = 17, /* "synciptservice": the IPT services, as XML in acService. */
  /* What it says of itself. */
  SIP_E_JOINT_STATUS_ONLINE = 18,         /* "online": the paired side is up. */
  SIP_E_JOINT_STATUS_STOP_JOINT = 19,     /* "stopjoint": it has ended the pairing. */
  SIP_E_JOINT_STATUS_OFF_HOOK = 20,       /* "offhook": its handset is lifted. */
  SIP_E_JOINT_STATUS_ON_HOOK = 21,        /* "onhook": its handset is down; acNumber may name the call. */
  SIP_E_JOINT_STATUS_OUTGOING = 22,       /* "outgoing": it is calling acNumber. */
  SIP_E_JOINT_STATUS_ESTABLISHED = 23,    /* "established": its call ulCallId is answered. */
  SIP_E_JOINT_STATUS_CANCEL_BE_HOLD = 24, /* "cancelbehold": its peer has resumed the call. */
  SIP_E_JOINT_STATUS_BE_HOLD = 25,        /* "behold": its peer has put the call on hold. */
  SIP_E_JOINT_STATUS_UNHOLD = 26,         /* "unhold": it has resumed the call. */
  SIP_E_JOINT_STATUS_HOLD = 27,           /* "hold": it has put the call on hold. */
  SIP_E_JOINT_STATUS_RINGING = 28,        /* "ringing": a call from acNumber rings; the conference fields are set. */
  SIP_E_JOINT_STATUS_BLIND_TRANSFER = 29, /* "blindtransfer": it has transferred the call to acNumber. */
  SIP_E_JOINT_STATUS_REPLACE_CALL = 30,   /* "replacecall": a call took the place of another. */
  SIP_E_JOINT_STATUS_JOIN_MS_CONF = 31,   /* "joinmsconf": it joins the conference aszConfId of acConfType. */
  SIP_E_JOINT_STATUS_REPORT_CAPS = 32,    /* "reportcaps": it reports its capabilities. */
  SIP_E_JOINT_CMD_UNKNOWN = 33            /* A keyword that the library does not know. */
} SipJointCmdCode;

/* The parameter of SIP_E_JOINT_CMD_STOP_JOINT. */
#define SIP_D_JOINT_STOPPED_BY_PEER 12

/* A received command, for pfnJointCommand. */
typedef struct SipJointCmd {
  uint32_t ulConnectionId;    /* For SIP_JointCmdInfoResponse. */
  uint32_t ulCmd;             /* SipJointCmdCode. */
  uint32_t ulCmdParam;        /* SIP_D_JOINT_STOPPED_BY_PEER for SIP_E_JOINT_CMD_STOP_JOINT; else 0. */
  uint32_t ulCallId;          /* "callid": the paired side's number for the call. */
  char acNumber[256];         /* The number after the "+" of the command; empty for none. */
  uint32_t ulNumberLen;       /* Its length. */
  uint32_t ulReserved;        /* Always 0. */
  char acPeerUser[256];       /* Who asks to start joint operation. */
  char aszConfId[256];        /* "confid", or "confinfo.conferenceid" of a call command. */
  char acConfType[256];       /* "conftype". */
  char acGroupUri[256];       /* "groupuri". */
  char acReserved[256];       /* Always 0. */
  char acService[256];        /* The contents of "service", as received XML. */
  char acConfCp[64];          /* "confinfo.cp" of a call command. */
  char acZarvoxConfInfo[256]; /* "zarvoxconfinfo" of a ringing state. */
} SipJointCmd;

/* How the host answers a joint command. */
typedef enum SipJointAnswer {
  SIP_E_JOINT_ANSWER_OK = 0,             /* 200 */
  SIP_E_JOINT_ANSWER_NOT_ACCEPTABLE = 1, /* 406 */
  SIP_E_JOINT_ANSWER_BUSY = 2,           /* 486 */
  SIP_E_JOINT_ANSWER_BAD_REQUEST = 3     /* 400 */
} SipJointAnswer;

/* Answers a command with a SipJointAnswer, within 33.5 seconds; after that the library has answered 408. */
UCSIP_API uint32_t SIP_JointCmdInfoResponse(uint32_t ulConnectionId, uint32_t enAnswer);

/* What SIP_JointStateNotify sends. */
typedef enum SipJointInfoType {
  /* From the phone's side. When one up to CONF_INFO stays unanswered, pfnStopJoint is called. */
  SIP_E_JOINT_INFO_OFF_HOOK = 1,         /* The handset is lifted; the number is optional. */
  SIP_E_JOINT_INFO_ON_HOOK = 2,          /* The handset is down; the number is optional. */
  SIP_E_JOINT_INFO_OUTGOING = 3,         /* Calling acNumber, which is required. */
  SIP_E_JOINT_INFO_ESTABLISHED = 4,      /* The call is answered; without a SipJointRole in enRole the body is empty. */
  SIP_E_JOINT_INFO_HOLD = 5,             /* We put the call on hold. */
  SIP_E_JOINT_INFO_BE_HOLD = 6,          /* The peer put the call on hold. */
  SIP_E_JOINT_INFO_UNHOLD = 7,           /* We resumed the call. */
  SIP_E_JOINT_INFO_CANCEL_BE_HOLD = 8,   /* The peer resumed the call. */
  SIP_E_JOINT_INFO_BLIND_TRANSFER = 9,   /* Transferred to acNumber, which is required. */
  SIP_E_JOINT_INFO_ATTEND_TRANSFER = 10, /* Transferred to acNumber after consulting; required. */
  SIP_E_JOINT_INFO_ONLINE = 11,          /* We are up. */
  SIP_E_JOINT_INFO_REPLACE_CALL = 13,    /* The call was replaced by another. */
  SIP_E_JOINT_INFO_CONFERENCE = 14,      /* The call became a conference. */
  SIP_E_JOINT_INFO_DIVERTED = 15,        /* Diverted to acNumber, which is required. */
  SIP_E_JOINT_INFO_STOP_JOINT = 16,      /* We end the pairing; pcExtra is appended. */
  SIP_E_JOINT_INFO_RINGING = 17,         /* A call from acNumber (required) rings; with the conference fields. */
  SIP_E_JOINT_INFO_UPDATE_NUMBER = 18,   /* The peer's identity changed: acSipUri and, in "tel", acSecondNumber. */
  SIP_E_JOINT_INFO_SYNC_MISSED_CALL = 19, /* Asks to synchronise all missed calls. */
  SIP_E_JOINT_INFO_END_CONFERENCE = 20,   /* Our conference ended. */
  SIP_E_JOINT_INFO_JOIN_MS_CONF = 21,     /* We join the conference acConfId of acConfType. */
  SIP_E_JOINT_INFO_REPORT_CAPS = 22,      /* Our capabilities: always "hasvideo=1". */
  SIP_E_JOINT_INFO_SYNC_IPT_SERVICE = 23, /* Our IPT services: acService. */
  SIP_E_JOINT_INFO_CONF_INFO = 24,        /* Conference information: pcExtra; with NULL the body is empty. */
  SIP_E_JOINT_INFO_TA_GET_USER = 27,      /* Asks the application server for the user of acTarget. */
  SIP_E_JOINT_INFO_TA_CALL = 28,          /* Asks the application server to call acNumber from acSecondNumber. */
  SIP_E_JOINT_INFO_TA_CALL_RESULT = 29,   /* Tells the application server the outcome, ulResult, of such a call. */
  /* From the client's side. Their outcome comes through pfnJointStateResult. */
  SIP_E_PC_JOINT_INFO_START_JOINT = 32,      /* Start pairing with acTarget. */
  SIP_E_PC_JOINT_INFO_STOP_JOINT = 33,       /* End the pairing; pcExtra is appended. */
  SIP_E_PC_JOINT_INFO_SPEAKER = 34,          /* Press the speaker key for the call ulCallId. */
  SIP_E_PC_JOINT_INFO_HANG_UP = 35,          /* Hang up the call ulCallId. */
  SIP_E_PC_JOINT_INFO_AUDIO_CALL = 38,       /* Call acNumber, which is required; pcExtra is appended. */
  SIP_E_PC_JOINT_INFO_VIDEO_CALL = 39,       /* As AUDIO_CALL, with video. */
  SIP_E_PC_JOINT_INFO_HOLD = 40,             /* Hold the call ulCallId; acNumber is required. */
  SIP_E_PC_JOINT_INFO_UNHOLD = 41,           /* Resume the call ulCallId; acNumber is required. */
  SIP_E_PC_JOINT_INFO_DIVERT = 42,           /* Divert the ringing call to acNumber, which is required. */
  SIP_E_PC_JOINT_INFO_BLIND_TRANSFER = 43,   /* Transfer the call to acNumber, which is required. */
  SIP_E_PC_JOINT_INFO_ATTEND_TRANSFER = 44,  /* Sent as a blind transfer to acNumber, which is required. */
  SIP_E_PC_JOINT_INFO_TA_QUERY = 45,         /* A query to the application server, with no fields. */
  SIP_E_PC_JOINT_INFO_UP_TO_CONFERENCE = 46, /* Turn the call ulCallId into a conference. */
  SIP_E_PC_JOINT_INFO_CONF_CREATED = 47,     /* A conference was made: ulResult, its id acSecondNumber, type pcExtra. */
  SIP_E_PC_JOINT_INFO_DTMF = 58              /* Send the digits of acNumber, which is required, in the call ulCallId. */
} SipJointInfoType;

/* Which end of an established call the phone is. */
typedef enum SipJointRole { SIP_E_JOINT_ROLE_CALLER = 1, SIP_E_JOINT_ROLE_CALLEE = 2 } SipJointRole;

/* The result of SIP_E_JOINT_INFO_TA_CALL_RESULT that names both parties. */
#define SIP_D_JOINT_TA_RESULT_BOTH_PARTIES 8

/* Zero it and fill in the line, the target and what the type tells of. */
typedef struct SipJointStateInfo {
  uint32_t ulAppId;           /* The host's own. */
  uint32_t ulCallId;          /* Our number for the call: "callid". */
  uint32_t ulSipAccountID;    /* The line. */
  char acNumber[256];         /* The number that the state or command is about. */
  uint32_t ulNumberLen;       /* 0 for no number. */
  uint32_t enRole;            /* SipJointRole, for ESTABLISHED. */
  char acTarget[256];         /* The paired side: a user, or user@host. */
  char acSipUri[256];         /* "sip": the peer's URI, of a number update. */
  char acSecondNumber[256];   /* The other party: "tel", "id" or "caller-number", as the type needs. */
  char acConfType[256];       /* "conftype". */
  char acConfId[256];         /* "confid". */
  char acReserved[192];       /* Not read. */
  char acGroupUri[264];       /* "groupuri". */
  char acZarvoxConfInfo[256]; /* "zarvoxconfinfo". */
  char acConfCode[40];        /* "conf-code" of CONF_INFO. */
  char acService[256];        /* XML, sent as it is. */
  const char* pcExtra; /* XML that follows a command, or is CONF_INFO's body; the type for CONF_CREATED. May be NULL. */
  uint32_t ulResult;   /* "res" of CONF_INFO; of TA_CALL_RESULT, possibly SIP_D_JOINT_TA_RESULT_BOTH_PARTIES. */
  uint32_t ulReserved; /* Not read. */
} SipJointStateInfo;

/* Sends a state or a command of that SipJointInfoType. `pulRegId`, unless NULL, gets the id of the line's registration.
 * Returns 1 when a needed number is missing or the body would exceed 1024 bytes. */
UCSIP_API uint32_t SIP_JointStateNotify(uint32_t enType, const SipJointStateInfo* pstInfo, uint32_t* pulRegId);
