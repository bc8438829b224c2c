// Changing which headers the user agent sends, demands and checks. The changes hold for every context, until the
// layer is brought up again. `kind` is Request or Response.
#pragma once

#include "ua/core/app_message.h"

// Whether an element of an application message goes into the messages of that method.
uint32_t SipUaApiConfigAppHdrValidation(SipMsgKind kind, SipMethodType method, SipIeId element, bool allowed);
// Whether a received request or 2xx must have the header; only some methods are checked at all. A header that is
// made optional is no longer removed from received messages either.
uint32_t SipUaApiConfigNwHdrValidation(SipMsgKind kind, SipMethodType method, SipHdrId header, bool mandatory);
// `header` is P-Asserted-Identity or P-Preferred-Identity; the check of both is switched.
uint32_t SipUaConfigHeaderValidationFromNw(SipHdrId header, bool validate);

// Puts the default rules in place.
void SipUaInstallValidationFeature();
