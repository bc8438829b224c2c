// The user agent's indications for subscriptions and REFER.
#pragma once

#include "ua/core/interfaces.h"

void SipSubFillIndications(SipUaHiFns& indications);
