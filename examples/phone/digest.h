// The password, and the two MD5 steps with which the library answers a challenge (RFC 2617).
#pragma once

#include <ucsip/ucsip.h>

void FillDigestCallbacks(SipCallFnS& callbacks);
