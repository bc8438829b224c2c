/*
 * Decodes the first line of a message by taking tokens from one cursor and checking that each is
 * of the kind that must come next. The first token decides the form: "SIP/" opens a status line, a
 * method or another plain token opens a request line, and everything else fails. The cursor
 * allocates the stored texts and keeps the failure, so the readers' answers only stop them early
 * and the result is the cursor's code.
 */
#include "message/decoder/start_line.h"

#include <algorithm>

#include "message/decoder/lexer/build.h"
#include "message/decoder/uri/uri.h"
#include "platform/util/number.h"

namespace decoder {
namespace {

constexpr Syntax kSyntax{63, 7032};

constexpr Line kNoResponseVersion = 1616;
constexpr Line kNoRequestVersion = 1621;
constexpr Line kNoReason = 1676;
constexpr Line kNoExtensionMethod = 2031;

// Each kind of token has the number that it is reported with when it is out of place.
enum class Kind : Line {
  EndOfText = 1583,
  Protocol = 1604,
  Version = 1629,
  Status = 1690,
  Uri = 1740,
  Method = 0,  // See kMisplacedMethod.
  Token = 2038,
  LineEnd = 2064,
  Other = 2075,
};
// Indexed by the distance from `Invite`, so the entries must follow the order of `SipMethodType`,
// and a method added there needs one here.
constexpr Line kMisplacedMethod[] = {1758, 1776, 1794, 1812, 1830, 1848, 1867, 1886,
                                     1905, 1924, 1943, 1962, 1981, 2000, 2019};

struct Token {
  Kind enKind;
  std::string_view text;
  SipMethodType enMethod = SipMethodType::Extension;
};

constexpr std::string_view kProtocol = "SIP/";
constexpr size_t kStatusDigits = 3;
constexpr CharSet kUriText = kVisible - "\"<>^{|}";

// A scheme, the rest of the URI and exactly one space.
size_t MatchRequestUri(std::string_view text) {
  const size_t scheme = MatchScheme(text);
  // At least one byte must follow the colon. "sip:a " gives 6, which counts the space.
  const size_t end = scheme != 0 ? scheme + kUriText.Span(From(text, scheme)) : 0;
  return end > scheme && ByteAt(text, end) == ' ' ? end + 1 : 0;
}

// "200" is a status and "2.0" a version, while "700", "20" and "2." are plain tokens.
Kind KindOfToken(std::string_view token) {
  const size_t digits = kDigit.Span(token);
  if (digits == 0) return Kind::Token;
  if (digits == token.size())
    return digits == kStatusDigits && token[0] >= '1' && token[0] <= '6' ? Kind::Status : Kind::Token;
  const std::string_view minor = From(token, digits + 1);
  return token[digits] == '.' && !minor.empty() && kDigit.Covers(minor) ? Kind::Version : Kind::Token;
}

// The longest token after any spaces.
Token NextToken(Cursor& in) {
  while (in.Accept(' ')) {
  }
  const std::string_view rest = in.Rest();
  const size_t length = kToken.Span(rest);
  if (length == 0) {
    if (rest.empty()) return {Kind::EndOfText, in.Take(0)};
    const size_t lineEnd = MatchLineEnd(rest);
    // Takes at least one byte, so a stray character becomes a token of its own that can be
    // reported.
    return {lineEnd != 0 ? Kind::LineEnd : Kind::Other, in.Take(std::max<size_t>(lineEnd, 1))};
  }
  switch (ByteAt(rest, length)) {
    case '/':
      // The slash is part of the comparison, and the case of the letters does not matter.
      if (SipParseIsNameEqualNoCase(kProtocol, rest.substr(0, length + 1)))
        return {Kind::Protocol, in.Take(length + 1)};
      break;
    case ':':
      // The space is taken from the input but cut from the token's text. If no URI matches, the
      // name before the colon becomes a plain token.
      if (const size_t uri = MatchRequestUri(rest)) return {Kind::Uri, in.Take(uri).substr(0, uri - 1)};
      break;
    case ' ':
      // A known method needs its exact spelling and a space after it. "invite" in small letters
      // falls through to a plain token and is then read as an extension method.
      if (const auto method = FindKeyword<SipMethodType>(rest.substr(0, length), Case::Exact)) {
        return {Kind::Method, in.Take(length + 1), *method};
      }
      break;
    default: break;
  }
  const std::string_view token = in.Take(length);
  return {KindOfToken(token), token};
}

bool Misplaced(Cursor& in, const Token& token) {
  if (token.enKind != Kind::Method) return in.Fail(Number(token.enKind));
  return in.Fail(kMisplacedMethod[Number(token.enMethod) - Number(SipMethodType::Invite)]);
}

bool Expect(Cursor& in, Kind kind, std::string_view& text) {
  const Token token = NextToken(in);
  text = token.text;
  return token.enKind == kind || Misplaced(in, token);
}

// version status [SP] reason, after the "SIP/"
bool ReadStatusLine(Cursor& in, SipMsg& msg) {
  SipStatusLine& line = msg.firstLine.statusLine;
  // Set before anything can fail, so the kind is known even when the rest of the line is bad.
  msg.bRequest = SipMsgKind::Response;
  std::string_view text;
  if (!Expect(in, Kind::Version, text) || !in.Store(text, line.strSipVersion, kNoResponseVersion)) return false;
  if (!Expect(in, Kind::Status, text)) return false;
  // The token is three digits from 100 to 699 by now, so the fallback of 0 is not reached.
  msg.iStatusCode = line.iSIPStatusCode = static_cast<int32_t>(BoundedNumber(text).value_or(0));
  // Drops one space only; further ones belong to the reason, which may also be empty.
  in.Accept(' ');
  return in.Store(in.Run(kInLine), line.strReasonPhrase, kNoReason);
}

// uri SP "SIP/" version, after the method
bool ReadRequestLine(Cursor& in, const Token& method, SipMsg& msg) {
  SipRequestLine& line = msg.firstLine.requestLine;
  msg.bRequest = SipMsgKind::Request;
  line.method.iMethodType = method.enMethod;
  // Only an extension method needs its name stored, as a known one is told by its type alone.
  if (method.enKind == Kind::Token && !in.Store(method.text, line.method.pstrMethodType, kNoExtensionMethod))
    return false;
  // Points into the message itself, so it holds only as long as the message stays where it is.
  msg.pSipMethod = &line.method;

  std::string_view text;
  // Each `Expect` overwrites `text`, so the URI has to be decoded and the version stored before
  // the next token is read.
  return Expect(in, Kind::Uri, text) && SipDecodeUri(in, text, line.requestUri) && Expect(in, Kind::Protocol, text) &&
         Expect(in, Kind::Version, text) && in.Store(text, line.strSipVersion, kNoRequestVersion) &&
         Expect(in, Kind::LineEnd, text);
}

}  // namespace

uint32_t DecodeStartLine(std::string_view line, SipMsg& msg, SipHdrErrDetail& detail) {
  Cursor in(line, kSyntax, msg.pMemCp, detail);
  switch (const Token first = NextToken(in); first.enKind) {
    case Kind::Protocol: ReadStatusLine(in, msg); break;
    case Kind::Method:
    case Kind::Token: ReadRequestLine(in, first, msg); break;
    // A first token of any other kind fails with the number of that kind.
    default: Misplaced(in, first); break;
  }
  return in.Code();
}

}  // namespace decoder
