/*
 * Passes notices that belong to no call on to the host's callbacks, addressed by line or server
 * index instead of a call handle. Where only a manager id is known, the line is derived from it.
 */
#include "app/call/reports/notices.h"

#include "app/core/manager_id.h"
#include "app/core/uri_text.h"
#include "host/callbacks.h"
#include "host/log.h"

uint32_t SipMngUMMessageProc(uint32_t id, const char* senderUri, const char* body) {
  if (HostNotify(&SipCallFnS::pfnUnifiedMessage, SipMngLineOf(id), senderUri, body) == kOk) return kOk;
  APP_LOG_ERROR("SipUMMSGNotification  Error;");
  return kFailed;
}

uint32_t SipMngInfoCmdNotifyProc(uint32_t line, const SipUriInfo& sender, const char* body) {
  // Zeroed, so that the host gets an empty string if no account part is written.
  char account[SIP_D_NAME_SIZE] = {};
  SipMngGetAccountPartFormUri(sender.aszURI, account);
  return HostNotify(&SipCallFnS::pfnInfoCommand, line, account, body);
}

uint32_t SipMngJointCmdNotification(uint32_t id, const SipJointCmd& command) {
  return HostNotify(&SipCallFnS::pfnJointCommand, SipMngLineOf(id), &command);
}

uint32_t SipMngNotifyStopJoint(uint32_t line) { return HostNotify(&SipCallFnS::pfnStopJoint, line); }

uint32_t SipMngDim404NotifyProc(uint32_t serverIndex) {
  return HostNotify(&SipCallFnS::pfnRequestNotFound, serverIndex);
}
