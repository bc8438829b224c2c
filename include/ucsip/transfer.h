/* Call transfer (RFC 3515).
 *
 *   As transferor: SIP_TransferConnection; then pfnReferAccepted and pfnTransferResult.
 *   As transferee: pfnRemoteTransferRequest; then SIP_AccpetTransfer and a new call with SIP_E_CALLAIM_BLIND_TRANSFER
 *                  or SIP_E_CALLAIM_ATTENDED_TRANSFER. The library tells the transferor how that call fares. */
#pragma once

#include <ucsip/call.h>

/* Only SIP_E_TRANSFER_BLIND is told of its acceptance. It and SIP_E_TRANSFER_BLIND_PLAIN take any outcome from 200 to
 * 399 for a success; the others only 200. */
typedef enum SipTransferType {
  SIP_E_TRANSFER_NONE = 0,         /* The call is not being transferred. */
  SIP_E_TRANSFER_BLIND = 1,        /* To a number, without asking its party first. */
  SIP_E_TRANSFER_ATTENDED = 2,     /* To the party of a consultation call, which the target's call replaces. */
  SIP_E_TRANSFER_BLIND_STRICT = 3, /* Blind, and only a 200 counts as success. */
  SIP_E_TRANSFER_BLIND_PLAIN = 4,  /* The target gets no "user" parameter. */
  SIP_E_TRANSFER_ATTENDED_ALT = 5  /* Attended, and reported under this number. */
} SipTransferType;

/* The transfer that SIP_TransferConnection asks for, or that pfnRemoteTransferRequest offers. */
typedef struct SipDstInfo {
  uint32_t enTransferType;  /* SipTransferType. */
  SipCallParam stCallParam; /* The target is `aszRemoteNum`. SIP_E_CALLAIM_IP is refused. */
  /* Attended only: the connection id of the consultation call; in pfnRemoteTransferRequest, the host's handle of the
   * call that is being transferred. */
  uint32_t ulConsultConnId;
} SipDstInfo;

/* Sends a REFER in the call. The target is completed with the server of `ulLineId`. */
UCSIP_API uint32_t SIP_TransferConnection(uint32_t ulConnectionId, uint32_t ulLineId, const SipDstInfo* pstDstInfo);

/* Answer the REFER received in the call, with 202 or 486. When there is none, the first returns 1 and the second 0. */
UCSIP_API uint32_t SIP_AccpetTransfer(uint32_t ulConnectionId);
UCSIP_API uint32_t SIP_RejectTransfer(uint32_t ulConnectionId);
