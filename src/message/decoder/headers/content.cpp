// The languages, codings and disposition of a body.
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/grammar.h"

namespace decoder {
namespace {

// 1*8ALPHA *("-" 1*8ALPHA)
size_t MatchLanguageTag(std::string_view text) {
  constexpr size_t kMaxLetters = 8;
  // Looks at no more than eight letters from a position. A ninth is left unread, so it stops the
  // match instead of being taken in.
  const auto letters = [&](size_t at) { return kLetter.Span(From(text, at).substr(0, kMaxLetters)); };
  // For "en-US" the end goes from 2 to 5. In "en-1" no letter follows the hyphen, so the match
  // stays at 2 and the hyphen is left over.
  size_t end = letters(0);
  while (end != 0 && ByteAt(text, end) == '-' && letters(end + 1) != 0) end += 1 + letters(end + 1);
  return end;
}

size_t MatchLanguageRange(std::string_view text) { return text.starts_with('*') ? 1 : MatchLanguageTag(text); }

// Checked, but kept as a generic parameter.
bool ReadQ(Cursor& in, SipGenericParamList*& params) {
  std::string_view q;
  // The match only checks the form; the text itself is stored, not a number. A repeated q adds
  // another parameter.
  return in.Value(kValueOf<MatchQValue>, q) && SipParseAddGenericParamCopy(in, params, "q", q);
}

bool ReadAcceptParams(Cursor& in, SipGenericParamList*& params) {
  // The list of parameters is itself the target, as q has no field of its own. That is why
  // `params` is passed twice below.
  static constexpr Param<SipGenericParamList*> kKnown[] = {{"q", ReadQ}};
  return ReadParams(in, kKnown, params, params, {.bCutByComma = true});
}

bool ReadAcceptedLanguage(Cursor& in, SipLanguage& out) {
  return in.Read(kValueOf<MatchLanguageRange>, out.strLanguage) && ReadAcceptParams(in, out.pParams);
}

bool ReadLanguageTag(Cursor& in, SipString& out) { return in.Read(kValueOf<MatchLanguageTag>, out); }

bool ReadAcceptedCoding(Cursor& in, SipEncoding& out) {
  return ReadKeyword(in, out.iEncodingType, out.pstrEncodingType) && ReadAcceptParams(in, out.pParams);
}

// A body's coding cannot be "any", so "*" is only a name here.
bool ReadContentCoding(Cursor& in, SipEncoding& out) {
  if (!ReadKeyword(in, out.iEncodingType, out.pstrEncodingType)) return false;
  if (out.iEncodingType != SipEncodingType::Any) return true;
  // Any is turned into Other with the text "*", the way a coding with an unknown name is kept.
  out.iEncodingType = SipEncodingType::Other;
  return in.Store("*", out.pstrEncodingType);
}

// An empty value means "identity".
bool ReadCodings(Cursor& in, SipEncodingList& out, bool (*readCoding)(Cursor&, SipEncoding&)) {
  // Just a wholly empty value is special. With any text ReadList takes over, using the given
  // reader for each item.
  if (!in.AtValueEnd()) return ReadList(in, out, readCoding);
  SipEncoding* const coding = SipParseAppendListItem(in, out);
  if (coding == nullptr) return false;
  coding->iEncodingType = SipEncodingType::Identity;
  return in.End();
}

bool ReadHandling(Cursor& in, SipContentDisposition& out) {
  // Absent marks that no handling was read yet, so the field must hold it before the parameters
  // are read.
  return ReadKeywordOnce(in, SipHandlingType::Absent, out.iHandling, out.pstrHandling);
}

constexpr Param<SipContentDisposition> kDispositionParams[] = {{"handling", ReadHandling}};

}  // namespace

bool SipDecodeAcceptLanguage(Cursor& in, SipLanguageList& out) {
  // An empty value succeeds and adds no item, whereas an empty Accept-Encoding adds one for
  // "identity".
  return ReadList(in, out, ReadAcceptedLanguage, {MayEnd::Anywhere, MayEnd::Anywhere});
}

// No "*" and no parameters here, unlike in Accept-Language: each item is a plain tag.
bool SipDecodeContentLanguage(Cursor& in, SipLanguageTagList& out) { return ReadList(in, out, ReadLanguageTag); }

bool SipDecodeAcceptEncoding(Cursor& in, SipEncodingList& out) { return ReadCodings(in, out, ReadAcceptedCoding); }

bool SipDecodeContentEncoding(Cursor& in, SipEncodingList& out) { return ReadCodings(in, out, ReadContentCoding); }

// disp-type *(";" param)
bool SipDecodeContentDisposition(Cursor& in, SipContentDisposition& out) {
  // ReadHandling depends on this value to recognize the first handling.
  out.iHandling = SipHandlingType::Absent;
  return ReadKeyword(in, out.iDispType, out.pstrDispType) && ReadParams(in, kDispositionParams, out, out.pParams) &&
         in.End();
}

}  // namespace decoder
