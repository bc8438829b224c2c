/*
 * Takes URIs and host texts apart in two ways. SipMngParseURI and SipParsedUri run the message
 * decoder, for callers that need the scheme, the user or the transport; the other functions cut
 * the text themselves at "@", ":" and ";", and so also take texts that are not whole URIs. The
 * exports at the end check the host's pointers and pass on to the functions above them. Results go
 * into fixed buffers of the caller, and StoreUriPart refuses a part that does not fit.
 */
#include "app/core/uri_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>

#include "app/core/life_cycle.h"
#include "app/core/local_address.h"
#include "host/log.h"
#include "message/decoder/decoder.h"
#include "message/decoder/lexer/address_text.h"
#include "platform/os/address.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

// The host shares these structures, so their layout must not shift. The sizes add up: 260 bytes
// before the port, then the port and its padding make 264, and 256 bytes before that structure
// make 520.
static_assert(sizeof(SipHostPortCtx) == 264 && offsetof(SipHostPortCtx, usPort) == 260);
static_assert(sizeof(SipUriCtx) == 520 && offsetof(SipUriCtx, stHostPort) == 256);

namespace {

constexpr uint32_t kScratchGrowSize = 256;
constexpr size_t kShortestHostText = 2;
constexpr auto kNowhere = std::string_view::npos;

// Takes the digits at the start; a text without any is port 0.
uint32_t ReadPort(std::string_view text, uint16_t& port) {
  // Only overflow is an error: "70000" is refused and leaves `port` as it was, while "5060>" gives
  // 5060.
  uint16_t value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range)
    return SIP_E_ERR_PARAM;
  port = value;
  return kOk;
}

bool ReadIpHost(OsIpFamily family, std::string_view text, SipHostPortCtx& hostPort) {
  if (!ZELM_Inet_Pton(family, text, hostPort.unHost.aucAddr)) return false;
  // The type is set only after a successful conversion, so a caller can try one family after the
  // other.
  hostPort.enType = family == OsIpFamily::V4 ? SIP_E_HOST_IPV4 : SIP_E_HOST_IPV6;
  return true;
}

// The caller has made sure of both brackets. A port is read only if something follows the colon;
// otherwise `usPort` keeps its value.
uint32_t ReadBracketedHost(std::string_view text, SipHostPortCtx& hostPort) {
  const size_t close = text.find(']');
  const std::string_view host = text.substr(1, close - 1);
  if (!ReadIpHost(OsIpFamily::V6, host, hostPort)) {
    APP_LOG_ERROR("invalid host = %.*s", TEXT_ARGS(host));
    return SIP_E_ERR_PARAM;
  }
  const std::string_view rest = text.substr(close + 1);
  return rest.size() > 1 && rest[0] == ':' ? ReadPort(rest.substr(1), hostPort.usPort) : kOk;
}

// A host name may be one label, as "localhost" or "pbx" (RFC 3261 section 25.1); a number such as "1002" is none, and
// neither is the scheme before the colon of a URI without a user.
bool IsOneLabelHost(std::string_view host, std::string_view rest) {
  // "pbx:5060" passes because a digit follows the colon. In "sip:pbx" the host would be "sip", but
  // a letter follows, so it is taken for a scheme and refused.
  const bool portOrNothing = rest.empty() || (rest.size() > 1 && std::isdigit(static_cast<unsigned char>(rest[1])));
  return portOrNothing && !host.empty() && decoder::MatchHostName(host) == host.size();
}

// The field keeps one byte spare beside the terminator.
uint32_t StoreUriPart(std::string_view uri, size_t start, size_t end, std::span<char> out) {
  // The buffer is cleared before the checks, so after a failure it holds an empty text and nothing
  // old.
  std::fill(out.begin(), out.end(), '\0');
  // A caller passes the result of find() as it is: when nothing was found, npos is cut down to the
  // end of the text.
  end = std::min(end, uri.size());
  // A buffer of 16 bytes takes up to 14 characters; 15 are refused, as is an empty part.
  if (start >= end || end - start + 1 >= out.size()) {
    APP_LOG_ERROR("parase uri error: [%.*s], %zu", TEXT_ARGS(uri), out.size());
    return kFailed;
  }
  CopyText(out, uri.substr(start, end - start));
  return kOk;
}

// The view points into the parsed URI and must not outlive it. For a tel URI the digits count as
// the user. An empty result means either an unsupported scheme or a URI without a user.
std::string_view UserOf(const SipAddrSpec& uri, std::string_view text) {
  if (const SipUri* sipUri = SipAsSipOrSips(uri)) return sipUri->stUserInfo.strUser;
  if (const SipTelUri* tel = uri.AsTelUri()) return tel->stPhoneNumber.strDigits;
  APP_LOG_WARNING("unsupported uri: [%.*s]", TEXT_ARGS(text));
  return {};
}

}  // namespace

// A URI of the usual length is terminated for the parser on the stack: each request and response we build parses some.
uint32_t SipMngParseURI(SipMemCp* memory, std::string_view text, SipAddrSpec& uri) {
  SipHdrErrDetail detail{};
  // A text of exactly SIP_D_URI_SIZE still fits with its terminator; a longer one goes through a
  // string on the heap. Either copy lasts only for this call.
  std::array<char, SIP_D_URI_SIZE + kSipParseTerminatorLength> room;
  if (text.size() > SIP_D_URI_SIZE) {
    return SipParseUri(memory, std::string(text).append(kSipParseTerminatorLength, '\0'), uri, detail);
  }
  std::fill_n(std::copy(text.begin(), text.end(), room.begin()), kSipParseTerminatorLength, '\0');
  return SipParseUri(memory, {room.data(), text.size() + kSipParseTerminatorLength}, uri, detail);
}

// The memory is created while `result_` is initialised. This works because `memory_` is declared
// before `result_` and so already exists; the order of the members must stay. Callers check
// Result() before they use Uri().
SipParsedUri::SipParsedUri(std::string_view text)
    : result_(SipMmCreateBufMem(SIP_D_URI_SIZE, kScratchGrowSize, memory_.out())) {
  if (result_ != kOk) {
    APP_LOG_ERROR("SipMmCreateBufMem error %u", result_);
    return;
  }
  result_ = SipMngParseURI(memory_.get(), text, uri_);
}

SipUri* SipAsSipOrSips(const SipAddrSpec& uri) {
  return uri.iURISchemeType == SipUriScheme::Sip || uri.iURISchemeType == SipUriScheme::Sips ? uri.AsSipUri() : nullptr;
}

uint32_t SipMngParseHostPort(std::string_view text, SipHostPortCtx& hostPort) {
  if (text.size() < kShortestHostText) return SIP_E_ERR_PARAM;
  // The user goes first and the parameters second, so a ";" inside the user part does no harm.
  // "sip:1002@pbx:5060;lr" becomes "pbx:5060".
  if (const size_t at = text.find('@'); at != kNowhere) text.remove_prefix(at + 1);
  text = text.substr(0, text.find(';'));

  if (text.starts_with('[') && ContainsText(text, "]")) return ReadBracketedHost(text, hostPort);
  // A bare IPv6 address has to be tried before the search for a colon, which would take its first
  // colon for the start of a port.
  if (ReadIpHost(OsIpFamily::V6, text, hostPort)) return kOk;

  const size_t colon = text.find(':');
  // Without a colon the port is not written and keeps what the caller put there.
  if (colon != kNowhere) SIP_TRY(ReadPort(text.substr(colon + 1), hostPort.usPort));
  const std::string_view host = text.substr(0, colon);
  if (!ContainsText(host, ".") && !IsOneLabelHost(host, text.substr(host.size()))) return kFailed;
  // A host that is not an IPv4 address counts as a domain name, even if it looks like numbers with
  // dots.
  if (!ReadIpHost(OsIpFamily::V4, host, hostPort)) {
    hostPort.enType = SIP_E_HOST_DOMAIN;
    CopyText(hostPort.unHost.aszDomain, host);
  }
  return kOk;
}

uint32_t SipMngGetUserFromURI(std::span<char> user, std::string_view uri) {
  SipParsedUri parsed(uri);
  if (parsed.Result() != kOk) {
    APP_LOG_WARNING("ParseURI [%.*s] fail: %#08x", TEXT_ARGS(uri), parsed.Result());
    return kFailed;
  }
  const std::string_view found = UserOf(parsed.Uri(), uri);
  if (found.empty()) {
    APP_LOG_ERROR(" Get UserInfo form URI failed! [%.*s]", TEXT_ARGS(uri));
    // A URI that parses but has no user still returns 0, and the buffer is left untouched.
    return kOk;
  }
  std::fill(user.begin(), user.end(), '\0');
  CopyText(user, found);
  return kOk;
}

uint32_t SipMngGetAccountPartFormUri(std::string_view uri, std::span<char> account) {
  size_t start = 0;
  for (const std::string_view scheme : {"sip:", "sips:", "tel:"}) {
    if (uri.starts_with(scheme)) start = scheme.size();
  }
  // With an "@" the account runs up to it, even past a ";": "sip:1002;x=1@pbx" gives "1002;x=1".
  // Without one it ends at the first ";", so "tel:1002;ext=7" gives "1002".
  return StoreUriPart(uri, start, ContainsText(uri, "@") ? uri.find('@') : uri.find(';'), account);
}

// Keeps a port but not the scheme or parameters: "sip:1002@pbx:5060;lr" gives "1002@pbx:5060".
uint32_t SipMngGetUserAndHostFormUri(std::string_view uri, std::span<char> userAndHost) {
  const size_t colon = uri.find(':');
  return StoreUriPart(uri, colon == kNowhere ? 0 : colon + 1, uri.find(';'), userAndHost);
}

void SipMngReplaceHost(SipUriInfo& end, std::string_view host) {
  APP_LOG_INFO("Replace host now!");
  APP_LOG_DEBUG("The new host[%.*s]", TEXT_ARGS(host));
  const size_t at = TextOf(end.aszURI).find('@');
  if (at == kNowhere) {
    APP_LOG_ERROR("ZELM_StrStr return null!");
    return;
  }
  const std::span<char> field = std::span(end.aszURI).subspan(at + 1);
  APP_LOG_DEBUG("The old host[%s]", field.data());
  // The comparison leaves room for the terminator; a host that is too long changes nothing. Once
  // the text has changed, it differs from `strDecoded`, so WireText() sends the new text and no
  // longer the peer's escaped one.
  if (const std::string written = SipMngUriHost(host); written.size() < field.size()) CopyText(field, written);
  APP_LOG_DEBUG("The current host[%s]", field.data());
}

std::string SipMngUriHost(std::string_view host) {
  uint8_t address[kIpv6Size];
  std::string text(host);
  // The conversion only tests whether the host is an IPv6 literal; the address bytes are not used.
  return ZELM_Inet_Pton(OsIpFamily::V6, host, address) ? "[" + text + "]" : text;
}

std::string_view SipMngStrRemoveQuotes(std::string_view text) {
  // A lone quote is returned as it is, while a pair with nothing between gives an empty text.
  if (text.size() <= 1 || !text.starts_with('"')) return text;
  text.remove_prefix(1);
  if (text.ends_with('"')) text.remove_suffix(1);
  return text;
}

uint32_t SIP_ParseHostPort(const char* pcText, SipHostPortCtx* pstHostPort) {
  if (pcText == nullptr || pstHostPort == nullptr) return SIP_E_ERR_PARAM;
  return SipMngParseHostPort(pcText, *pstHostPort);
}

// Returns 0 for any two valid pointers, whether or not a host was found. The account is written
// only if the text has an "@".
uint32_t SIP_ParseURI(const char* pcUri, SipUriCtx* pstUri) {
  if (pcUri == nullptr || pstUri == nullptr) return kFailed;
  SipMngParseHostPort(pcUri, pstUri->stHostPort);
  if (ContainsText(pcUri, "@")) SipMngGetAccountPartFormUri(pcUri, pstUri->aszAccount);
  return kOk;
}

uint32_t SIP_ParseUriTransport(const char* pcUri, uint32_t* pulTransport) try {
  APP_ENTRY;
  if (pcUri == nullptr) {
    APP_LOG_ERROR("param is null!");
    return kFailed;
  }
  SipParsedUri parsed(pcUri);
  if (parsed.Result() != kOk) {
    APP_LOG_ERROR("SipMngParseURI error %u", parsed.Result());
    return kFailed;
  }
  const SipUri* uri = parsed.Uri().AsSipUri();
  // A URI without a transport parameter is a failure; no default is filled in.
  if (uri == nullptr || uri->pTransport == nullptr) return kFailed;
  // With a null `pulTransport` the call only tells whether the URI names a transport.
  if (pulTransport != nullptr) *pulTransport = SipConvertFromTptDTptType(uri->pTransport->iTransportType);
  return kOk;
}
HOST_CATCH

uint32_t SIP_GetUserFromURI(char* pcUser, const char* pcUri, uint32_t ulSize) try {
  APP_ENTRY;
  if (pcUser == nullptr || pcUri == nullptr || ulSize == 0) {
    APP_LOG_ERROR("param invalid! ");
    return kFailed;
  }
  return SipMngGetUserFromURI({pcUser, ulSize}, pcUri);
}
HOST_CATCH

uint32_t SIP_GetAccountFormUri(const char* pcUri, char* pcAccount, uint32_t ulSize) {
  if (pcUri == nullptr || pcAccount == nullptr) {
    APP_LOG_ERROR("param is null!");
    return kFailed;
  }
  // A size of 0 needs no check here, since StoreUriPart refuses every part for an empty buffer.
  return SipMngGetAccountPartFormUri(pcUri, {pcAccount, ulSize});
}
