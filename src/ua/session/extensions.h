// What the session manager and the API call in the extensions. Each is called only while its flag in
// gSipUaFeatureFns is set. An event's entry sees the event before the state machine does; it stops the event with a
// failure or with `bDropMessage`, and must do one of the two when it has ended the session.
#pragma once

#include "ua/dialog/types.h"
#include "ua/session/input.h"

// Reliable provisional responses (RFC 3262).
uint32_t SipUaSsm1xxRelHandleEvent(SipUaSsmData& session, ua::ssm::Input& input);
void SipUaSsm1xxRelGroupTimeout(SipUaSsmData& session, ua::ssm::Timer timer);
uint32_t SipUaSsm1xxRelCloneCb(bool serverSide, const SipUaSsmData& source, SipUaSsmData& clone);
void SipUaSsm1xxRelResetInfo(SipUaSsmData& session);
void SipUaSsm1xxRelDeletePrackTxn(SipUaSsmData& session, uint32_t spTxnId, uint32_t suTxnId, ua::TxnType type);

// UPDATE (RFC 3311).
uint32_t SipUaSsmUpdateHandleEvent(SipUaSsmData& session, ua::ssm::Input& input);
void SipUaSsmUpdateSetAllowed(SipUaSsmData& session, bool ownSide, bool allowed);
uint32_t SipUaSsmUpdateCloneInfo(bool serverSide, const SipUaSsmData& source, SipUaSsmData& clone);

// The session timer (RFC 4028).
uint32_t SipUaSsmSessionTimerHandleExt(SipUaSsmData& session, ua::ssm::Input& input);
// Lists "timer" in Supported where the session uses it.
void SipUaSsmInsertSupported(const SipUaSsmData& session, SipMsg& msg);
void SipUaSsmSessionTimerTimeoutHdl(SipUaSsmData& session, ua::ssm::Timer timer);
uint32_t SipUaSsmSessionTimerCloneInfo(bool serverSide, const SipUaSsmData& source, SipUaSsmData& clone);
void SipUaSsmSsnTimerDisable(SipUaSsmData& session, bool refreshOnly);
void SipUaSsmSsnTimerStop(SipUaSsmData& session);
// Forgets the refresher parameter of the peer's request (0) or of ours (1).
uint32_t SipUaSsmSsnTimerResetParam(SipUaSsmData& session, uint32_t parameter);

// The expiry function of the timer group SmoothIntercheck.
void SipUaSsmSmoothIntercheckTimeout(uint32_t firstSession, uint32_t parameter);
