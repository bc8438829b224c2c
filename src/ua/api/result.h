// The result codes of the user agent's interface, its message builder and its checks of received messages.
#pragma once

#include "ua/core/result.h"

namespace ua {

// These values are returned in the same uint32_t as kOk, and many are logged as plain numbers, so
// a changed value changes what callers and logs see.
constexpr uint32_t kApiNoSuchSubscription = 10;
constexpr uint32_t kApiNatAddressFailed = 11;
// The status is of the wrong class for the function called, such as a 183 where a final answer is
// due or a 200 where a 180 is.
constexpr uint32_t kApiWrongStatus = 40;
constexpr uint32_t kStatusHeaderAbsent = 64;
constexpr uint32_t kMethodRefused = 68;

constexpr uint32_t kApiInvalidElement = 5001;
constexpr uint32_t kApiCreateMsgFailed = 5002;
// Also reported when the name of an extension method cannot be put into our own 500 answer.
constexpr uint32_t kApiCSeqFailed = 5003;
constexpr uint32_t kApiRequestLineFailed = 5004;
constexpr uint32_t kApiStatusLineFailed = 5005;
constexpr uint32_t kApiCreateItemFailed = 5006;
constexpr uint32_t kApiInsertViaFailed = 5007;
constexpr uint32_t kApiCopyHeaderFailed = 5008;
constexpr uint32_t kApiIncompleteResponse = 5010;
constexpr uint32_t kApiCopyTextFailed = 5011;
constexpr uint32_t kApiWrongMsgType = 5013;
constexpr uint32_t kApiSecondNatAddress = 5014;
constexpr uint32_t kApiRequestUriInResponse = 5015;
constexpr uint32_t kApiReasonPhraseInRequest = 5016;
constexpr uint32_t kApiBadRandomData = 5017;
// For a message that was built but lacks something it must have: its method, From or To, an Event
// header, or the headers that its response status calls for.
constexpr uint32_t kApiInvalidMsg = 5018;
constexpr uint32_t kApiUnsupported = 5019;  // An element, or a method on that kind of connection.
constexpr uint32_t kApiMethodFailed = 5021;
constexpr uint32_t kApiRequestUriFailed = 5022;
constexpr uint32_t kApiReasonPhraseFailed = 5023;
constexpr uint32_t kApiExtHdrsFailed = 5024;
constexpr uint32_t kApiCallIdFailed = 5025;
constexpr uint32_t kApiNoFrom = 5026;
constexpr uint32_t kApiFromTagFailed = 5027;
constexpr uint32_t kApiCreateViaFailed = 5028;
constexpr uint32_t kApiAppendViaFailed = 5029;
constexpr uint32_t kApiCreateToFailed = 5030;
constexpr uint32_t kApiContentTypeFailed = 5031;
constexpr uint32_t kApiBadConnection = 5032;
constexpr uint32_t kApiBadContact = 5214;
constexpr uint32_t kApiNoEvent = 5231;
// Used where a re-INVITE is cancelled; a release gives kApiBadArgument in the same place.
constexpr uint32_t kApiNotASession = 5502;

// Received messages.
constexpr uint32_t kMpmCopyHeaderFailed = 5400;
constexpr uint32_t kMpmNoRequire = 5401;
constexpr uint32_t kMpmUnsupportedFailed = 5402;
constexpr uint32_t kMpmInvalidMsg = 5405;
constexpr uint32_t kMpmBadHeader = 5406;
constexpr uint32_t kMpmBadIdentity = 5408;
constexpr uint32_t kMpmBadArgument = 5410;
constexpr uint32_t kMpmBrokenChain = 5411;
constexpr uint32_t kMpmDimRequestInDialog = 5412;
constexpr uint32_t kMpmCancelTooLate = 5414;
constexpr uint32_t kMpmCancelUnmatched = 5415;

}  // namespace ua
