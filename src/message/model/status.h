// The status codes that the library sends or looks for, and their classes.
#pragma once

#include <cstdint>

constexpr int32_t kSipStatusTrying = 100;
constexpr int32_t kSipStatusUpdateRequested = 155;
constexpr int32_t kSipStatusRinging = 180;
constexpr int32_t kSipStatusCallIsBeingForwarded = 181;
constexpr int32_t kSipStatusQueued = 182;
constexpr int32_t kSipStatusSessionProgress = 183;
constexpr int32_t kSipStatusOk = 200;
constexpr int32_t kSipStatusAccepted = 202;
constexpr int32_t kSipStatusNoNotification = 204;
constexpr int32_t kSipStatusMultipleChoices = 300;
constexpr int32_t kSipStatusMovedPermanently = 301;
constexpr int32_t kSipStatusMovedTemporarily = 302;
constexpr int32_t kSipStatusUseProxy = 305;
constexpr int32_t kSipStatusAlternativeService = 380;
constexpr int32_t kSipStatusBadRequest = 400;
constexpr int32_t kSipStatusUnauthorized = 401;
constexpr int32_t kSipStatusPaymentRequired = 402;
constexpr int32_t kSipStatusForbidden = 403;
constexpr int32_t kSipStatusNotFound = 404;
constexpr int32_t kSipStatusMethodNotAllowed = 405;
constexpr int32_t kSipStatusNotAcceptable = 406;
constexpr int32_t kSipStatusProxyAuthenticationRequired = 407;
constexpr int32_t kSipStatusRequestTimeout = 408;
constexpr int32_t kSipStatusGone = 410;
constexpr int32_t kSipStatusConditionalRequestFailed = 412;
constexpr int32_t kSipStatusRequestEntityTooLarge = 413;
constexpr int32_t kSipStatusRequestUriTooLong = 414;
constexpr int32_t kSipStatusUnsupportedMediaType = 415;
constexpr int32_t kSipStatusUnsupportedUriScheme = 416;
constexpr int32_t kSipStatusUnknownResourcePriority = 417;
constexpr int32_t kSipStatusBadExtension = 420;
constexpr int32_t kSipStatusExtensionRequired = 421;
constexpr int32_t kSipStatusSessionIntervalTooSmall = 422;
constexpr int32_t kSipStatusIntervalTooBrief = 423;
constexpr int32_t kSipStatusProvideReferrerIdentity = 429;
constexpr int32_t kSipStatusTemporarilyUnavailable = 480;
constexpr int32_t kSipStatusCallDoesNotExist = 481;
constexpr int32_t kSipStatusLoopDetected = 482;
constexpr int32_t kSipStatusTooManyHops = 483;
constexpr int32_t kSipStatusAddressIncomplete = 484;
constexpr int32_t kSipStatusAmbiguous = 485;
constexpr int32_t kSipStatusBusyHere = 486;
constexpr int32_t kSipStatusRequestTerminated = 487;
constexpr int32_t kSipStatusNotAcceptableHere = 488;
constexpr int32_t kSipStatusBadEvent = 489;
constexpr int32_t kSipStatusRequestPending = 491;
constexpr int32_t kSipStatusUndecipherable = 493;
constexpr int32_t kSipStatusSecurityAgreementRequired = 494;
constexpr int32_t kSipStatusServerInternalError = 500;
constexpr int32_t kSipStatusNotImplemented = 501;
constexpr int32_t kSipStatusBadGateway = 502;
constexpr int32_t kSipStatusServiceUnavailable = 503;
constexpr int32_t kSipStatusServerTimeout = 504;
constexpr int32_t kSipStatusVersionNotSupported = 505;
constexpr int32_t kSipStatusMessageTooLarge = 513;
constexpr int32_t kSipStatusServiceLost = 533;
constexpr int32_t kSipStatusBusyEverywhere = 600;
constexpr int32_t kSipStatusDecline = 603;
constexpr int32_t kSipStatusDoesNotExistAnywhere = 604;
constexpr int32_t kSipStatusNotAcceptableAnywhere = 606;
constexpr int32_t kSipStatusDialogTerminated = 687;
constexpr int32_t kSipStatusHighest = 699;

constexpr bool SipIsValidStatus(int32_t status) { return status >= kSipStatusTrying && status <= kSipStatusHighest; }
constexpr bool SipIsProvisional(int32_t status) { return status >= kSipStatusTrying && status < kSipStatusOk; }
constexpr bool SipIsFinal(int32_t status) { return status >= kSipStatusOk; }
constexpr bool SipIsSuccess(int32_t status) { return status >= kSipStatusOk && status < kSipStatusMultipleChoices; }
constexpr bool SipIsRedirect(int32_t status) {
  return status >= kSipStatusMultipleChoices && status < kSipStatusBadRequest;
}
constexpr bool SipIsChallenge(int32_t status) {
  return status == kSipStatusUnauthorized || status == kSipStatusProxyAuthenticationRequired;
}
// 300 and above.
constexpr bool SipIsFailure(int32_t status) { return status >= kSipStatusMultipleChoices; }
