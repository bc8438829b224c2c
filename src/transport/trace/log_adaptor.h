// The handlers behind the stack's layer-manager hooks: they turn its logs, alarms and counts into records of the
// host's log function.
#pragma once

#include <cstdint>

#include "base/hooks.h"

// Installs every handler, that of the signal trace included.
uint32_t SipLmRegisterConsoleAdaptor();

// The host's level for a level of the stack.
uint32_t SipLmConvertLogLevel(SipLogLevel level);

// Any thread may log and count.
[[gnu::format(printf, 8, 9)]] void SipLmLogHandler(SipComponent component, uint32_t context, SipLogLevel level,
                                                   const char* file, const char* function, uint32_t line,
                                                   uint32_t logId, const char* format, ...);
void SipLmStatHandler(SipComponent component, uint32_t context, uint32_t counterId, SipStatOperation operation,
                      uint32_t value);
void SipLmAlmQemConsoleHandler(SipAlarmClass alarmClass, SipAlarmCause cause, const void* resource, uint32_t length);

// 0 for a counter that does not exist.
uint32_t SipLmGetStatCounter(uint32_t counterId);
