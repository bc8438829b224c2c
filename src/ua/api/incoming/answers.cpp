/*
 * Makes and sends the stack's own answers to received requests, and decides which option tags and
 * body types are served. An answer is built, given the headers that its status calls for, and then
 * sent. Acceptance and refusal draw on the same tables: a 420 lists the tags that
 * SipUaMpmIsOptionTagSupported turns down, and a 415 the body types that SipUaMpmIsReadableBody
 * takes. Nothing is stored between calls; what is advertised comes from the context's
 * configuration.
 */
#include "ua/api/incoming/answers.h"

#include <algorithm>

#include "base/soft_config.h"
#include "ua/api/method_set.h"
#include "ua/api/result.h"
#include "ua/core/headers.h"
#include "ua/core/log.h"

namespace {

using namespace ua::methods;

constexpr uint32_t kLogFileId = 163;

// The extensions that the stack serves whatever the context advertises: its session timer answers RFC 4028 requests,
// the dialog layer finds the call that an RFC 3891 INVITE replaces, and a subscription takes the RFC 4662 lists that
// it asks for.
constexpr struct {
  SipOptionTagType enTag;
  std::string_view strName;  // Of an extension tag.
  ua::MethodSet stMethods;
} kServedTags[] = {
    {SipOptionTagType::Timer, {}, kInvite | kUpdate},
    {SipOptionTagType::Replaces, {}, kInvite},
    {SipOptionTagType::Other, "eventlist", kNotify},
};

// False is not yet a refusal: SipUaMpmIsOptionTagSupported goes on to the context's Supported.
// Replaces on an UPDATE, for example, has no match here and passes only if it is listed there.
bool IsServedByTheStack(const SipUaObj& ua, SipMethodType method, const SipOptionTag& tag) {
  // Without the context's own session timer, nothing would answer Session-Expires.
  if (tag.iOptionTag == SipOptionTagType::Timer && !ua.Has(SipUaOption::EntityBasedSessionTimer)) return false;
  return std::ranges::any_of(kServedTags, [&](const auto& served) {
    // Tags with their own enum value match on it alone. All others share Other, so for them the
    // text must agree as well, whatever its case.
    return served.enTag == tag.iOptionTag && served.stMethods.Has(method) &&
           (tag.iOptionTag != SipOptionTagType::Other ||
            SipSmIsStrEqualNoCase(SipSmView(tag.pstrOptionTag), served.strName));
  });
}

// What an offer may come in, with no content coding; a 415 names them.
constexpr struct {
  SipMediaTypeKind enType;
  SipMediaSubType enSubType;
} kReadableBodies[] = {
    {SipMediaTypeKind::Application, SipMediaSubType::Sdp},
    {SipMediaTypeKind::Multipart, SipMediaSubType::Mixed},
};

// A q counts as zero with a fraction of 0 and also with one of kSipNullU16.
bool IsZero(const SipQValue& q) { return q.usQInteger == 0 && (q.usQFraction == 0 || q.usQFraction == kSipNullU16); }

// Accept gets one range for each row of kReadableBodies, so a type added to that table is
// announced without a change here. The first failure ends it, and what was appended before stays
// in the response.
uint32_t AddReadable(const SipUaObj& ua, SipMsg& response) {
  for (const auto& [type, subType] : kReadableBodies) {
    SipAcceptRange range = {.stMediaRange = {.iMediaType = type, .iSubMediaType = subType}, .stQValue = kSipNoQValue};
    UA_TRY_AS(ua, ua::kMpmCopyHeaderFailed, SipDsmAppendHdrItemToMsg<SipHdrId::Accept>(response, range));
  }
  const SipEncoding identity = {.iEncodingType = SipEncodingType::Identity};
  UA_TRY_AS(ua, ua::kMpmCopyHeaderFailed, SipDsmAppendHdrItemToMsg<SipHdrId::AcceptEncoding>(response, identity));
  return kOk;
}

uint32_t AddConfigured(SipMsg& response, SipHdrId header, const void* value) {
  // With nothing configured the header is left out, and that is a success.
  return value == nullptr || SipDsmCloneHdrToMsg(header, response, value) == kOk ? kOk : ua::kMpmCopyHeaderFailed;
}

uint32_t AddUnsupported(const SipUaObj& ua, const SipMsg& request, SipMsg& response) {
  const SipOptionTagList* required = SipDsmGetHdrFromMsg<SipHdrId::Require>(request);
  // A 420 answers a Require, so without one there is nothing to list, and this is reported as a
  // failure.
  if (required == nullptr) return ua::kMpmNoRequire;
  for (const SipOptionTag* tag : required->Items()) {
    // Uses the same test that decides whether a tag is served. With the session timer on, an
    // INVITE that requires timer and an unknown tag gets only the unknown one in Unsupported.
    if (SipUaMpmIsOptionTagSupported(ua, request.MethodType(), *tag)) continue;
    UA_TRY_AS(ua, ua::kMpmUnsupportedFailed, SipDsmAppendHdrItemToMsg<SipHdrId::Unsupported>(response, *tag));
  }
  return kOk;
}

uint32_t AddStatusHeader(const SipUaObj& ua, const SipMsg& request, SipMsg& response) {
  switch (response.iStatusCode) {
    case kSipStatusMethodNotAllowed: return AddConfigured(response, SipHdrId::Allow, ua.pstAllowCfg);
    case kSipStatusBadExtension: return AddUnsupported(ua, request, response);
    case kSipStatusUnsupportedMediaType: return AddReadable(ua, response);
    default: return kOk;
  }
}

}  // namespace

uint32_t SipUaMpmSendFailResp(SipUaObj& ua, SipUaTxnId txn, const SipSdu& request, const ua::ErrorAnswer& answer) {
  UA_TRACE_ENTRY(ua);
  MsgRef response;
  uint32_t result = SipUaBuildErrorAnswer(ua, answer, *request.pstSipMsg, request.hdlAsd, response);
  if (result == kOk) result = AddStatusHeader(ua, *request.pstSipMsg, *response);
  if (result != kOk) UA_LOG_ERROR(ua, "enRetVal = %u", result);
  // Runs even when building the answer or adding its header failed, so that the transaction does
  // not stay open. The result returned is that of the sending; the earlier failure is only logged.
  result = SipUaSendLocalAnswer(ua, txn, kSipNullU32, *request.pstSipMsg, response.get(), request.hdlAsd);
  if (result != kOk) UA_LOG_ERROR(ua, "Failed to send Failure Response to Transaction");
  return result;
}

uint32_t SipUaMpmSendSuccessResp(SipUaObj& ua, SipUaTxnId txn, const SipSdu& request) {
  // The 200 takes the path of the error answers, with no warning, and gets no header from
  // AddStatusHeader.
  return SipUaSendErrorAnswer(ua, txn, kSipNullU32, *request.pstSipMsg, request.hdlAsd,
                              {kSipStatusOk, ua::Warning::None});
}

bool SipUaMpmIsOptionTagConfigured(const SipUaObj& ua, const SipOptionTag& tag) {
  return std::ranges::any_of(SipItems(ua.pstSupportedCfg), [&](const SipOptionTag* supported) {
    // Other stands for every tag without an enum value, so two of them are the same only if their
    // texts are too.
    return supported->iOptionTag == tag.iOptionTag &&
           (tag.iOptionTag != SipOptionTagType::Other || SipSmIsStrEqual(supported->pstrOptionTag, tag.pstrOptionTag));
  });
}

// Three sources, of which one is enough: the norefersub setting, the stack's own table and the
// context's Supported. The setting counts for REFER alone; on another method that tag passes only
// if Supported lists it.
bool SipUaMpmIsOptionTagSupported(const SipUaObj& ua, SipMethodType method, const SipOptionTag& tag) {
  const bool isNoReferSub = tag.iOptionTag == SipOptionTagType::Other &&
                            SipSmIsStrEqualNoCase(tag.pstrOptionTag, SipUaNoReferSubTag().pstrOptionTag);
  const bool mayReferWithoutSubscription =
      method == SipMethodType::Refer && SipSoftConfigValue(SIP_SOFT_CONFIG_NOREFERSUB) != 0;
  return (isNoReferSub && mayReferWithoutSubscription) || IsServedByTheStack(ua, method, tag) ||
         SipUaMpmIsOptionTagConfigured(ua, tag);
}

bool SipUaMpmIsReadableBody(const SipMediaType& type) {
  // Type and subtype must come from the same row, so application/mixed is not readable although
  // each half occurs in the table.
  return std::ranges::any_of(kReadableBodies, [&](const auto& readable) {
    return type.iMediaType == readable.enType && type.iSubMediaType == readable.enSubType;
  });
}

bool SipUaMpmAcceptsSdp(const SipAcceptRange& range) {
  const SipMediaType& type = range.stMediaRange;
  // A q of zero means "not acceptable", so it is tested before the type: application/sdp with q=0
  // is refused, with no q at all it is not zero and passes.
  if (IsZero(range.stQValue)) return false;
  return type.bAllMediaTypes || type.iMediaType == SipMediaTypeKind::Multipart ||
         (type.iMediaType == SipMediaTypeKind::Application &&
          (type.bAllSubMediaTypes || type.iSubMediaType == SipMediaSubType::Sdp));
}
