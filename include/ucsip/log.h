/* The host's log function, which receives the records of every layer. */
#pragma once

#include <ucsip/api.h>

/* The `ulLevel` of a record; the lower, the graver. */
typedef enum SipHostLogLevel {
  SIP_E_LOG_FATAL = 0,   /* The library cannot go on as it should. */
  SIP_E_LOG_ERROR = 3,   /* A request or an operation has failed. */
  SIP_E_LOG_WARNING = 4, /* Something unexpected that the library has dealt with. */
  SIP_E_LOG_INFO = 6,    /* The course of calls, registrations and messages. */
  SIP_E_LOG_DEBUG = 7    /* Details for the library's developers. */
} SipHostLogLevel;

/* How telephone numbers and URIs appear in the log (pfnGetLogPrivacyMode). Any other value leaves them as they are. */
typedef enum SipLogPrivacyMode {
  SIP_E_LOG_NUMBERS_CONVERTED =
      0,                        /* The secret part of a feature code is replaced by stars (SIP_SafeNumberConversion). */
  SIP_E_LOG_NUMBERS_MASKED = 1, /* The middle of every number is replaced by stars. */
  SIP_E_LOG_NUMBERS_PLAIN = 2   /* Numbers appear as they are. */
} SipLogPrivacyMode;

/* Called from every thread of the library, so it must be re-entrant. It must not call back into the library. */
typedef void (*SipLogFn)(const char* pcModule, uint32_t ulLevel, const char* pcFunction, const char* pcFile,
                         uint32_t ulLine, const char* pcFormat, ...) __attribute__((format(printf, 6, 7)));

/* Sets the log function; NULL silences the library. May be called at any time. Returns 0 exactly when given NULL. */
UCSIP_API uint32_t SIP_RegistLogFun(SipLogFn pfnLog);
