/* Starting and stopping the library. Register the callback table and the log function first; both outlive a stop. */
#pragma once

#include <ucsip/config.h>

/* Starts the library with a copy of the record. It resets the TLS and media settings, so their setters come after it.
 * A port that cannot be bound is no failure: ask SIP_CheckPortCanBind first. Returns 1 when already running. */
UCSIP_API uint32_t SIP_Init(const SipInitCfg* pstInitCfg);

/* Stops the library and its threads at once, without telling any peer. Inside a callback the library takes no more
 * calls and finishes stopping as the outermost call returns. Returns 0. */
UCSIP_API uint32_t SIP_DeInit(void);

/* Ends everything on one line: calls are released, subscriptions ended and registrations withdrawn. */
UCSIP_API uint32_t SIP_Shutdown(uint32_t ulLineId);
