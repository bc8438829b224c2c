// A line that registers with all its servers at once. Each server has a registration of its own, and the host hears
// one merged result.
#pragma once

#include <vector>

#include "app/core/manager.h"

// The indexes of the servers that the line has now, in order.
std::vector<uint8_t> SipDRGetServerCfgInfo(uint32_t line);

// Returns 0 when at least one request has started.
uint32_t SipDRRegister(uint32_t line);
// Returns the result of the last request.
uint32_t SipDRUnregister(uint32_t line, bool force);

// `serverIndex` may be null, and is set only for a registered line.
SipRegState SipDRGetLineRegState(uint32_t line, uint32_t* serverIndex);

// The result of one server. Both may call the host, and then return its answer.
uint32_t SipDRRegisterResultProc(SipManager& manager, uint32_t result, bool isRefresh);
uint32_t SipDRUnregisterResultProc(SipManager& manager, uint32_t result);
