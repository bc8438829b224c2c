/* The numbers that the call functions take and the call reports carry. */
#pragma once

/* How an incoming call should ring. */
typedef enum SipAlertType {
  SIP_E_ALERT_NORMAL = 1,     /* The usual ring. */
  SIP_E_ALERT_INTERNAL = 2,   /* A call from inside the organisation ("alert-internal"). */
  SIP_E_ALERT_EXTERNAL = 3,   /* A call from outside ("alert-external"). */
  SIP_E_ALERT_SILENT = 5,     /* Without a sound ("alert-silence"). */
  SIP_E_ALERT_HUNT_GROUP = 6, /* A call to the user's hunt group ("alert-huntgroup"). */
  SIP_E_ALERT_NAMED = 7       /* With the ring tone that the call names. */
} SipAlertType;

/* What the caller is told while a call is not answered. */
typedef enum SipAlertKind {
  SIP_E_ALERTING_RINGING = 0, /* 180 Ringing. */
  SIP_E_ALERTING_QUEUED = 1   /* 182 Queued. */
} SipAlertKind;

/* What a modification is for. Those marked "peer's" are only reported, never asked for. */
typedef enum SipModifyAim {
  SIP_E_MODIFY_GENERAL = 0,      /* New capabilities of any other kind. */
  SIP_E_MODIFY_ADD_VIDEO = 1,    /* Video is added. */
  SIP_E_MODIFY_REMOVE_VIDEO = 2, /* Video is removed. */
  SIP_E_MODIFY_PRIVATE_HOLD = 3, /* A hold that the shared appearance shows as private. */
  SIP_E_MODIFY_HOLD = 4,         /* The call is held. */
  SIP_E_MODIFY_RETRIEVE = 5,     /* A held call is taken back. */
  SIP_E_MODIFY_BE_HELD = 6,      /* The peer's. */
  SIP_E_MODIFY_BE_RETRIEVED = 7, /* The peer's. */
  SIP_E_MODIFY_SUSPEND = 9,      /* The user suspends the call: P-Notification "user suspended". */
  SIP_E_MODIFY_RESUME = 10,      /* And resumes it: "user resumed". */
  SIP_E_MODIFY_OTHER = 11,       /* As SIP_E_MODIFY_GENERAL. */
  SIP_E_MODIFY_NO_OFFER = 12     /* The peer's: its request has no SDP. */
} SipModifyAim;

/* The P-Notification of the peer's modification. */
typedef enum SipSuspendNotice {
  SIP_E_NOTICE_NONE = 0,           /* The request has none. */
  SIP_E_NOTICE_USER_SUSPENDED = 1, /* "user suspended". */
  SIP_E_NOTICE_USER_RESUMED = 2    /* "user resumed". */
} SipSuspendNotice;

/* Why a call is refused or has ended: it stands for the texts of a Reason and a Warning header. */
typedef enum SipReasonIndex {
  SIP_E_REASON_NORMAL = 0,          /* Normal clearing. */
  SIP_E_REASON_USER_BUSY = 1,       /* "user busy". */
  SIP_E_REASON_UNSPECIFIED = 2,     /* "normal, unspecified". */
  SIP_E_REASON_PASSWORD_LOCKED = 3, /* The conference's password is locked. */
  SIP_E_REASON_NO_CIRCUIT = 4,      /* "no circuit/channel available". */
  SIP_E_REASON_ENCRYPTION = 5,      /* Media encryption could not be agreed. */
  SIP_E_REASON_MCU_ENCRYPTION = 6,  /* The conference server has no encryption resource left. */
  SIP_E_REASON_BANDWIDTH = 7,       /* Too little bandwidth. */
  SIP_E_REASON_NO_CODEC = 8,        /* No common codec. */
  SIP_E_REASON_SIZE = 9,            /* The conference server has no room left. */
  SIP_E_REASON_BUTT = 10            /* This and above: neither header is sent. */
} SipReasonIndex;

/* A call ends with 0, a SIP status, a SipLocalStatus, or one of these for the media reason of the same name. */
typedef enum SipMediaEndStatus {
  SIP_E_STATUS_MCU_ENCRYPTION = 817, /* SIP_E_REASON_MCU_ENCRYPTION. */
  SIP_E_STATUS_ENCRYPTION = 823,     /* SIP_E_REASON_ENCRYPTION. */
  SIP_E_STATUS_BANDWIDTH = 825,      /* SIP_E_REASON_BANDWIDTH. */
  SIP_E_STATUS_NO_CODEC = 826,       /* SIP_E_REASON_NO_CODEC. */
  SIP_E_STATUS_SIZE = 827            /* SIP_E_REASON_SIZE. */
} SipMediaEndStatus;

/* What a call is to be completed on (RFC 6910). */
typedef enum SipCallCompletionKind {
  SIP_E_SUBCALLBACK_NONE = 0, /* The call or subscription completes none. */
  SIP_E_SUBCALLBACK_BS = 1,   /* Busy subscriber. */
  SIP_E_SUBCALLBACK_NR = 2    /* No reply. */
} SipCallCompletionKind;
