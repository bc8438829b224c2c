// What subscriptions and REFERs alike need of their connection in the stack.
#pragma once

#include "app/core/manager.h"
#include "ua/core/app_message.h"

// Ends the stack's subscription, if the manager has one. Nothing is sent for it.
void SipSubReleaseConnection(SipManager& manager);

// A response with the manager's Contact; null when memory has run out.
SipAppMsgPtr SipSubCreateSsnRsp(const SipManager& manager, uint32_t status);

// Answers the stored challenge, if there is one, for the URI that the request will have: its own, or else the remote
// target of `dialog`. Returns false when the host ended the manager on being asked for the password.
[[nodiscard]] bool SipSubAddCredentials(SipAppMsg& request, SipMethodType method, SipManager& manager,
                                        SipSpConId dialog);
