/* Lines that share their appearances with other devices. */
#pragma once

#include <ucsip/config.h>

#define SIP_D_MAX_APPEARANCE 24     /* The highest index, and the number of records in a call-info notification. */
#define SIP_D_EVERY_APPEARANCE (-1) /* An index that stands for all appearances of the line. */

/* The appearance states of a Call-Info header, by the "appearance-state" that each stands for. */
typedef enum SipAppearanceState {
  SIP_E_APPEARANCE_IDLE = 0,          /* "idle" */
  SIP_E_APPEARANCE_SEIZED = 1,        /* "seized" */
  SIP_E_APPEARANCE_ALERTING = 2,      /* "alerting" */
  SIP_E_APPEARANCE_ACTIVE = 3,        /* "active" */
  SIP_E_APPEARANCE_PROGRESSING = 4,   /* "progressing", or "processing" */
  SIP_E_APPEARANCE_HELD = 5,          /* "held" */
  SIP_E_APPEARANCE_HELD_PRIVATE = 6,  /* "held-private" */
  SIP_E_APPEARANCE_BRIDGE_ACTIVE = 7, /* "bridge-active" */
  SIP_E_APPEARANCE_LOCK = 8,          /* "lock" */
  SIP_E_APPEARANCE_UNSUBSCRIBED = 9   /* The server has ended the call-info subscription. */
} SipAppearanceState;

/* The "originate" parameter of a Call-Info item: which side of the call the line is. */
typedef enum SipOriginate {
  SIP_E_ORIGINATE_FROM = 0, /* "from" */
  SIP_E_ORIGINATE_TO = 1,   /* "to" */
  SIP_E_ORIGINATE_NONE = 2  /* Absent, or another value. */
} SipOriginate;

/* One item of a Call-Info header. A record that no item filled is all zero. */
typedef struct SipScaCallInfo {
  uint32_t bIsIndex;                    /* 1: the item has an appearance index and no state. */
  uint32_t enAppearanceState;           /* SipAppearanceState. */
  int32_t lAppearanceIndex;             /* Or SIP_D_EVERY_APPEARANCE. */
  uint32_t ulBossLineIndex;             /* Read only with `bIsIndex`, as the boss number is. */
  uint32_t enOriginate;                 /* SipOriginate. */
  char aszBossNumber[SIP_D_NAME_SIZE];  /* "bossnumber": the number of the boss line. */
  char aszDisplayName[SIP_D_NAME_SIZE]; /* These two are of the other party: its name, */
  char aszUser[SIP_D_NAME_SIZE];        /* and its number. */
} SipScaCallInfo;
