// Filling in a user's message from its dialog.
#pragma once

#include "ua/dialog/records.h"

// From, To, Call-ID, the next CSeq number and, for a target refresh, Contact.
uint32_t SipUaDlmPreProcDlgUReq(SipUaDlgCb& dialog, SipMsg& request);
// From, To, Call-ID, CSeq and Via. The first response settles the local tag.
uint32_t SipUaDlmPreProcDlgUResp(SipUaDlgCb& dialog, const SipUaDlgTxnInfo& txn, SipMsg& response);

// Makes `offered` the local target and Contact of a message that has none. It may be null for one that has.
uint32_t SipUaDlmAddNewContactToMsg(SipUaDlgCb& dialog, SipSdu& sdu, const SipContact* offered);
// Adds ";comp=sigcomp" when the unit asks for compressed sending.
void SipUaDlmMarkCompressed(const SipSdu& sdu, SipContact& contact);
// A message's Contact becomes the local target; a message without one gets the local target.
uint32_t SipUaDlmRefreshLocalTarget(SipUaDlgCb& dialog, SipMsg& msg);
uint32_t SipUaDlmAddLocalTarget(const SipUaDlgCb& dialog, SipMsg& msg);
