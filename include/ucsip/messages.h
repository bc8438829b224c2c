/* Handing work back to the library. The library's own threads do no SIP work: they give it to the host through
 * pfnPostMessage and pfnSendStackMessage, and the host hands each item back on its own thread, once and in order. */
#pragma once

#include <ucsip/api.h>

/* A message that came through pfnPostMessage. Its contents mean nothing to the host. */
typedef struct SipPostedMsg {
  uint32_t ulMsgId;   /* The first argument of pfnPostMessage. */
  uint32_t ulParam1;  /* The second. */
  uint32_t ulParam2;  /* The third. */
  void* pvData;       /* The host's copy of the posted bytes, or NULL. The host frees it afterwards. */
  uint32_t ulDataLen; /* The number of posted bytes: the last argument of pfnPostMessage. */
} SipPostedMsg;

/* The host keeps this many bytes of its own in front of a stack message. The library never reads them. */
#define SIP_D_STACK_MSG_ENVELOPE_LEN 40

/* Handles a posted message. One from before the last SIP_DeInit is ignored. */
UCSIP_API void SIP_AsynRecvMsgExt(const SipPostedMsg* pstMsg);

/* Handles a stack message; `pvEnvelope` is the start of the envelope. One from before the last SIP_DeInit is ignored.
 */
UCSIP_API void SIPCFG_StackMsgHdlrProc(void* pvEnvelope);
