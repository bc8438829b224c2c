// Finding the application's id of a session or subscription. Each leaves SipSuConId::None where it finds nothing.
#pragma once

#include "message/model/message.h"
#include "ua/core/ids.h"

// Of the dialog that a message, sent or received, belongs to.
uint32_t SipUaGetSuConIdBySIPMsg(uint16_t context, const SipMsg& msg, SipSuConId& suConId);
// `firstDialog` is the entry of the CANCEL's Call-ID in the table.
uint32_t SipUaGetSuConIdForCancel(uint16_t context, uint32_t firstDialog, const SipMsg& cancel, SipSuConId& suConId);
// `uaObjId` is the id under which the user agent owns a transaction.
uint32_t SipUaGetSuConIdFromTuObjId(uint16_t context, uint32_t uaObjId, SipSuConId& suConId);
// The tags are those of a Replaces header: the To tag is ours, and the From tag "0" stands for none.
uint32_t SipUaGetSuConIdByDialogId(uint16_t context, std::string_view callId, std::string_view fromTag,
                                   std::string_view toTag, SipSuConId& suConId);
