// The table of the known headers, and from it the type of each header's value: SipHdrValue<SipHdrId::Via> is
// SipViaList and SipHdrItem<SipHdrId::Via> is SipVia.
#pragma once

#include "message/model/header_id.h"
#include "message/model/header_values.h"

// ROW(id, name, compact name, instances, storage, value type), in id order.
#define SIP_HEADER_TABLE(ROW)                                                                                \
  ROW(Accept, "Accept", 0, List, General, SipAcceptList)                                                     \
  ROW(AcceptEncoding, "Accept-Encoding", 0, List, General, SipEncodingList)                                  \
  ROW(AcceptLanguage, "Accept-Language", 0, List, General, SipLanguageList)                                  \
  ROW(AlertInfo, "Alert-Info", 0, List, General, SipInfoParamList)                                           \
  ROW(Allow, "Allow", 0, List, General, SipMethodList)                                                       \
  ROW(AuthenticationInfo, "Authentication-Info", 0, List, General, SipDigestInfoList)                        \
  ROW(Authorization, "Authorization", 0, List, General, SipCredentialsList)                                  \
  ROW(CallId, "Call-ID", 'i', Single, Core, SipCallId)                                                       \
  ROW(CallInfo, "Call-Info", 0, List, General, SipInfoList)                                                  \
  ROW(Contact, "Contact", 'm', List, General, SipContactList)                                                \
  ROW(ContentDisposition, "Content-Disposition", 0, Single, Content, SipContentDisposition)                  \
  ROW(ContentEncoding, "Content-Encoding", 'e', List, Content, SipEncodingList)                              \
  ROW(ContentLanguage, "Content-Language", 0, List, Content, SipLanguageTagList)                             \
  ROW(ContentLength, "Content-Length", 'l', Single, Content, SipContentLength)                               \
  ROW(ContentType, "Content-Type", 'c', Single, Content, SipMediaType)                                       \
  ROW(CSeq, "CSeq", 0, Single, Core, SipCSeq)                                                                \
  ROW(Date, "Date", 0, Single, General, SipDate)                                                             \
  ROW(ErrorInfo, "Error-Info", 0, List, General, SipInfoParamList)                                           \
  ROW(Expires, "Expires", 0, Single, General, SipDeltaSeconds)                                               \
  ROW(From, "From", 'f', Single, Core, SipNameAddr)                                                          \
  ROW(InReplyTo, "In-Reply-To", 0, List, General, SipCallIdList)                                             \
  ROW(MaxForwards, "Max-Forwards", 0, Single, General, SipMaxForwards)                                       \
  ROW(MimeVersion, "MIME-Version", 0, Single, General, SipMimeVersion)                                       \
  ROW(MinExpires, "Min-Expires", 0, Single, General, SipDeltaSeconds)                                        \
  ROW(Organization, "Organization", 0, Single, General, SipTextValue)                                        \
  ROW(Priority, "Priority", 0, Single, General, SipPriority)                                                 \
  ROW(ProxyAuthenticate, "Proxy-Authenticate", 0, List, General, SipChallengeList)                           \
  ROW(ProxyAuthorization, "Proxy-Authorization", 0, List, General, SipCredentialsList)                       \
  ROW(ProxyRequire, "Proxy-Require", 0, List, General, SipOptionTagList)                                     \
  ROW(RecordRoute, "Record-Route", 0, List, Core, SipRouteList)                                              \
  ROW(ReplyTo, "Reply-To", 0, Single, General, SipRouteItem)                                                 \
  ROW(Require, "Require", 0, List, General, SipOptionTagList)                                                \
  ROW(RetryAfter, "Retry-After", 0, Single, General, SipRetryAfter)                                          \
  ROW(Route, "Route", 0, List, Core, SipRouteList)                                                           \
  ROW(Server, "Server", 0, Single, General, SipServerValList)                                                \
  ROW(Subject, "Subject", 's', Single, General, SipTextValue)                                                \
  ROW(Supported, "Supported", 'k', List, General, SipOptionTagList)                                          \
  ROW(Timestamp, "Timestamp", 0, Single, General, SipTimestamp)                                              \
  ROW(To, "To", 't', Single, Core, SipNameAddr)                                                              \
  ROW(Unsupported, "Unsupported", 0, List, General, SipOptionTagList)                                        \
  ROW(UserAgent, "User-Agent", 0, Single, General, SipServerValList)                                         \
  ROW(Via, "Via", 'v', List, Core, SipViaList)                                                               \
  ROW(Warning, "Warning", 0, List, General, SipWarningList)                                                  \
  ROW(WwwAuthenticate, "WWW-Authenticate", 0, List, General, SipChallengeList)                               \
  ROW(RSeq, "RSeq", 0, Single, General, SipRSeq)                                                             \
  ROW(RAck, "RAck", 0, Single, General, SipRAck)                                                             \
  ROW(Event, "Event", 'o', Single, General, SipEvent)                                                        \
  ROW(AllowEvents, "Allow-Events", 'u', List, General, SipEventTypeList)                                     \
  ROW(SubscriptionState, "Subscription-State", 0, Single, General, SipSubscriptionState)                     \
  ROW(Reason, "Reason", 0, List, General, SipReasonList)                                                     \
  ROW(SessionExpires, "Session-Expires", 'x', Single, General, SipSessionExpires)                            \
  ROW(MinSe, "Min-SE", 0, Single, General, SipMinSE)                                                         \
  ROW(Replaces, "Replaces", 0, Single, General, SipReplaces)                                                 \
  ROW(ReferTo, "Refer-To", 'r', Single, General, SipRouteItem)                                               \
  ROW(ReferredBy, "Referred-By", 'b', Single, General, SipReferredBy)                                        \
  ROW(PAssertedIdentity, "P-Asserted-Identity", 0, List, General, SipPAssertedIdList)                        \
  ROW(PPreferredIdentity, "P-Preferred-Identity", 0, List, General, SipPAssertedIdList)                      \
  ROW(ServiceRoute, "Service-Route", 0, List, General, SipRouteList)                                         \
  ROW(Path, "Path", 0, List, General, SipRouteList)                                                          \
  ROW(Privacy, "Privacy", 0, Single, General, SipPrivacyList)                                                \
  ROW(PAssociatedUri, "P-Associated-URI", 0, List, General, SipRouteList)                                    \
  ROW(PCalledPartyId, "P-Called-Party-ID", 0, Single, General, SipRouteItem)                                 \
  ROW(PVisitedNetworkId, "P-Visited-Network-ID", 0, List, General, SipVisitNetworkList)                      \
  ROW(PAccessNetworkInfo, "P-Access-Network-Info", 0, Single, General, SipPAccessNetworkInfo)                \
  ROW(PChargingFunctionAddresses, "P-Charging-Function-Addresses", 0, Single, General, SipPChargingFuncAddr) \
  ROW(PChargingVector, "P-Charging-Vector", 0, Single, General, SipPChargingVector)                          \
  ROW(SipETag, "SIP-ETag", 0, Single, General, SipEntityTag)                                                 \
  ROW(SipIfMatch, "SIP-If-Match", 0, Single, General, SipEntityTag)                                          \
  ROW(RequestDisposition, "Request-Disposition", 'd', List, General, SipRequestDispositionList)              \
  ROW(PMediaAuthorization, "P-Media-Authorization", 0, List, General, SipMediaAuthTokenList)                 \
  ROW(SecurityClient, "Security-Client", 0, List, General, SipSecMechanismList)                              \
  ROW(SecurityServer, "Security-Server", 0, List, General, SipSecMechanismList)                              \
  ROW(SecurityVerify, "Security-Verify", 0, List, General, SipSecMechanismList)                              \
  ROW(HistoryInfo, "History-Info", 0, List, General, SipHistoryInfoList)                                     \
  ROW(Diversion, "Diversion", 0, List, General, SipDiversionList)                                            \
  ROW(PEarlyMedia, "P-Early-Media", 0, List, General, SipEarlyMediaList)                                     \
  ROW(ResourcePriority, "Resource-Priority", 0, List, General, SipResourcePriorityList)                      \
  ROW(AcceptResourcePriority, "Accept-Resource-Priority", 0, List, General, SipResourcePriorityList)         \
  ROW(Join, "Join", 0, Single, General, SipJoin)                                                             \
  ROW(AnswerMode, "Answer-Mode", 0, Single, General, SipAnswerMode)                                          \
  ROW(PrivAnswerMode, "Priv-Answer-Mode", 0, Single, General, SipAnswerMode)                                 \
  ROW(PUserDatabase, "P-User-Database", 0, Single, General, SipPUserDatabase)                                \
  ROW(Geolocation, "Geolocation", 0, List, General, SipGeolocationList)                                      \
  ROW(GeolocationError, "Geolocation-Error", 0, List, General, SipGeolocationErrorList)                      \
  ROW(AcceptContact, "Accept-Contact", 'a', List, General, SipCallerPrefList)                                \
  ROW(RejectContact, "Reject-Contact", 'j', List, General, SipRejectContactList)                             \
  ROW(PServedUser, "P-Served-User", 0, Single, General, SipPServedUser)                                      \
  ROW(PServedUserIdentity, "P-Served-User-Identity", 0, Single, General, SipPServedUserIdentity)             \
  ROW(PDcsLaes, "P-DCS-LAES", 0, Single, General, SipPDcsLaes)                                               \
  ROW(SuppressIfMatch, "Suppress-If-Match", 0, Single, General, SipEntityTag)                                \
  ROW(ReferSub, "Refer-Sub", 0, Single, General, SipReferSub)

template <SipHdrId Id>
struct SipHdrTraits;

#define SIP_HEADER_TRAITS(id, name, compact, instances, storage, type)                   \
  template <>                                                                            \
  struct SipHdrTraits<SipHdrId::id> {                                                    \
    using Value = type;                                                                  \
    static constexpr bool kIsList = SipHdrInstances::instances == SipHdrInstances::List; \
  };
SIP_HEADER_TABLE(SIP_HEADER_TRAITS)
#undef SIP_HEADER_TRAITS

template <SipHdrId Id>
using SipHdrValue = typename SipHdrTraits<Id>::Value;

template <SipHdrId Id>
requires SipHdrTraits<Id>::kIsList using SipHdrItem = typename SipHdrValue<Id>::Item;
