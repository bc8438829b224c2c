// What the rest of the application layer can ask of subscriptions and REFERs. The host may be called inside any of
// these, so the manager may be gone afterwards.
#pragma once

#include "app/core/manager.h"

// Sends the manager's SUBSCRIBE or REFER. Returns EsmStateProc's result, or 1 for a manager that is unsubscribing.
uint32_t SipSubRequest(SipManager& manager);

// These two return 0 or 1.
uint32_t SipUnsubRequest(SipManager& subscription, bool force);
uint32_t SipPauseSubscribe(SipManager& subscription);

// The bodies of SIP_ReSubscribe and SIP_FreeAllSubManager.
uint32_t SipReSubscribe(uint32_t line);
void SipFreeAllSubManager(uint32_t line);

// Turns a new subscription manager into a REFER manager, in ref_idle. Before SipSubRequest sends our own REFER, set its
// `ulReaderId`, `stReferToEnd`, `stContactEnd` and `ulConsultConnId`, and the call's `ulTRRole`.
void SipSubMakeReferManager(SipManager& manager);

// The answer to a received REFER. Both return EsmStateProc's result.
uint32_t SipSubAcceptRefer(SipManager& refer);
uint32_t SipSubRejectRefer(SipManager& refer);

// Sends a NOTIFY for a REFER that was accepted. Returns EsmStateProc's result.
uint32_t SipSubNotifyRequest(SipManager& refer, const SipNotifyReq& request);
// Answers a SUBSCRIBE that refreshes the subscription of a REFER that we took, or ends it with Expires 0, and sends
// the NOTIFY of the current state that it calls for (RFC 3515 section 2.4.4, RFC 6665 section 4.2.1.2).
void SipSubRefreshReferInd(SipManager& refer, const SipMsg& request, uint32_t spTxnId);
// The same by id, logging a failure. Does nothing for a manager that is dead.
void SipSubNotifyProgress(uint32_t referId, const SipNotifyReq& request);

// For when a call is freed: has every accepted REFER ended that no call is left to report on.
void SipSubEndOrphanedRefers();
