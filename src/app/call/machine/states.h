// The states of the call machine. The caller places a call and the callee answers it; the "mdfyer" asks for a
// modification and the "mdfyee" is asked.
#pragma once

#include "app/call/machine/events.h"
#include "app/core/engine.h"
#include "app/core/manager.h"

extern const EsmState kSipCallIdle, kSipCallActive, kSipCallFailed;
extern const EsmState kSipCallerSetupReq, kSipCallerReq, kSipCallerCfm, kSipCallerCancel;
extern const EsmState kSipCalleeReq, kSipCalleeConnect, kSipCalleeCfm;
extern const EsmState kSipMdfyerReq, kSipMdfyerCfm, kSipMdfyeeReq, kSipMdfyeeConnect;
extern const EsmState kSipEndReq, kSipEndCfm;

inline bool SipDiaIsIn(const SipManager& call, const EsmState& state) { return call.pstState == &state; }

// Over, on its way there, or freed already.
bool SipDiaIsEnding(const SipManager& call);

// For an event that follows a report, after which the call may be gone.
uint32_t SipDiaFeed(uint32_t id, const EsmPkt& packet);
