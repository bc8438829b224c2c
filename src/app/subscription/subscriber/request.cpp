/*
 * Builds a SUBSCRIBE and passes it to the user agent; one path serves the first subscription, a
 * refresh, an unsubscription with Expires 0 and the repeat after a challenge. sipSendSubReqMsg
 * settles once whether the request belongs to the existing dialog, and that choice decides both
 * which headers are added and whether Send refreshes or sets up. The manager carries identity and
 * transaction number from one call to the next.
 */
#include "app/subscription/subscriber/request.h"

#include "app/call/headers/alert_info.h"
#include "app/core/new_message.h"
#include "app/headers/identity.h"
#include "app/headers/request_headers.h"
#include "app/headers/routing.h"
#include "app/subscription/connection.h"
#include "app/subscription/event_packages.h"
#include "app/subscription/shared_appearance.h"
#include "host/log.h"
#include "platform/util/result.h"
#include "platform/util/text.h"
#include "ua/api/subscriptions.h"

namespace {

constexpr SipToken<SipEncodingType> kResourceListCodings[] = {SipEncodingType::Gzip};

// A request that answers a challenge keeps the Call-ID and From tag of the challenged one (RFC 3261, 8.1.3.5).
void AddNewDialog(SipAppMsg& request, SipManager& manager) {
  SipAddRequestUri(request, manager.stRemoteEnd);
  SipAddFromNTag(request, manager.aszFromTag, manager.stLocalEnd);
  SipAddTo(request, manager.stRemoteEnd);
  if (manager.stAuthInfo.bChallenged) {
    if (manager.aszCallId[0] != '\0') SipAddCallID(request, manager.aszCallId);
    // EndAttempt in the state machine sets the count back to 0, so the first numbered request of
    // an attempt carries 1 and a further one 2.
    SipAddCSeq(request, ++manager.ulCseq, SipMethodType::Subscribe);
  } else if (manager.stAccount.bKeepCallId == 0) {
    SipAddNewCallID(request);
  }
}

void AddPackageHeaders(SipAppMsg& request, SipManager& manager) {
  // ulEventType must name a known package, as the result of the lookup is used directly.
  const SipSubPackage& package = *SipSubFindPackage(manager.stSubscribeManager.ulEventType);
  APP_LOG_DEBUG("ulEventType %u!", package.enType);
  SipAddEvent(request, package.enType);
  if (!package.astAccept.empty()) SipAddAccept1(request, package.astAccept);
  switch (package.enType) {
    case SIP_E_EVENT_TYPE_PRESENCE:
      SipAddSupported(request, "eventlist");
      SipAddAcceptEncoding(request, kResourceListCodings);
      break;
    case SIP_E_EVENT_TYPE_AS_FEATURE:
      // The parameter is written into the manager's own contact, which later requests use again;
      // the test keeps it from being appended twice.
      if (!ContainsText(manager.stContactEnd.aszURI, "sync=advanced")) {
        AppendText(manager.stContactEnd.aszURI, ";sync=advanced");
      }
      break;
    case SIP_E_EVENT_TYPE_LINE_SEIZE:
      if (sipMngProgressSCACallInfoHdr(request, manager) == kFailed) {
        APP_LOG_ERROR("sipMngProgressSCACallInfoHdr============= failed");
      }
      break;
    case SIP_E_EVENT_TYPE_CALL_COMPLETION: SipAddCallCompletionCallInfo(request, manager); break;
    default: break;
  }
}

uint32_t Send(SipManager& manager, const SipAppMsg& request, bool inDialog) {
  // Stored only if the user agent accepts the request: with ulSuTxnId at 7, a failed send leaves
  // it there and the next try uses 8 again.
  const uint32_t number = manager.ulSuTxnId + 1;
  uint32_t result = kOk;
  if (inDialog) {
    result = SipUaRefreshSubReq(manager.usUaCxtId, manager.ulSpConId, manager.SuConId(), number, request);
    APP_LOG_INFO("REFRESH SipUaRefreshSubReq : %u", result);
  } else {
    SipSubReleaseConnection(manager);
    result = SipUaSetupSubReq(manager.usUaCxtId, manager.SuConId(), number, request);
    APP_LOG_INFO("SETUP SipUaSetupSubReq : %u", result);
  }
  if (result == kOk) manager.ulSuTxnId = number;
  return result;
}

}  // namespace

uint32_t sipSendSubReqMsg(SipManager& manager) {
  APP_LOG_DEBUG("enter!");
  const SipAppMsgPtr request = SipMngNewRequest(SipMethodType::Subscribe);
  if (!request) {
    APP_LOG_ERROR("SipApiCreateSipAppReqMsg1 fail");
    return SIP_E_ERR_ADD_HEADER;
  }
  const SipSubscribeManager& subscription = manager.stSubscribeManager;
  const bool inDialog = subscription.bInDialog && manager.ulSpConId != SipSpConId::None;
  if (!inDialog) {
    AddNewDialog(*request, manager);
  } else if (subscription.pszMonitorUri) {
    // The servers of these packages tell the subscriptions apart by the party in the Request-URI.
    SipAddRequestUri(*request, manager.stRemoteEnd);
  }
  // Must come before SipAddContact, since for SIP_E_EVENT_TYPE_AS_FEATURE it extends the contact.
  AddPackageHeaders(*request, manager);
  SipAddContact(*request, manager.stContactEnd);
  if (const uint32_t result = SipAddExpires(*request, subscription.ulSubExpires); result != kOk) {
    APP_LOG_ERROR("SipAddExpires error = %u, ulSubExpires= %u!!", result, subscription.ulSubExpires);
  }
  // A failure here stops the request before anything is sent, whereas a failed Expires header is
  // only logged.
  if (!SipSubAddCredentials(*request, SipMethodType::Subscribe, manager, manager.ulSpConId)) {
    return SIP_E_ERR_NO_CONNECTION;
  }
  SipAddServerAddr(*request, manager);
  SipAddSipcInfoToMsg(*request, manager);
  return Send(manager, *request, inDialog);
}
