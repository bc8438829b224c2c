// Where an event goes: through the extensions that want it, then into the state machine or past it.
#pragma once

#include "ua/session/input.h"

uint32_t SipUaSsmHandleMsgFromApmOrDlm(SipUaSsmData& session, ua::ssm::Input& input);
// Only the extensions. The event has been consumed when this fails or sets `bDropMessage`.
uint32_t SipUaSsmDispatchToFeatures(SipUaSsmData& session, ua::ssm::Input& input);

// Notes whether the sender of a message allows UPDATE. It precedes the dispatch of every message.
void SipUaSsmProcessAllowForUpdate(SipUaSsmData& session, const SipMsg& msg, bool ownSide);

// Sends a re-INVITE from the state Connected, past the extensions: the session timer refreshes through it.
uint32_t SipUaSsm_Connected_Inv_App(SipUaSsmData& session, ua::ssm::Input& input);
