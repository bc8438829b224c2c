// The shapes that most header values share: keywords, parameters and comma lists.
#pragma once

#include <iterator>
#include <span>
#include <string_view>
#include <type_traits>

#include "message/decoder/lexer/build.h"

namespace decoder {

// A keyword of `Kind`, or any other value with its text.
template <typename Kind>
[[gnu::always_inline]] inline bool ReadKeyword(Cursor& in, Kind& kind, SipString*& otherText,
                                               const Forms& forms = kTokenValue, Line line = __builtin_LINE()) {
  std::string_view text;
  return in.Value(forms, text, line) && StoreKeyword(in, text, kind, otherText, Case::Any, line);
}

// A keyword of `Kind` and nothing else.
template <typename Kind>
bool ReadKnownKeyword(Cursor& in, Kind& kind, Line line = __builtin_LINE()) {
  std::string_view text;
  if (!in.Token(text, line)) return false;
  const std::optional<Kind> found = FindKeyword<Kind>(text);
  if (!found) return in.Fail(line);
  kind = *found;
  return true;
}

// For a grammar's Sites: the entry of `lines` for the keyword that `rest` starts with, or else `other`. The entries are
// in the order of the keywords.
template <typename Kind>
Line LineOfKeyword(std::string_view rest, const Line (&lines)[std::size(kSipKeywords<Kind>)], Line other = 0) {
  const std::string_view token = rest.substr(0, kToken.Span(rest));
  for (size_t i = 0; i < std::size(lines); ++i) {
    if (SipParseIsNameEqualNoCase(kSipKeywords<Kind>[i].text, token)) return lines[i];
  }
  return other;
}

// The value of a parameter that is allowed once. A repeated one must be well-formed too, but the first one stays.

inline bool IsSet(const SipString& text) { return !text.Empty(); }
inline bool IsSet(const SipString* text) { return text != nullptr; }

template <typename Text>
[[gnu::always_inline]] inline bool ReadTextOnce(Cursor& in, const Forms& forms, Text& out,
                                                Line line = __builtin_LINE()) {
  const bool first = in.IsFirst(IsSet(out));
  std::string_view text;
  return in.Value(forms, text, line) && (!first || in.Store(text, out, line));
}

template <typename Kind>
bool ReadKeywordOnce(Cursor& in, Kind absent, Kind& kind, SipString*& otherText, Line line = __builtin_LINE()) {
  std::string_view repeated;
  return in.IsFirst(kind != absent) ? ReadKeyword(in, kind, otherText, kTokenValue, line) : in.Token(repeated, line);
}

inline bool ReadNumberOnce(Cursor& in, uint32_t& out, Line line = __builtin_LINE()) {
  uint32_t repeated = 0;
  return in.Number(in.IsFirst(out != kSipNullU32) ? out : repeated, line);
}

// A parameter with a meaning of its own in a value of type T.
enum class ParamForm {
  Valued,  // Known only with "=", after which the reader starts. The bare name is a generic parameter.
  Name,    // Known by its name alone, after which the reader starts.
};

template <typename T>
struct Param {
  std::string_view name;
  bool (*fnRead)(Cursor& in, T& out);
  ParamForm enForm = ParamForm::Valued;
};

template <typename T>
using Params = std::span<const Param<std::type_identity_t<T>>>;

// Readers for a table of parameters.
template <auto Field, const Forms& forms, typename T>
bool TextOnce(Cursor& in, T& out) {
  return ReadTextOnce(in, forms, out.*Field);
}
template <auto Field, typename T>
bool NumberOnce(Cursor& in, T& out) {
  return ReadNumberOnce(in, out.*Field);
}
template <auto Field, auto value, typename T>
bool Sets(Cursor&, T& out) {
  out.*Field = value;
  return true;
}

// The entry for the name that has just been read, with the cursor where its reader starts; or null.
template <typename T>
[[gnu::always_inline]] inline const Param<T>* FindParam(Cursor& in, std::span<const Param<T>> known,
                                                        std::string_view name) {
#pragma GCC unroll 16  // As in FindKeyword.
  for (const Param<T>& param : known) {
    if (SipParseIsNameEqualNoCase(param.name, name)) {
      return param.enForm == ParamForm::Name || in.Separator('=') ? &param : nullptr;
    }
  }
  return nullptr;
}

// One parameter. `readOther(name)` goes on after a name that is not known.
template <typename T, typename ReadOther>
[[gnu::always_inline]] inline bool ReadParam(Cursor& in, Params<T> known, T& out, ReadOther readOther,
                                             Line line = __builtin_LINE()) {
  std::string_view name;
  if (!in.Token(name, line)) return false;
  const Param<T>* const param = FindParam(in, known, name);
  return param != nullptr ? param->fnRead(in, out) : readOther(name);
}

// What a header allows of a generic parameter.
struct GenericRules {
  Forms stValue = kGenericValue;
  bool bCutByComma = false;  // The next list item may start right after ";" or "=".
};

// ["=" value], after `name`.
bool ReadGenericParam(Cursor& in, std::string_view name, SipGenericParamList*& list, const GenericRules& rules,
                      Line line = __builtin_LINE());
// The same into a record of its own.
bool ReadNameValue(Cursor& in, std::string_view name, SipNameValue& out, const Forms& forms,
                   Line line = __builtin_LINE());

// *(";" param)
template <typename T>
bool ReadParams(Cursor& in, Params<T> known, T& out, SipGenericParamList*& others, const GenericRules& rules = {},
                Line line = __builtin_LINE()) {
  const auto readOther = [&](std::string_view name) { return ReadGenericParam(in, name, others, rules, line); };
  while (in.Separator(';') && !(rules.bCutByComma && in.Next(','))) {
    if (!ReadParam(in, known, out, readOther, line)) return false;
  }
  return true;
}

// *(";" generic-param)
bool ReadGenericParams(Cursor& in, SipGenericParamList*& list, const GenericRules& rules = {},
                       Line line = __builtin_LINE());

// *(";" param), where every parameter gets a record of its own in `list`.
template <typename List>
bool ReadParamRecords(Cursor& in, List*& list, bool (*readParam)(Cursor&, typename List::Item&),
                      Line line = __builtin_LINE()) {
  while (in.Separator(';')) {
    auto* const param = SipParseAppendListItem(in, list, line);
    if (param == nullptr || !readParam(in, *param)) return false;
  }
  return true;
}

// Where a list may end although an item is due.
enum class MayEnd { Never, AtLineEnd, Anywhere };

struct ListRules {
  MayEnd enEmpty = MayEnd::Never;
  MayEnd enAfterSeparator = MayEnd::Never;
  char cSeparator = ',';
};

inline bool EndsEarly(Cursor& in, MayEnd where) {
  return where != MayEnd::Never && in.AtValueEnd() && (where == MayEnd::Anywhere || !in.AtEnd());
}

// item *("," item), to the end of the value. The items follow those of earlier header lines.
template <typename List>
[[gnu::always_inline]] inline bool ReadList(Cursor& in, List& list, bool (*readItem)(Cursor&, typename List::Item&),
                                            ListRules rules = {}, Line line = __builtin_LINE()) {
  for (MayEnd where = rules.enEmpty; !EndsEarly(in, where); where = rules.enAfterSeparator) {
    in.SkipSpace();
    const auto noItem = in.GetSites().fnNoItem;
    auto* const item = SipParseAppendListItem(in, list, line);
    if (item == nullptr) return noItem != nullptr && in.Relocate(noItem(in.Rest()));
    if (!readItem(in, *item)) return false;
    if (!in.Separator(rules.cSeparator)) break;
  }
  return in.End(line);
}

}  // namespace decoder
