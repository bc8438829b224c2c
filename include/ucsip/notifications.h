/* The contents of notifications, as the callback table reports them. */
#pragma once

#include <ucsip/config.h>

#define SIP_D_ACCOUNT_SIZE 33    /* Accounts and phone numbers in presence records, with their terminator. */
#define SIP_D_MAX_OFFICE_PHONE 6 /* Office numbers of one contact. */
#define SIP_D_MAX_MSG_SUMMARY 10 /* Entries of one message summary. */

/* What a contact is doing, as its presence or dialog notification says. */
typedef enum SipContactStatus {
  SIP_E_CONTACT_STATUS_OFFLINE = 0,       /* Also: a dialog subscription has ended. */
  SIP_E_CONTACT_STATUS_ONLINE = 1,        /* Also: the monitored party's call has ended. */
  SIP_E_CONTACT_STATUS_BUSY = 2,          /* Busy. */
  SIP_E_CONTACT_STATUS_LEAVE = 3,         /* Away. */
  SIP_E_CONTACT_STATUS_DND = 4,           /* Do not disturb. */
  SIP_E_CONTACT_STATUS_CALLING = 5,       /* In a call. */
  SIP_E_CONTACT_STATUS_RINGING = 8,       /* These two come only from a dialog subscription. */
  SIP_E_CONTACT_STATUS_TRYING = 16,       /* The monitored party's call is being set up. */
  SIP_E_CONTACT_STATUS_FUNCTION_OFF = 17, /* The "func" flags of the contact's tuple begin with 0. */
  SIP_E_CONTACT_STATUS_BUTT = 255         /* Never reported. */
} SipContactStatus;

/* One contact of a presence or dialog notification. */
typedef struct SipPresenceContact {
  uint32_t ulLineId;                   /* Set only by a dialog subscription. */
  char aszAccount[SIP_D_ACCOUNT_SIZE]; /* Who it is. */
  uint32_t enStatus;                   /* SipContactStatus. */
} SipPresenceContact;

/* What the presence server knows of a contact. What it left out is empty. */
typedef struct SipPresenceDetails {
  uint32_t bHasUserInfo;               /* Without it, only `aszAccount` is set. */
  uint32_t ulReserved;                 /* Always 0. */
  char aszUcAccount[128];              /* The contact's UC account. */
  char aszName[128];                   /* Its name. */
  char acReserved1[36];                /* Always 0, as are the other reserved fields. */
  char aszAccount[SIP_D_ACCOUNT_SIZE]; /* The account that the notification names. */
  char aszDepartment[SIP_D_NAME_SIZE]; /* Where it works. */
  char acReserved2[128];
  char aszMobile[SIP_D_ACCOUNT_SIZE]; /* Its phone numbers: mobile, */
  char acReserved3[SIP_D_ACCOUNT_SIZE];
  char aszOtherPhone[SIP_D_ACCOUNT_SIZE]; /* two others, */
  char aszOtherPhone2[SIP_D_ACCOUNT_SIZE];
  char aszHomePhone[SIP_D_ACCOUNT_SIZE];                           /* at home, */
  char aszOfficePhone[SIP_D_MAX_OFFICE_PHONE][SIP_D_ACCOUNT_SIZE]; /* and at the office. */
  char acReserved4[644];
  char aszAvatar[144]; /* Where its picture is. */
  uint32_t bDummy;     /* The server marks the entry as a placeholder. */
} SipPresenceDetails;

/* A presence or dialog notification, for pfnPresenceNotify. Its arrays are borrowed for the call. */
typedef struct SipPresenceNotify {
  uint32_t ulCount;                       /* Of contacts; may be 0. */
  const SipPresenceContact* pastContacts; /* `ulCount` of them. */
  const SipPresenceDetails* pastDetails;  /* One for each contact; NULL from a dialog subscription. */
} SipPresenceNotify;

/* One contact of a Yeb online list. */
typedef struct SipYebOnlineContact {
  uint8_t ucAccountLen;             /* The length of its account, as the server sent it. */
  uint8_t aucState[2];              /* As the server sent them. */
  char aszAccount[SIP_D_NAME_SIZE]; /* The account, terminated. */
} SipYebOnlineContact;

/* One packet of a Yeb server's list of who is online. */
typedef struct SipYebOnlineResult {
  uint32_t ulErrCode;                        /* A packet with an error is not reported, so this is 0. */
  uint32_t bIsLastPack;                      /* No further packet follows. */
  uint32_t uContactCount;                    /* Of contacts in this packet. */
  const SipYebOnlineContact* pstContactInfo; /* `uContactCount` of them, borrowed for the call. */
} SipYebOnlineResult;

/* What kind of messages a summary entry counts. */
typedef enum SipMessageClass {
  SIP_E_MESSAGE_CLASS_VOICE = 0, /* "Voice-Message". */
  SIP_E_MESSAGE_CLASS_GROUP = 6  /* "Group-Message". */
} SipMessageClass;

/* One line of counts in a message summary, and one account. */
typedef struct SipMsgSummaryEntry {
  uint32_t enClass;     /* SipMessageClass. */
  uint32_t ulNew;       /* Messages not yet heard, */
  uint32_t ulOld;       /* and heard; */
  uint32_t ulNewUrgent; /* of them urgent: new, */
  uint32_t ulOldUrgent; /* and old. */
  /* "Message-Account" and "Message-Short-Account": each is all that follows the colon, with any leading blank. */
  char aszAccount[SIP_D_NAME_SIZE];
  char aszShortAccount[SIP_D_NAME_SIZE];
} SipMsgSummaryEntry;

/* Waiting messages (RFC 3842). The counts and the accounts each fill the entries in the order of the notification. */
typedef struct SipMsgSummary {
  SipMsgSummaryEntry astEntry[SIP_D_MAX_MSG_SUMMARY]; /* The first pfnMessageSummary's `ulCount` have counts. */
} SipMsgSummary;

/* How far a call-completion request has got (RFC 6910). */
typedef enum SipCallCompletionState {
  SIP_E_CC_STATE_NONE = 0,   /* The notification names neither state. */
  SIP_E_CC_STATE_QUEUED = 1, /* "queued": waiting for the callee. */
  SIP_E_CC_STATE_READY = 2   /* "ready": the callee is free; call now. */
} SipCallCompletionState;
