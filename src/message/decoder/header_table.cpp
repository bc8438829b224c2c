/*
 * Picks the decoder of a header's value by an id known only at run time. Row wraps each typed
 * decoder in a function that takes a void pointer, and the table holds one row per known header,
 * so that a look-up is a plain array index. Decoding a value resets the detail, runs the row's
 * decoder on a fresh cursor and takes the result code and the consumed length from that cursor. A
 * further line of a list header takes the same path, with the item count put back if the line
 * fails.
 */
#include "message/decoder/header_table.h"

#include <algorithm>
#include <iterator>

#include "message/decoder/headers/header_decoders.h"
#include "platform/util/number.h"

namespace decoder {
namespace {

using SipHdrDecode = bool (*)(Cursor& in, void* value);

// What is needed to handle a value whose type the caller cannot name: its size, the codes for its
// errors and its decoder. `enId` does not take part in decoding; it is there for the compile-time
// check of the table's order.
struct HeaderDecoder {
  SipHdrId enId;
  uint32_t ulValueSize;
  Syntax stSyntax;
  SipHdrDecode fnDecode;
  // Null for a header that is no list, so it may be called only for a list header. It gives a
  // reference, because the count is written as well as read.
  int32_t& (*fnCount)(void* list) = nullptr;  // Of a list header.
};

// The decoder is a template argument, so the compiler checks that it takes this header's value
// type. To can share SipDecodeFrom because both headers have the same type; a decoder for another
// type would not compile.
template <SipHdrId id, bool (*decode)(Cursor&, SipHdrValue<id>&)>
constexpr HeaderDecoder Row(Syntax syntax) {
  using Value = SipHdrValue<id>;
  // The lambda captures nothing, as `decode` is known at compile time, and so converts to a plain
  // function pointer. The cast is unchecked: `value` must point to the SipHdrValue of this very
  // id.
  HeaderDecoder row{id, sizeof(Value), syntax,
                    [](Cursor& in, void* value) { return decode(in, *static_cast<Value*>(value)); }};
  // Decided at compile time, so a value type that is no list needs no Count().
  if constexpr (SipHdrTraits<id>::kIsList)
    row.fnCount = [](void* value) -> int32_t& { return static_cast<Value*>(value)->Count(); };
  return row;
}

using Id = SipHdrId;

// Row<header, its grammar>({file id, syntax error code}), in id order.
constexpr HeaderDecoder SipHdrDecoderTable[] = {
    Row<Id::Accept, SipDecodeAccept>({39, 7034}),
    Row<Id::AcceptEncoding, SipDecodeAcceptEncoding>({40, 7036}),
    Row<Id::AcceptLanguage, SipDecodeAcceptLanguage>({41, 7035}),
    Row<Id::AlertInfo, SipDecodeAlertInfo>({43, 7037}),
    Row<Id::Allow, SipDecodeAllow>({21, 7015}),
    Row<Id::AuthenticationInfo, SipDecodeAuthenticationInfo>({42, 7041}),
    Row<Id::Authorization, SipDecodeAuthorization>({42, 7043}),
    Row<Id::CallId, SipDecodeCallId>({22, 7014}),
    Row<Id::CallInfo, SipDecodeCallInfo>({43, 7039}),
    Row<Id::Contact, SipDecodeContact>({44, 7044}),
    Row<Id::ContentDisposition, SipDecodeContentDisposition>({17, 7020}),
    Row<Id::ContentEncoding, SipDecodeContentEncoding>({40, 7021}),
    Row<Id::ContentLanguage, SipDecodeContentLanguage>({41, 7019}),
    Row<Id::ContentLength, SipDecodeContentLength>({23, 7018}),
    Row<Id::ContentType, SipDecodeContentType>({39, 7022}),
    Row<Id::CSeq, SipDecodeCSeq>({24, 7023}),
    Row<Id::Date, SipDecodeDate>({18, 7025}),
    Row<Id::ErrorInfo, SipDecodeAlertInfo>({43, 7037}),
    Row<Id::Expires, SipDecodeExpires>({25, 7017}),
    Row<Id::From, SipDecodeFrom>({46, 7046}),
    Row<Id::InReplyTo, SipDecodeInReplyTo>({27, 7052}),
    Row<Id::MaxForwards, SipDecodeMaxForwards>({30, 7011}),
    Row<Id::MimeVersion, SipDecodeMimeVersion>({28, 7012}),
    Row<Id::MinExpires, SipDecodeExpires>({25, 7017}),
    Row<Id::Organization, SipDecodeOrganization>({32, 7063}),
    Row<Id::Priority, SipDecodePriority>({48, 7053}),
    Row<Id::ProxyAuthenticate, SipDecodeProxyAuthenticate>({42, 7042}),
    Row<Id::ProxyAuthorization, SipDecodeProxyAuthorization>({42, 7043}),
    Row<Id::ProxyRequire, SipDecodeProxyRequire>({50, 7055}),
    Row<Id::RecordRoute, SipDecodeRecordRoute>({44, 7045}),
    Row<Id::ReplyTo, SipDecodeReplyTo>({46, 7046}),
    Row<Id::Require, SipDecodeRequire>({50, 7055}),
    Row<Id::RetryAfter, SipDecodeRetryAfter>({49, 7057}),
    Row<Id::Route, SipDecodeRoute>({44, 7045}),
    Row<Id::Server, SipDecodeServer>({61, 7028}),
    Row<Id::Subject, SipDecodeSubject>({36, 7064}),
    Row<Id::Supported, SipDecodeSupported>({50, 7060}),
    Row<Id::Timestamp, SipDecodeTimestamp>({37, 7027}),
    Row<Id::To, SipDecodeFrom>({46, 7046}),
    Row<Id::Unsupported, SipDecodeUnsupported>({50, 7060}),
    Row<Id::UserAgent, SipDecodeUserAgent>({61, 7028}),
    Row<Id::Via, SipDecodeVia>({68, 7062}),
    Row<Id::Warning, SipDecodeWarning>({69, 7061}),
    Row<Id::WwwAuthenticate, SipDecodeWwwAuthenticate>({42, 7042}),
    Row<Id::RSeq, SipDecodeRSeq>({35, 7030}),
    Row<Id::RAck, SipDecodeRAck>({34, 7023}),
    Row<Id::Event, SipDecodeEvent>({45, 7051}),
    Row<Id::AllowEvents, SipDecodeAllowEvents>({45, 7016}),
    Row<Id::SubscriptionState, SipDecodeSubscriptionState>({64, 7059}),
    Row<Id::Reason, SipDecodeReason>({56, 7056}),
    Row<Id::SessionExpires, SipDecodeSessionExpires>({49, 7058}),
    Row<Id::MinSe, SipDecodeMinSE>({49, 7013}),
    Row<Id::Replaces, SipDecodeReplaces>({58, 7049}),
    Row<Id::ReferTo, SipDecodeReferTo>({46, 7046}),
    Row<Id::ReferredBy, SipDecodeReferredBy>({57, 7065}),
    Row<Id::PAssertedIdentity, SipDecodePAssertedIdentity>({52, 7067}),
    Row<Id::PPreferredIdentity, SipDecodePPreferredIdentity>({52, 7067}),
    Row<Id::ServiceRoute, SipDecodeServiceRoute>({44, 7045}),
    Row<Id::Path, SipDecodePath>({44, 7045}),
    Row<Id::Privacy, SipDecodePrivacy>({48, 7077}),
    Row<Id::PAssociatedUri, SipDecodePAssociatedUri>({44, 7045}),
    Row<Id::PCalledPartyId, SipDecodeReferTo>({46, 7046}),
    Row<Id::PVisitedNetworkId, SipDecodePVisitedNetworkId>({55, 7069}),
    Row<Id::PAccessNetworkInfo, SipDecodePAccessNetworkInfo>({51, 7076}),
    Row<Id::PChargingFunctionAddresses, SipDecodePChargingFunctionAddresses>({53, 7075}),
    Row<Id::PChargingVector, SipDecodePChargingVector>({54, 7074}),
    Row<Id::SipETag, SipDecodeSipETag>({195, 7079}),
    Row<Id::SipIfMatch, SipDecodeSipIfMatch>({195, 7079}),
    Row<Id::RequestDisposition, SipDecodeRequestDisposition>({195, 7080}),
    Row<Id::PMediaAuthorization, SipDecodePMediaAuthorization>({195, 7081}),
    Row<Id::SecurityClient, SipDecodeSecurityClient>({60, 7083}),
    Row<Id::SecurityServer, SipDecodeSecurityServer>({60, 7083}),
    Row<Id::SecurityVerify, SipDecodeSecurityVerify>({60, 7083}),
    Row<Id::HistoryInfo, SipDecodeHistoryInfo>({44, 7082}),
    Row<Id::Diversion, SipDecodeDiversion>({19, 7084}),
    Row<Id::PEarlyMedia, SipDecodePEarlyMedia>({195, 7085}),
    Row<Id::ResourcePriority, SipDecodeResourcePriority>({59, 7065}),
    Row<Id::AcceptResourcePriority, SipDecodeAcceptResourcePriority>({59, 7065}),
    Row<Id::Join, SipDecodeJoin>({58, 7049}),
    Row<Id::AnswerMode, SipDecodeAnswerMode>({186, 7087}),
    Row<Id::PrivAnswerMode, SipDecodePrivAnswerMode>({186, 7087}),
    Row<Id::PUserDatabase, SipDecodePUserDatabase>({194, 7088}),
    Row<Id::Geolocation, SipDecodeGeolocation>({182, 7089}),
    Row<Id::GeolocationError, SipDecodeGeolocationError>({183, 7090}),
    Row<Id::AcceptContact, SipDecodeAcceptContact>({180, 7091}),
    Row<Id::RejectContact, SipDecodeRejectContact>({180, 7091}),
    Row<Id::PServedUser, SipDecodePServedUser>({181, 7093}),
    Row<Id::PServedUserIdentity, SipDecodePServedUserIdentity>({181, 7093}),
    Row<Id::PDcsLaes, SipDecodePDcsLaes>({189, 7092}),
    Row<Id::SuppressIfMatch, SipDecodeSipIfMatch>({195, 7079}),
    Row<Id::ReferSub, SipDecodeReferSub>({199, 7106}),
};

// Ids must run 1, 2, 3 and so on without a gap. If the second and third rows were swapped, `id`
// would be 2 at a row whose id is 3, and the build would stop.
constexpr bool IsInIdOrder() {
  uint32_t id = 0;
  return std::all_of(std::begin(SipHdrDecoderTable), std::end(SipHdrDecoderTable),
                     [&](const HeaderDecoder& row) { return Number(row.enId) == ++id; });
}
// Both halves are needed: a row missing at the end leaves the order intact, and two swapped rows
// leave the size intact.
static_assert(std::size(SipHdrDecoderTable) == kSipHdrCount && IsInIdOrder());

// Id 1, Accept, is at index 0. Nothing checks the range, and Extension has no row, so a caller
// must sort out unknown headers before it gets here.
const HeaderDecoder& DecoderOf(SipHdrId id) { return SipHdrDecoderTable[Number(id) - 1]; }

}  // namespace

// The bytes to provide for a SipHdrValue of this id when the type itself is not at hand.
uint32_t HeaderValueSize(SipHdrId id) { return DecoderOf(id).ulValueSize; }

uint32_t DecodeHeaderValue(SipHdrId id, std::string_view text, void* value, SipMemCp* memCp, SipParseDetail& detail) {
  const HeaderDecoder& decoder = DecoderOf(id);
  // Must come before the cursor is made, which is given `stError` to report into; the reset also
  // keeps an earlier failure from showing after a success.
  detail = {};
  Cursor in(text, decoder.stSyntax, memCp, detail.stError);
  // The returned bool is dropped in favour of the cursor's code, since a bool could not tell apart
  // the two codes that IsAccepted takes as success.
  decoder.fnDecode(in, value);
  // Set after a failure too, and then tells how far the cursor had come.
  detail.ulConsumed = in.Consumed();
  return in.Code();
}

// `list` must already hold the value of the earlier lines, as new items are added behind theirs.
uint32_t DecodeFurtherLine(SipHdrId id, std::string_view text, void* list, SipMemCp* bufMem, SipParseDetail& detail) {
  // A reference into the list itself, so it follows the count while the decoder adds items, and
  // writing to it changes the list.
  int32_t& count = DecoderOf(id).fnCount(list);
  const int32_t earlierItems = count;
  const uint32_t code = DecodeHeaderValue(id, text, list, bufMem, detail);
  // With two items from earlier lines and a new line that fails after adding one, the count goes
  // from 2 to 3 and back to 2. Only the count is restored, so a list decoder must set any other
  // field of the list after its last step that can fail, as SipDecodeContact does with its star.
  if (!IsAccepted(code)) count = earlierItems;
  return code;
}

}  // namespace decoder
