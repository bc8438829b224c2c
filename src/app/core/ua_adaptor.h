// Where the user agent's indications enter the application layer. Each feature fills in the slots of its own
// indications, with the help of what is declared here.
#pragma once

#include "app/core/manager.h"
#include "ua/core/interfaces.h"

// Installs the indications and hooks. Returns 0 or 1.
uint32_t SipUaRegUaExitFn();

// Notes the link that the indicated message came on.
void SipMngUpdateSvrAddrFromNw(SipSvrLink& link, const SipUaIndInfo& info);

// The live manager of that type that an indication is for, with its link noted; else null.
SipManager* SipUaIndicatedManager(SipSuConId suConId, SipMngType type, const SipUaIndInfo& info);

// Gives a new manager the connection that a received request has made: its ids, its link and our port.
void SipUaAdoptConnection(SipManager& manager, uint16_t context, SipSpConId spConId, uint32_t spTxnId,
                          const SipUaIndInfo& info);

// Gives the manager's ASD to its connection. `suConId` is the id that the stack has for that: None before
// SipUaSetupAck.
void SipUaGiveAsd(const SipManager& manager, SipSuConId suConId);

// Logs the result of a feature's handler, unless it is 0.
void SipUaLogIndication(const char* handler, uint32_t result, const SipMsg& message);
