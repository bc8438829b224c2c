// Dates and intervals: Date, Retry-After, Session-Expires and Min-SE.
#include "message/decoder/headers/time.h"

#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/grammar.h"

namespace decoder {
namespace {

constexpr size_t kFieldDigits = 2;
constexpr size_t kYearDigits = 4;

bool ReadName(Cursor& in, std::span<const std::string_view> names, uint8_t& index) {
  // The whole run of letters is compared, so "GMTX" does not pass as "GMT", while "gmt" does.
  const std::string_view word = in.Run(kLetter);
  // The position in the table is the result. After a failure `index` equals the size of the table
  // and must not be used to look anything up. The counter is a byte, so a table has to stay below
  // 256 names.
  for (index = 0; index < names.size(); ++index) {
    if (SipParseIsNameEqualNoCase(names[index], word)) return true;
  }
  return word.empty() ? in.Unexpected() : in.Fail();
}

// The calendar is not consulted: any digits will do.
template <typename Field>
bool ReadDigits(Cursor& in, size_t count, Field& out) {
  const std::string_view digits = in.Run(kDigit);
  // Run takes all the digits there are, so a day of "7" or "007" fails alike. The exact count also
  // bounds the value before the cast: two digits give at most 99, four at most 9999.
  if (digits.size() != count) return digits.empty() ? in.Unexpected() : in.Fail();
  out = static_cast<Field>(BoundedNumber(digits).value_or(0));
  return true;
}

// wkday "," day SP month SP year SP hour ":" minute ":" second SP "GMT"
bool ReadDate(Cursor& in, SipDate& out) {
  static constexpr std::string_view kZones[] = {"GMT"};
  // Always true, so that optional space can stand in the chain of conditions below; `space` in
  // contrast insists on one blank and then allows more.
  const auto skipSpace = [&] { return in.SkipSpace() || true; };
  const auto space = [&] { return in.Accept(' ') ? skipSpace() : in.Unexpected(); };
  const auto colon = [&] { return in.Accept(':') || in.Unexpected(); };
  uint8_t zone = 0;
  // The chain stops at the first mismatch, and the fields read until then keep their values. "Sat,
  // 13 Nov 2010 23:29:00 GMT" sets the day to 13 and the year to 2010; the zone is checked but not
  // stored.
  return ReadName(in, kSipWeekDayNames, out.ucWeekDay) && in.Expect(',') && skipSpace() &&  //
         ReadDigits(in, kFieldDigits, out.ucDay) && space() &&                              //
         ReadName(in, kSipMonthNames, out.ucMonth) && space() &&                            //
         ReadDigits(in, kYearDigits, out.ulYear) && space() &&                              //
         ReadDigits(in, kFieldDigits, out.ucHour) && colon() &&                             //
         ReadDigits(in, kFieldDigits, out.ucMinute) && colon() &&                           //
         ReadDigits(in, kFieldDigits, out.ucSecond) && space() && ReadName(in, kZones, zone);
}

constexpr Param<SipRetryAfter> kRetryAfterParams[] = {{"duration", NumberOnce<&SipRetryAfter::ulDuration>}};

// A quoted refresher is no refresher, only a parameter of that name.
bool ReadRefresher(Cursor& in, SipSessionExpires& out) {
  // This branch leaves iRefresher alone, so an unquoted refresher that comes later still counts as
  // the first.
  if (in.Next('"')) {
    std::string_view value;
    return in.Value(kQuotedValue, value) && SipParseAddGenericParamCopy(in, out.pParams, "refresher", value);
  }
  SipRefresher repeated{};
  return ReadKnownKeyword(in, in.IsFirst(out.iRefresher != SipRefresher::None) ? out.iRefresher : repeated);
}

constexpr Param<SipSessionExpires> kSessionExpiresParams[] = {{"refresher", ReadRefresher}};

}  // namespace

bool IsDate(std::string_view text) {
  SipHdrErrDetail unused{};
  // ReadDate fills only numbers in a local and stores no text, so a cursor without any context
  // will do. Leading space is not skipped here and makes the answer false.
  Cursor in(text, {}, nullptr, unused);
  SipDate date{};
  return ReadDate(in, date) && in.AtEnd();
}

bool SipDecodeDate(Cursor& in, SipDate& out) {
  in.SkipSpace();
  return ReadDate(in, out) && in.End();
}

// delta-seconds [comment] *(";" param)
bool SipDecodeRetryAfter(Cursor& in, SipRetryAfter& out) {
  // Zero is a duration that can be sent, so absence needs a mark of its own, set before the
  // parameters are read.
  out.ulDuration = kSipNullU32;
  // The comment is optional, but once "(" is seen it has to be complete, or the header fails.
  return in.Number(out.ulDeltaSeconds) && (!in.Next('(') || in.Read(kValueOf<MatchComment>, out.pstrComment)) &&
         ReadParams(in, kRetryAfterParams, out, out.pParams) && in.End();
}

// delta-seconds *(";" param)
bool SipDecodeSessionExpires(Cursor& in, SipSessionExpires& out) {
  return in.Number(out.lDeltaSecs) && ReadParams(in, kSessionExpiresParams, out, out.pParams) && in.End();
}

// delta-seconds *(";" generic-param)
bool SipDecodeMinSE(Cursor& in, SipMinSE& out) {
  out.lDeltaSecs = kSipNullU32;
  return in.Number(out.lDeltaSecs) && ReadGenericParams(in, out.pParams) && in.End();
}

}  // namespace decoder
