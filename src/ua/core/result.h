// The result codes that several modules of the user agent share. The others stand beside their module.
#pragma once

#include "base/result.h"

namespace ua {

// The numbers tell the failures apart across modules: no two names in this file share a value, so
// a new code needs a number that is still free. They have gaps, as between 6 and 12, and cannot
// serve as indexes into a table.
constexpr uint32_t kLookupFailed = 3;
constexpr uint32_t kUnexpectedMessage = 4;
// Keeps "nothing to look at" apart from a failed look. Reading the cookie of a URI that has a
// known scheme but is no SIP URI gives this code, while a SIP URI without the cookie parameter
// gives kFailed.
constexpr uint32_t kNotApplicable = 5;
constexpr uint32_t kTimerGroupFailed = 6;
constexpr uint32_t kNoFreeBlock = 12;
constexpr uint32_t kListFull = 15;
constexpr uint32_t kWrongState = 19;
// Returned when the cookie parameters are to be set on a URI that is not a SIP URI. The function
// that reads the cookie does not use this code for such a URI but kNotApplicable.
constexpr uint32_t kWrongUriScheme = 20;
constexpr uint32_t kNoUserSlot = 35;  // A dialog user's or the application's.
constexpr uint32_t kUnexpectedMethod = 41;
constexpr uint32_t kNotAnIpAddress = 56;
constexpr uint32_t kNoLowerSlot = 58;  // The transaction layer's or a feature's.
constexpr uint32_t kTransactionNotTaken = 60;
constexpr uint32_t kNoRecord = 61;  // A pool is exhausted, or holds no such record.
constexpr uint32_t kUnknownCallId = 62;
constexpr uint32_t kNotFound = 63;
constexpr uint32_t kTableUpdateFailed = 65;

// An answer that must wait for the PRACK of a reliable provisional response, or one that breaks RFC 3262.
constexpr uint32_t kRel1xxRefused = 5409;

constexpr uint32_t kNoSubscriptionSupport = 5000;
constexpr uint32_t kApiBadArgument = 5020;

// Completing an outgoing message.
constexpr uint32_t kNoFreeConnection = 5200;
constexpr uint32_t kNoVia = 5201;
constexpr uint32_t kBranchFailed = 5202;
constexpr uint32_t kInsertItemFailed = 5203;
constexpr uint32_t kSentByFailed = 5204;
constexpr uint32_t kCreateHeaderFailed = 5205;
constexpr uint32_t kCreateResponseFailed = 5206;
constexpr uint32_t kCallIdInUse = 5208;
constexpr uint32_t kCallIdFailed = 5210;
constexpr uint32_t kLocalHostFailed = 5211;
constexpr uint32_t kCopyUriFailed = 5213;
// Not confined to outgoing messages: the cookie reader returns it too, for a scheme number outside
// the range from Sip to Other, before it looks at the parameters of the URI.
constexpr uint32_t kUnknownUriScheme = 5215;
constexpr uint32_t kUtilBadArgument = 5216;
constexpr uint32_t kMaxForwardsFailed = 5217;
constexpr uint32_t kUserAgentFailed = 5218;
constexpr uint32_t kOrganizationFailed = 5219;
constexpr uint32_t kServerFailed = 5220;
constexpr uint32_t kRouteFailed = 5221;
constexpr uint32_t kAllowFailed = 5222;
constexpr uint32_t kSupportedFailed = 5223;
constexpr uint32_t kAcceptFailed = 5224;
constexpr uint32_t kAcceptEncodingFailed = 5225;
constexpr uint32_t kAcceptLanguageFailed = 5226;
constexpr uint32_t kCopyFromFailed = 5227;
constexpr uint32_t kCopyToFailed = 5228;
constexpr uint32_t kCopyContactFailed = 5229;
constexpr uint32_t kCopyRouteFailed = 5230;
constexpr uint32_t kNoTopVia = 5232;
constexpr uint32_t kMissingRouteEntry = 5233;

// The dialog manager.
constexpr uint32_t kDlmExhausted = 5500;
// Several names below repeat one of the group above behind the Dlm prefix: kCopyFromFailed is
// 5227, kDlmCopyFromFailed is 5533. The pair must stay distinct, because the number alone then
// tells which module gave up.
constexpr uint32_t kDlmNoBuffer = 5501;
constexpr uint32_t kDlmCopyHeaderFailed = 5503;
constexpr uint32_t kDlmCopyBranchFailed = 5504;
constexpr uint32_t kDlmInsertItemFailed = 5505;
constexpr uint32_t kDlmLocalTargetFailed = 5506;
constexpr uint32_t kDlmRemoteTargetFailed = 5507;
constexpr uint32_t kDlmNoStatelessSlot = 5508;
constexpr uint32_t kDlmCopyTagFailed = 5509;
constexpr uint32_t kDlmRouteSetFailed = 5510;
constexpr uint32_t kDlmAddContactFailed = 5511;
constexpr uint32_t kDlmUnknownTransaction = 5512;
constexpr uint32_t kDlmNoRemoteTarget = 5514;
constexpr uint32_t kDlmWrongCallId = 5515;
constexpr uint32_t kDlmWrongBranch = 5516;
constexpr uint32_t kDlmLocalContactFailed = 5517;
constexpr uint32_t kDlmNoNextHop = 5518;
constexpr uint32_t kDlmCopySduFailed = 5519;
constexpr uint32_t kDlmSentByFailed = 5520;
constexpr uint32_t kDlmTagFailed = 5521;
constexpr uint32_t kDlmWrongMethod = 5522;
constexpr uint32_t kDlmWrongUser = 5523;
constexpr uint32_t kDlmAppendRouteFailed = 5525;
constexpr uint32_t kDlmRequestUriFailed = 5526;
constexpr uint32_t kDlmCopySentByFailed = 5527;
constexpr uint32_t kDlmNotDialogCreating = 5529;
constexpr uint32_t kDlmNoLocalTagMatch = 5530;
constexpr uint32_t kDlmNoRequestMatch = 5531;
// The copy failures have one code for each header, so that a bare number in a result still names
// the header: 5532 is the Call-ID, 5535 the Contact. Those for Record-Route and Via stand further
// down, at 5541 and 5542.
constexpr uint32_t kDlmCopyCallIdFailed = 5532;
constexpr uint32_t kDlmCopyFromFailed = 5533;
constexpr uint32_t kDlmCopyToFailed = 5534;
constexpr uint32_t kDlmCopyContactFailed = 5535;
constexpr uint32_t kDlmCopyRouteFailed = 5536;
constexpr uint32_t kDlmInvalidRecord = 5537;
constexpr uint32_t kDlmUnexpectedAck = 5538;
constexpr uint32_t kDlmNoMatch = 5539;
constexpr uint32_t kDlmBadArgument = 5540;
constexpr uint32_t kDlmCopyRecordRouteFailed = 5541;
constexpr uint32_t kDlmCopyViaFailed = 5542;
constexpr uint32_t kDlmBadReplaces = 5543;
constexpr uint32_t kDlmNoTarget = 5544;
constexpr uint32_t kDlmMissingRouteEntry = 5545;
constexpr uint32_t kDlmNoRecordRoute = 5546;
constexpr uint32_t kDlmNoContact = 5547;
constexpr uint32_t kDlmUnknownToTag = 5548;

// These lie beyond the dialog manager's numbers, which end at 5548.
constexpr uint32_t kNoUserAgentValue = 5605;
constexpr uint32_t kAddOptionTagFailed = 5608;
constexpr uint32_t kRetryAfterFailed = 5637;

constexpr uint32_t kTargetRefused = 6001;
constexpr uint32_t kNoLocalAddress = 6002;
constexpr uint32_t kHookRefused = 7128;
constexpr uint32_t kUnknownTransport = 7129;

}  // namespace ua
