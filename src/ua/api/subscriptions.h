// The user agent's interface for subscriptions, made by SUBSCRIBE or REFER. The conventions are those of sessions.h.
#pragma once

#include "ua/core/app_message.h"
#include "ua/core/ids.h"

// In a new dialog. The request needs From, To, and Event (any but "refer") or Refer-To.
uint32_t SipUaSetupSubOrRefReq(uint16_t context, SipSuConId suConId, uint32_t suTxnId, SipMethodType method,
                               const SipAppMsg& msg);
uint32_t SipUaSetupSubReq(uint16_t context, SipSuConId suConId, uint32_t suTxnId, const SipAppMsg& msg);
uint32_t SipUaSetupRefReq(uint16_t context, SipSuConId suConId, uint32_t suTxnId, const SipAppMsg& msg);

// In the dialog of the session or subscription `spConId`. The new subscription, `suConId`, gets a connection of its
// own.
uint32_t SipUaSetupSubOrRefOnConReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                                    SipMethodType method, const SipAppMsg& msg);
uint32_t SipUaSetupSubOnConReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                               const SipAppMsg& msg);
uint32_t SipUaSetupRefOnConReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                               const SipAppMsg& msg);

// The final answer to a SUBSCRIBE or REFER. A provisional one is dropped, with the result 0.
uint32_t SipUaSetupSubOrRefRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                               SipMethodType method, const SipAppMsg& msg);
uint32_t SipUaSetupSubRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                          const SipAppMsg& msg);
uint32_t SipUaSetupRefRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                          const SipAppMsg& msg);

uint32_t SipUaRefreshSubReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                            const SipAppMsg& msg);
uint32_t SipUaRefreshSubRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                            const SipAppMsg& msg);

// On a subscription or a session; with SipSpConId::None, outside any dialog.
uint32_t SipUaNotifySubReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                           const SipAppMsg& msg);
// On any kind of connection.
uint32_t SipUaNotifySubRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                           const SipAppMsg& msg);

// The other requests in a subscription's dialog (see SipUaSsnRequestReq), and the final answer to one.
uint32_t SipUaSubRequestReq(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t suTxnId,
                            SipMethodType method, const SipAppMsg& msg);
uint32_t SipUaSubRequestRsp(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                            SipMethodType method, const SipAppMsg& msg);

// Both end the subscription here; the second leaves its pending requests unanswered. With SipSpConId::None they find
// it by the application's id.
uint32_t SipUaRelComSubCb(uint16_t context, SipSpConId spConId, SipSuConId suConId);
uint32_t SipUaDeleteSubSilently(uint16_t context, SipSpConId spConId, SipSuConId suConId);

// 0 when the connection is a live subscription with that application id.
uint32_t SipUaInterCheckSubReq(uint16_t context, SipSpConId spConId, SipSuConId suConId);
