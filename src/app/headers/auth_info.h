// What a manager keeps of the last digest challenge, to answer it in the requests that follow (RFC 2617).
#pragma once

#include <cstdint>

struct SipAuthInfo {
  uint32_t ulNonceCount = 0;
};
