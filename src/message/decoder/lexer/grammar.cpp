/*
 * Reads name and optional value pairs from the cursor, into a list or one record.
 */
#include "message/decoder/lexer/grammar.h"

namespace decoder {

bool ReadGenericParam(Cursor& in, std::string_view name, SipGenericParamList*& list, const GenericRules& rules,
                      Line line) {
  std::string_view value;
  // With bCutByComma, "a=,b" adds `a` with an empty value and leaves the comma unread.
  const bool valued = in.Separator('=') && !(rules.bCutByComma && in.Next(','));
  return (!valued || in.Value(rules.stValue, value, line)) && SipParseAddGenericParamCopy(in, list, name, value, line);
}

bool ReadNameValue(Cursor& in, std::string_view name, SipNameValue& out, const Forms& forms, Line line) {
  return in.Store(name, out.strName, line) && (!in.Separator('=') || in.Read(forms, out.strValue, line));
}

bool ReadGenericParams(Cursor& in, SipGenericParamList*& list, const GenericRules& rules, Line line) {
  // The table is empty, so the `out` argument is never written and `list` can fill both places.
  return ReadParams(in, {}, list, list, rules, line);
}

}  // namespace decoder
