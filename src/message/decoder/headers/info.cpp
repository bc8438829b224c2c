// What a message tells its reader beside its main business: Call-Info, Alert-Info, Error-Info, Reason and Warning.
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/headers/name_address.h"

namespace decoder {
namespace {

constexpr Sites kInfoSites = {
    .ulEndOfText = 2872,
    .ulLineEnd = 2850,
    .ulNul = 2951,
    .ulSemi = 2622,
    .ulEqual = 2692,
    .ulToken = 2751,
    .ulQuoted = 2830,
    .ulBadQuote = 2805,
    .ulIpV6 = 2783,
    .ulOther = 2889,
    .ulNoParam = 2717,
    .ulNoName = 2704,
    .ulNoValue = 2724,
    .ulNoQuoted = 2809,
    .ulNoIpV6 = 2766,
};
constexpr Line kNoCallInfoItem = 2533;
constexpr Line kNoAlertInfoItem = 2561;
constexpr Line kNoPurposeText = 2743;

constexpr GenericRules kInfoRules = {{&kToken, true, MatchLooseIpV6Reference}, true};

bool ReadPurpose(Cursor& in, SipInfo& out) {
  return in.Next(',') || ReadKeywordOnce(in, SipPurposeType::Absent, out.iPurpose, out.pstrPurpose, kNoPurposeText);
}

constexpr Param<SipInfo> kCallInfoParams[] = {{"purpose", ReadPurpose}};

// "<" uri ">" *(";" param)
bool ReadCallInfo(Cursor& in, SipInfo& out) {
  return ReadBracketedUri(in, out.uri) && ReadParams(in, kCallInfoParams, out, out.pInfoParams, kInfoRules);
}

bool ReadAlertInfo(Cursor& in, SipInfoParam& out) {
  return ReadBracketedUri(in, out.uri) && ReadGenericParams(in, out.pGenericParam, kInfoRules);
}

// protocol *(";" generic-param)
bool ReadReason(Cursor& in, SipReasonValue& out) {
  return ReadKeyword(in, out.iProtocol, out.pstrProtocol) && ReadGenericParams(in, out.pParams);
}

// The code and the agent count only with a space right after them.

size_t MatchWarnCode(std::string_view text) {
  constexpr size_t kDigits = 3;
  return kDigit.Span(text) == kDigits && ByteAt(text, kDigits) == ' ' ? kDigits : 0;
}

size_t MatchWarnAgent(std::string_view text) {
  size_t end = ByteAt(text, 0) == '[' ? MatchLooseIpV6Reference(text) : kToken.Span(text);
  if (end != 0 && ByteAt(text, end) == ':' && kDigit.Has(ByteAt(text, end + 1)))
    end += 1 + kDigit.Span(From(text, end + 1));
  return ByteAt(text, end) == ' ' ? end : 0;
}

// warn-code SP warn-agent SP warn-text
bool ReadWarning(Cursor& in, SipWarningValue& out) {
  std::string_view code;
  if (!in.Value(kValueOf<MatchWarnCode>, code)) return false;
  out.iWarnCode = BoundedNumber(code).value_or(0);
  return in.Read(kValueOf<MatchWarnAgent>, out.strWarnAgent) && in.Read(kQuotedValue, out.strWarnText);
}

}  // namespace

bool SipDecodeCallInfo(Cursor& in, SipInfoList& out) {
  in.UseSites(kInfoSites);
  return ReadList(in, out, ReadCallInfo, {}, kNoCallInfoItem);
}

bool SipDecodeAlertInfo(Cursor& in, SipInfoParamList& out) {
  in.UseSites(kInfoSites);
  return ReadList(in, out, ReadAlertInfo, {}, kNoAlertInfoItem);
}

bool SipDecodeReason(Cursor& in, SipReasonList& out) { return ReadList(in, out, ReadReason); }

bool SipDecodeWarning(Cursor& in, SipWarningList& out) { return ReadList(in, out, ReadWarning); }

}  // namespace decoder
