// Who may use TLS. Both checks log a refusal for their caller.
#pragma once

#include <cstdint>

#include "socket/core/log.h"

namespace zant {

uint32_t CheckUserId(const LogSite& site, uint32_t userId);

// The user must be registered and have TLS support on. The text shows its id and its switch.
uint32_t CheckTlsUser(const LogSite& site, uint32_t userId,
                      const char* noTlsText = "User hasn't support tls! ulSuAppId(%u),ucSupportTls(%d)");

inline constexpr char kNotTlsLinkText[] = "Not Tls Link! ulSuAppId(%u),ucSupportTls(%d)";

}  // namespace zant
