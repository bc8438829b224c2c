/* Small services that the host may share with the library. */
#pragma once

#include <ucsip/api.h>

/* Copy a text, or its first `ulCount` characters, cut to the buffer and terminated. A cut is logged with the caller's
 * name and line and returns 1, as do a NULL pointer and a size or count of 0. Safe from any thread. */
UCSIP_API uint32_t SIP_SafeStrCpyD(char* pcDest, const char* pcSrc, uint32_t ulDestSize, const char* pcCaller,
                                   uint32_t ulLine);
UCSIP_API uint32_t SIP_SafeStrNCpyD(char* pcDest, const char* pcSrc, uint32_t ulCount, uint32_t ulDestSize,
                                    const char* pcCaller, uint32_t ulLine);

/* Returns 31 random bits from a cryptographic generator; 0 when that fails. */
UCSIP_API uint32_t SIP_Random(void);

/* Returns 1 when the id names a live call, registration, subscription or request, else 0. A call is not live once
 * pfnCallOver has been called for it. */
UCSIP_API uint32_t SIP_ConnectionIsExist(uint32_t ulConnectionId);

/* What SIP_DisplayByCmd describes. */
typedef enum SipDisplayCmd {
  SIP_E_DISPLAY_REGISTRATION = 0x10000, /* The argument is a line; without one, line 0. */
  SIP_E_DISPLAY_CALL = 0x10001          /* The argument is an id; without one, the newest call. */
} SipDisplayCmd;

/* Writes a description for a diagnostic console. Arguments are decimal. `*pulLen` is the buffer's size on entry and
 * the text's length on return. */
UCSIP_API uint32_t SIP_DisplayByCmd(uint32_t ulCmd, uint32_t ulArgc, const char* const* ppcArgv, char* pcBuffer,
                                    uint32_t* pulLen);
