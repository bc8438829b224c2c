/* What a conference server says about its conference, in its Contact header or in its SDP. */
#pragma once

#include <stdint.h>

typedef struct SipConfParam {
  uint32_t bIsFocus;
  char acConfType[256];
  char acConfUri[256];
  char acConfCode[128];
  char acConfRouteCode[64];
  char acConfGroupUri[256];
  uint32_t bIsImInvite;
  uint32_t bFromCommand; /* 1 when the record stems from an XML command. */
  char acConfInfo[256];
} SipConfParam;
