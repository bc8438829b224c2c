// The one sink of all log records: the host's log function. Each layer's log macros build on HOST_LOG.
#pragma once

#include <ucsip/log.h>

// Never null: without a host function it is one that does nothing. Safe from any thread.
SipLogFn HostLogFunction();

// Whether anyone listens, for a record that is costly to prepare.
bool HostLogEnabled();

// For a record that a shared routine or a lambda writes in the name of another function.
#define HOST_LOG_AS(module, level, function, ...) \
  HostLogFunction()(module, level, function, __FILE_NAME__, __LINE__, __VA_ARGS__)

#define HOST_LOG(module, level, ...) HOST_LOG_AS(module, level, __func__, __VA_ARGS__)

// The application layer and media negotiation.
inline constexpr char kAppLogModule[] = "SipApp";
#define APP_LOG_ERROR(...) HOST_LOG(kAppLogModule, SIP_E_LOG_ERROR, __VA_ARGS__)
#define APP_LOG_WARNING(...) HOST_LOG(kAppLogModule, SIP_E_LOG_WARNING, __VA_ARGS__)
#define APP_LOG_INFO(...) HOST_LOG(kAppLogModule, SIP_E_LOG_INFO, __VA_ARGS__)
#define APP_LOG_DEBUG(...) HOST_LOG(kAppLogModule, SIP_E_LOG_DEBUG, __VA_ARGS__)

// The stack's configuration and bring-up.
inline constexpr char kAdaptorLogModule[] = "SipAdpt";
#define ADPT_LOG_ERROR(...) HOST_LOG(kAdaptorLogModule, SIP_E_LOG_ERROR, __VA_ARGS__)
#define ADPT_LOG_WARNING(...) HOST_LOG(kAdaptorLogModule, SIP_E_LOG_WARNING, __VA_ARGS__)
#define ADPT_LOG_INFO(...) HOST_LOG(kAdaptorLogModule, SIP_E_LOG_INFO, __VA_ARGS__)
#define ADPT_LOG_DEBUG(...) HOST_LOG(kAdaptorLogModule, SIP_E_LOG_DEBUG, __VA_ARGS__)
