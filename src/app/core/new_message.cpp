/*
 * Asks the stack for a request or a response of kMessageLength and passes ownership to the caller
 * in a SipAppMsgPtr. Success is judged by the create call's return value; callers must test for
 * null before use.
 */
#include "app/core/new_message.h"

#include "host/log.h"

namespace {

constexpr uint32_t kMessageLength = 1024;

}  // namespace

SipAppMsgPtr SipMngNewRequest(SipMethodType method) {
  SipAppMsgPtr request;
  if (SipApiCreateSipAppReqMsg1(kMessageLength, method, request.out()) != nullptr) return request;
  APP_LOG_ERROR("SipApiCreateSipAppReqMsg1 return NULL!");
  return {};
}

SipAppMsgPtr SipMngNewResponse(uint32_t status) {
  SipAppMsgPtr response;
  if (SipApiCreateSipAppRspMsg1(kMessageLength, static_cast<int32_t>(status), nullptr, response.out()) != nullptr) {
    return response;
  }
  APP_LOG_ERROR("SipApiCreateSipAppRspMsg1 failed");
  return {};
}
