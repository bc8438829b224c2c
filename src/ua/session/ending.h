// The ways in which the stack ends a session and tells the application. The session may be gone after any of them.
// `msg` is the message to report and may be null; an `info` without a call record gets the session's.
#pragma once

#include "ua/core/texts.h"
#include "ua/session/input.h"

// Destroys the session, then indicates that the release is complete.
void SipUaSsmDestroySsmDisassociateAndRelComInd(SipUaSsmData& session, SipMsg* msg, const SipUaIndInfo& info);
// Destroys the session, then confirms the release if the application waits for that.
void SipUaSsmDestroySsmDisassociateAndRelComCfm(SipUaSsmData& session, uint32_t txnId, SipMsg* msg,
                                                const SipUaIndInfo& info);

// These send the request, wait for its answer in CancelSent or ByeSent, and indicate that the release is complete.
// Under SIP_SOFT_CONFIG_BYE_AUTHENTICATION a BYE is reported only with its response. A request that cannot be sent
// ends the session at once; its code is the result.
uint32_t SipUaSsmPrepAndSendCancelNRelComInd(SipUaSsmData& session, SipMsg* msg, const SipUaIndInfo& info,
                                             ua::Reason reason);
uint32_t SipUaSsmPrepAndSendByeNRelComInd(SipUaSsmData& session, SipMsg* msg, const SipUaIndInfo& info,
                                          ua::Reason reason);
// Acknowledges the 2xx whose number is in `ulInviteCseqNo` first.
uint32_t SipUaSsmPrepAndSendAckByeNRelComInd(SipUaSsmData& session, SipMsg* msg, const SipUaIndInfo& info,
                                             ua::Reason reason);
// The BYE of the session timer, reported in the same way.
uint32_t SipUaSsm_PrepAndSendBye(SipUaSsmData& session, ua::Reason reason, ua::ssm::Cause cause);
// The same from another site, and with a cause of its own for a BYE that cannot be sent.
void SipUaSsmEndWithBye(SipUaSsmData& session, ua::Reason reason, ua::Site site, const SipUaIndInfo& info);

// An early dialog is ended with CANCEL, unless that would end its forks too.
uint32_t SipUaSsmEndEarlyDialog(SipUaSsmData& session, SipMsg* msg, const SipUaIndInfo& info, ua::Reason reason);
// Refuses a 2xx without a word to the application. The session waits in ByeSent even when the BYE did not leave.
uint32_t SipUaSsm_SendAckAndBye(SipUaSsmData& session);
// Sends the application's BYE that waited in ByeCached. When that fails, its release is confirmed with the cause.
void SipUaSsmSendCachedBye(SipUaSsmData& session, uint32_t txnId, ua::ssm::Cause causeIfUnsent);
// Acknowledges a 2xx in the application's place. When the ACK has left, the session is Connected.
void SipUaSsmAcknowledge(SipUaSsmData& session);
