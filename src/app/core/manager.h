// The record of one registration, subscription, call or request outside a dialog. Only the host's thread touches it.
//
// Records stay in place while the library runs, so a reference outlives its manager: after anything that may call the
// host, compare `ulId` with the id read before.
#pragma once

#include <ucsip/config.h>
#include <ucsip/uri.h>

#include "app/call/call_data.h"
#include "app/core/manager_id.h"
#include "app/core/timers.h"
#include "app/core/uri_info.h"
#include "app/headers/auth_info.h"
#include "app/headers/peer_product.h"
#include "app/out_of_dialog/out_of_dialog_data.h"
#include "app/registration/registration_data.h"
#include "app/subscription/subscription_data.h"
#include "ua/core/ids.h"

struct EsmState;
struct EsmTrans;

// The TCP or TLS link to a server.
struct SipSvrLink {
  friend bool operator==(const SipSvrLink&, const SipSvrLink&) = default;

  uint32_t ulTptConId = 0;
  uint32_t ulLinkTimeStamp = 0;
};

// Every field has its initializer: a freed record is default-initialised in place, not zero-filled first.
struct SipManager {
  uint32_t Line() const { return SipMngLineOf(ulId); }
  SipMngType Type() const { return SipMngTypeOf(ulId); }
  SipSuConId SuConId() const { return SipSuConId{ulId}; }
  uint32_t Transport() const { return stSrvMnr.enTransport; }

  uint32_t ulId = kSipNoManager;     // Also the connection id under which the stack knows the manager.
  uint32_t ulAppId = 0;              // The host's handle of a call.
  uint32_t ulRegId = kSipNoManager;  // The registration that it belongs to.
  bool ulSilentRelease = false;      // It is ending with its line, and the host is not told.
  uint64_t ullAssignOrder = 0;       // Larger for a newer manager.

  // The line's configuration when the manager was made.
  SipAccount stAccount{};
  SipSgnInfo stSgnInfo{};
  SipSgnMnr stSgnMnr{};
  SipSrvMnr stSrvMnr{};

  // Where its requests go and come from.
  uint8_t ucSvrIndex = 0;
  uint32_t ulDomainAddrIdx = 0;  // Which resolved address of a named server is in use.
  SipcAddr stLocalAddr{};
  uint16_t usContactPort = 0;
  uint16_t usLocalPort = 0;  // Of the TCP or TLS link to the server.
  SipSvrLink stSvrLink;

  // The parties.
  SipUriInfo stLocalEnd;      // The From of our requests.
  SipUriInfo stRemoteEnd;     // The To of our requests; the caller of an incoming call.
  SipUriInfo stAssertedEnd;   // The peer's P-Asserted-Identity.
  SipUriInfo stRequestEnd;    // The Request-URI.
  SipUriInfo stContactEnd;    // Our Contact; for a divert, its target.
  SipUriInfo stAnonymousEnd;  // The From of an anonymous call.

  // The dialog.
  char aszFromTag[64] = {};
  char aszToTag[64] = {};
  char aszCallId[128] = {};
  uint32_t ulCseq = 0;

  SipPeerProduct stRemoteProduct;

  SipAuthInfo stAuthInfo;
  uint8_t ucChallengeCount = 0;  // Challenges in a row.

  // The shared appearance of a call or of a line-seize subscription.
  uint32_t ulAppearanceIndex = 0;
  uint32_t ulCallCompletionType = SIP_E_SUBCALLBACK_NONE;  // SipCallCompletionKind, of a call or a subscription.

  // The stack's names for the connection and its transactions.
  uint16_t usUaCxtId = 0;
  SipSpConId ulSpConId = SipSpConId::None;
  uint32_t ulSuTxnId = 0;  // Ours: the number of the last request sent.
  uint32_t ulSpTxnId = 0;  // The stack's: the received request that is to be answered.

  // The state machine.
  const EsmState* pstState = nullptr;
  const EsmTrans* pstReportingTrans = nullptr;  // See EsmTrans::bJudgeReports.

  // Each type has the guard timer and up to two of the others (SipMngKind).
  SipTimerPtr pstSipTimer;       // The guard of the current state.
  SipTimerPtr pstRefreshTimer;   // Refresh or retry.
  SipTimerPtr pstRecoveryTimer;  // Bounds the wait for a registrar.
  SipTimerPtr pstDrTimer;        // Failover.
  SipTimerPtr pstSecDelayTimer;  // Delays a call's non-standard capabilities.
  uint8_t ucLastTimerTag = 0;

  // Only the member of the manager's type is used.
  SipRegisterManager stRegisterManager;
  SipSubscribeManager stSubscribeManager;
  SipDialogManager stDialogManager;
  SipDimManager stDimManager;
};
