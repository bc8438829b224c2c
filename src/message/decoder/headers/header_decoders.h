// The grammar of each header's value, listed by the file that holds it. A decoder starts after the colon and the white
// space that follows it, and takes the line end. Headers with the same grammar share one; header_table.cpp says which.
#pragma once

#include "message/decoder/lexer/cursor.h"
#include "message/model/header_values.h"

namespace decoder {

// addresses.cpp
bool SipDecodeContact(Cursor& in, SipContactList& out);
bool SipDecodeFrom(Cursor& in, SipNameAddr& out);
bool SipDecodeReferredBy(Cursor& in, SipReferredBy& out);
bool SipDecodeReplyTo(Cursor& in, SipRouteItem& out);
bool SipDecodeRoute(Cursor& in, SipRouteList& out);

// authentication.cpp
bool SipDecodeAuthenticationInfo(Cursor& in, SipDigestInfoList& out);
// Adds one item per call, so several header lines build up one list. Schemes other than Digest
// keep all their parameters in pAuthParams.
bool SipDecodeAuthorization(Cursor& in, SipCredentialsList& out);
// Adds one item per call. A qop list is split into items, while the other quoted values stay as
// text with their quotes.
bool SipDecodeProxyAuthenticate(Cursor& in, SipChallengeList& out);

// call_handling.cpp
bool SipDecodeAcceptContact(Cursor& in, SipCallerPrefList& out);
// Sets iRequire to Absent itself before reading, so the caller need not prepare that field.
bool SipDecodeAnswerMode(Cursor& in, SipAnswerMode& out);
// What `out` already holds matters: an empty line is accepted only while the list has no items.
// Pass the same list for each line of a message.
bool SipDecodePEarlyMedia(Cursor& in, SipEarlyMediaList& out);
bool SipDecodePriority(Cursor& in, SipPriority& out);
bool SipDecodeRejectContact(Cursor& in, SipRejectContactList& out);
// An unknown directive is an error, not kept as text.
bool SipDecodeRequestDisposition(Cursor& in, SipRequestDispositionList& out);
// Each item needs both the namespace and the priority, with a dot between them.
bool SipDecodeResourcePriority(Cursor& in, SipResourcePriorityList& out);

// capabilities.cpp
bool SipDecodeAllow(Cursor& in, SipMethodList& out);
// Needs at least one tag, where Supported accepts an empty value.
bool SipDecodeRequire(Cursor& in, SipOptionTagList& out);
// Items are set apart by white space, not by commas; each is either a comment or a product with an
// optional version.
bool SipDecodeServer(Cursor& in, SipServerValList& out);
bool SipDecodeSupported(Cursor& in, SipOptionTagList& out);

// charging.cpp
bool SipDecodePChargingFunctionAddresses(Cursor& in, SipPChargingFuncAddr& out);
// Reads icid-value first. The GPRS parameters depend on their order, so where an unknown one is
// kept depends on what stands before it.
bool SipDecodePChargingVector(Cursor& in, SipPChargingVector& out);

// content.cpp
bool SipDecodeAcceptEncoding(Cursor& in, SipEncodingList& out);
bool SipDecodeAcceptLanguage(Cursor& in, SipLanguageList& out);
// Sets iHandling to Absent before reading; a handling parameter then replaces it.
bool SipDecodeContentDisposition(Cursor& in, SipContentDisposition& out);
// An empty value gives one Identity item. "*" is stored as a name with type Other, never as Any.
bool SipDecodeContentEncoding(Cursor& in, SipEncodingList& out);
// Accepts bare tags only, so a "q" parameter belongs to Accept-Language.
bool SipDecodeContentLanguage(Cursor& in, SipLanguageTagList& out);

// dialog_reference.cpp
bool SipDecodeJoin(Cursor& in, SipJoin& out);
// SipDecodeJoin runs this one on a temporary and copies the result, so a change to this grammar
// changes Join as well.
bool SipDecodeReplaces(Cursor& in, SipReplaces& out);

// events.cpp
bool SipDecodeAllowEvents(Cursor& in, SipEventTypeList& out);
// Event packages and templates are matched with their exact case; a name in another case is kept
// as text.
bool SipDecodeEvent(Cursor& in, SipEvent& out);
// Sets bReferSub to kSipNullU32 first, so a value that is neither "true" nor "false" leaves it at
// that. A good one gives 1 or 0.
bool SipDecodeReferSub(Cursor& in, SipReferSub& out);
bool SipDecodeSipIfMatch(Cursor& in, SipEntityTag& out);
// True does not mean that all parameters were read: after a bad one the rest is skipped and the
// state is kept. Expiry and retry times that were not read stay kSipNullU32. Lack of memory still
// fails.
bool SipDecodeSubscriptionState(Cursor& in, SipSubscriptionState& out);

// geolocation.cpp
bool SipDecodeGeolocation(Cursor& in, SipGeolocationList& out);
// The parts of each item come in a fixed order: number, text, an optional inserter, then one last
// parameter.
bool SipDecodeGeolocationError(Cursor& in, SipGeolocationErrorList& out);

// identity.cpp
bool SipDecodePAssertedIdentity(Cursor& in, SipPAssertedIdList& out);
bool SipDecodePServedUser(Cursor& in, SipPServedUser& out);
bool SipDecodePServedUserIdentity(Cursor& in, SipPServedUserIdentity& out);
bool SipDecodePrivacy(Cursor& in, SipPrivacyList& out);

// info.cpp
bool SipDecodeAlertInfo(Cursor& in, SipInfoParamList& out);
bool SipDecodeCallInfo(Cursor& in, SipInfoList& out);
bool SipDecodeReason(Cursor& in, SipReasonList& out);
bool SipDecodeWarning(Cursor& in, SipWarningList& out);

// media_type.cpp
bool SipDecodeAccept(Cursor& in, SipAcceptList& out);
bool SipDecodeContentType(Cursor& in, SipMediaType& out);

// network.cpp
bool SipDecodePAccessNetworkInfo(Cursor& in, SipPAccessNetworkInfo& out);
bool SipDecodePDcsLaes(Cursor& in, SipPDcsLaes& out);
bool SipDecodePMediaAuthorization(Cursor& in, SipMediaAuthTokenList& out);
bool SipDecodePUserDatabase(Cursor& in, SipPUserDatabase& out);
bool SipDecodePVisitedNetworkId(Cursor& in, SipVisitNetworkList& out);

// plain_values.cpp
bool SipDecodeCallId(Cursor& in, SipCallId& out);
bool SipDecodeContentLength(Cursor& in, SipContentLength& out);
bool SipDecodeCSeq(Cursor& in, SipCSeq& out);
bool SipDecodeExpires(Cursor& in, SipDeltaSeconds& out);
bool SipDecodeInReplyTo(Cursor& in, SipCallIdList& out);
bool SipDecodeMaxForwards(Cursor& in, SipMaxForwards& out);
bool SipDecodeMimeVersion(Cursor& in, SipMimeVersion& out);
bool SipDecodeOrganization(Cursor& in, SipTextValue& out);
bool SipDecodeRAck(Cursor& in, SipRAck& out);
bool SipDecodeRSeq(Cursor& in, SipRSeq& out);
bool SipDecodeSubject(Cursor& in, SipTextValue& out);
bool SipDecodeTimestamp(Cursor& in, SipTimestamp& out);

// retargeting.cpp
bool SipDecodeDiversion(Cursor& in, SipDiversionList& out);
bool SipDecodeHistoryInfo(Cursor& in, SipHistoryInfoList& out);

// security.cpp
bool SipDecodeSecurityClient(Cursor& in, SipSecMechanismList& out);

// time.cpp
bool SipDecodeDate(Cursor& in, SipDate& out);
bool SipDecodeMinSE(Cursor& in, SipMinSE& out);
bool SipDecodeRetryAfter(Cursor& in, SipRetryAfter& out);
bool SipDecodeSessionExpires(Cursor& in, SipSessionExpires& out);

// via.cpp
bool SipDecodeVia(Cursor& in, SipViaList& out);

// The same grammars under other headers' names.
inline constexpr auto SipDecodeAcceptResourcePriority = SipDecodeResourcePriority;
// These are constant function pointers, so a change to SipDecodeRoute reaches this header, Path,
// Record-Route and Service-Route at once. `auto` also needs the name on the right to have no
// overloads.
inline constexpr auto SipDecodePAssociatedUri = SipDecodeRoute;
inline constexpr auto SipDecodePath = SipDecodeRoute;
inline constexpr auto SipDecodePPreferredIdentity = SipDecodePAssertedIdentity;
inline constexpr auto SipDecodePrivAnswerMode = SipDecodeAnswerMode;
// integrity-protected is therefore read in Proxy-Authorization too.
inline constexpr auto SipDecodeProxyAuthorization = SipDecodeAuthorization;
// Shares the need for at least one option tag, as Unsupported does below.
inline constexpr auto SipDecodeProxyRequire = SipDecodeRequire;
inline constexpr auto SipDecodeRecordRoute = SipDecodeRoute;
inline constexpr auto SipDecodeReferTo = SipDecodeReplyTo;
inline constexpr auto SipDecodeSecurityServer = SipDecodeSecurityClient;
inline constexpr auto SipDecodeSecurityVerify = SipDecodeSecurityClient;
inline constexpr auto SipDecodeServiceRoute = SipDecodeRoute;
// The entity tag is a single token in both headers, with nothing allowed after it.
inline constexpr auto SipDecodeSipETag = SipDecodeSipIfMatch;
inline constexpr auto SipDecodeUnsupported = SipDecodeRequire;
inline constexpr auto SipDecodeUserAgent = SipDecodeServer;
// Both challenge headers fill the same list type, so the caller has to keep their lists apart if
// it needs to know which header a challenge came from.
inline constexpr auto SipDecodeWwwAuthenticate = SipDecodeProxyAuthenticate;

}  // namespace decoder
