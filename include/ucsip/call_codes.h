/* The numbers that the call functions take and the call reports carry. */
#pragma once

/* How an incoming call should ring. */
typedef enum SipAlertType {
  SIP_E_ALERT_NORMAL = 1,
  SIP_E_ALERT_INTERNAL = 2,
  SIP_E_ALERT_EXTERNAL = 3,
  SIP_E_ALERT_SILENT = 5,
  SIP_E_ALERT_HUNT_GROUP = 6,
  SIP_E_ALERT_NAMED = 7 /* With the ring tone that the call names. */
} SipAlertType;

/* What the caller is told while a call is not answered. */
typedef enum SipAlertKind { SIP_E_ALERTING_RINGING = 0, SIP_E_ALERTING_QUEUED = 1 } SipAlertKind;

/* What a modification is for. Those marked "peer's" are only reported, never asked for. */
typedef enum SipModifyAim {
  SIP_E_MODIFY_GENERAL = 0,
  SIP_E_MODIFY_ADD_VIDEO = 1,
  SIP_E_MODIFY_REMOVE_VIDEO = 2,
  SIP_E_MODIFY_PRIVATE_HOLD = 3,
  SIP_E_MODIFY_HOLD = 4,
  SIP_E_MODIFY_RETRIEVE = 5,
  SIP_E_MODIFY_BE_HELD = 6,      /* The peer's. */
  SIP_E_MODIFY_BE_RETRIEVED = 7, /* The peer's. */
  SIP_E_MODIFY_SUSPEND = 9,
  SIP_E_MODIFY_RESUME = 10,
  SIP_E_MODIFY_OTHER = 11,
  SIP_E_MODIFY_NO_OFFER = 12 /* The peer's: its request has no SDP. */
} SipModifyAim;

/* The P-Notification of the peer's modification. */
typedef enum SipSuspendNotice {
  SIP_E_NOTICE_NONE = 0,
  SIP_E_NOTICE_USER_SUSPENDED = 1,
  SIP_E_NOTICE_USER_RESUMED = 2
} SipSuspendNotice;

/* Why a call is refused or has ended: it stands for the texts of a Reason and a Warning header. */
typedef enum SipReasonIndex {
  SIP_E_REASON_NORMAL = 0,
  SIP_E_REASON_USER_BUSY = 1,
  SIP_E_REASON_UNSPECIFIED = 2,
  SIP_E_REASON_PASSWORD_LOCKED = 3,
  SIP_E_REASON_NO_CIRCUIT = 4,
  SIP_E_REASON_ENCRYPTION = 5,
  SIP_E_REASON_MCU_ENCRYPTION = 6,
  SIP_E_REASON_BANDWIDTH = 7,
  SIP_E_REASON_NO_CODEC = 8,
  SIP_E_REASON_SIZE = 9,
  SIP_E_REASON_BUTT = 10 /* This and above: neither header is sent. */
} SipReasonIndex;

/* A call ends with 0, a SIP status, a SipLocalStatus, or one of these for the media reason of the same name. */
typedef enum SipMediaEndStatus {
  SIP_E_STATUS_MCU_ENCRYPTION = 817,
  SIP_E_STATUS_ENCRYPTION = 823,
  SIP_E_STATUS_BANDWIDTH = 825,
  SIP_E_STATUS_NO_CODEC = 826,
  SIP_E_STATUS_SIZE = 827
} SipMediaEndStatus;

/* What a call is to be completed on (RFC 6910). */
typedef enum SipCallCompletionKind {
  SIP_E_SUBCALLBACK_NONE = 0,
  SIP_E_SUBCALLBACK_BS = 1, /* Busy subscriber. */
  SIP_E_SUBCALLBACK_NR = 2  /* No reply. */
} SipCallCompletionKind;
