// Security agreement (RFC 3329, 3GPP TS 33.203): Security-Client, Security-Server and Security-Verify.
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/grammar.h"

namespace decoder {
namespace {

// Unlike other q-values, one without a fraction has the fraction 0.
bool ReadQValue(Cursor& in, SipQValue& out) {
  // ToQValue gives {1, kSipNullU16} for "1", which leaves here as {1, 0}. Whether a q was read at
  // all is therefore told by usQInteger, as ReadFirstQ does.
  std::string_view q;
  if (!in.Value(kValueOf<MatchQValue>, q)) return false;
  out = ToQValue(q);
  if (out.usQFraction == kSipNullU16) out.usQFraction = 0;
  return true;
}

// Of ipsec-3gpp, which has no other parameters. The last of a repeated one stays.

constexpr SipSecSpi kNoSpi = {kSipNullU32, 0};
// The values go by member order, so they must follow any change to the struct. A zeroed struct
// would not do: 0 as the presence of an SPI means kPlainSpi, not absent.
constexpr SipSecIpsec3gpp kNoIpsecParams = {
    SipSecAlg::Absent, SipSecProt::Absent, SipSecMod::Absent, SipSecEAlg::Absent, kNoSpi, kNoSpi, kNoSpi,
    kSipNullU32,       kSipNullU32,        kSipNullU32,       kSipNullU32,
};

// What a present SPI has as its `ulPresence`.
enum SpiKind : uint32_t { kPlainSpi = 0, kClientSpi = 1, kServerSpi = 2 };

bool ReadIpsecQ(Cursor& in, SipSecMechanism& out) { return ReadQValue(in, out.stQValue); }

template <auto Field>
bool ReadIpsecKeyword(Cursor& in, SipSecMechanism& out) {
  return ReadKnownKeyword(in, out.stIpsec3gpp.*Field);
}

bool ReadEncryption(Cursor& in, SipSecMechanism& out) {
  std::string_view name;
  if (!in.Token(name)) return false;
  // An unknown algorithm does not fail the header. It is stored as None, which stays distinct from
  // Absent, and its text is not kept.
  out.stIpsec3gpp.ulEAlg = FindKeyword<SipSecEAlg>(name).value_or(SipSecEAlg::None);
  return true;
}

template <auto Field, SpiKind kind>
bool ReadSpi(Cursor& in, SipSecMechanism& out) {
  constexpr size_t kMaxDigits = 10;
  std::string_view digits;
  if (!in.Value(kDigitsValue, digits)) return false;
  const std::optional<uint32_t> spi = BoundedNumber(digits);
  // The length is checked as well as the value, because leading zeros do not change the value:
  // "00000000001" has eleven digits and fails, although it is only 1.
  if (!spi || digits.size() > kMaxDigits) return in.Fail();
  // Writes the presence mark and the number together, so an SPI that failed to parse is never
  // marked as present.
  out.stIpsec3gpp.*Field = {kind, *spi};
  return true;
}

template <auto Field>
bool ReadPort(Cursor& in, SipSecMechanism& out) {
  return in.Number(out.stIpsec3gpp.*Field);
}

constexpr Param<SipSecMechanism> kIpsecParams[] = {
    {"q", ReadIpsecQ},
    {"alg", ReadIpsecKeyword<&SipSecIpsec3gpp::ulAlg>},
    {"prot", ReadIpsecKeyword<&SipSecIpsec3gpp::ulProt>},
    {"mod", ReadIpsecKeyword<&SipSecIpsec3gpp::ulMod>},
    {"ealg", ReadEncryption},
    {"spi-c", ReadSpi<&SipSecIpsec3gpp::stSpiC, kClientSpi>},
    {"spi-s", ReadSpi<&SipSecIpsec3gpp::stSpiS, kServerSpi>},
    {"spi", ReadSpi<&SipSecIpsec3gpp::stSpi, kPlainSpi>},
    {"port-c", ReadPort<&SipSecIpsec3gpp::ulPortC>},
    {"port-s", ReadPort<&SipSecIpsec3gpp::ulPortS>},
    {"port1", ReadPort<&SipSecIpsec3gpp::ulPort1>},
    {"port2", ReadPort<&SipSecIpsec3gpp::ulPort2>},
};

// Of every other mechanism. The first of a repeated one stays.

bool ReadFirstQ(Cursor& in, SipSecMechanism& out) {
  SipQValue repeated{};
  // A repeated q is still parsed, into a local that is then dropped, so a malformed repeat fails
  // the header just as a malformed first one does.
  return ReadQValue(in, in.IsFirst(out.stQValue.usQInteger != kSipNullU16) ? out.stQValue : repeated);
}

// DQUOTE 32HEXDIG DQUOTE, which is stored with the white space after it.
size_t MatchQuotedDigest(std::string_view text) {
  constexpr size_t kLength = 34;
  // The 34 are 32 digits and two quotes. With two spaces behind the closing quote the match is 36
  // long; a digest of any other length gives 0.
  return MatchQuotedHex(text) == kLength ? kLength + MatchLinearSpace(From(text, kLength)) : 0;
}

template <auto Field>
bool ReadDigestParam(Cursor& in, SipSecMechanism& out) {
  // These parameters are listed with ParamForm::Name, which leaves the "=" unread, so it has to be
  // taken here before the value.
  return in.Expect('=') && ReadTextOnce(in, {&kToken, false, MatchQuotedDigest}, out.stDigestParams.*Field);
}

constexpr Param<SipSecMechanism> kDigestParams[] = {
    {"q", ReadFirstQ},
    {"d-alg", ReadDigestParam<&SipSecDigestParams::pstrDAlg>, ParamForm::Name},
    {"d-qop", ReadDigestParam<&SipSecDigestParams::pstrDQop>, ParamForm::Name},
    {"d-ver", ReadDigestParam<&SipSecDigestParams::pstrDVer>, ParamForm::Name},
};

// name *(";" param)
bool ReadMechanism(Cursor& in, SipSecMechanism& out) {
  if (!ReadKeyword(in, out.iMechanism, out.pstrMechanism)) return false;
  const bool ipsec = out.iMechanism == SipMechanismType::Ipsec3gpp;
  // The mechanism name has to be read first, since it decides which parameters apply. The absent
  // marks must be in place before the loop, or they would wipe out values already read.
  if (ipsec) out.stIpsec3gpp = kNoIpsecParams;

  // Takes the names that the chosen table does not settle. For ipsec-3gpp they fail the header;
  // for other mechanisms they are kept as generic parameters, except that a name with a comma
  // next, as in "digest;x,tls", is refused.
  const auto readOther = [&](std::string_view name) {
    if (ipsec) return in.Fail();
    return in.Next(',') ? in.Unexpected() : ReadGenericParam(in, name, out.stDigestParams.pParams, {});
  };
  const auto known = ipsec ? Params<SipSecMechanism>(kIpsecParams) : Params<SipSecMechanism>(kDigestParams);
  while (in.Separator(';')) {
    if (!ReadParam(in, known, out, readOther)) return false;
  }
  return true;
}

}  // namespace

bool SipDecodeSecurityClient(Cursor& in, SipSecMechanismList& out) { return ReadList(in, out, ReadMechanism); }

}  // namespace decoder
