#include "ua/api/building/element_rules.h"

#include <algorithm>
#include <array>

#include "ua/api/method_set.h"
#include "ua/api/result.h"
#include "ua/api/validation_config.h"
#include "ua/core/log.h"

namespace {

using namespace ua::methods;
using ua::ElementRule;
using ua::MethodSet;
using enum SipHdrId;
using Ie = SipIeId;

constexpr uint32_t kLogFileId = 169;

struct Element {
  constexpr Element(SipIeId id) : enId(id) {}
  constexpr Element(SipHdrId header) : enId(SipApiIeOfHdr(header)) {}
  SipIeId enId;
};

// An extension method takes every element, and an element without a row goes with no other method.
struct Row {
  std::initializer_list<Element> elements;
  MethodSet copied;
  MethodSet byStatus = kNone;
};

constexpr Row kRequestRows[] = {
    {{Accept, AcceptEncoding, AcceptLanguage}, AllBut(kAck | kCancel | kMessage | kUnsubscribe)},
    {{AlertInfo, Replaces, Diversion}, kInvite},
    {{Allow}, AllBut(kAck | kCancel | kInfo | kUnsubscribe)},
    {{Authorization, CallId, ContentLength, CSeq, Date, From, MaxForwards, Route, Timestamp, To, UserAgent, Via},
     AllBut(kUnsubscribe)},
    {{CallInfo}, kInvite | kOptions | kRegister | kUpdate | kMessage | kPublish},
    {{Contact}, AllBut(kBye | kCancel | kPrack | kMessage | kUnsubscribe | kPublish)},
    {{ContentDisposition, ContentLanguage}, AllBut(kCancel | kInfo | kUnsubscribe)},
    {{ContentEncoding, ContentType, ProxyAuthorization}, AllBut(kCancel | kUnsubscribe)},
    {{Expires}, kInvite | kRegister | kInfo | kSubscribe | kMessage | kRefer | kPublish},
    {{InReplyTo, ReplyTo}, kInvite | kMessage},
    {{MimeVersion}, AllBut(kCancel | kInfo | kMessage | kUnsubscribe)},
    {{Organization}, AllBut(kAck | kBye | kCancel | kPrack | kNotify | kUnsubscribe)},
    {{Priority}, kInvite | kInfo | kSubscribe | kMessage | kPublish},
    {{ProxyRequire, Require}, AllBut(kAck | kCancel | kUnsubscribe)},
    {{RecordRoute}, AllBut(kRegister | kMessage | kUnsubscribe | kPublish)},
    {{Subject}, kInvite | kInfo | kMessage | kPublish},
    {{Supported}, AllBut(kAck | kMessage)},
    {{Warning, SubscriptionState, SipETag}, kNotify},
    {{RAck}, kPrack},
    {{Event}, kSubscribe | kNotify | kPublish},
    {{AllowEvents}, AllBut(kCancel | kInfo | kUpdate | kMessage | kUnsubscribe | kRefer)},
    {{Reason}, AllBut(kUpdate | kMessage | kUnsubscribe | kPublish)},
    {{SessionExpires, MinSe}, kInvite | kUpdate},
    {{ReferTo, ReferSub}, kRefer},
    {{ReferredBy}, AllBut(kAck | kCancel | kPublish)},
    {{PAssertedIdentity, PPreferredIdentity}, AllBut(kAck | kCancel | kRegister | kInfo | kPrack | kUpdate)},
    {{ServiceRoute, Path}, kRegister},
    {{Privacy}, AllBut(kPublish)},
    {{PAssociatedUri, SipIfMatch}, kPublish},
    {{PCalledPartyId}, kInvite | kOptions | kSubscribe | kMessage | kRefer},
    {{PVisitedNetworkId}, kInvite | kOptions | kRegister | kSubscribe | kMessage | kRefer},
    {{PAccessNetworkInfo, PChargingFunctionAddresses, PChargingVector}, AllBut(kAck | kCancel)},
    {{RequestDisposition, PMediaAuthorization, ResourcePriority, Join}, kAll},
    {{SecurityClient, SecurityVerify}, AllBut(kAck | kCancel | kPrack)},
    {{HistoryInfo}, AllBut(kAck | kBye | kCancel | kInfo | kPrack | kUpdate)},
    {{PEarlyMedia}, kInvite | kPrack | kUpdate},
    {{Ie::Body}, AllBut(kCancel)},
    {{Ie::RequestUri, Ie::SrcAddr, Ie::DstAddr, Ie::Asd, Ie::CompType, Ie::BaseMsg, Ie::RandomData, Ie::UndecodedHdr,
      Ie::InlineValue4, Ie::ExtHdrs},
     kAll},
};

// RFC 6086 section 4.2.2: a 415 to an INFO names what it would take.
constexpr Row kResponseRows[] = {
    {{Accept, AcceptEncoding, AcceptLanguage}, kNone, AllBut(kAck | kCancel)},
    {{AlertInfo, RSeq}, kNone, kInvite},
    {{Allow}, AllBut(kAck | kCancel | kInfo), kInfo},
    {{AuthenticationInfo, Unsupported, WwwAuthenticate}, kNone, AllBut(kAck | kCancel)},
    {{CallId, CSeq, Date, From, RecordRoute, Timestamp, To, UserAgent, Via, Reason, PMediaAuthorization, HistoryInfo},
     kAll},
    {{CallInfo}, kInvite | kOptions | kRegister | kUpdate | kMessage | kPublish},
    {{Contact}, kNone, AllBut(kAck | kCancel | kInfo | kUnsubscribe)},
    {{ContentDisposition, ContentLanguage}, AllBut(kCancel | kInfo)},
    {{ContentEncoding, ContentLength, ContentType}, AllBut(kCancel)},
    {{ErrorInfo}, kNone, AllBut(kAck | kInfo)},
    {{Expires}, kInvite | kRegister | kInfo | kSubscribe | kMessage | kPublish},
    {{MimeVersion}, AllBut(kCancel | kMessage)},
    {{MinExpires}, kNone, kRegister | kSubscribe | kPublish},
    {{Organization}, AllBut(kAck | kBye | kCancel | kPrack | kNotify)},
    {{ProxyAuthenticate, RetryAfter, AcceptResourcePriority}, kNone, AllBut(kAck)},
    {{ReplyTo}, kInvite | kMessage},
    {{Require}, AllBut(kAck | kCancel | kInfo)},
    {{Server, Warning}, AllBut(kAck)},
    {{Supported}, kNone, AllBut(kAck | kInfo | kMessage)},
    {{AllowEvents}, kNone, AllBut(kAck | kCancel | kUpdate | kMessage | kRefer)},
    {{SessionExpires, MinSe}, kNone, kInvite | kUpdate},
    {{PAssertedIdentity, PPreferredIdentity}, AllBut(kAck | kCancel | kRegister | kInfo | kPrack | kUpdate | kPublish)},
    {{ServiceRoute, Path, PAssociatedUri}, kNone, kRegister},
    {{Privacy}, AllBut(kPublish)},
    {{PAccessNetworkInfo, PChargingFunctionAddresses, PChargingVector}, AllBut(kAck | kCancel | kPublish)},
    {{SipETag}, kNone, kPublish},
    {{SecurityServer}, kNone, AllBut(kAck | kCancel | kPrack)},
    {{Diversion}, kInvite},
    {{PEarlyMedia}, kPrack | kUpdate, kInvite},
    {{ReferSub}, kNone, kRefer},
    {{Ie::SrcAddr, Ie::Asd, Ie::CompType, Ie::BaseMsg, Ie::RandomData, Ie::UndecodedHdr, Ie::InlineValue4, Ie::ExtHdrs},
     kAll},
};

struct StatusRange {
  constexpr StatusRange(int32_t status) : iFirst(status), iLast(status) {}
  constexpr StatusRange(int32_t first, int32_t last) : iFirst(first), iLast(last) {}
  int32_t iFirst;
  int32_t iLast;
};

constexpr StatusRange k1xx{kSipStatusTrying, kSipStatusOk - 1};
constexpr StatusRange k1xxAbove100{kSipStatusTrying + 1, kSipStatusOk - 1};
constexpr StatusRange k2xx{kSipStatusOk, kSipStatusMultipleChoices - 1};
constexpr StatusRange k3xx{kSipStatusMultipleChoices, kSipStatusBadRequest - 1};
constexpr StatusRange kFailures{kSipStatusMultipleChoices, kSipStatusHighest};

// A header goes into a response when any row allows it.
struct StatusRow {
  SipHdrSet headers;
  MethodSet methods;
  std::initializer_list<StatusRange> statuses;
};

constexpr SipHdrSet kAcceptHeaders = SipHdrSetOf({Accept, AcceptEncoding, AcceptLanguage});
constexpr MethodSet kChallengedByBoth = kInvite | kOptions | kBye | kRegister | kUpdate | kMessage | kRefer | kPublish;

constexpr StatusRow kStatusRows[] = {
    {kAcceptHeaders, kInvite | kOptions | kRegister | kUpdate, {k2xx, kSipStatusUnsupportedMediaType}},
    {kAcceptHeaders,
     kBye | kInfo | kPrack | kSubscribe | kNotify | kMessage | kRefer | kPublish,
     {kSipStatusUnsupportedMediaType}},
    {SipHdrSetOf({AlertInfo}), kAll, {kSipStatusRinging}},
    {SipHdrSetOf({Allow}), kAll, {kSipStatusMethodNotAllowed}},
    {SipHdrSetOf({AuthenticationInfo, Supported, SessionExpires, ServiceRoute, Path, PAssociatedUri, SipETag}),
     kAll,
     {k2xx}},
    {SipHdrSetOf({Contact}), kAll, {k3xx, kSipStatusAmbiguous}},
    {SipHdrSetOf({Contact}), kInvite | kSubscribe | kNotify | kUpdate, {k1xxAbove100, k2xx}},
    {SipHdrSetOf({Contact}), kOptions | kRegister, {k2xx}},
    {SipHdrSetOf({Contact}), kRefer, {k2xx, kFailures}},
    {SipHdrSetOf({ErrorInfo}), kAll, {kFailures}},
    {SipHdrSetOf({MinExpires}), kAll, {kSipStatusIntervalTooBrief}},
    {SipHdrSetOf({ProxyAuthenticate}), kChallengedByBoth | kPrack | kCancel, {kSipStatusUnauthorized}},
    {SipHdrSetOf({ProxyAuthenticate}),
     kChallengedByBoth | kPrack | kInfo | kSubscribe | kNotify,
     {kSipStatusProxyAuthenticationRequired}},
    {SipHdrSetOf({WwwAuthenticate}),
     kChallengedByBoth | kPrack | kInfo | kSubscribe | kNotify,
     {kSipStatusUnauthorized}},
    {SipHdrSetOf({WwwAuthenticate}), kChallengedByBoth, {kSipStatusProxyAuthenticationRequired}},
    {SipHdrSetOf({RetryAfter}),
     kAll,
     {kSipStatusNotFound, kSipStatusRequestEntityTooLarge, kSipStatusTemporarilyUnavailable, kSipStatusBusyHere,
      kSipStatusServerInternalError, kSipStatusServiceUnavailable, kSipStatusBusyEverywhere, kSipStatusDecline}},
    {SipHdrSetOf({Unsupported}), kAll, {kSipStatusBadExtension}},
    {SipHdrSetOf({RSeq}), kAll, {k1xxAbove100}},
    {SipHdrSetOf({PEarlyMedia}), kAll, {k1xx}},
    {SipHdrSetOf({AllowEvents}), kInvite, {k1xx, k2xx, kSipStatusBusyHere}},
    {SipHdrSetOf({AllowEvents}), kOptions | kBye | kRegister | kPrack | kSubscribe | kNotify, {k2xx}},
    {SipHdrSetOf({AllowEvents}), kSubscribe | kNotify | kPublish, {kSipStatusBadEvent}},
    {SipHdrSetOf({MinSe}), kAll, {kSipStatusSessionIntervalTooSmall}},
    {SipHdrSetOf({SecurityServer}), kAll, {kSipStatusExtensionRequired, kSipStatusSecurityAgreementRequired}},
    {SipHdrSetOf({AcceptResourcePriority}), kAll, {kSipStatusOk, kSipStatusUnknownResourcePriority}},
    {SipHdrSetOf({ReferSub}), kRefer, {kSipStatusOk}},
};

constexpr bool HasRules(SipIeId element) { return element > Ie::MsgType && element <= Ie::ExtensionMethod; }

class RuleTable {
 public:
  explicit constexpr RuleTable(std::span<const Row> rows) {
    for (const Row& row : rows) {
      for (const Element& element : row.elements)
        rules_[Number(element.enId)] = {row.copied | kExtension, row.byStatus};
    }
  }

  ElementRule Get(SipIeId element, SipMethodType method) const {
    if (!HasRules(element)) return ElementRule::Skip;
    const Rules& rules = rules_[Number(element)];
    if (rules.copied.Has(method)) return ElementRule::Copy;
    return rules.byStatus.Has(method) ? ElementRule::ByStatus : ElementRule::Skip;
  }

  void Set(SipIeId element, SipMethodType method, bool allowed) {
    Rules& rules = rules_[Number(element)];
    const MethodSet one = MethodSet::Of(method);
    rules = {allowed ? rules.copied | one : rules.copied - one, rules.byStatus - one};
  }

 private:
  struct Rules {
    MethodSet copied = kExtension;
    MethodSet byStatus;
  };

  std::array<Rules, Number(Ie::ExtensionMethod) + 1> rules_{};
};

constinit RuleTable requestRules(kRequestRows);
constinit RuleTable responseRules(kResponseRows);

}  // namespace

void ua::RestoreElementRules() {
  requestRules = RuleTable(kRequestRows);
  responseRules = RuleTable(kResponseRows);
}

ElementRule SipUaApmGetReqIeRule(SipIeId element, SipMethodType method) { return requestRules.Get(element, method); }

ElementRule SipUaApmGetRspIeRule(SipIeId element, SipMethodType method) { return responseRules.Get(element, method); }

bool SipUaApmGetRspIeStatusRule(SipIeId element, SipMethodType method, int32_t status) {
  const SipHdrId header = SipApiHdrOfIe(element);
  const auto covers = [=](const StatusRange& range) { return status >= range.iFirst && status <= range.iLast; };
  return header != None && std::ranges::any_of(kStatusRows, [&](const StatusRow& row) {
           return row.headers.Has(header) && row.methods.Has(method) && std::ranges::any_of(row.statuses, covers);
         });
}

uint32_t SipUaApiConfigAppHdrValidation(SipMsgKind kind, SipMethodType method, SipIeId element, bool allowed) {
  const bool knownKind = kind == SipMsgKind::Request || kind == SipMsgKind::Response;
  UA_REFUSE_IF(kSipNoContext, !knownKind || !SipIsValidMethod(method) || !HasRules(element), ua::kApiBadArgument,
               "enMethodType = %u, enIeType = %u, bIsAllow = %u, enMsgType = %uret = %u", Number(method),
               Number(element), allowed, Number(kind), ua::kApiBadArgument);
  (kind == SipMsgKind::Request ? requestRules : responseRules).Set(element, method, allowed);
  return kOk;
}
