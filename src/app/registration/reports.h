// What the host hears of a line's registration. Each may end the manager, and returns the host's answer.
#pragma once

#include <string_view>

#include "app/core/manager.h"

// These two merge the results of a line that registers with all its servers (parallel.h).
void SipRegReportResult(SipManager& manager, uint32_t result, bool ofRefresh = false);
void SipRegReportUnregistered(SipManager& manager, uint32_t result);

// `server` may be null.
uint32_t SipMngRegisterResultProc(SipManager& manager, uint32_t result, const char* server);
uint32_t SipMngRegSerChangedProc(const SipManager& manager);
uint32_t SipMngRegSupportConvene(const SipManager& manager, bool unsupported);
uint32_t SipMngLogOutProc(uint32_t line);
uint32_t SipIMSDisasterRecovryReRegister(uint32_t line, uint32_t parameter);

// `id` only has to carry the line. Returns 1, with nothing reported, for a body that is too short.
uint32_t SipMngForceUnregProc(uint32_t id, std::string_view body);
