// The stack's numbered behaviour switches and small limits. They live as long as the process; any thread may read
// them.
#pragma once

#include <cstdint>

#include "base/result.h"

// Off (0) by default unless said.
enum SipSoftConfig : uint32_t {
  SIP_SOFT_CONFIG_IPV6IPV4_FORMAT = 0,  // Write IPv4-mapped IPv6 addresses with a dotted tail.
  SIP_SOFT_CONFIG_RETURN_CALLEE_OBSOLETE_REQ = 1,
  SIP_SOFT_CONFIG_REPLACE_DLG_MATCH_REQ = 2,     // Leave Replaces to the application.
  SIP_SOFT_CONFIG_NO_TIMER_OPTION_TAG = 3,       // Do not add "timer" to Supported and Require.
  SIP_SOFT_CONFIG_SSN_OPTION_FLAG = 4,           // Sets the option bit of each new session. On.
  SIP_SOFT_CONFIG_IPV6_SHORT_FORMAT = 5,         // Write IPv6 addresses in their short form.
  SIP_SOFT_CONFIG_DLG_MEM_THRESHOLD = 6,         // Bytes after which a dialog's memory is compacted. 8192.
  SIP_SOFT_CONFIG_SSNTIMER_REFRESH_RETRIES = 7,  // Further refreshes when the session interval ends.
  SIP_SOFT_CONFIG_SPARE_LIMIT = 8,               // 5 to 255; not read.
  SIP_SOFT_CONFIG_UA_PRACK_RETRY = 9,            // A PRACK that was challenged may be sent again.
  SIP_SOFT_CONFIG_EARLY_DLG_BACKUP = 10,         // Can be set once; kSipNullU32 until then.
  SIP_SOFT_CONFIG_OPTIONAL_ANGLE_BRACKETS = 11,  // From and To get brackets only where they are needed.
  SIP_SOFT_CONFIG_NON_INVITE_100_TRYING = 12,    // Answer a request's third retransmission with 100. On.
  SIP_SOFT_CONFIG_BYE_AUTHENTICATION = 14,       // Keep a session until the stack's own BYE has completed.
  SIP_SOFT_CONFIG_ALTERNATIVE_DLG_MATCH = 15,    // Match requests without the From-tag check.
  SIP_SOFT_CONFIG_NOREFERSUB = 16,               // Support the option tag "norefersub".
  SIP_SOFT_CONFIG_SPARE_1 = 18,
  SIP_SOFT_CONFIG_SPARE_2 = 19,
  SIP_SOFT_CONFIG_EARLY_DLG_TXN_BACKUP = 20,  // As SIP_SOFT_CONFIG_EARLY_DLG_BACKUP.
  SIP_SOFT_CONFIG_SSNTIMER_EXTENDED = 21,
  SIP_SOFT_CONFIG_DLG_SPIRAL = 22,                // Several dialogs may share a Call-ID and tags.
  SIP_SOFT_CONFIG_SSNTIMER_KEEP_WITHOUT_SE = 23,  // A 2xx without Session-Expires leaves the timer running.
  SIP_SOFT_CONFIG_RELEASE_BEFORE_ACK = 24,        // Do not hold a release back until the peer's ACK.
  SIP_SOFT_CONFIG_SSNTIMER_EVENTS = 25,           // On.
  SIP_SOFT_CONFIG_ALLOW_EVENTS_FROM_CFG = 26,
  SIP_SOFT_CONFIG_SSNTIMER_LENIENT = 27,     // Overlook invalid session-timer values.
  SIP_SOFT_CONFIG_IGNORE_URI_MISMATCH = 28,  // When matching a message to a dialog.
  SIP_SOFT_CONFIG_SSNTIMER_REINVITE = 29,
  SIP_SOFT_CONFIG_RELEASE_MESSAGE_CHOICE = 30,
  SIP_SOFT_CONFIG_SSNTIMER_RESTORE = 31,
  SIP_SOFT_CONFIG_DIM_METHODS = 32,  // The mask of SipUaConfDimReq.
  SIP_SOFT_CONFIG_SPARE_3 = 33,
  SIP_SOFT_CONFIG_KEEP_DLG_ON_481 = 34,
  SIP_SOFT_CONFIG_CLONE_FIELD_SOURCE = 35,
  SIP_SOFT_CONFIG_MAX_EXT_HDR_LENGTH = 36,     // 1000.
  SIP_SOFT_CONFIG_ACCEPT_UNLISTED_VALUE = 37,  // Accept an extension value that the configured list lacks.
  SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED = 38,
  SIP_SOFT_CONFIG_SSNTIMER_RESTORE_ELAPSED = 39,
  SIP_SOFT_CONFIG_SSNTIMER_END_AFTER_RETRIES = 40,
  SIP_SOFT_CONFIG_PUBLISH_IN_DIALOG = 41,
  SIP_SOFT_CONFIG_ACCEPT_TEL_URI = 42,
  SIP_SOFT_CONFIG_UPDATE_WITHOUT_ALLOW = 43,
  SIP_SOFT_CONFIG_STRICT_USER_CHECK = 44,
  SIP_SOFT_CONFIG_SSNTIMER_REFRESH_OFFSET = 45,    // Signed seconds; kSipNullU32 when not set.
  SIP_SOFT_CONFIG_STRICT_CHECK_CSEQ = 46,          // Reject an in-dialog request whose CSeq does not rise. On.
  SIP_SOFT_CONFIG_MPB_IGNORE_CONTENT_LENGTH = 47,  // Of the parts of a multipart body.
  SIP_SOFT_CONFIG_AUTO_100_TRYING = 48,            // Answer a new INVITE with 100 at once. On.
  SIP_SOFT_CONFIG_NOTIFY_WITHOUT_SUBSCRIPTION = 49,
  SIP_SOFT_CONFIG_DELETE_TXN_AFTER_ERROR = 50,  // Delete the server transaction right after an error response.
  SIP_SOFT_CONFIG_SPARE_4 = 51,
  SIP_SOFT_CONFIG_SMOOTH_INTERCHECK = 52,
  SIP_SOFT_CONFIG_MPB_ALWAYS_STRIP_CRLF = 53,
  SIP_SOFT_CONFIG_RESTORE_EXTENDED_NW_INFO = 54,
  SIP_SOFT_CONFIG_DIM_COUNT_RETRIES = 55,  // On.
  SIP_SOFT_CONFIG_BAD_EVENT_RULE = 56,
  SIP_SOFT_CONFIG_BYE_CSEQ_STEP = 57,
};

constexpr uint32_t kSipSoftConfigCount = 58;

// kSipBadArgument for an id beyond the table, kSipFailure for one that does not exist or a value that is refused.
uint32_t SipLmSetSoftConfigPara(uint32_t id, uint32_t value);
uint32_t SipLmGetSoftConfigPara(uint32_t id, uint32_t& value);

// How the layers read their parameters. A switch is on when it is exactly 1.
uint32_t SipSoftConfigValue(SipSoftConfig id);
inline bool SipSoftConfigIsOn(SipSoftConfig id) { return SipSoftConfigValue(id) == 1; }
// Puts the default back, even for a parameter that can be set only once.
void SipSoftConfigRestoreDefault(SipSoftConfig id);

// Who handles the requests of a method.
enum class SipMethodHandling : uint8_t {
  CreatesDialog = 0,
  InDialog = 1,
  InOrOutOfDialog = 2,
  DialogIndependent = 3,  // Given to the dialog-independent module by the application.
};

struct SipMethodRule {
  SipMethodHandling enHandling;
  bool bAllowedOutsideDialog;
};

// `method` is the method's number in the message model, 1 to 16; any other is treated as an extension method.
SipMethodRule SipSoftConfigMethodRule(uint32_t method);
// Gives the methods whose bit (number - 1) is set to the dialog-independent module, and only those.
uint32_t SipUaConfDimReq(uint32_t mask);
