/* The contents of notifications, as the callback table reports them. */
#pragma once

#include <ucsip/config.h>

#define SIP_D_ACCOUNT_SIZE 33 /* Accounts and phone numbers in presence records, with their terminator. */
#define SIP_D_MAX_OFFICE_PHONE 6
#define SIP_D_MAX_MSG_SUMMARY 10

typedef enum SipContactStatus {
  SIP_E_CONTACT_STATUS_OFFLINE = 0, /* Also: a dialog subscription has ended. */
  SIP_E_CONTACT_STATUS_ONLINE = 1,  /* Also: the monitored party's call has ended. */
  SIP_E_CONTACT_STATUS_BUSY = 2,
  SIP_E_CONTACT_STATUS_LEAVE = 3,
  SIP_E_CONTACT_STATUS_DND = 4,
  SIP_E_CONTACT_STATUS_CALLING = 5,
  SIP_E_CONTACT_STATUS_RINGING = 8, /* These two come only from a dialog subscription. */
  SIP_E_CONTACT_STATUS_TRYING = 16,
  SIP_E_CONTACT_STATUS_FUNCTION_OFF = 17, /* The "func" flags of the contact's tuple begin with 0. */
  SIP_E_CONTACT_STATUS_BUTT = 255         /* Never reported. */
} SipContactStatus;

typedef struct SipPresenceContact {
  uint32_t ulLineId; /* Set only by a dialog subscription. */
  char aszAccount[SIP_D_ACCOUNT_SIZE];
  uint32_t enStatus; /* SipContactStatus. */
} SipPresenceContact;

/* What the presence server knows of a contact. What it left out is empty. */
typedef struct SipPresenceDetails {
  uint32_t bHasUserInfo; /* Without it, only `aszAccount` is set. */
  uint32_t ulReserved;
  char aszUcAccount[128];
  char aszName[128];
  char acReserved1[36];
  char aszAccount[SIP_D_ACCOUNT_SIZE];
  char aszDepartment[SIP_D_NAME_SIZE];
  char acReserved2[128];
  char aszMobile[SIP_D_ACCOUNT_SIZE];
  char acReserved3[SIP_D_ACCOUNT_SIZE];
  char aszOtherPhone[SIP_D_ACCOUNT_SIZE];
  char aszOtherPhone2[SIP_D_ACCOUNT_SIZE];
  char aszHomePhone[SIP_D_ACCOUNT_SIZE];
  char aszOfficePhone[SIP_D_MAX_OFFICE_PHONE][SIP_D_ACCOUNT_SIZE];
  char acReserved4[644];
  char aszAvatar[144];
  uint32_t bDummy; /* The server marks the entry as a placeholder. */
} SipPresenceDetails;

typedef struct SipPresenceNotify {
  uint32_t ulCount; /* May be 0. */
  const SipPresenceContact* pastContacts;
  const SipPresenceDetails* pastDetails; /* One for each contact; NULL from a dialog subscription. */
} SipPresenceNotify;

typedef struct SipYebOnlineContact {
  uint8_t ucAccountLen;
  uint8_t aucState[2]; /* As the server sent them. */
  char aszAccount[SIP_D_NAME_SIZE];
} SipYebOnlineContact;

/* One packet of a Yeb server's list of who is online. */
typedef struct SipYebOnlineResult {
  uint32_t ulErrCode; /* A packet with an error is not reported, so this is 0. */
  uint32_t bIsLastPack;
  uint32_t uContactCount;
  const SipYebOnlineContact* pstContactInfo;
} SipYebOnlineResult;

typedef enum SipMessageClass { SIP_E_MESSAGE_CLASS_VOICE = 0, SIP_E_MESSAGE_CLASS_GROUP = 6 } SipMessageClass;

typedef struct SipMsgSummaryEntry {
  uint32_t enClass; /* SipMessageClass. */
  uint32_t ulNew;
  uint32_t ulOld;
  uint32_t ulNewUrgent;
  uint32_t ulOldUrgent;
  char aszAccount[SIP_D_NAME_SIZE]; /* Both are all that follows the colon, with any leading blank. */
  char aszShortAccount[SIP_D_NAME_SIZE];
} SipMsgSummaryEntry;

/* Waiting messages (RFC 3842). The counts and the accounts each fill the entries in the order of the notification. */
typedef struct SipMsgSummary {
  SipMsgSummaryEntry astEntry[SIP_D_MAX_MSG_SUMMARY];
} SipMsgSummary;

/* How far a call-completion request has got (RFC 6910). */
typedef enum SipCallCompletionState {
  SIP_E_CC_STATE_NONE = 0,
  SIP_E_CC_STATE_QUEUED = 1,
  SIP_E_CC_STATE_READY = 2
} SipCallCompletionState;
