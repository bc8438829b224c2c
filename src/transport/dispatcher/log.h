// The log records of the dispatcher, its glue and its callbacks.
#pragma once

#include "host/log.h"

inline constexpr char kTptDLogModule[] = "SipTptd";
#define TPTD_LOG_ERROR(...) HOST_LOG(kTptDLogModule, SIP_E_LOG_ERROR, __VA_ARGS__)
#define TPTD_LOG_WARNING(...) HOST_LOG(kTptDLogModule, SIP_E_LOG_WARNING, __VA_ARGS__)
#define TPTD_LOG_INFO(...) HOST_LOG(kTptDLogModule, SIP_E_LOG_INFO, __VA_ARGS__)
#define TPTD_LOG_DEBUG(...) HOST_LOG(kTptDLogModule, SIP_E_LOG_DEBUG, __VA_ARGS__)
