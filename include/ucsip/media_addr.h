/* The IP address of a media stream. */
#pragma once

#include <stdint.h>

enum { SIP_E_MEDIA_IPV4 = 0, SIP_E_MEDIA_IPV6 = 1, SIP_E_MEDIA_IP_NONE = 2 }; /* Versions of SipcIpAddr. */

typedef struct SipcIpAddr {
  uint32_t enVersion;  /* SIP_E_MEDIA_IPV4 and its like. */
  uint8_t aucAddr[16]; /* Network order; IPv4 takes the first four bytes. */
} SipcIpAddr;
