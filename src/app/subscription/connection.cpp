/*
 * Drops the manager's subscription in the stack, builds responses with its Contact and answers a
 * stored challenge, with the manager's ids showing what is still alive.
 */
#include "app/subscription/connection.h"

#include <utility>

#include "app/core/new_message.h"
#include "app/headers/digest.h"
#include "app/headers/identity.h"
#include "app/headers/uri_readers.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "ua/api/subscriptions.h"
#include "ua/core/queries.h"

void SipSubReleaseConnection(SipManager& manager) {
  // The id is cleared before the stack is called, so a second release, even one from within that
  // call, finds nothing to do.
  const SipSpConId connection = std::exchange(manager.ulSpConId, SipSpConId::None);
  if (connection != SipSpConId::None) SipUaRelComSubCb(manager.usUaCxtId, connection, manager.SuConId());
}

SipAppMsgPtr SipSubCreateSsnRsp(const SipManager& manager, uint32_t status) {
  SipAppMsgPtr response = SipMngNewResponse(status);
  if (response) {
    SipAddContact(*response, manager.stContactEnd);
  } else {
    APP_LOG_ERROR("SipApiCreateSipAppRspMsg1 fail");
  }
  return response;
}

bool SipSubAddCredentials(SipAppMsg& request, SipMethodType method, SipManager& manager, SipSpConId dialog) {
  if (!manager.stAuthInfo.bChallenged) return true;
  APP_LOG_DEBUG("SipAddAuthInfo");
  // The host may end the manager during the next call. Its id is kept by value, and a different
  // one afterwards means that the manager must no longer be used.
  const uint32_t id = manager.ulId;
  SipAddAuthInfo(request, method, manager, dialog);
  return manager.ulId == id;
}
