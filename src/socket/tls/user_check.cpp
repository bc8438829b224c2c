/*
 * Turns away users that may not use TLS and logs each refusal at the caller's own site. The range
 * check comes first because the id then indexes the user table, which is read under the global
 * lock.
 */
#include "socket/tls/user_check.h"

#include "socket/core/lock.h"
#include "socket/core/log.h"
#include "socket/table/socket_table.h"

namespace zant {

uint32_t CheckUserId(const LogSite& site, uint32_t userId) {
  if (userId < MaxUserNum()) return kSuccess;
  return ZANT_FAIL_AT(site, Error::BadUserId, "ulSuAppId(%u),ZANT_MAX_APP_USER_NUM(%u)", userId, MaxUserNum());
}

uint32_t CheckTlsUser(const LogSite& site, uint32_t userId, const char* noTlsText) {
  if (CheckUserId(site, userId) != kSuccess) return kFailure;
  const GlobalLock lock;
  const ZantAppUserInfo& user = gpsZantDbAppUser[userId];
  if (!IsRegistered(userId)) {
    return ZANT_FAIL_AT(site, Error::UserNotRegistered,
                        "UnRegister App User!ulSuAppId(%u),ucIsValid(%d),ulSuApplicationId(%u)", userId, user.ucIsValid,
                        user.ulSuApplicationId);
  }
  // Just the value 1 counts as on: a switch of 2 is refused like a 0.
  return user.ucSupportTls == 1 ? kSuccess : FailWithText(site, Error::NotTls, noTlsText, userId, user.ucSupportTls);
}

}  // namespace zant
