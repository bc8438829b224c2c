/* Lines that share their appearances with other devices. */
#pragma once

#include <ucsip/config.h>

/* One item of a Call-Info header. */
typedef struct SipScaCallInfo {
  uint32_t bIsIndex; /* 1: the item has an appearance index and no state. */
  uint32_t enAppearanceState;
  int32_t lAppearanceIndex; /* -1 for every appearance. */
  uint32_t ulBossLineIndex;
  uint32_t enOriginate;
  char aszBossNumber[SIP_D_NAME_SIZE];
  char aszDisplayName[SIP_D_NAME_SIZE]; /* These two are of the other party. */
  char aszUser[SIP_D_NAME_SIZE];
} SipScaCallInfo;
