/*
 * Finds the reason phrase for a status when a message brings none of its own. The lookup goes from
 * the exact status to a general one: first the table, then the phrase of a related status that the
 * table is known to hold. SipEncStatusLine fails when it gets an empty phrase, so a valid status
 * has to end in a table entry. The phrases are views of literals, so a caller may keep them.
 */
#include "message/encoder/encoder.h"

namespace {

// Statuses come in classes of a hundred, and the first of each class lends its phrase to those the
// table lacks.
constexpr int32_t kStatusClassSize = 100;

// The text must not be empty, because PhraseOf uses an empty view to say that it found nothing.
struct Phrase {
  int32_t status;
  std::string_view text;
};

// The odd spellings go on the wire as they are.
constexpr Phrase kPhrases[] = {
    {kSipStatusTrying, "Trying"},
    {kSipStatusUpdateRequested, "Update Requested"},
    {kSipStatusRinging, "Ringing"},
    {kSipStatusCallIsBeingForwarded, "Call Is Being Forwarded"},
    {kSipStatusQueued, "Queued"},
    {kSipStatusSessionProgress, "Session Progress"},
    {kSipStatusOk, "OK"},
    {kSipStatusAccepted, "Accepted"},
    {kSipStatusNoNotification, "No Notification"},
    {kSipStatusMultipleChoices, "Multiple Choices"},
    {kSipStatusMovedPermanently, "Moved Permanently"},
    {kSipStatusMovedTemporarily, "Moved Temporarily"},
    {kSipStatusUseProxy, "Use Proxy"},
    {kSipStatusAlternativeService, "Alternative Service"},
    {kSipStatusBadRequest, "Bad Request"},
    {kSipStatusUnauthorized, "Unauthorized"},
    {kSipStatusPaymentRequired, "Payment Required"},
    {kSipStatusForbidden, "Forbidden"},
    {kSipStatusNotFound, "Not Found"},
    {kSipStatusMethodNotAllowed, "Method Not Allowed"},
    {kSipStatusNotAcceptable, "Not Acceptable"},
    {kSipStatusProxyAuthenticationRequired, "Proxy Authentication Required"},
    {kSipStatusRequestTimeout, "Request Timeout"},
    {kSipStatusGone, "Gone"},
    {kSipStatusConditionalRequestFailed, "Conditional Request Failed"},
    {kSipStatusRequestEntityTooLarge, "Request Entity Too Large"},
    {kSipStatusRequestUriTooLong, "Request-URI Too Long"},
    {kSipStatusUnsupportedMediaType, "Unsupported Media Type"},
    {kSipStatusUnsupportedUriScheme, "Unsupported URI Scheme"},
    {kSipStatusUnknownResourcePriority, "Unknown Resource-Priority"},
    {kSipStatusBadExtension, "Bad Extension"},
    {kSipStatusExtensionRequired, "Extension Required"},
    {kSipStatusSessionIntervalTooSmall, "Session Interval Too Small"},
    {kSipStatusIntervalTooBrief, "Interval Too Brief"},
    {kSipStatusProvideReferrerIdentity, "Provide Referror Identity error"},
    {kSipStatusTemporarilyUnavailable, "Temporarily Unavailable"},
    {kSipStatusCallDoesNotExist, "Call/Transaction Does Not Exist"},
    {kSipStatusLoopDetected, "Loop Detected"},
    {kSipStatusTooManyHops, "Too Many Hops"},
    {kSipStatusAddressIncomplete, "Address Incomplete"},
    {kSipStatusAmbiguous, "Ambiguous"},
    {kSipStatusBusyHere, "Busy Here"},
    {kSipStatusRequestTerminated, "Request Terminated"},
    {kSipStatusNotAcceptableHere, "Not Acceptable Here"},
    {kSipStatusBadEvent, "Bad Event"},
    {kSipStatusRequestPending, "Request Pending"},
    {kSipStatusUndecipherable, "Undecipherable"},
    {kSipStatusSecurityAgreementRequired, "Security Agreement Required"},
    {kSipStatusServerInternalError, "Server Internal Error"},
    {kSipStatusNotImplemented, "Not Implemented"},
    {kSipStatusBadGateway, "Bad Gateway"},
    {kSipStatusServiceUnavailable, "Service Unavailable"},
    {kSipStatusServerTimeout, "Server Time-out"},
    {kSipStatusVersionNotSupported, "Version Not Supported"},
    {kSipStatusMessageTooLarge, "Message Too Large"},
    {kSipStatusServiceLost, "Sevice Lost"},
    {kSipStatusBusyEverywhere, "Busy Everywhere"},
    {kSipStatusDecline, "Decline"},
    {kSipStatusDoesNotExistAnywhere, "Does Not Exist Anywhere"},
    {kSipStatusNotAcceptableAnywhere, "Not Acceptable"},
    {kSipStatusDialogTerminated, "Dialog Terminated"},
};

// Goes through the table from the top, so its order does not matter as long as each status stands
// there once; of two equal ones the first would win.
std::string_view PhraseOf(int32_t status) {
  for (const Phrase& phrase : kPhrases) {
    if (phrase.status == status) return phrase.text;
  }
  return {};
}

}  // namespace

std::string_view SipEncDefaultReasonPhrase(int32_t status) {
  if (!SipIsValidStatus(status)) return {};
  // The exact match must come first, or 183 would get "Ringing" in place of its own "Session
  // Progress".
  if (const std::string_view phrase = PhraseOf(status); !phrase.empty()) return phrase;
  // Provisional statuses above 180 without an entry, such as 199, count as ringing. One below it,
  // such as 150, falls to 100 and gives "Trying".
  const bool isAlerting = status > kSipStatusRinging && SipIsProvisional(status);
  // The remainder is taken off to reach the start of the class: 499 - 99 = 400 gives "Bad
  // Request", and 299 gives "OK". The entries for 100, 180, 200, 300, 400, 500 and 600 must
  // therefore stay in the table.
  return PhraseOf(isAlerting ? kSipStatusRinging : status - status % kStatusClassSize);
}
