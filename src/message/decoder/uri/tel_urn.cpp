/*
 * Decodes telephone numbers with their parameters, and service names with their dotted
 * sub-services. Both public functions open a nested cursor with a syntax of their own and hand it
 * to ReadTelUri or ReadUrnService. ReadTelUri stores the number and its type first, because
 * StorePhoneContext later chooses by that type where a context goes. ReadTelParam looks a name up
 * in kTelParams, which pairs the form of the value with the function that stores it; other names
 * go into the generic list. Parameter records are created when the first parameter needs them.
 */
#include "message/decoder/uri/tel_urn.h"

#include <algorithm>

#include "message/decoder/lexer/build.h"

namespace decoder {
namespace {

constexpr Syntax kTelSyntax{65, kSipParseBadUri};
constexpr Sites kTelSites = {.ulEndOfText = 1878, .ulEqual = 1850, .ulOther = 1894};

constexpr Syntax kUrnSyntax{190, kSipParseBadUri};
constexpr Sites kUrnSites = {.ulEndOfText = 1169, .ulOther = 1186, .ulNoRoomCode = 3019};
constexpr Line kNoService = 1093;
constexpr Line kNoSubService = 1103;

constexpr CharSet kVisualSeparator("-.()");
constexpr CharSet kExtensionDigits = kDigit + kVisualSeparator;
// "*" and "!" may stand in a global number but do not count as its digits, whereas "*" and "#" are
// enough to make a local number.
constexpr CharSet kGlobalFiller = kVisualSeparator + "*!";
constexpr CharSet kGlobalDigits = kDigit + kGlobalFiller;
constexpr CharSet kLocalDigits = kHexDigit + kVisualSeparator + "*#";
constexpr CharSet kParamValue = kAlphanumeric + "!$&'()*+-./:[]_~";

// A run of `digits` that is more than `filler`.
size_t MatchNumber(std::string_view text, const CharSet& digits, const CharSet& filler) {
  const size_t length = digits.Span(text);
  // If the filler spans as far as the whole run, there is no digit in it: "-5-" has filler 1 and
  // length 3 and matches, "---" has 3 and 3 and gives 0.
  return filler.Span(text) < length ? length : 0;
}

size_t MatchGlobalNumber(std::string_view text) {
  const size_t digits = ByteAt(text, 0) == '+' ? MatchNumber(From(text, 1), kGlobalDigits, kGlobalFiller) : 0;
  // The 1 is the "+": "+49-30" has a run of 5 after it and matches 6 bytes.
  return digits != 0 ? 1 + digits : 0;
}

size_t MatchLocalNumber(std::string_view text) { return MatchNumber(text, kLocalDigits, kVisualSeparator); }

size_t MatchParamValue(std::string_view text) { return MatchEscaped(text, kParamValue); }

size_t MatchExtension(std::string_view text) { return kExtensionDigits.Span(text); }

// A context is a global number or a host name, and the longer match is taken.
size_t MatchPhoneContext(std::string_view text) { return std::max(MatchGlobalNumber(text), MatchHostName(text)); }

// Keeps the number twice: strText as written, strDigits without its marks. "+1-201" gives the
// digits "1201". Letters A to F count as digits, since a local number may hold them.
bool StorePhoneNumber(Cursor& in, std::string_view text, SipPhoneNumber& out) {
  const auto isDigit = [](char byte) { return kHexDigit.Has(byte); };
  if (!in.Store(text, out.strText)) return false;
  const auto count = static_cast<uint32_t>(std::count_if(text.begin(), text.end(), isDigit));
  // A text such as "*#" has nothing to copy, so strDigits stays as it was and no memory is
  // requested.
  if (count == 0) return true;
  auto* const digits = static_cast<char*>(in.Allocate(count, __LINE__));
  if (digits == nullptr) return false;
  std::copy_if(text.begin(), text.end(), digits, isDigit);
  out.strDigits = {count, digits};
  return true;
}

bool StoreOtherParam(Cursor& in, std::string_view name, std::string_view value, SipTelUri& uri) {
  return in.NewIfAbsent(uri.pstTelParams) && SipParseAddGenericParamCopy(in, uri.pstTelParams->pParams, name, value);
}

// The first one stays.
bool StoreIsub(Cursor& in, std::string_view /*name*/, std::string_view value, SipTelUri& uri) {
  if (!in.NewIfAbsent(uri.pstTelParams)) return false;
  // A repeat succeeds without being stored.
  return uri.pstTelParams->pstrIsub != nullptr || in.Store(value, uri.pstTelParams->pstrIsub);
}

// The last one stays.
bool StoreExtension(Cursor& in, std::string_view /*name*/, std::string_view value, SipTelUri& uri) {
  if (!in.NewIfAbsent(uri.pstTelParams) || !in.NewIfAbsent(uri.pstTelParams->pstExtension)) return false;
  SipPhoneNumber& extension = *uri.pstTelParams->pstExtension;
  // A repeat reuses the record. Both strings have to go first, also because StorePhoneNumber
  // leaves strDigits untouched when the new value has no digits.
  SipSmFreeStringData(in.MemCp(), extension.strText);
  SipSmFreeStringData(in.MemCp(), extension.strDigits);
  return StorePhoneNumber(in, value, extension);
}

bool StorePhoneContext(Cursor& in, std::string_view name, std::string_view value, SipTelUri& uri) {
  // The contexts of a local number form a list in the URI itself. For a global number the
  // parameter is kept as a generic one, under the name it was written with.
  return uri.iTelNumberType == SipTelNumberType::Local ? AppendString(in, uri, value)
                                                       : StoreOtherParam(in, name, value, uri);
}

struct TelParam {
  std::string_view name;
  Matcher fnValue;
  bool (*fnStore)(Cursor& in, std::string_view name, std::string_view value, SipTelUri& uri);
};

constexpr TelParam kTelParams[] = {
    {"isub", MatchParamValue, StoreIsub},
    {"ext", MatchExtension, StoreExtension},
    {"phone-context", MatchPhoneContext, StorePhoneContext},
};

bool ReadTelParam(Cursor& in, SipTelUri& uri) {
  const std::string_view name = in.Run(kLabel);
  if (name.empty()) return in.Unexpected();
  // Without "=" even a known name such as "isub" lands in the generic list, with an empty value.
  if (!in.Accept('=')) return StoreOtherParam(in, name, {}, uri);

  for (const TelParam& param : kTelParams) {
    if (!SipParseIsNameEqualNoCase(param.name, name)) continue;
    const std::string_view value = in.Match(param.fnValue);
    // An empty value is let through at the very end of the text and stores nothing: "555;ext="
    // passes, "555;ext=;isub=1" fails. A name outside the table needs a value even at the end.
    return value.empty() ? in.AtEnd() || in.Unexpected() : param.fnStore(in, name, value, uri);
  }
  const std::string_view value = in.Match(MatchParamValue);
  return value.empty() ? in.Unexpected() : StoreOtherParam(in, name, value, uri);
}

// number *(";" param)
bool ReadTelUri(Cursor& in, SipTelUri& uri) {
  in.UseSites(kTelSites);
  const bool global = in.Peek() == '+';
  const std::string_view number = in.Match(global ? MatchGlobalNumber : MatchLocalNumber);
  if (number.empty()) return in.Unexpected();
  // Has to be set before the parameters are read, as StorePhoneContext depends on it.
  uri.iTelNumberType = global ? SipTelNumberType::Global : SipTelNumberType::Local;
  if (!StorePhoneNumber(in, number, uri.stPhoneNumber)) return false;
  while (in.Accept(';')) {
    if (!ReadTelParam(in, uri)) return false;
  }
  // Whatever the parameters leave unread makes the URI fail.
  return in.AtEnd() || in.Unexpected();
}

// The first byte must be a letter or digit; the rest may be whatever a label holds.
size_t MatchService(std::string_view text) { return kAlphanumeric.Has(ByteAt(text, 0)) ? kLabel.Span(text) : 0; }

// service *("." sub-service) ["."]
bool ReadUrnService(Cursor& in, SipUrnService& urn) {
  in.UseSites(kUrnSites);
  if (!in.Read(kValueOf<MatchService>, urn.strService, kNoService)) return false;
  // The check after the dot is what allows a trailing one: "sos.fire." stores "sos", appends
  // "fire", and the last dot ends the loop.
  while (in.Separator('.') && !in.AtValueEnd()) {
    std::string_view name;
    if (!in.Value(kValueOf<MatchService>, name) || !AppendString(in, urn, name, kNoSubService)) return false;
  }
  return in.End();
}

}  // namespace

bool SipDecodeTelUri(Cursor& outer, std::string_view text, SipTelUri& out) {
  return outer.Nested(text, kTelSyntax, [&](Cursor& in) { return ReadTelUri(in, out); });
}

bool SipDecodeUrnService(Cursor& outer, std::string_view text, SipUrnService& out) {
  return outer.Nested(text, kUrnSyntax, [&](Cursor& in) { return ReadUrnService(in, out); });
}

}  // namespace decoder
