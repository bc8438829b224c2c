/*
 * Writes the parameters of credentials, challenges and Authentication-Info as comma-separated text
 * and folds a line before it gets too long. Each of the three functions at the end makes one
 * FoldedParams and hands it the fields in the order they go out; the first two write the scheme
 * before that. The object keeps a running estimate of the line's length, not the true one, so a
 * parameter must announce its room through Begin before it writes anything. Nothing is returned,
 * so a failure shows only in the Writer's result.
 */
#include "message/encoder/authentication_writers.h"

namespace encoder {
namespace {

// The length of a line is an estimate. It starts at these, plus the scheme.
constexpr size_t kCredentialsStart = 21;
constexpr size_t kChallengeStart = 19;
constexpr size_t kDigestInfoStart = 19;

// What a parameter adds to the estimate, and where the estimate stands when the parameter begins a new line.
struct Room {
  size_t allowance;
  size_t afterFold;
};

constexpr Room kIntegrityRoom = {36, 21};
constexpr Room kQopListRoom = {8, 8};

// Comma-separated parameters, folded before the one that would make the line too long.
class FoldedParams {
 public:
  FoldedParams(Writer& out, size_t start) : out_(out), length_(start) {}

  // `prefix` is the name and "=".
  void Add(std::string_view prefix, std::string_view value, size_t extraRoom = 0) {
    // Values go out just as stored, so one that needs quotes must hold them already. With the
    // estimate at 27, "username=" and a value of 10 add 9 + 10 + 1 and bring it to 47.
    Begin(prefix.size() + value.size() + extraRoom);
    out_.Put(prefix, value);
  }
  // A value that is there but empty still gives its name and "=". The overload for references
  // takes empty as absent.
  void Optional(std::string_view prefix, const SipString* value) {
    if (value != nullptr) Add(prefix, *value);
  }
  void Optional(std::string_view prefix, const SipString& value) {
    if (!value.Empty()) Add(prefix, value);
  }

  void Algorithm(const SipAlgorithm* algorithm, uint32_t unknownCode) {
    if (algorithm == nullptr) return;
    constexpr std::string_view kPrefix = "algorithm=";
    Begin(kPrefix.size() + SipTokenText(algorithm->iAlgorithm, algorithm->pstrAlgorithm).size());
    out_.Put(kPrefix);
    out_.Token(algorithm->iAlgorithm, algorithm->pstrAlgorithm, unknownCode);
  }

  void Integrity(SipIntegrityProtected integrity) {
    if (integrity == SipIntegrityProtected::Absent) return;
    Begin(kIntegrityRoom);
    out_.Put("integrity-protected=");
    out_.Keyword(integrity, kSipEncBadIntegrityProtected);
    // Added after the fold was decided on the fixed allowance, so the keyword counts only towards
    // later parameters. From 30, 30 + 36 = 66 stays within a limit of 72, and a keyword of three
    // letters then makes it 69.
    length_ += SipKeywordText(integrity).size();
  }

  void QopOptions(const SipQopList* options) {
    if (options == nullptr) return;
    Begin(kQopListRoom);
    out_.Put("qop=\"");
    const size_t start = out_.size();
    out_.Join(options->Items(), ',',
              [&](const SipQop& qop) { out_.Token(qop.iQopType, qop.pstrQopType, kSipEncBadQop); });
    // The list's length is known only once it is written, so it too can push just a later
    // parameter onto a new line.
    length_ += out_.size() - start;
    out_.Put('"');
  }

  // An empty value gives "name=" in credentials and a bare "name" in a challenge; the "=" is
  // counted either way.
  void Others(const SipGenericParamList* params, bool equalsWithoutValue) {
    for (const SipNameValue* param : SipItems(params)) {
      Begin(size_t{param->strName.iLength} + 1 + param->strValue.iLength);
      out_.Put(param->strName);
      if (equalsWithoutValue || !param->strValue.Empty()) out_.Put('=', param->strValue);
    }
  }

 private:
  // The parameter's comma counts too, and on a new line so does the leading space.
  void Begin(size_t length) { Begin({length + 1, length + 2}); }

  void Begin(Room room) {
    // The comma goes out before the fold, so it ends the old line and does not begin the new one.
    if (!std::exchange(first_, false)) out_.Put(',');
    length_ += room.allowance;
    // A length equal to the limit still fits. From 60 with a limit of 72, a parameter of 20 makes
    // 81, so the line folds and the estimate restarts at 22.
    if (length_ <= out_.maxLineLength()) return;
    out_.Fold();
    length_ = room.afterFold;
  }

  Writer& out_;
  size_t length_;
  bool first_ = true;
};

// Gives the scheme's length.
size_t WriteScheme(Writer& out, bool isDigest, const SipString* otherScheme) {
  const size_t start = out.size();
  out.Token(isDigest ? SipAuthSchemeType::Digest : SipAuthSchemeType::Other, otherScheme, kSipFailure);
  const size_t length = out.size() - start;
  out.Put(' ');
  return length;
}

}  // namespace

void SipEncCredentials(Writer& out, const SipCredentials& credentials) {
  // Any scheme type but Other is written as Digest here, while SipEncChallenge takes only Digest
  // itself as such and the rest as Other.
  const bool isDigest = credentials.iAuthScheme != SipAuthSchemeType::Other;
  FoldedParams params(out, kCredentialsStart + WriteScheme(out, isDigest, credentials.pstrAuthScheme));
  const SipDigestCredentials& digest = credentials.stDigest;
  params.Optional("username=", digest.strUserName);
  params.Optional("realm=", digest.strRealm);
  params.Optional("nonce=", digest.strNonce);
  params.Optional("uri=", digest.strUri);
  params.Optional("response=", digest.strResponse);
  params.Algorithm(digest.pAlgorithm, kSipEncBadCredentialsAlgorithm);
  params.Optional("cnonce=", digest.pstrCNonce);
  params.Optional("opaque=", digest.pstrOpaque);
  params.Optional("qop=", digest.pstrQop);
  params.Optional("nc=", digest.pstrNonceCount);
  params.Integrity(credentials.iIntegrityProtected);
  params.Others(credentials.pAuthParams, /*equalsWithoutValue=*/true);
}

void SipEncChallenge(Writer& out, const SipChallenge& challenge) {
  const bool isDigest = challenge.iAuthScheme == SipAuthSchemeType::Digest;
  FoldedParams params(out, kChallengeStart + WriteScheme(out, isDigest, challenge.pstrAuthScheme));
  params.Optional("realm=", challenge.strRealm);
  params.Optional("nonce=", challenge.strNonce);
  params.Optional("domain=", challenge.pstrDomain);
  params.Optional("opaque=", challenge.pstrOpaque);
  if (const std::string_view stale = SipKeywordText(challenge.iStale); !stale.empty()) params.Add("stale=", stale);
  params.Algorithm(challenge.pAlgorithm, kSipEncBadChallengeAlgorithm);
  params.QopOptions(challenge.pQopOptions);
  params.Optional("ik=", challenge.pstrIk);
  params.Optional("ck=", challenge.pstrCk);
  params.Others(challenge.pAuthParams, /*equalsWithoutValue=*/false);
}

void SipEncDigestInfo(Writer& out, const SipDigestInfo& info) {
  FoldedParams params(out, kDigestInfoStart);
  if (!info.strNextNonce.Empty()) params.Add("nextnonce=", info.strNextNonce, /*extraRoom=*/1);
  params.Optional("qop=", info.pstrQop);
  params.Optional("rspauth=", info.pstrRspAuth);
  params.Optional("cnonce=", info.pstrCNonce);
  params.Optional("nc=", info.pstrNonceCount);
}

}  // namespace encoder
