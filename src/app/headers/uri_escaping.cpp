/*
 * Escapes and unescapes URI text and assembles a URI string from its parts. The three public
 * escapers share one loop and differ in the set of marks that they leave alone. SipCreateSipUriStr
 * first turns the user into a URI beginning, which may already contain the host, and then appends
 * host, port, transport and tail as needed. A tail is appended as it is, so the caller must have
 * escaped it.
 */
#include "app/headers/uri_escaping.h"

#include "app/core/local_address.h"
#include "app/core/uri_text.h"
#include "platform/os/address.h"
#include "platform/util/format.h"
#include "platform/util/text.h"

namespace {

// "%" is in none of the three sets, so text that is escaped already gets escaped again: "%41"
// becomes "%2541". Pass plain text.
constexpr std::string_view kUriMarks = "-_.!~*'()&=+$,;?/@:#";
// Lacks the "=", ",", "@" and "#" of kUriMarks. An "@" inside a user would otherwise end the user
// part early: "a@b" becomes "a%40b".
constexpr std::string_view kUserMarks = "-_.!~*'()&+$;?/:";
// Lacks the delimiters too, so that a value cannot run into the next header field: "a=b&c" becomes
// "a%3db%26c".
constexpr std::string_view kHeaderMarks = "-_.!~*'()";
constexpr size_t kEscapeLength = 3;

std::string Escape(std::string_view text, std::string_view keptMarks) {
  std::string escaped;
  for (const char c : text) {
    if (IsAsciiAlnum(c) || keptMarks.find(c) != std::string_view::npos) {
      escaped += c;
    } else {
      // The cast matters for bytes above 0x7f: where char is signed, 0xe9 would otherwise be
      // printed as "ffffffe9" and not as "e9".
      escaped += FormatText("%%%02x", static_cast<unsigned char>(c));
    }
  }
  return escaped;
}

// 0 where no escape begins.
char SipUriUnescapeChar(std::string_view text) {
  if (text.size() < kEscapeLength || text[0] != '%') return 0;
  const int high = HexDigitValue(text[1]);
  const int low = HexDigitValue(text[2]);
  // "%41" gives 4 << 4 | 1 = 65, the letter A. "%00" gives 0 as well, which the caller cannot tell
  // from no escape and so leaves in the text.
  return high < 0 || low < 0 ? 0 : static_cast<char>(high << 4 | low);
}

// Gives the URI up to the host if `user` holds one, else up to the user. A known scheme in front
// is kept, and "sip:" is used without one. `isWholeUri` becomes true when there is something
// before an "@" and a host was recognised, as in "1001@pbx"; a bare "1001" leaves it false.
std::string SipUriUserToStr(std::string_view user, bool& isWholeUri) {
  std::string text = "sip:";
  for (const std::string_view scheme : {"sip:", "sips:", "tel:"}) {
    if (!user.starts_with(scheme)) continue;
    text = scheme;
    user.remove_prefix(scheme.size());
    break;
  }
  SipHostPortCtx host{};
  SipMngParseHostPort(user, host);
  const size_t at = user.find('@');
  const std::string_view account = user.substr(0, at == std::string_view::npos ? 0 : at);
  isWholeUri = !account.empty() && host.enType != 0;
  // An IPv6 host cannot take this way: "[" and "]" are not among the kept marks and would come out
  // as "%5b" and "%5d". It is written again from its parsed bytes below.
  if (host.enType != SIP_E_HOST_IPV6) return text + SipUriEscape(user);

  if (!account.empty()) text += SipUriEscape(account) + "@";
  text += "[" + ZELM_Inet_Ntop(OsIpFamily::V6, host.unHost.aucAddr) + "]";
  return host.usPort != 0 ? text + ":" + std::to_string(host.usPort) : text;
}

}  // namespace

std::string SipUriEscape(std::string_view text) { return Escape(text, kUriMarks); }

std::string SipUriEscapeUser(std::string_view user) { return Escape(user, kUserMarks); }

std::string SipUriEscapeHeaderValue(std::string_view value) { return Escape(value, kHeaderMarks); }

// Works in a single pass, so it undoes one level of escaping: "%2541" becomes "%41", not "A".
std::string SipUriUnescape(std::string_view text) {
  std::string plain;
  while (!text.empty()) {
    const char escaped = SipUriUnescapeChar(text);
    plain += escaped != 0 ? escaped : text[0];
    text.remove_prefix(escaped != 0 ? kEscapeLength : 1);
  }
  return plain;
}

// User "1001", host "pbx" and port 5060 give "sip:1001@pbx:5060". Without a user the host follows
// "sip:" directly, and port 0 writes no port.
std::string SipCreateSipUriStr(const SipUriParts& parts) {
  bool isWholeUri = false;
  std::string text = parts.strUser.empty() ? "" : SipUriUserToStr(parts.strUser, isWholeUri);
  if (!parts.strHost.empty() && !isWholeUri) {
    const std::string host = SipMngUriHost(parts.strHost);
    text += parts.strUser.empty() ? "sip:" : "@";
    // A bracketed IPv6 host must skip the escaping, which would destroy its brackets.
    text += host.starts_with('[') ? host : SipUriEscape(host);
  }
  if (parts.usPort != 0) text += ":" + std::to_string(parts.usPort);
  if (parts.enTransport) text.append(";transport=").append(SipGetTptTypeStr(*parts.enTransport));
  return text.append(parts.strTail);
}
