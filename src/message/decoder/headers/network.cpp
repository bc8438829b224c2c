// What operators' networks tell each other: P-Access-Network-Info, P-Visited-Network-ID (RFC 3455), P-User-Database
// (RFC 4457), P-Media-Authorization (RFC 3313) and P-DCS-LAES (RFC 5503).
#include "message/decoder/headers/header_decoders.h"
#include "message/decoder/lexer/grammar.h"
#include "message/decoder/uri/host_port.h"

namespace decoder {
namespace {

constexpr Forms kHostTokenOrQuoted{&kHostToken, true};

constexpr Param<SipPAccessNetworkInfo> kAccessParams[] = {
    {"cgi-3gpp", TextOnce<&SipPAccessNetworkInfo::pstrCgi3gpp, kTokenOrQuoted>},
    {"utran-cell-id-3gpp", TextOnce<&SipPAccessNetworkInfo::pstrUtranCellId3gpp, kTokenOrQuoted>},
};

// Any other parameter is kept as one text, just as it was written.
bool ReadAccessInfo(Cursor& in, SipPAccessNetworkInfo& out) {
  std::string_view name;
  if (!in.Value({&kHostToken}, name)) return false;
  if (const auto* param = FindParam<SipPAccessNetworkInfo>(in, kAccessParams, name)) return param->fnRead(in, out);

  if (kToken.Covers(name) && in.Separator('=')) {
    std::string_view value;
    return in.Value(kHostTokenOrQuoted, value) && AppendString(in, out, in.Since(name));
  }
  // After a quoted access type, a known one would be a second type.
  if (SipSmView(out.pstrAccessType).starts_with('"') && FindKeyword<SipAccessType>(name)) return in.Fail();
  return AppendString(in, out, name);
}

// (token / quoted-string) *(";" generic-param)
bool ReadVisitedNetwork(Cursor& in, SipVisitNetworkValue& out) {
  return in.Read(kTokenOrQuoted, out.strNetwork) && ReadGenericParams(in, out.pParams, {kHostTokenOrQuoted});
}

bool ReadMediaAuthToken(Cursor& in, SipString& out) { return in.Read(kHexValue, out); }

// host [":" port]. With a null `out` only its form is checked.
bool ReadLaesHost(Cursor& in, SipHostPort* out) {
  static constexpr HostSites kSites = {__LINE__, __LINE__, __LINE__};
  in.SkipSpace();
  const HostToken host = MatchHost(in.Rest());
  if (host.ulLength == 0 || host.ulLength < kToken.Span(in.Rest())) return in.Unexpected();
  if (out == nullptr) {
    in.Take(host.ulLength);
    TakePort(in);
    return true;
  }
  out->iPort = kSipNoPort;
  if (!ReadHost(in, host, out->stHost, kSites)) return false;
  const std::string_view port = TakePort(in);
  return port.empty() || StorePort(in, port, out->iPort);
}

bool ReadLaesContent(Cursor& in, SipPDcsLaes& out) {
  if (!in.IsFirst(out.pContentHost != nullptr)) return ReadLaesHost(in, nullptr);
  return in.New(out.pContentHost) && ReadLaesHost(in, out.pContentHost);
}

template <size_t most>
size_t MatchHexDigits(std::string_view text) {
  return kHexDigit.Span(text.substr(0, most));
}

constexpr Forms kCccid{nullptr, false, MatchHexDigits<8>};
constexpr Forms kBcid{nullptr, false, MatchHexDigits<48>};

constexpr Param<SipPDcsLaes> kLaesParams[] = {
    {"content", ReadLaesContent},
    {"key", TextOnce<&SipPDcsLaes::pstrKey, kTokenValue>},
    {"cccid", TextOnce<&SipPDcsLaes::pstrCccid, kCccid>},
    {"bcid", TextOnce<&SipPDcsLaes::pstrBcid, kBcid>},
};

}  // namespace

// access-type *(";" access-info)
bool SipDecodePAccessNetworkInfo(Cursor& in, SipPAccessNetworkInfo& out) {
  if (!ReadKeyword(in, out.iAccessType, out.pstrAccessType, kTokenOrQuoted)) return false;
  while (in.Separator(';')) {
    if (!ReadAccessInfo(in, out)) return false;
  }
  return in.End();
}

bool SipDecodePVisitedNetworkId(Cursor& in, SipVisitNetworkList& out) { return ReadList(in, out, ReadVisitedNetwork); }

// "<" database ">" *(";" generic-param). The database is not decoded as a URI.
bool SipDecodePUserDatabase(Cursor& in, SipPUserDatabase& out) {
  std::string_view reference;
  return in.Value(kValueOf<MatchBracketed>, reference) && in.Store(Unwrap(reference), out.strDatabase) &&
         ReadGenericParams(in, out.pParams, {kTokenOrQuoted}) && in.End();
}

bool SipDecodePMediaAuthorization(Cursor& in, SipMediaAuthTokenList& out) {
  return ReadList(in, out, ReadMediaAuthToken);
}

// hostport *(";" param)
bool SipDecodePDcsLaes(Cursor& in, SipPDcsLaes& out) {
  return ReadLaesHost(in, &out.stSigHost) && ReadParams(in, kLaesParams, out, out.pParams, {kTokenOrQuoted}) &&
         in.End();
}

}  // namespace decoder
