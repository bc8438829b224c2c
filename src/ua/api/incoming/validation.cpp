#include "ua/api/incoming/validation.h"

#include <algorithm>
#include <optional>

#include "base/soft_config.h"
#include "message/model/equality.h"
#include "ua/api/header_rules.h"
#include "ua/api/incoming/answers.h"
#include "ua/api/method_set.h"
#include "ua/api/result.h"
#include "ua/core/headers.h"
#include "ua/core/log.h"
#include "ua/subscription/matching.h"

// Logs the reason and refuses the request when `failed` holds.
#define REFUSE_IF(failed, status, warning, site, ...) \
  UA_REFUSE_IF(ua, failed, (Refusal{status, ua::Warning::warning, Location::site}), __VA_ARGS__)

namespace {

using namespace ua::methods;
using ua::HasHeader;

constexpr uint32_t kLogFileId = 163;

// These reach the peer, in the Warning.
enum class Location : uint32_t {
  Method = 10,
  MandatoryHeader = 20,
  Sequence = 30,
  UriScheme = 40,
  RegisterUser = 41,
  ContactShape = 42,
  UnreadableRequire = 50,
  NoReferSub = 51,
  OptionTag = 52,
  NoEvent = 60,
  UnreadableEvent = 61,
  EventPackage = 62,
  UnreadableContact = 70,
  Wildcard = 71,
  WildcardWithoutExpires = 72,
  WildcardExpires = 73,
  SeveralContacts = 74,
  PreferredIdentity = 80,
  AssertedIdentity = 81,
  Replaces = 90,
  UnreadableOffer = 100,
  NoSdpAccepted = 101,
};

struct Refusal {
  int32_t iStatus;
  ua::Warning enWarning;
  Location enLocation;
};

using Verdict = std::optional<Refusal>;
constexpr Verdict kAccepted;

bool SipUaMpmIsMethodAllowed(const SipUaObj& ua, const SipMethod* method) {
  if (ua.pstAllowCfg == nullptr || method == nullptr) return false;
  const auto isIt = [&](const SipMethod* allowed) { return SipDsmIsMethodEqual(*allowed, *method); };
  return std::ranges::any_of(ua.pstAllowCfg->Items(), isIt) ||
         (method->iMethodType == SipMethodType::Extension &&
          SipSoftConfigValue(SIP_SOFT_CONFIG_ACCEPT_UNLISTED_VALUE) != 0);
}

bool SipUaMpmIsEventAllowed(const SipUaObj& ua, const SipEventType& event) {
  const auto isIt = [&](const SipEventType* allowed) { return SipUaSumIsSameEventType(*allowed, event); };
  return ua.pstAllowEventsCfg == nullptr || std::ranges::any_of(ua.pstAllowEventsCfg->Items(), isIt);
}

Verdict SipUaMpmReqMethodIndValidation(const SipUaObj& ua, const SipMsg& request) {
  REFUSE_IF(!SipUaMpmIsMethodAllowed(ua, request.pSipMethod), kSipStatusMethodNotAllowed, MethodNotImplemented, Method,
            "method not allowed %d, send failure rsp to peer", Number(request.MethodType()));
  return kAccepted;
}

Verdict CheckSequence(const SipUaObj& ua, const SipMsg& request) {
  const uint32_t sequence = request.pCseq != nullptr ? request.pCseq->iSequence : kSipCSeqNotSet;
  REFUSE_IF(sequence >= kSipCSeqNotSet, kSipStatusBadRequest, InvalidCSeq, Sequence, "CSeq is invalid %d", sequence);
  return kAccepted;
}

Verdict CheckUris(const SipUaObj& ua, const SipMsg& request) {
  const uint32_t result = SipUaMpmCheckSipUri(ua, request);
  if (result == kOk) return kAccepted;
  if (result == ua::kWrongUriScheme) {
    return Refusal{kSipStatusUnsupportedUriScheme, ua::Warning::InvalidUriScheme, Location::UriScheme};
  }
  return request.MethodType() == SipMethodType::Register
             ? Refusal{kSipStatusBadRequest, ua::Warning::UserInfoInRegister, Location::RegisterUser}
             : Refusal{kSipStatusBadRequest, ua::Warning::BadContactOutsideRegister, Location::ContactShape};
}

Verdict CheckRequire(const SipUaObj& ua, const SipMsg& request) {
  if (!ua.Has(SipUaOption::CheckRequire) || !HasHeader(request, SipHdrId::Require)) return kAccepted;
  const SipOptionTagList* required = SipDsmGetHdrFromMsg<SipHdrId::Require>(request);
  REFUSE_IF(required == nullptr, kSipStatusServerInternalError, UnknownError, UnreadableRequire);
  const SipMethodType method = request.MethodType();
  REFUSE_IF(method == SipMethodType::Refer && SipSoftConfigValue(SIP_SOFT_CONFIG_NOREFERSUB) == 0 &&
                SipDsmIsTokenInHdr(SipHdrId::Require, SipUaNoReferSubTag(), request),
            kSipStatusBadExtension, NoReferSubUnsupported, NoReferSub);
  for (int32_t index = 0; index < required->iNoOfOptionTags; ++index) {
    const SipOptionTag& tag = *required->ppOptionTag[index];
    REFUSE_IF(!SipUaMpmIsOptionTagSupported(ua, method, tag), kSipStatusBadExtension, UnsupportedExtension, OptionTag,
              "Option tag not supported %d, iRequireIdx = %d", Number(tag.iOptionTag), index);
  }
  return kAccepted;
}

Verdict CheckEvent(const SipUaObj& ua, const SipMsg& request) {
  const SipMethodType method = request.MethodType();
  if (!(kSubscribe | kNotify | kPublish).Has(method)) return kAccepted;
  if (!HasHeader(request, SipHdrId::Event)) {
    REFUSE_IF(method != SipMethodType::Notify,
              ua.pstAllowEventsCfg != nullptr ? kSipStatusBadEvent : kSipStatusBadRequest, SubscriptionEventAbsent,
              NoEvent, "Event Hdr Not present for method = %d", Number(method));
    return kAccepted;
  }
  const SipEvent* event = SipDsmGetHdrFromMsg<SipHdrId::Event>(request);
  REFUSE_IF(event == nullptr, kSipStatusServerInternalError, UnknownError, UnreadableEvent);
  REFUSE_IF(!SipUaMpmIsEventAllowed(ua, event->stEventType), kSipStatusBadEvent, UnsupportedEvent, EventPackage,
            "Event not supported %u", Number(event->stEventType.iEventPackage));
  return kAccepted;
}

// RFC 3261, section 10.2.2.
Verdict CheckWildcard(const SipUaObj& ua, const SipMsg& request, const SipContactList& contacts) {
  REFUSE_IF(request.MethodType() != SipMethodType::Register || contacts.iNoOfContact != 0 ||
                contacts.ulStarExpires != kSipNullU32,
            kSipStatusBadRequest, WildcardContact, Wildcard,
            "Invalid contact Hdrmethod = %d, no of contact = %d, lCPExpires = %d", Number(request.MethodType()),
            contacts.iNoOfContact, contacts.ulStarExpires);
  const SipDeltaSeconds* expires = SipDsmGetHdrFromMsg<SipHdrId::Expires>(request);
  REFUSE_IF(expires == nullptr, kSipStatusBadRequest, WildcardContact, WildcardWithoutExpires,
            "Expires Hdr not present for Astrict contact of Register request");
  REFUSE_IF(expires->ulDeltaSeconds != 0, kSipStatusBadRequest, WildcardContact, WildcardExpires,
            "Expires Hdr should have value zero");
  return kAccepted;
}

Verdict CheckContact(const SipUaObj& ua, const SipMsg& request) {
  if (!HasHeader(request, SipHdrId::Contact)) return kAccepted;
  const SipContactList* contacts = SipDsmGetHdrFromMsg<SipHdrId::Contact>(request);
  REFUSE_IF(contacts == nullptr, kSipStatusServerInternalError, UnknownError, UnreadableContact);
  if (contacts->bIsStarSet) return CheckWildcard(ua, request, *contacts);
  REFUSE_IF(contacts->iNoOfContact > 1 && (kInvite | kSubscribe | kRefer | kUpdate | kNotify).Has(request.MethodType()),
            kSipStatusBadRequest, SeveralContacts, SeveralContacts, "More than one contact hdr present for method %d",
            Number(request.MethodType()));
  return kAccepted;
}

Verdict CheckIdentities(const SipUaObj& ua, const SipMsg& request) {
  REFUSE_IF(!SipUaMpmCheckIdentity(request, SipHdrId::PPreferredIdentity), kSipStatusBadRequest, PreferredIdUsage,
            PreferredIdentity, "Invalid PPreferredID Hdr");
  REFUSE_IF(!SipUaMpmCheckIdentity(request, SipHdrId::PAssertedIdentity), kSipStatusBadRequest, AssertedIdUsage,
            AssertedIdentity, "Invalid PAssertedID Hdr");
  return kAccepted;
}

// RFC 3261 section 8.2.3: an offer in a body that we cannot read is refused, not taken for a request without one. An
// offer comes in an INVITE, or in an UPDATE with a body (RFC 3311); what other bodies hold is their package's business.
Verdict CheckOffer(const SipUaObj& ua, const SipMsg& request) {
  const SipMethodType method = request.MethodType();
  if (SipSbGetStringBufferLen(request.pMsgBody) == 0 ||
      (method != SipMethodType::Invite && method != SipMethodType::Update)) {
    return kAccepted;
  }
  const SipMediaType* type = SipDsmGetHdrFromMsg<SipHdrId::ContentType>(request);
  REFUSE_IF(type != nullptr && !SipUaMpmIsReadableBody(*type), kSipStatusUnsupportedMediaType, None, UnreadableOffer,
            "Content type not readable %u/%u", Number(type->iMediaType), Number(type->iSubMediaType));
  const auto coded = [](const SipEncoding* coding) { return coding->iEncodingType != SipEncodingType::Identity; };
  REFUSE_IF(std::ranges::any_of(SipItems(SipDsmGetHdrFromMsg<SipHdrId::ContentEncoding>(request)), coded),
            kSipStatusUnsupportedMediaType, None, UnreadableOffer, "Content encoding not readable");
  return kAccepted;
}

// RFC 4475 section 3.3.15: our answer to an INVITE carries SDP, alone or in a multipart, so its Accept must allow one.
// An Accept that cannot be read limits nothing.
Verdict CheckAccept(const SipUaObj& ua, const SipMsg& request) {
  if (request.MethodType() != SipMethodType::Invite) return kAccepted;
  const SipAcceptList* accepted = SipDsmGetHdrFromMsg<SipHdrId::Accept>(request);
  const auto allowsSdp = [](const SipAcceptRange* range) { return SipUaMpmAcceptsSdp(*range); };
  REFUSE_IF(
      accepted != nullptr && accepted->iNoOfAcceptRange != 0 && std::ranges::none_of(accepted->Items(), allowsSdp),
      kSipStatusNotAcceptable, None, NoSdpAccepted, "Accept allows no SDP");
  return kAccepted;
}

Verdict SipUaMpmReqHdrValueValidation(const SipUaObj& ua, const SipMsg& request) {
  for (const auto check :
       {CheckSequence, CheckUris, CheckRequire, CheckOffer, CheckAccept, CheckEvent, CheckContact, CheckIdentities}) {
    if (const Verdict verdict = check(ua, request)) return verdict;
  }
  return kAccepted;
}

Verdict SipUaMpmReqNonStandardValidation(const SipUaObj& ua, const SipMsg& request) {
  REFUSE_IF(HasHeader(request, SipHdrId::Replaces) && request.MethodType() != SipMethodType::Invite,
            kSipStatusBadRequest, ReplacesOutsideInvite, Replaces, "Replace Hdr present for method %d",
            Number(request.MethodType()));
  return kAccepted;
}

uint32_t SipUaMpmRespHdrValueValidation(const SipUaObj& ua, const SipMsg& response) {
  SIP_TRY(SipUaMpmCheckSipUri(ua, response));
  UA_REFUSE_IF(ua, SipItems(response.pViaList).size() > 1, ua::kMpmBadHeader, "More than one Via header present");
  for (const SipHdrId header : {SipHdrId::PPreferredIdentity, SipHdrId::PAssertedIdentity}) {
    UA_REFUSE_IF(ua, !SipUaMpmCheckIdentity(response, header), ua::kMpmBadIdentity, "Validation failed for hdr: %u",
                 Number(header));
  }
  return kOk;
}

}  // namespace

uint32_t SipUaMpmReqValidation(SipUaObj& ua, SipUaTxnId txn, const SipSdu& sdu) {
  SipMsg& request = *sdu.pstSipMsg;
  const auto refuse = [&](const Refusal& refusal, uint32_t shownCode, uint32_t result) {
    const ua::Diagnostic diagnostic{{kLogFileId, Number(refusal.enLocation)}, shownCode};
    SIP_TRY(SipUaMpmSendFailResp(ua, txn, sdu, {refusal.iStatus, refusal.enWarning, diagnostic}));
    return result;
  };

  if (const Verdict verdict = SipUaMpmReqMethodIndValidation(ua, request)) {
    return refuse(*verdict, ua::kMethodRefused, ua::kMethodRefused);
  }
  if (request.MethodType() == SipMethodType::Extension) return kOk;
  if (const SipHdrId missing = SipUaMpmFirstMissingHdr(ua, request); missing != kSipNoHdr) {
    return refuse({kSipStatusBadRequest, ua::MissingHeaderWarning(request, missing), Location::MandatoryHeader},
                  ua::kMpmBadHeader, ua::kMpmBadHeader);
  }
  SipUaMpmStripReqHdrs(request);
  Verdict verdict = SipUaMpmReqHdrValueValidation(ua, request);
  if (!verdict) verdict = SipUaMpmReqNonStandardValidation(ua, request);
  return verdict ? refuse(*verdict, ua::kMpmBadHeader, ua::kMpmInvalidMsg) : kOk;
}

uint32_t SipUaMpmRspValidation(const SipUaObj& ua, SipMsg& response, bool insideDialog) {
  SIP_TRY(SipUaMpmRespMethodIndValidation(ua, response));
  if (!SipUaMpmCommonMethodSpecificValidation(ua, response, insideDialog)) return ua::kMpmInvalidMsg;
  SipUaMpmStripRspHdrs(response);
  return SipUaMpmRespHdrValueValidation(ua, response);
}
