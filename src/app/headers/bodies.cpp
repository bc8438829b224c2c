/*
 * Puts bodies into outgoing messages and gets them out of received ones. On the way out, a header
 * builder makes the Content-Type and collects failures, the body is written to a string buffer,
 * and AddContent adds both to the message. SDP with a second body is first encoded as
 * multipart/mixed into one such buffer. On the way in, SipGetBody copies the body into a string,
 * and SipGetSdpFromMultipartBody parses that copy and replaces it with the SDP part.
 */
#include "app/headers/bodies.h"

#include <algorithm>

#include "host/log.h"
#include "message/multipart/multipart.h"
#include "platform/util/result.h"
#include "platform/util/scope_guard.h"

namespace {

constexpr std::string_view kBoundary = "boundary1";
// An SDP part that comes ninth or later is not found.
constexpr size_t kMostPartsSearched = 8;

// The names that the host may give the second body, by number; they are compared exactly. Any other goes as written.
constexpr std::string_view kMediaTypeNames[] = {"",      "text",        "image",   "audio",
                                                "video", "application", "message", "multipart"};
// The position of a name in these tables is the value of its enumerator, so their order must
// follow the enums.
constexpr std::string_view kMediaSubTypeNames[] = {"", "sdp", "mixed", "isup", "plain", "html"};
constexpr std::string_view kDispositionNames[] = {"", "render", "session", "icon", "alert", "signal"};

// The index found is cast to `Kind`: "plain" stands at 4 and becomes the subtype with value 4. A
// name that is not listed, such as "Plain" with a capital, is kept as text.
template <typename Kind, size_t Count>
SipToken<Kind> TokenByName(std::string_view name, const std::string_view (&names)[Count]) {
  const auto* found = std::ranges::find(names, name);
  return found != std::end(names) ? SipToken<Kind>(static_cast<Kind>(found - std::begin(names))) : SipToken<Kind>(name);
}

SipToken<SipMediaTypeKind> SipGetMediaTypeByName(std::string_view name) {
  return TokenByName<SipMediaTypeKind>(name, kMediaTypeNames);
}
SipToken<SipMediaSubType> SipGetMediaSubTypeByName(std::string_view name) {
  return TokenByName<SipMediaSubType>(name, kMediaSubTypeNames);
}
SipToken<SipDispositionType> SipGetDispositionTypeByName(std::string_view name) {
  return TokenByName<SipDispositionType>(name, kDispositionNames);
}

// No step here is checked. The builder remembers a failure, and SipAddMultiBody asks for it once,
// when the whole list is built. The headers are returned so that the caller can add more to the
// same part.
SipMimeHdrs& AddPart(SipValueBuilder& builder, SipMpbBody& parts, const SipContentType& type, std::string_view text) {
  SipMpbPart& part = builder.Item(parts);
  builder.Text(part.strBody, text);
  SipMimeHdrs& headers = builder.New(part.pstHdrs);
  type.Write(builder, builder.New(headers.pstContentType));
  builder.New(headers.pstContentLength).iLength = static_cast<uint32_t>(text.size());
  return headers;
}

// The SDP comes first and the host's body second. Only the second can get a Content-Disposition,
// and only if the host named one.
SipMpbBody SipCreateSdpMultipartList(SipValueBuilder& builder, std::string_view sdp, const SipExtendBody& second) {
  SipMpbBody parts{};
  AddPart(builder, parts, kSipSdpContent, sdp);
  const SipContentType type = {SipGetMediaTypeByName(second.strType), SipGetMediaSubTypeByName(second.strSubType)};
  SipMimeHdrs& headers = AddPart(builder, parts, type, second.strBody);
  if (!second.strDisposition.empty()) {
    SipContentDisposition& disposition = builder.New(headers.pstContentDisposition);
    SipGetDispositionTypeByName(second.strDisposition).Write(builder, disposition.iDispType, disposition.pstrDispType);
  }
  return parts;
}

// The encoder takes the length from the body.
uint32_t AddContent(SipAppMsg& message, SipHeaderBuilder<SipHdrId::ContentType>& type, SipStringBuffer* body) {
  SIP_TRY(type.Add());
  SIP_TRY(SipAddPlainHeader<SipHdrId::ContentLength>(message, {}));
  return SipAddBuiltElement(message, type, {.enIeId = SipIeId::Body, .pValue = body});
}

// Returns the first part whose subtype is SDP; the main type is not compared. Parts without
// headers or without a content type are passed over, so a part that is returned has both, and the
// caller relies on that.
const SipMpbPart* FindSdpPart(const SipMpbBody& body) {
  const auto parts = body.Items().first(std::min(body.Items().size(), kMostPartsSearched));
  APP_LOG_DEBUG("Begin!ulNoOfSinglePartBody:%zu", parts.size());
  for (const SipMpbPart* part : parts) {
    const SipMediaType* type = part->pstHdrs != nullptr ? part->pstHdrs->pstContentType : nullptr;
    if (type != nullptr && type->iSubMediaType == SipMediaSubType::Sdp) return part;
  }
  return nullptr;
}

}  // namespace

// Type and subtype each have two fields, one for a known kind and one for the text of any other.
void SipContentType::Write(SipValueBuilder& builder, SipMediaType& value) const {
  stType.Write(builder, value.iMediaType, value.pstrMediaType);
  stSubType.Write(builder, value.iSubMediaType, value.pstrSubMediaType);
}

uint32_t SipAddBody(SipAppMsg& message, const SipContentType& type, std::string_view body) {
  // An empty body is no error: the message then gets neither a body nor a Content-Type.
  if (body.empty()) return kOk;
  SipHeaderBuilder<SipHdrId::ContentType> header(message);
  type.Write(header, *header);

  const auto length = static_cast<uint32_t>(body.size());
  SipStringBufferPtr buffer;
  // The results go into the builder instead of ending the function here; AddContent gets the same
  // builder afterwards.
  header.Check(SipSbCreateStringBuffer(&gSipSystemMemCp, length, length, buffer.out()));
  header.Check(SipSbAppendBuf(buffer.get(), body.data(), length));
  return AddContent(message, header, buffer.get());
}

uint32_t SipAddMultiBody(SipAppMsg& message, std::string_view sdp, const SipExtendBody& second) {
  SipHeaderBuilder<SipHdrId::ContentType> header(message);
  SipContentType{SipMediaTypeKind::Multipart, SipMediaSubType::Mixed}.Write(header, *header);
  header.Text(header->pstrBoundary, kBoundary);
  const SipMpbBody parts = SipCreateSdpMultipartList(header, sdp, second);
  // Must come before the encoding, as the list of parts may be incomplete after a failure.
  if (header.Failed()) return SIP_E_ERR_NO_MEMORY;

  SipStringBufferPtr buffer;
  // The encoder gets its boundary from the header just built, so the delimiters in the body and
  // the parameter in the Content-Type cannot differ.
  if (const uint32_t result = SipMpbEncodeMultipartBody(&gSipSystemMemCp, parts, header->pstrBoundary, buffer.out());
      result != kOk) {
    APP_LOG_ERROR("Zarvox: SipAddMultiBody SipMpbEncodeMultipartBody ulRetVal[%x]!", result);
    return result;
  }
  return AddContent(message, header, buffer.get());
}

uint32_t SipGetBody(const SipMsg& message, std::string& body) {
  // Cleared first, so a message without a body does not leave old content behind. That case
  // returns SIP_E_ERR_ABSENT, while a body of length 0 returns 0 and an empty string.
  body.clear();
  const SipStringBuffer* buffer = SipDsmGetBodyFromMsg(message);
  if (buffer == nullptr) {
    APP_LOG_DEBUG("Body Not Exist!");
    return SIP_E_ERR_ABSENT;
  }
  body.resize(SipSbGetStringBufferLen(buffer));
  if (!body.empty()) SipSbCopySbToCharBuffer(buffer, body.data(), static_cast<uint32_t>(body.size()));
  return kOk;
}

uint32_t SipGetSdpFromMultipartBody(const SipMsg& message, std::string& sdp) {
  const SipMediaType* type = SipDsmGetHdrFromMsg<SipHdrId::ContentType>(message);
  if (type == nullptr) {
    APP_LOG_ERROR("SipGetSdpFromMultipartBody: SipDiaParseSdpBody-> pstContentType == NULL");
    return SIP_E_ERR_ABSENT;
  }
  // From here `sdp` holds the whole multipart body, which is the parser's input.
  SIP_TRY(SipGetBody(message, sdp));

  SipMpbBody* body = nullptr;
  // The guard holds a reference because `body` is set only by the parser below. It runs on every
  // return from here on, also when parsing fails.
  const ScopeGuard release([&body] { SipMpbFreeMultipartBody(&gSipSystemMemCp, body); });
  if (const uint32_t result = SipMpbParseMultipartBody(&gSipSystemMemCp, sdp, SipSmView(type->pstrBoundary), body);
      result != kOk) {
    APP_LOG_ERROR("SipGetSdpFromMultipartBody: SipMpbParseMultipartBody fail, Error = %u", result);
    return result;
  }
  // If no part is SDP, the result is still 0 and `sdp` still holds the whole body.
  if (const SipMpbPart* part = FindSdpPart(*body)) {
    const SipContentLength* claimed = part->pstHdrs->pstContentLength;
    // A wrong Content-Length in the part is only logged; the size that the parser found is the one
    // used.
    if (claimed != nullptr && claimed->iLength != part->strBody.iLength) {
      APP_LOG_WARNING("BAD sip CONTENT, ContentLength=%u, actual BodySize=%u", claimed->iLength, part->strBody.iLength);
    }
    // The text is taken over while the parsed body still exists; the guard frees it on return.
    sdp = part->strBody.View();
  }
  APP_LOG_DEBUG("SipMpbParseMultipartBody  End!");
  return kOk;
}
