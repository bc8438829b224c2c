// The values that are only numbers, a Call-ID or free text. They are stricter about white space than the other
// headers, and their error details tell how far the reading came.
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/build.h"

namespace decoder {
namespace {

constexpr uint32_t kNumberFileId = 31;
constexpr Line kNumberTooLarge = 69;
constexpr Line kNoNumber = 85;
constexpr Line kTextAfterNumber = 98;

constexpr uint32_t kMethodFileId = 47;
constexpr Line kNoMethodText = 1505;
constexpr Sites kMethodSites = {.ulNul = 1588, .ulOther = 1523};

constexpr size_t kMaxNumberDigits = 10;

bool SkipLinearSpace(Cursor& in) { return !in.Match(MatchLinearSpace).empty(); }

// Takes the white space and the line end after a value. A continuation line of one blank, with yet another after it,
// ends the header block.
bool FinishLine(Cursor& in, Line textLeftOver) {
  if (kBlank.Has(in.Peek())) in.Run(kBlank);
  while (!in.Match(MatchFold).empty()) {
    if (!in.Match(MatchFold).empty()) return in.Stop(kSipParseEndOfHeaders);
    in.Run(kBlank);
  }
  return !in.Match(MatchLineEnd).empty() || in.Peek() == '\0' || in.FailHere(textLeftOver);
}

// Any further digits are left for the caller.
std::string_view TakeDigits(Cursor& in, size_t most) { return in.Take(kDigit.Span(in.Rest().substr(0, most))); }

// False, and nothing recorded, when there is no number or it is above `largest`.
bool SipDecodeDigits(Cursor& in, size_t most, uint32_t largest, uint32_t& out) {
  const std::string_view digits = TakeDigits(in, most);
  const std::optional<uint32_t> number = BoundedNumber(digits, largest);
  if (digits.empty() || !number) return false;
  out = *number;
  return true;
}

// A value that is one number. `out` is written only when there is one. A value of `refused` is a failure of the
// header's own, at `refusedLine`.
bool SipDecodeNumberValue(Cursor& in, uint32_t largest, uint32_t& out, std::optional<uint32_t> refused = {},
                          Line refusedLine = 0) {
  const bool read = SipDecodeDigits(in, kMaxNumberDigits, largest, out);
  if (read && out == refused) return in.FailHere(refusedLine);
  in.ReportAsFile(kNumberFileId);
  return read ? FinishLine(in, kTextAfterNumber) : in.FailHere(in.Consumed() == 0 ? kNoNumber : kNumberTooLarge);
}

// Only the upper-case spelling is a known method.
bool SipDecodeMethod(Cursor& in, SipMethod& out, Line missing) {
  if (in.AtValueEnd()) return in.FailHere(missing);
  const std::string_view token = in.Run(kToken);
  if (!token.empty()) return StoreKeyword(in, token, out.iMethodType, out.pstrMethodType, Case::Exact, kNoMethodText);
  in.ReportAsFile(kMethodFileId);
  in.UseSites(kMethodSites);
  return in.Unexpected();
}

struct CSeqSites {
  Line ulNoNumber, ulNoSpace, ulNoMethod;
};

// 1*DIGIT LWS Method
bool ReadCSeq(Cursor& in, uint32_t largest, SipCSeq& out, const CSeqSites& sites) {
  if (!SipDecodeDigits(in, kMaxNumberDigits, largest, out.iSequence)) return in.FailHere(sites.ulNoNumber);
  return SkipLinearSpace(in) ? SipDecodeMethod(in, out.method, sites.ulNoMethod) : in.FailHere(sites.ulNoSpace);
}

bool ReadCallId(Cursor& in, SipCallId& out, Line malformed) {
  const std::string_view id = in.Match(MatchCallId);
  if (id.empty()) return in.FailHere(malformed);
  // An "@" that the match left behind has no word after it, unless it is a second one.
  if (in.Peek() == '@' && id.find('@') == std::string_view::npos) return in.Accept('@') && in.FailHere(malformed);
  return in.Store(id, out.strCallId);
}

// TEXT-UTF8-TRIM, or nothing. White space and folds inside the text are kept.
bool SipDecodeText(Cursor& in, SipString& out, Line noText, Line textLeftOver) {
  static constexpr CharSet kText = kVisible + CharSet::Range(0x80, 0xFD);
  if (!in.Match(MatchLineEnd).empty()) return true;
  const std::string_view first = in.Run(kText);
  if (first.empty()) return in.FailHere(noText);
  std::string_view text = first;
  while (in.SkipSpace() && !in.Run(kText).empty()) text = in.Since(first);
  return in.Store(text, out) && FinishLine(in, textLeftOver);
}

constexpr size_t kMaxTimestampDigits = 5;

// ["." *DIGIT]
void ReadTimestampFraction(Cursor& in, uint32_t& fraction, uint32_t& digitCount) {
  const std::string_view digits = in.Accept('.') ? TakeDigits(in, kMaxTimestampDigits) : std::string_view();
  digitCount = static_cast<uint32_t>(digits.size());
  if (!digits.empty()) fraction = BoundedNumber(digits).value_or(0);
}

}  // namespace

// word ["@" word]
bool SipDecodeCallId(Cursor& in, SipCallId& out) {
  constexpr Line kMalformed = 53;
  constexpr Line kTextLeftOver = 67;
  return ReadCallId(in, out, kMalformed) && FinishLine(in, kTextLeftOver);
}

// callid *("," callid)
bool SipDecodeInReplyTo(Cursor& in, SipCallIdList& out) {
  constexpr Line kMalformed = 44;
  constexpr Line kNoItem = 51;
  constexpr Line kTextLeftOver = 95;
  for (;;) {
    SipCallId* const item = SipParseAppendListItem(in, out, kNoItem);
    if (item == nullptr || !ReadCallId(in, *item, kMalformed)) return false;
    SkipLinearSpace(in);
    if (!in.Accept(',')) return FinishLine(in, kTextLeftOver);
    SkipLinearSpace(in);
  }
}

bool SipDecodeContentLength(Cursor& in, SipContentLength& out) {
  return SipDecodeNumberValue(in, INT32_MAX, out.iLength);
}

bool SipDecodeExpires(Cursor& in, SipDeltaSeconds& out) {
  out.ulDeltaSeconds = kSipNullU32;
  return SipDecodeNumberValue(in, UINT32_MAX, out.ulDeltaSeconds);
}

bool SipDecodeMaxForwards(Cursor& in, SipMaxForwards& out) {
  constexpr Line kAllOnes = 50;
  out.iMaxForwards = kSipNullU32;
  return SipDecodeNumberValue(in, UINT32_MAX, out.iMaxForwards, kSipNullU32, kAllOnes);
}

bool SipDecodeRSeq(Cursor& in, SipRSeq& out) {
  constexpr Line kZero = 43;
  out.ulResponseNum = kSipNullU32;
  return SipDecodeNumberValue(in, UINT32_MAX, out.ulResponseNum, 0, kZero);
}

bool SipDecodeCSeq(Cursor& in, SipCSeq& out) {
  constexpr Line kTextLeftOver = 71;
  return ReadCSeq(in, INT32_MAX, out, {.ulNoNumber = 41, .ulNoSpace = 51, .ulNoMethod = 59}) &&
         FinishLine(in, kTextLeftOver);
}

// response-num LWS CSeq-num LWS Method
bool SipDecodeRAck(Cursor& in, SipRAck& out) {
  constexpr Line kNoResponseNumber = 40;
  constexpr Line kNoSpace = 50;
  constexpr Line kTextLeftOver = 100;
  constexpr uint32_t kTextLeftOverCode = 7027;
  if (!SipDecodeDigits(in, kMaxNumberDigits, UINT32_MAX, out.ulResponseNum)) return in.FailHere(kNoResponseNumber);
  if (!SkipLinearSpace(in)) return in.FailHere(kNoSpace);
  if (!ReadCSeq(in, UINT32_MAX, out.cseqPart, {.ulNoNumber = 68, .ulNoSpace = 78, .ulNoMethod = 87})) return false;
  return FinishLine(in, kTextLeftOver) || (in.Code() != kSipParseEndOfHeaders && in.Recode(kTextLeftOverCode));
}

// 1*5DIGIT ["." *5DIGIT] [LWS *5DIGIT ["." *5DIGIT]]
bool SipDecodeTimestamp(Cursor& in, SipTimestamp& out) {
  constexpr Line kNoSeconds = 51;
  out.ulMicroSeconds = out.ulDelaySeconds = out.ulDelayFraction = kSipNullU32;
  if (!SipDecodeDigits(in, kMaxTimestampDigits, UINT32_MAX, out.ulSeconds)) return in.FailHere(kNoSeconds);
  ReadTimestampFraction(in, out.ulMicroSeconds, out.ulMicroSecondDigits);
  if (SkipLinearSpace(in)) {
    const bool hasSeconds = SipDecodeDigits(in, kMaxTimestampDigits, UINT32_MAX, out.ulDelaySeconds);
    ReadTimestampFraction(in, out.ulDelayFraction, out.ulDelayFractionDigits);
    if (!hasSeconds && out.ulDelayFractionDigits != 0) out.ulDelaySeconds = 0;
  }
  if (FinishLine(in, __LINE__)) return true;
  if (in.Code() != kSipParseEndOfHeaders) out.ulSeconds = 0;
  return false;
}

// 1*4DIGIT "." 1*4DIGIT
bool SipDecodeMimeVersion(Cursor& in, SipMimeVersion& out) {
  constexpr size_t kMaxDigits = 4;
  constexpr Line kNoMajor = 47;
  constexpr Line kNoPoint = 55;
  constexpr Line kNoMinor = 87;
  constexpr Line kTextLeftOver = 100;
  auto& [major, minor] = out.ausVersion;
  major = minor = kSipNullU16;

  uint32_t number = 0;
  if (!SipDecodeDigits(in, kMaxDigits, UINT16_MAX, number)) return in.FailHere(kNoMajor);
  major = static_cast<uint16_t>(number);
  if (!in.Accept('.')) return in.FailHere(kNoPoint);
  const std::string_view fraction = TakeDigits(in, kMaxDigits);
  if (fraction.empty()) return in.FailHere(kNoMinor);
  minor = SipDecodeFraction(fraction, kMaxDigits);
  return FinishLine(in, kTextLeftOver);
}

bool SipDecodeSubject(Cursor& in, SipTextValue& out) {
  constexpr Line kNoText = 66;
  constexpr Line kTextLeftOver = 77;
  return SipDecodeText(in, out.strText, kNoText, kTextLeftOver);
}

bool SipDecodeOrganization(Cursor& in, SipTextValue& out) {
  constexpr Line kNoText = 69;
  constexpr Line kTextLeftOver = 80;
  return SipDecodeText(in, out.strText, kNoText, kTextLeftOver);
}

}  // namespace decoder
