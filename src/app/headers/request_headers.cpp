/*
 * Builds headers from numbers, texts and tokens and adds them to a message. Values of fixed shape
 * mostly go through SipAddPlainHeader in one piece; those with texts or lists are filled in
 * through a builder, whose result the function returns. Where arguments are checked, that happens
 * before anything is built, so a refused call leaves the message as it was. No state is kept
 * between calls.
 */
#include "app/headers/request_headers.h"

#include <ucsip/config.h>

#include <algorithm>

#include "host/log.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/random.h"
#include "platform/os/address.h"
#include "platform/os/thread.h"
#include "platform/util/result.h"

namespace {

constexpr uint32_t kMinSessionExpires = 90;  // RFC 4028, 4.
// Indexed by the `refresher` argument of SipAddSessionExpires, so the order must follow the
// SIP_E_REFRESHER_ values, with SIP_E_REFRESHER_NONE as the last.
constexpr SipRefresher kRefresherOfRole[] = {SipRefresher::Uac, SipRefresher::Uas, SipRefresher::None};

// Two half digests and one more byte make 33 bytes, which base64 writes without padding. The 128 random bits come from
// the system's generator, so that no one can guess a Call-ID (RFC 3261 section 8.1.1.4).
std::string SipComputeCallId() {
  constexpr size_t kBytesOfEachDigest = 16;
  constexpr size_t kRandomBytes = 16;
  std::string random(kRandomBytes, '\0');
  // A failure here or in a digest gives an empty text, which SipAddCallID refuses. SipAddNewCallID
  // then fails instead of sending a Call-ID that could be guessed.
  if (CRYPT_random(random.data(), random.size()) != kOk) return {};
  std::string bytes;
  // Both texts contain the random bytes, so each half of the result depends on them. Host name and
  // process id enter only through the digests and cannot be read from the Call-ID.
  for (const std::string& text : {OsHostName() + random, random + std::to_string(ZELM_GetPID())}) {
    const std::optional<Sha256Digest> digest = KIV_CRYPT_digest(text);
    if (!digest) return {};
    bytes.append(digest->begin(), digest->begin() + kBytesOfEachDigest);
  }
  // The character '0' is the byte that brings twice 16 up to 33, and 33 bytes make 44 characters.
  // After the two replacements below, only letters and digits are left.
  std::string callId = JOV_BASE64Encode(bytes + '0');
  std::replace(callId.begin(), callId.end(), '+', 'a');
  std::replace(callId.begin(), callId.end(), '/', 'b');
  return callId;
}

template <SipHdrId Id>
uint32_t AddOptionTags(SipAppMsg& message, std::span<const SipToken<SipOptionTagType>> tags) {
  SipHeaderBuilder<Id> header(message);
  for (const auto& tag : tags) {
    SipOptionTag& item = header.Item(*header, SipListEnd::Top);
    // Write gets both fields, since a token is either a known kind or a text of its own.
    tag.Write(header, item.iOptionTag, item.pstrOptionTag);
  }
  return header.Add();
}

}  // namespace

uint32_t SipAddCSeq(SipAppMsg& message, uint32_t number, SipMethodType method) {
  return SipAddPlainHeader<SipHdrId::CSeq>(message, {number, {method}});
}

uint32_t SipAddRSeq(SipAppMsg& message, uint32_t number) {
  return SipAddPlainHeader<SipHdrId::RSeq>(message, {number});
}

uint32_t SipAddPAck(SipAppMsg& message, uint32_t cseq, uint32_t rseq, SipMethodType method) {
  // RAck starts with the RSeq number, so the two numbers change places: cseq 2 and rseq 1 for an
  // INVITE stand for "1 2 INVITE". Both are uint32_t, so the compiler does not notice swapped
  // arguments.
  return SipAddPlainHeader<SipHdrId::RAck>(message, {rseq, {cseq, {method}}});
}

uint32_t SipAddExpires(SipAppMsg& message, uint32_t seconds) {
  return SipAddPlainHeader<SipHdrId::Expires>(message, {seconds});
}

uint32_t SipAddMinExpires(SipAppMsg& message, uint32_t seconds) {
  return SipAddPlainHeader<SipHdrId::MinExpires>(message, {seconds});
}

uint32_t SipAddCallID(SipAppMsg& message, std::string_view callId) {
  if (callId.empty()) return SIP_E_ERR_PARAM;
  SipHeaderBuilder<SipHdrId::CallId> header(message);
  header.Text(header->strCallId, callId);
  return header.Add();
}

// The new value is not handed back; a caller that needs it has to read it from the message.
uint32_t SipAddNewCallID(SipAppMsg& message) { return SipAddCallID(message, SipComputeCallId()); }

uint32_t SipAddInReplyTo(SipAppMsg& message, std::string_view callId) {
  SipHeaderBuilder<SipHdrId::InReplyTo> header(message);
  header.Text(header.Item(*header).strCallId, callId);
  return header.Add();
}

// The tags are meant from the receiver's side, which compares the to-tag with its local tag and
// the from-tag with its remote one (RFC 3891). Swapped tags would not find the dialog.
uint32_t SipAddReplaces(SipAppMsg& message, std::string_view callId, std::string_view toTag, std::string_view fromTag) {
  SipHeaderBuilder<SipHdrId::Replaces> header(message);
  header.Text(header->stCallId.strCallId, callId);
  header.Text(header->pstrToTag, toTag);
  header.Text(header->pstrFromTag, fromTag);
  return header.Add();
}

uint32_t SipAddSubject(SipAppMsg& message, std::string_view subject) {
  SipHeaderBuilder<SipHdrId::Subject> header(message);
  header.Text(header->strText, subject);
  return header.Add();
}

uint32_t SipAddUserAgent(SipAppMsg& message, std::string_view product, std::string_view version,
                         std::string_view comment) {
  SipHeaderBuilder<SipHdrId::UserAgent> header(message);
  SipServerVal& item = header.Item(*header);
  header.Text(item.pstrProduct, product);
  header.Text(item.pstrVersion, version);
  header.Text(item.pstrComment, comment);
  return header.Add();
}

uint32_t SipAddSIPIfMatch(SipAppMsg& message, std::string_view entityTag) {
  if (entityTag.empty()) return kFailed;
  SipHeaderBuilder<SipHdrId::SipIfMatch> header(message);
  header.Text(header->strEntityTag, entityTag);
  return header.Add();
}

uint32_t SipAddPriority(SipAppMsg& message, SipPriorityType priority) {
  // No argument carries the text of another priority, so Other is refused. The comparison also
  // refuses whatever the enumeration places after Other, so a new named priority has to go before
  // it.
  if (priority >= SipPriorityType::Other) {
    APP_LOG_WARNING("SIP_PRIORITY_TYPE_OTHER do not  supported !! ");
    return kFailed;
  }
  return SipAddPlainHeader<SipHdrId::Priority>(message, {priority});
}

uint32_t SipAddSessionExpires(SipAppMsg& message, uint32_t seconds, uint32_t refresher, bool withMinSe) {
  // Keeps the index into kRefresherOfRole within the table, as `refresher` is a plain number from
  // the caller.
  if (refresher > SIP_E_REFRESHER_NONE) {
    APP_LOG_ERROR("param error!");
    return SIP_E_ERR_PARAM;
  }
  // Session-Expires goes in first and stays in the message if adding Min-SE then fails. Min-SE
  // names 90 seconds whatever `seconds` is.
  SIP_TRY(SipAddPlainHeader<SipHdrId::SessionExpires>(message, {seconds, kRefresherOfRole[refresher]}));
  return withMinSe ? SipAddPlainHeader<SipHdrId::MinSe>(message, {kMinSessionExpires}) : kOk;
}

uint32_t SipAddPAccessNetworkInfo(SipAppMsg& message, SipToken<SipAccessType> type, std::string_view info) {
  // Other says only that the name is in strOther; without it there would be no access type to
  // write. SipAddEvent1 has the same rule for its package.
  if (type.enKind == SipAccessType::Other && type.strOther.empty()) {
    APP_LOG_ERROR("ACCESS_TYPE_OTHER == ulAccessType && SS_NULL_PTR == pcOtherAccessTypes");
    return SIP_E_ERR_PARAM;
  }
  SipHeaderBuilder<SipHdrId::PAccessNetworkInfo> header(message);
  type.Write(header, header->iAccessType, header->pstrAccessType);
  // An empty `info` must not create an item, so the header then has the access type alone.
  if (!info.empty()) header.Text(header.Item(*header), info);
  return header.Add();
}

uint32_t SipAddSupported1(SipAppMsg& message, std::span<const SipToken<SipOptionTagType>> tags) {
  return AddOptionTags<SipHdrId::Supported>(message, tags);
}

uint32_t SipAddRequire(SipAppMsg& message, SipToken<SipOptionTagType> tag) {
  return AddOptionTags<SipHdrId::Require>(message, {&tag, 1});
}

uint32_t SipAddEvent1(SipAppMsg& message, SipToken<SipEventPackageType> package) {
  if (package.enKind == SipEventPackageType::Other && package.strOther.empty()) {
    APP_LOG_ERROR("param error");
    return SIP_E_ERR_PARAM;
  }
  SipHeaderBuilder<SipHdrId::Event> header(message);
  package.Write(header, header->stEventType.iEventPackage, header->stEventType.pstrEventPackage);
  return header.Add();
}

uint32_t SipAddAccept1(SipAppMsg& message, std::span<const SipContentType> ranges) {
  SipHeaderBuilder<SipHdrId::Accept> header(message);
  for (const SipContentType& range : ranges) {
    SipAcceptRange& item = header.Item(*header, SipListEnd::Top);
    range.Write(header, item.stMediaRange);
    item.stQValue = kSipNoQValue;
  }
  return header.Add();
}

uint32_t SipAddAcceptEncoding(SipAppMsg& message, std::span<const SipToken<SipEncodingType>> codings) {
  SipHeaderBuilder<SipHdrId::AcceptEncoding> header(message);
  for (const auto& coding : codings) {
    SipEncoding& item = header.Item(*header, SipListEnd::Top);
    coding.Write(header, item.iEncodingType, item.pstrEncodingType);
  }
  return header.Add();
}

uint32_t SipAddSubscriptionState(SipAppMsg& message, SipSubStateType state, std::optional<SipSubReasonType> reason,
                                 uint32_t expires, uint32_t retryAfter) {
  SipHeaderBuilder<SipHdrId::SubscriptionState> header(message);
  *header = {.iSubState = state, .ulExpires = expires, .ulRetryAfter = retryAfter};
  // Has to follow the assignment above, which replaces the whole value and would wipe out a reason
  // set before it.
  if (reason) header.New(header->pReason).iReason = *reason;
  return header.Add();
}

uint32_t SipAddExtHrd(SipAppMsg& message, std::string_view name, std::string_view value) {
  SipValueBuilder builder(message.pstMemcp);
  SipExtHdrsIe headers{};
  SipExtHdr& header = builder.Item(headers);
  builder.Text(header.strHdrName, name);
  builder.Text(header.strHdrValue, value);
  // The list is copied into the element, so it may live on the stack, unlike the value in
  // SipAddRequestUri, which is passed by pointer. Its item and texts are made through the builder
  // in the message's memory.
  return SipAddBuiltElement(message, builder, {.enIeId = SipIeId::ExtHdrs, .stExtHdrs = headers});
}
