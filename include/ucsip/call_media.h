/* A call's media: its capabilities, its channels, and the floor for aux video.
 *
 * Unless a comment says otherwise, an id that could never name a call gives SIP_E_ERR_PARAM, and one whose call is gone
 * SIP_E_ERR_NO_CONNECTION. */
#pragma once

#include <ucsip/api.h>
#include <ucsip/media_caps.h>

/* Sets what the call offers next, or answers the peer's offer with. `bUpdateSrtp` makes new SRTP keys. Returns
 * SIP_E_ERR_NO_CAPABILITY or SIP_E_ERR_ENCRYPTION when an offer cannot be answered.
 * While the peer has still to acknowledge our 200 to its INVITE, or to answer our re-INVITE, the setting waits for
 * that and SIP_E_OK comes at once; one that fails then is logged. */
UCSIP_API uint32_t SIP_SetLocalCap(uint32_t ulConnectionId, const SipLocalMediaCap* pstCap, uint32_t bUpdateSrtp);

/* Have the negotiated channels opened or closed, through pfnOpenChannel and pfnCloseChannel. Return SIP_E_ERR_CHANNEL
 * when that fails. */
UCSIP_API uint32_t SIP_OpenLogicChannel(uint32_t ulConnectionId);
UCSIP_API uint32_t SIP_CloseLogicChannel(uint32_t ulConnectionId);

/* Copy what both sides have agreed on. `pstBfcp` in the first stays the library's. */
UCSIP_API uint32_t SIP_GetCommCap(uint32_t ulConnectionId, SipCapBlock* pstCap);
UCSIP_API uint32_t SIP_GetCommNoStdCap(uint32_t ulConnectionId, SipNoStdCap* pstCap);

/* Returns the agreed orientation of the main video; 0 for a dead id. */
UCSIP_API uint32_t SIP_GetVideoOrientType(uint32_t ulConnectionId);

/* Open and close the channel that sends aux video. A bandwidth other than 0 replaces the negotiated one. */
UCSIP_API uint32_t SIP_OpenAuxChan(uint32_t ulConnectionId, uint32_t ulBandWidth);
UCSIP_API uint32_t SIP_CloseAuxChan(uint32_t ulConnectionId);

/* Ask for the floor, with the outcome in pfnFloorRequestResult, and give it back. */
UCSIP_API uint32_t SIP_RequsetAuxToken(uint32_t ulConnectionId);
UCSIP_API uint32_t SIP_ReleaseAuxToken(uint32_t ulConnectionId);

/* Answers the peer's request for the floor (pfnFloorState). */
UCSIP_API uint32_t SIP_SendAuxVideoTokenRsp(uint32_t ulConnectionId, uint32_t bGranted);

/* Sends a conference-control message over the call's BFCP session. */
UCSIP_API uint32_t SIP_SendBfcpConfCtrlMsg(uint32_t ulConnectionId, const char* pcMessage, uint32_t ulLength);
