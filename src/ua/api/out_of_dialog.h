// The user agent's interface for messages outside any dialog. The conventions are those of sessions.h.
#pragma once

#include "ua/core/app_message.h"
#include "ua/core/ids.h"

// REGISTER, OPTIONS, INFO, MESSAGE, NOTIFY, PUBLISH, BYE or an extension method, with From and To. After 0, exactly
// one final response comes through pfnSipUaDimCfm. The request's connection id is not told: to abandon it, call
// SipUaDeleteConnection with SipSpConId::None.
uint32_t SipUaDimReq(uint16_t context, SipSuConId suConId, SipMethodType method, const SipAppMsg& msg);
// The final answer to a request of pfnSipUaDimInd, whose method `method` must be. It ends the connection.
uint32_t SipUaDimRsp(uint16_t context, SipSpConId spConId, SipMethodType method, const SipAppMsg& msg);
uint32_t SipUaDimSetDeleteTxnInfo(uint16_t context, SipSpConId spConId, bool deleteTxn);

// Without a transaction. `network` may be null for a response, which then follows its top Via.
uint32_t SipUaSendMsgStateless(uint16_t context, SipMsg& msg, const TptNwInfo* network);
