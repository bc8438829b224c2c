// How the caller wants a call handled: caller preferences (RFC 3841), priorities (RFC 4412), answer modes (RFC 5373)
// and early media (RFC 5009).
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/grammar.h"

namespace decoder {
namespace {

// Both are bare flags: ParamForm::Name marks a parameter that is a name without a value.
constexpr Param<SipCallerPref> kCallerPrefParams[] = {
    {"require", Sets<&SipCallerPref::bRequire, true>, ParamForm::Name},
    {"explicit", Sets<&SipCallerPref::bExplicit, true>, ParamForm::Name},
};

// "*" *(";" param)
bool ReadCallerPref(Cursor& in, SipCallerPref& out) {
  return in.Expect('*') && ReadParams(in, kCallerPrefParams, out, out.pParams, {kTokenOrQuoted});
}

bool ReadRejectedContact(Cursor& in, SipRejectContact& out) {
  // Unlike in Accept-Contact, no parameter has a field here, so "require" and "explicit" would be
  // kept as generic ones.
  return in.Expect('*') && ReadGenericParams(in, out.pParams, {kTokenOrQuoted});
}

// There is no text field to hold an unknown word, so only known directives are accepted.
bool ReadDirective(Cursor& in, SipRequestDisposition& out) { return ReadKnownKeyword(in, out.iDirective); }

// LineOfKeyword picks one of these by the priority keyword it finds in the rest of the text, so
// their order and number matter.
constexpr Line kSecondPriority[] = {1552, 1587, 1569, 1604};
constexpr Line kNoPriorityText = 1643;
constexpr Sites kPrioritySites = {
    .ulEndOfText = 1338,
    .ulLineEnd = 1664,
    .ulNul = 1744,
    .ulToken = 1626,
    .ulOther = 1682,
    .fnSpecial = [](std::string_view rest) { return LineOfKeyword<SipPriorityType>(rest, kSecondPriority); },
};

// namespace "." priority
bool ReadResourcePriority(Cursor& in, SipResourcePriority& out) {
  // A dotless value stops at the first dot, so "wps.0" splits into "wps" and "0". In "a.b.c" the
  // second dot is left unread after "b".
  return in.Read(kDotlessValue, out.strNamespace) && in.Expect('.') && in.Read(kDotlessValue, out.strPriority);
}

constexpr Param<SipAnswerMode> kAnswerModeParams[] = {
    {"require", Sets<&SipAnswerMode::iRequire, SipRequireParam::Present>, ParamForm::Name},
};

bool ReadEarlyMedia(Cursor& in, SipEarlyMedia& out) { return ReadKeyword(in, out.iEarlyMedia, out.pstrEarlyMedia); }

}  // namespace

bool SipDecodeAcceptContact(Cursor& in, SipCallerPrefList& out) { return ReadList(in, out, ReadCallerPref); }

bool SipDecodeRejectContact(Cursor& in, SipRejectContactList& out) { return ReadList(in, out, ReadRejectedContact); }

bool SipDecodeRequestDisposition(Cursor& in, SipRequestDispositionList& out) {
  return ReadList(in, out, ReadDirective);
}

bool SipDecodePriority(Cursor& in, SipPriority& out) {
  // Has to come before the first read, so that errors from ReadKeyword and End alike are reported
  // with these sites.
  in.UseSites(kPrioritySites);
  // End is called here because this is a single value; the list headers leave the end to ReadList.
  return ReadKeyword(in, out.iPriority, out.pstrPriority, kTokenValue, kNoPriorityText) && in.End();
}

bool SipDecodeResourcePriority(Cursor& in, SipResourcePriorityList& out) {
  return ReadList(in, out, ReadResourcePriority);
}

// mode *(";" param)
bool SipDecodeAnswerMode(Cursor& in, SipAnswerMode& out) {
  // Only a "require" parameter changes this field, so it must be set first for a value without one
  // to read as Absent.
  out.iRequire = SipRequireParam::Absent;
  return ReadKeyword(in, out.iAnswerMode, out.pstrAnswerMode) && ReadParams(in, kAnswerModeParams, out, out.pParams) &&
         in.End();
}

// A line may be empty unless an earlier one gave items.
bool SipDecodePEarlyMedia(Cursor& in, SipEarlyMediaList& out) {
  // The emptiness test runs before ReadList adds anything, so only items from earlier lines count,
  // not those of this line.
  return ReadList(in, out, ReadEarlyMedia, {out.Items().empty() ? MayEnd::Anywhere : MayEnd::Never});
}

}  // namespace decoder
