/* What a conference server says about its conference, in its Contact header or in its SDP. */
#pragma once

#include <stdint.h>

/* The conference that a peer belongs to, as its Contact parameters, SDP or XML command describe it. */
typedef struct SipConfParam {
  uint32_t bIsFocus;        /* 1: the peer is a conference focus ("isfocus"); only then is the rest set. */
  char acConfType[256];     /* "conftype". */
  char acConfUri[256];      /* The conference: "sip:" "confid" "@" "domain", or "confid" alone. */
  char acConfCode[128];     /* "passcode"; a secret, never logged. */
  char acConfRouteCode[64]; /* "routecode". */
  char acConfGroupUri[256]; /* "groupuri". */
  uint32_t bIsImInvite;     /* The Contact's "chatDomain" is the chat domain: an invitation to a chat. */
  uint32_t bFromCommand;    /* 1 when the record stems from an XML command. */
  char acConfInfo[256];     /* The Conference-Info header, or the conference information of the SDP. */
} SipConfParam;
