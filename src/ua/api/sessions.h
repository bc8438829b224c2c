// The user agent's interface for INVITE sessions. Like the rest of the interface it runs on the host's thread, only
// reads the application message, and returns 0 or a code (api/result.h, or that of a module below). Indications may
// come before a call returns.
//
// `suTxnId` is the application's own id for a request, which comes back with its responses; `spTxnId` is the id that
// came with the indication of the request being answered.
#pragma once

#include "ua/core/app_message.h"
#include "ua/core/ids.h"

// Sends an INVITE, which needs From and To. The new connection is reported through pfnSipUaAsdUpdateInd.
uint32_t SipUaSetupSsnReq(uint16_t context, SipSuConId suConId, uint32_t suTxnId, const SipAppMsg& msg);
uint32_t SipUaConnectAckReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, const SipAppMsg& msg);

// Answers to a received INVITE: 100 (also to a re-INVITE), a provisional one (180 by default), a final one (200).
uint32_t SipUaSsnTryingReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                           const SipAppMsg& msg);
uint32_t SipUaAlertingReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                          const SipAppMsg& msg);
uint32_t SipUaConnectReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                         const SipAppMsg& msg);

// Our re-INVITE, its ACK and its CANCEL.
uint32_t SipUaModifySsnReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                           const SipAppMsg& msg);
uint32_t SipUaModifySsnAckReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, const SipAppMsg& msg);
uint32_t SipUaModifySsnCancelReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, const SipAppMsg& msg);
// A provisional and the final answer to the peer's.
uint32_t SipUaModifySsnAlertingReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                                   const SipAppMsg& msg);
uint32_t SipUaModifySsnRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                           const SipAppMsg& msg);

// OPTIONS, INFO, PRACK, NOTIFY, UPDATE, MESSAGE or an extension method, and the final answer to one.
uint32_t SipUaSsnRequestReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                            SipMethodType method, const SipAppMsg& msg);
uint32_t SipUaSsnRequestRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                            SipMethodType method, const SipAppMsg& msg);

// Where the next three get SipSpConId::None, they find the session by the application's id. Its state decides
// whether a BYE, a CANCEL or an error response goes out.
uint32_t SipUaReleaseSsnReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                            const SipAppMsg& msg);
// `method` is BYE or CANCEL.
uint32_t SipUaReleaseSsnReqEx(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                              SipMethodType method, const SipAppMsg& msg);
// `msg` is a request, or the refusal of the INVITE. A session that cannot be released is deleted, with the result 0.
uint32_t SipUaRelComSsnReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, const SipAppMsg& msg);
// Answers a BYE, and no other request.
uint32_t SipUaReleaseSsnRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                            const SipAppMsg& msg);

// 0 when the connection is a live session with that application id.
uint32_t SipUaInterCheckSsnReq(uint16_t context, SipSpConId spConId, SipSuConId suConId);

enum class SipUaFeature : uint32_t {
  ReliableProvisional,
  SessionTimer,    // Stops both timers and forgets what was negotiated.
  SessionRefresh,  // Stops only the refreshing: unless the peer refreshes, the session still expires.
};
// For one session.
uint32_t SipUaDisableFeature(uint16_t context, SipSpConId spConId, SipSuConId suConId, SipUaFeature feature);

// Stops the session timer and forgets what was negotiated; the second forgets one value.
uint32_t SipUaApiResetSessionTimer(uint16_t context, SipSpConId spConId, SipSuConId suConId);
uint32_t SipUaUpdateSessionTimerNegotiationInfo(uint16_t context, SipSpConId spConId, SipSuConId suConId,
                                                uint32_t parameter);
