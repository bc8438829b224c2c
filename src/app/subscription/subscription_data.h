// The part of a manager that only a subscription or REFER has.
#pragma once

#include <ucsip/subscription.h>
#include <ucsip/transfer.h>

#include <optional>
#include <string>

#include "app/core/manager_id.h"
#include "app/core/uri_info.h"
#include "message/model/tokens.h"
#include "message/model/transport_address.h"

// A forced unsubscription drops the subscription whatever the notifier answers.
enum class SipSubOpType : uint8_t { Subscribe, Unsubscribe, ForcedUnsubscribe, Refer };

// How long the subscription of a REFER that we took lasts, as its NOTIFYs say, in seconds.
inline constexpr uint32_t kSipReferNotifyExpires = 60;

// How a transfer is getting on, for the party that asked for it.
struct SipNotifyReq {
  SipSubStateType ulSubState = SipSubStateType::None;  // Active, or Terminated for the last word.
  uint32_t ulStatus = 0;                               // Goes into the sipfrag.
  uint32_t ulExpires = kSipReferNotifyExpires;         // Less where a refresh asked for less.
  // Why the last word ends it: the transfer is over, or the subscriber has let it lapse.
  SipSubReasonType enEndReason = SipSubReasonType::Noresource;
};

inline constexpr uint32_t kSipSubNoResult = 0x0FFFFFFF;

// Times are in seconds.
struct SipSubscribeManager {
  SipSubOpType ucSubOpType = SipSubOpType::Subscribe;
  SipSubStateType ucNotifyState = SipSubStateType::None;  // Of the last NOTIFY, received or sent.

  // Of a subscription.
  uint32_t ulEventType = 0;  // SipSubEventType.
  uint32_t ulSubState = SIP_E_SUB_STATE_INACTIVE;
  std::optional<std::string> pszMonitorUri;  // The party of a dialog or call-completion subscription, as it was given.
  uint32_t ulLastResult = kSipSubNoResult;   // The last one that the host accepted.
  bool bInDialog = false;                    // The next SUBSCRIBE goes inside the present dialog.
  bool bRetryAfterFailure = false;
  bool bResubscribe = false;               // The notifier ended it on probation, deactivated it or timed it out.
  bool bResubscribeAtOnce = false;         // Deactivated or timed out without a retry-after (RFC 6665 4.1.3).
  bool bRemadeAfterTimeout = false;        // Made again at once after a timeout, and not active since.
  uint32_t ulEndResult = SIP_E_SUB_ENDED;  // SipSubEndResult, of the last NOTIFY that ended it.
  bool bRefreshChanged = false;            // The last NOTIFY set `ulRefreshTimerLen`.
  uint32_t ulSubExpires = 0;               // As asked for, then as granted; 0 while unsubscribing.
  uint32_t ulExpiresBefore = 0;            // What it was before that, in case the notifier refuses.
  uint32_t ulRefreshTimerLen = 0;          // 0 pauses the refreshes.
  uint32_t ulRetryInterval = 0;
  uint32_t ulResubDelay = 0;
  uint32_t ulNotifyVersion = 0;  // Of the last dialog-info or reginfo document.
  TptAddr stNotifySrcAddr{};
  bool bReleasePosted = false;  // Its one notification has come.

  // Of a REFER. One that was received with Replaces has that dialog's Call-ID and tags in the manager's own fields.
  uint32_t ulReaderId = kSipNoManager;       // The call that it belongs to.
  uint32_t ulConsultConnId = kSipNoManager;  // The consultation call of our attended transfer.
  // Of our own: what the host asked for. The outcome is reported with it, also once the call is gone.
  SipTransferType enTransferType = SIP_E_TRANSFER_NONE;
  SipUriInfo stReferToEnd;
  SipUriInfo stReferredByEnd;
  bool bAutoCallback = false;  // It asks for a call of its own, and is no transfer.
  bool bResentAfter423 = false;
  SipNotifyReq stNotifyReq;  // The last one; sent again after a challenge.
};
