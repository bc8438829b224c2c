// The answers that the user agent gives by itself, without the application.
#pragma once

#include "message/model/message.h"
#include "message/model/status.h"
#include "ua/core/context.h"
#include "ua/core/ids.h"
#include "ua/core/interfaces.h"
#include "ua/core/texts.h"

namespace ua {

enum class RetryAfter { On503, Always, Never };

struct ErrorAnswer {
  int32_t iStatus;
  Warning enWarning;
  Diagnostic stDiagnostic;
  RetryAfter enRetryAfter = RetryAfter::On503;
  std::string_view reasonPhrase = {};  // Empty for the usual one.
};

}  // namespace ua

// Gives a response the answer's Warning, Retry-After and reason phrase, a 489 the Allow-Events of the configured
// packages that we serve as notifier, and its To a tag unless it has one: `toTag`, or else a new one. Failing to add
// the Warning, the Allow-Events or the Retry-After of a 503 is only logged.
uint32_t SipUaCompleteErrorAnswer(SipUaObj& ua, const ua::ErrorAnswer& answer, SipMsg& response, SipRefString* asd,
                                  std::string_view toTag = {});
// The response to `request`, completed as above.
uint32_t SipUaBuildErrorAnswer(SipUaObj& ua, const ua::ErrorAnswer& answer, const SipMsg& request, SipRefString* asd,
                               MsgRef& response, std::string_view toTag = {});

// Sends a final response on a server transaction, and leaves no transaction waiting: when `response` is null or
// cannot be sent, the transaction is terminated. `uaObjId` is kSipNullU32 for one that was not taken over.
uint32_t SipUaSendLocalAnswer(SipUaObj& ua, SipUaTxnId txn, uint32_t uaObjId, const SipMsg& request, SipMsg* response,
                              SipRefString* asd);
// Builds and sends. An ACK is not answered.
uint32_t SipUaSendErrorAnswer(SipUaObj& ua, SipUaTxnId txn, uint32_t uaObjId, const SipMsg& request, SipRefString* asd,
                              const ua::ErrorAnswer& answer);

// How a transaction is ended when its error answer could not be sent.
SipUaTerminateMode SipUaErrorTerminateMode();
