// The user agent's interface for what all kinds of connection share. The conventions are those of sessions.h.
#pragma once

#include "message/model/message.h"
#include "message/model/sdu.h"
#include "ua/core/ids.h"

// Gives the application's id to a connection that a received request made, and has none yet.
uint32_t SipUaSetupAck(uint16_t context, SipSpConId spConId, SipSuConId suConId);
uint32_t SipUaCloneAck(uint16_t context, SipSpConId spConId, SipSuConId oldSuConId, SipSuConId newSuConId);
// The connection takes a reference of its own; null drops the one that it has.
uint32_t SipUaUpdateAsd(uint16_t context, SipSpConId spConId, SipSuConId suConId, SipRefString* asd);

// Of a session or a request outside dialogs, which must have the application id; with SipSpConId::None it is found by
// that. A received request that is still unanswered gets 487 from the first, and nothing from the second.
uint32_t SipUaDeleteConnection(uint16_t context, SipSpConId spConId, SipSuConId suConId);
uint32_t SipUaDeleteConnectionSilent(uint16_t context, SipSpConId spConId, SipSuConId suConId);

// Of one transaction of a session or subscription: drops it without an answer; has it ended as soon as its error
// response has left.
uint32_t SipUaDeleteTxnInfoSilent(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                                  uint32_t suTxnId);
uint32_t SipUaSsnOrSubSetDeleteTxnInfo(uint16_t context, SipSpConId spConId, SipSuConId suConId, uint32_t spTxnId,
                                       uint32_t suTxnId, bool deleteTxn);
