#include "message/decoder/headers/name_address.h"

#include <algorithm>

#include "message/decoder/uri/late_params.h"
#include "message/decoder/uri/uri.h"

namespace decoder {
namespace {

constexpr CharSet kBareUriText = kAlphanumeric + "`!#$%&'()*+-./:@[]_~";
constexpr CharSet kAfterBareUri(" \r\n,;?");

// `mark` with any white space around it.
size_t MatchSpaced(std::string_view text, char mark) {
  const size_t before = kSpace.Has(ByteAt(text, 0)) ? MatchSpace(text) : 0;
  return ByteAt(text, before) == mark ? before + 1 + MatchSpace(From(text, before + 1)) : 0;
}

// token ":" 1*(uri character / "=")
size_t MatchBareUri(std::string_view text) {
  const size_t scheme = kToken.Span(text);
  const size_t colon = scheme != 0 ? MatchSpaced(From(text, scheme), ':') : 0;
  if (colon == 0) return 0;
  size_t end = scheme + colon;
  for (size_t equal = 1; equal != 0; end += equal) {
    end += kBareUriText.Span(From(text, end));
    equal = MatchSpaced(From(text, end), '=');
  }
  return end > scheme + colon ? end : 0;
}

// Words that a "<" follows, without the white space before it.
size_t MatchDisplayWords(std::string_view text) {
  size_t end = kToken.Span(text);
  while (end != 0) {
    const size_t next = end + MatchSpace(From(text, end));
    if (ByteAt(text, next) == '<') return end;
    const size_t word = kToken.Span(From(text, next));
    end = word != 0 ? next + word : 0;
  }
  return 0;
}

bool ReadUriHeader(Cursor& in, const AddressRules& rules, SipUri& uri, Line line) {
  const auto startsOver = [&] { return rules.bQuestionAmongHeaders && in.Next('?'); };
  std::string_view name;
  std::string_view value;
  if (startsOver()) return true;
  if (!in.Value(rules.stName, name, line)) return false;
  if (!startsOver()) {
    if (!in.Expect('=', line)) return false;
    const bool valued = !startsOver() && !EndsEarly(in, rules.enAfterHeaderEqual);
    if (valued && !in.Value(rules.stHeaderValue, value, line)) return false;
  }
  return SipParseAddGenericParamCopy(in, uri.pUriHeaders, name, value, line);
}

}  // namespace

bool ReadBracketedUri(Cursor& in, SipAddrSpec& uri, Line line) {
  in.SkipSpace();
  const std::string_view text = in.Match(MatchBracketed);
  return text.empty() ? in.Unexpected(line) : SipDecodeUri(in, Unwrap(text), uri);
}

bool ReadNameAddress(Cursor& in, SipString*& displayName, SipAddrSpec& uri, BareUri bare, Line line) {
  if (in.Next('<')) return ReadBracketedUri(in, uri, line);
  if (const std::string_view text = in.Match(MatchBareUri); !text.empty()) {
    const bool allowed = bare == BareUri::Allowed || (bare == BareUri::BeforeSeparator && kAfterBareUri.Has(in.Peek()));
    return allowed ? SipDecodeUri(in, text, uri) : in.Fail(line);
  }
  return in.Read({nullptr, true, MatchDisplayWords}, displayName, line) && ReadBracketedUri(in, uri, line);
}

size_t MatchUriLikeValue(std::string_view text) {
  const size_t length = MatchBareUri(text);
  return kAfterBareUri.Has(ByteAt(text, length)) ? 0 : length;
}

size_t MatchUriLikeValueOrIpV6(std::string_view text) {
  return std::max(MatchUriLikeValue(text), MatchIpV6Reference(text));
}

bool ReadAddressParam(Cursor& in, const AddressRules& rules, std::string_view name, SipGenericParamList*& params,
                      Line line) {
  std::string_view value;
  if (!in.Separator('=')) {
    if (!rules.bQuestionAfterName && in.Next('?')) return in.Unexpected(line);
  } else if (!in.Next('?')) {
    if (!in.Value(rules.stValue, value, line)) return false;
    if (rules.fnRefusesValue != nullptr && rules.fnRefusesValue(value)) return in.Fail(line);
  }
  return SipParseAddGenericParamCopy(in, params, name, value, line);
}

bool ReadLateUriHeaders(Cursor& in, const AddressRules& rules, SipAddrSpec& uri, SipGenericParamList*& params,
                        Line line) {
  SipUri* const sipUri = uri.AsSipUri();
  if (sipUri == nullptr) return in.FailWith(kSipFailure, line);
  if (rules.bMovesParams && !SipParseApplyUriParams(in, *sipUri, params)) return false;
  do {
    if (!ReadUriHeader(in, rules, *sipUri, line)) return false;
  } while (in.Separator('&'));
  return rules.bQuestionAmongHeaders || !in.Next('?') || in.Unexpected(line);
}

}  // namespace decoder
