/* Lines that share their appearances with other devices. */
#pragma once

#include <ucsip/config.h>

#define SIP_D_MAX_APPEARANCE 24 /* The highest index, and the number of records in a call-info notification. */
#define SIP_D_EVERY_APPEARANCE (-1)

typedef enum SipAppearanceState {
  SIP_E_APPEARANCE_IDLE = 0,
  SIP_E_APPEARANCE_SEIZED = 1,
  SIP_E_APPEARANCE_ALERTING = 2,
  SIP_E_APPEARANCE_ACTIVE = 3,
  SIP_E_APPEARANCE_PROGRESSING = 4,
  SIP_E_APPEARANCE_HELD = 5,
  SIP_E_APPEARANCE_HELD_PRIVATE = 6,
  SIP_E_APPEARANCE_BRIDGE_ACTIVE = 7,
  SIP_E_APPEARANCE_LOCK = 8,
  SIP_E_APPEARANCE_UNSUBSCRIBED = 9 /* The server has ended the call-info subscription. */
} SipAppearanceState;

typedef enum SipOriginate { SIP_E_ORIGINATE_FROM = 0, SIP_E_ORIGINATE_TO = 1, SIP_E_ORIGINATE_NONE = 2 } SipOriginate;

/* One item of a Call-Info header. A record that no item filled is all zero. */
typedef struct SipScaCallInfo {
  uint32_t bIsIndex;          /* 1: the item has an appearance index and no state. */
  uint32_t enAppearanceState; /* SipAppearanceState. */
  int32_t lAppearanceIndex;   /* Or SIP_D_EVERY_APPEARANCE. */
  uint32_t ulBossLineIndex;   /* Read only with `bIsIndex`, as the boss number is. */
  uint32_t enOriginate;       /* SipOriginate. */
  char aszBossNumber[SIP_D_NAME_SIZE];
  char aszDisplayName[SIP_D_NAME_SIZE]; /* These two are of the other party. */
  char aszUser[SIP_D_NAME_SIZE];
} SipScaCallInfo;
