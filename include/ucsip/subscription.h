/* Subscriptions (RFC 6665). A line must be registered to subscribe; the library then refreshes the subscription by
 * itself. Results and the contents of notifications come through the callback table. The line must allow NOTIFY
 * (SIP_D_ALLOW_NOTIFY).
 *
 * A result is 0, the SIP status that refused the request, 408 when no answer came, a SipSubEndResult when the notifier
 * ended the subscription, or 1 for another failure. */
#pragma once

#include <ucsip/call_codes.h>
#include <ucsip/config.h>

/* What is subscribed to: the line's own address, unless a comment says otherwise. A failed subscription of a type
 * marked "retried" is tried again until it is ended. */
typedef enum SipSubEventType {
  SIP_E_EVENT_TYPE_REFER = 1,            /* The implicit subscription of a transfer; never subscribed to. */
  SIP_E_EVENT_TYPE_PRESENCE = 2,         /* The line's resource list (see aszPresenceServer); retried. */
  SIP_E_EVENT_TYPE_WATCHER_INFO = 3,     /* Cannot be subscribed to. */
  SIP_E_EVENT_TYPE_MESSAGE_SUMMARY = 4,  /* At aszMwiUri, when that is set; retried. */
  SIP_E_EVENT_TYPE_REG = 5,              /* The library acts on these notifications itself. */
  SIP_E_EVENT_TYPE_POC_SETTINGS = 6,     /* "poc-settings". */
  SIP_E_EVENT_TYPE_AS_FEATURE = 7,       /* "as-feature-event": the server's services, such as forwarding. */
  SIP_E_EVENT_TYPE_CALL_INFO = 8,        /* Retried. */
  SIP_E_EVENT_TYPE_LINE_SEIZE = 9,       /* The parameter points to a uint32_t, the appearance index. */
  SIP_E_EVENT_TYPE_DIALOG = 10,          /* The parameter is the number or URI of the monitored party; retried. */
  SIP_E_EVENT_TYPE_OWN_PRESENCE = 11,    /* Retried. */
  SIP_E_EVENT_TYPE_NET_ADDRESS = 12,     /* The directory server's address; retried. */
  SIP_E_EVENT_TYPE_AUTH_TYPE = 13,       /* Ends with its first notification. */
  SIP_E_EVENT_TYPE_UA_PROFILE = 14,      /* "ua-profile". */
  SIP_E_EVENT_TYPE_CHECK_SYNC = 15,      /* Comes unasked; cannot be subscribed to. */
  SIP_E_EVENT_TYPE_CALL_COMPLETION = 16, /* The parameter is a SipSubCallback; for SIP_UnSubscribe, only its number. */
  SIP_E_EVENT_TYPE_BUTT = 17             /* The first value that is no type. */
} SipSubEventType;

/* How far a subscription has got. */
typedef enum SipSubscribeState {
  SIP_E_SUB_STATE_INACTIVE = 0,      /* There is none, or it waits to be tried again. */
  SIP_E_SUB_STATE_SUBSCRIBING = 1,   /* Its first SUBSCRIBE is under way. */
  SIP_E_SUB_STATE_SUBSCRIBED = 2,    /* Accepted, also while it is refreshed. */
  SIP_E_SUB_STATE_UNSUBSCRIBING = 3, /* The SUBSCRIBE that ends it is under way. */
  SIP_E_SUB_STATE_UNSUBSCRIBED = 4   /* The notifier has accepted its end. */
} SipSubscribeState;

/* The result of a subscription that its notifier ended (RFC 6665 section 4.1.3), by the reason that the last NOTIFY
 * gave; each lies beyond every SIP status. After "deactivated" or "timeout" the library subscribes again at once
 * (after a second "timeout" in a row, with no active NOTIFY between, five seconds later), and after "probation" once
 * the notifier's retry-after has passed; the others end the subscription, as does any reason while the host
 * unsubscribes. */
typedef enum SipSubEndResult {
  SIP_E_SUB_ENDED = 700, /* Without a reason, or with one that is not known. */
  SIP_E_SUB_ENDED_DEACTIVATED = 701,
  SIP_E_SUB_ENDED_PROBATION = 702,
  SIP_E_SUB_ENDED_REJECTED = 703,
  SIP_E_SUB_ENDED_TIMEOUT = 704,
  SIP_E_SUB_ENDED_GIVEUP = 705,
  SIP_E_SUB_ENDED_NORESOURCE = 706,
  SIP_E_SUB_ENDED_INVARIANT = 707
} SipSubEndResult;

/* A call that is to be completed later (RFC 6910). */
typedef struct SipSubCallback {
  uint32_t enCcType;               /* SipCallCompletionKind. */
  char aszNumber[SIP_D_NAME_SIZE]; /* The number or URI of the party. */
} SipSubCallback;

/* Subscribes, or refreshes the subscription that matches. `pParam` depends on the SipSubEventType and may be NULL for
 * a type that has none. Returns SIP_E_ERR_NOT_REGISTERED, SIP_E_ERR_NO_SUB_MANAGER, or 1 for an unusable target and
 * while the subscription's last SUBSCRIBE is unanswered. */
UCSIP_API uint32_t SIP_Subscribe(uint32_t ulLineId, uint32_t ulEventType, const void* pParam);

/* Sends a SUBSCRIBE for every subscription of the line that is not being ended. */
UCSIP_API uint32_t SIP_ReSubscribe(uint32_t ulLineId);

/* Ends a subscription. When the notifier refuses, it goes on, unless `bForce` is set. Returns
 * SIP_E_ERR_NO_SUBSCRIPTION when none matches. */
UCSIP_API uint32_t SIP_UnSubscribe(uint32_t ulLineId, uint32_t ulEventType, uint32_t bForce, const void* pParam);

/* Stops refreshing a subscription until the next SIP_Subscribe, or a notification that tells its remaining time.
 * Returns SIP_E_ERR_NO_SUBSCRIPTION when none matches, and 1 when it is not established. */
UCSIP_API uint32_t SIP_PauseRefSubscribe(uint32_t ulLineId, uint32_t ulEventType, const void* pParam);

/* Give the SipSubscribeState of the line's newest subscription of that type (and appearance): inactive when there is
 * none. Both return 1 for a NULL pointer. */
UCSIP_API uint32_t SIP_GetSubState(uint32_t ulLineId, uint32_t ulEventType, uint32_t* pulSubState);
UCSIP_API uint32_t SIP_GetLineSeizeSubState(uint32_t ulLineId, uint32_t ulEventType, uint32_t ulAppearanceIndex,
                                            uint32_t* pulSubState);

/* Both drop all subscriptions and transfers of the line at once. The notifiers are told, but not waited for. */
UCSIP_API void SIP_FreeAllSubManager(uint32_t ulLineId);
UCSIP_API void SIP_DelSubList(uint32_t ulLineId);
