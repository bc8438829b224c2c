/* Requests that a registered line sends about itself, outside any dialog. */
#pragma once

#include <ucsip/api.h>

/* The statuses that can be published, by the note that each gives. With any other, PUBLISH goes without a document. */
typedef enum SipPublishStatus {
  SIP_E_PUBLISH_OFFLINE = 0,     /* "offline," */
  SIP_E_PUBLISH_ONLINE = 1,      /* "online," */
  SIP_E_PUBLISH_BUSY = 2,        /* "busy," */
  SIP_E_PUBLISH_DND = 4,         /* "dnd," */
  SIP_E_PUBLISH_BUSY_1 = 5,      /* "busy,1" */
  SIP_E_PUBLISH_BUSY_2 = 7,      /* "busy,2" */
  SIP_E_PUBLISH_BUSY_1_ALT = 8,  /* The host's further statuses, each published as the one that it is named after. */
  SIP_E_PUBLISH_BUSY_ALT = 9,    /* "busy," */
  SIP_E_PUBLISH_BUSY_ALT2 = 10,  /* "busy," */
  SIP_E_PUBLISH_ONLINE_ALT = 11, /* "online," */
  SIP_E_PUBLISH_REMOVE = 255     /* Withdraws the publication. */
} SipPublishStatus;

/* How SIP_PublishStatus publishes. */
typedef struct SipPublishParam {
  uint32_t ulReserved;    /* Not read. */
  uint32_t bWithDocument; /* With 0, or without this record, PUBLISH goes without a document. */
} SipPublishParam;

/* Publishes the line's presence (RFC 3903) and keeps it refreshed. While a PUBLISH is under way it returns 1, but a
 * new status still follows that one. Returns SIP_E_ERR_NOT_REGISTERED for a line that is not registered. A PUBLISH
 * that the server refuses, or that gets no answer, is told through pfnPublishFailed. */
UCSIP_API uint32_t SIP_PublishStatus(uint32_t ulLineId, uint32_t enStatus, const SipPublishParam* pstParam);

/* Sends an empty MESSAGE, not an OPTIONS, to the line's own address. No result is reported. */
UCSIP_API uint32_t SIP_Options(uint32_t ulLineId);
