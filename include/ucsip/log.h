/* The host's log function, which receives the records of every layer. */
#pragma once

#include <ucsip/api.h>

typedef enum SipHostLogLevel {
  SIP_E_LOG_FATAL = 0,
  SIP_E_LOG_ERROR = 3,
  SIP_E_LOG_WARNING = 4,
  SIP_E_LOG_INFO = 6,
  SIP_E_LOG_DEBUG = 7
} SipHostLogLevel;

/* How telephone numbers and URIs appear in the log (pfnGetLogPrivacyMode). Any other value leaves them as they are. */
typedef enum SipLogPrivacyMode {
  SIP_E_LOG_NUMBERS_CONVERTED = 0,
  SIP_E_LOG_NUMBERS_MASKED = 1,
  SIP_E_LOG_NUMBERS_PLAIN = 2
} SipLogPrivacyMode;

/* Called from every thread of the library, so it must be re-entrant. It must not call back into the library. */
typedef void (*SipLogFn)(const char* pcModule, uint32_t ulLevel, const char* pcFunction, const char* pcFile,
                         uint32_t ulLine, const char* pcFormat, ...) __attribute__((format(printf, 6, 7)));

/* Sets the log function; NULL silences the library. May be called at any time. Returns 0 exactly when given NULL. */
UCSIP_API uint32_t SIP_RegistLogFun(SipLogFn pfnLog);
