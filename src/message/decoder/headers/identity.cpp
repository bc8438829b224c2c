// Who the network says a user is, and what may be shown of it: P-Asserted-Identity, P-Preferred-Identity (RFC 3325),
// P-Served-User (RFC 5502) and Privacy (RFC 3323).
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/headers/name_address.h"

namespace decoder {
namespace {

bool ReadIdentity(Cursor& in, SipPAssertedIdVal& out) { return ReadNameAddress(in, out.pstrDisplayName, out.uri); }

// When the parameter is repeated, a keyword replaces what came before and any other value is dropped.
template <auto KindField, auto TextField>
bool ReadServedState(Cursor& in, SipPServedUser& out) {
  auto& kind = out.*KindField;
  using Kind = std::remove_reference_t<decltype(kind)>;
  const bool first = in.IsFirst(kind != Kind::Absent);
  std::string_view value;
  if (!in.Value(kTokenOrQuoted, value)) return false;
  if (!first && !FindKeyword<Kind>(value)) return true;
  SipSmFreeString(in.MemCp(), out.*TextField);
  return StoreKeyword(in, value, kind, out.*TextField);
}

constexpr Param<SipPServedUser> kServedUserParams[] = {
    {"sescase", ReadServedState<&SipPServedUser::iSesCase, &SipPServedUser::pstrSesCase>},
    {"regstate", ReadServedState<&SipPServedUser::iRegState, &SipPServedUser::pstrRegState>},
};

constexpr Line kMisplacedPrivacy[] = {1373, 1426, 1400, 1452, 1478, 1504, 1531};
constexpr Line kNoPrivacyItem[] = {1379, 1431, 1405, 1457, 1483, 1509, 1536};
constexpr Line kNoOtherPrivacyItem = 1634;
constexpr Line kNoPrivacyText = 1637;
constexpr Sites kPrivacySites = {
    .ulEndOfText = 1338,
    .ulLineEnd = 1664,
    .ulNul = 1744,
    .ulSemi = 1355,
    .ulToken = 1626,
    .ulOther = 1682,
    .fnSpecial = [](std::string_view rest) { return LineOfKeyword<SipPrivacyType>(rest, kMisplacedPrivacy); },
    .fnNoItem =
        [](std::string_view rest) { return LineOfKeyword<SipPrivacyType>(rest, kNoPrivacyItem, kNoOtherPrivacyItem); },
};

bool ReadPrivacyValue(Cursor& in, SipPrivacyValue& out) {
  return ReadKeyword(in, out.iPrivacy, out.pstrPrivacy, kTokenValue, kNoPrivacyText);
}

}  // namespace

// An identity has no parameters, but a ";" or "?" with nothing after it does no harm.
bool SipDecodePAssertedIdentity(Cursor& in, SipPAssertedIdList& out) {
  static constexpr CharSet kSpaceOrStrayMark = kSpace + ";?";
  in.UseSpace(kSpaceOrStrayMark);
  return ReadList(in, out, ReadIdentity);
}

// (name-addr / addr-spec) *(";" param)
bool SipDecodePServedUser(Cursor& in, SipPServedUser& out) {
  out.iSesCase = SipSesCase::Absent;
  out.iRegState = SipServedRegState::Absent;
  return ReadNameAddress(in, out.pstrDisplayName, out.uri) &&
         ReadParams(in, kServedUserParams, out, out.pParams, {kTokenOrQuoted}) && in.End();
}

bool SipDecodePServedUserIdentity(Cursor& in, SipPServedUserIdentity& out) {
  return ReadNameAddress(in, out.pstrDisplayName, out.uri) && in.End();
}

bool SipDecodePrivacy(Cursor& in, SipPrivacyList& out) {
  in.UseSites(kPrivacySites);
  return ReadList(in, out, ReadPrivacyValue, {.cSeparator = ';'});
}

}  // namespace decoder
