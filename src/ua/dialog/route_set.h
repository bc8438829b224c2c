// A dialog's route set and targets, and how they route a request (RFC 3261, sections 12.1 and 12.2).
#pragma once

#include "ua/dialog/records.h"

// `routes` may be null.
uint32_t SipUaDlmAppendToRouteSet(SipUaDlgCb& dialog, const SipRouteList* routes);
// For the caller: the response's Record-Route reversed, without our own entry. Empty when it has none.
uint32_t SipUaDlmSaveRouteSetFromRecordRoute(SipUaDlgCb& dialog, const SipMsg& response);
// From the first response of a dialog.
uint32_t SipUaDlmUpdateContactAndRouteSetFromRsp(SipUaDlgCb& dialog, const SipMsg& response);

// Both take the message's first Contact, if it has one.
uint32_t SipUaDlmUpdateLocalTarget(SipUaDlgCb& dialog, const SipMsg& msg, bool& changed);
uint32_t SipUaDlmUpdateRemoteTarget(SipUaDlgCb& dialog, const SipMsg& msg, bool& changed);

uint32_t SipUaDlmSetReqUriRouteHdr(const SipUaDlgCb& dialog, SipMsg& request);
const SipAddrSpec& SipUaDlmGetNextHop(const SipUaDlgCb& dialog, const SipMsg& request);
