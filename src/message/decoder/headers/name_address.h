// The name-address that From, Contact, Route and their relatives share, and the parameters and URI headers after it.
#pragma once

#include <string_view>

#include "message/decoder/lexer/grammar.h"

namespace decoder {

// Whether a URI may come without its angle brackets.
enum class BareUri { Refused, BeforeSeparator, Allowed };

// "<" uri ">"
bool ReadBracketedUri(Cursor& in, SipAddrSpec& uri, Line line = __builtin_LINE());

// [display-name] "<" uri ">" / uri
bool ReadNameAddress(Cursor& in, SipString*& displayName, SipAddrSpec& uri, BareUri bare = BareUri::Allowed,
                     Line line = __builtin_LINE());

// A text like a bare URI, which some headers take as a value unless a space, a line end, ",", ";" or "?" follows it.
size_t MatchUriLikeValue(std::string_view text);
size_t MatchUriLikeValueOrIpV6(std::string_view text);

// What a header allows after its address.
struct AddressRules {
  Forms stName = kTokenValue;  // Of a parameter and of a URI header.
  Forms stValue = kGenericValue;
  Forms stHeaderValue = {&kToken, true, MatchUriLikeValue};
  MayEnd enAfterHeaderEqual = MayEnd::Anywhere;
  bool bMovesParams = true;        // A "?" makes the parameters before it the URI's.
  bool bQuestionAfterName = true;  // A "?" may follow a parameter that has no "=".
  bool bQuestionAmongHeaders = false;
  bool (*fnRefusesValue)(std::string_view value) = nullptr;
};

// ["=" value], after `name`.
bool ReadAddressParam(Cursor& in, const AddressRules& rules, std::string_view name, SipGenericParamList*& params,
                      Line line);

// header *("&" header), after the "?". Only a SIP URI can have them: any other fails with kSipFailure.
bool ReadLateUriHeaders(Cursor& in, const AddressRules& rules, SipAddrSpec& uri, SipGenericParamList*& params,
                        Line line);

// *(";" param / "?" headers), for a record with a `uri`.
template <typename T>
bool ReadAddressParams(Cursor& in, const AddressRules& rules, Params<T> known, T& out, SipGenericParamList*& params,
                       Line line = __builtin_LINE()) {
  for (;;) {
    std::string_view name;
    if (in.Separator(';')) {
      if (!in.Value(rules.stName, name, line)) return false;
      const Param<T>* const param = FindParam(in, known, name);
      if (!(param != nullptr ? param->fnRead(in, out) : ReadAddressParam(in, rules, name, params, line))) return false;
    } else if (in.Accept('?')) {
      if (!ReadLateUriHeaders(in, rules, out.uri, params, line)) return false;
    } else {
      return true;
    }
  }
}

}  // namespace decoder
