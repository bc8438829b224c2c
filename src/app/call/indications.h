// The user agent's indications about sessions, each passed to the call that the session belongs to.
#pragma once

#include "ua/core/interfaces.h"

void SipDiaFillIndications(SipUaHiFns& indications);
