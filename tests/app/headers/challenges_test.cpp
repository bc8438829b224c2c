// Which of a server's digest challenges the line answers, and how. The host's slots make MD5 digests alone, so only an
// MD5 or MD5-sess challenge with qop "auth" or none can be answered: the topmost of those is (RFC 7616 section 3.3),
// and when there is none the request fails at once with the server's status.
#include "app/call/call_flow.h"

namespace {

constexpr char kRealm[] = R"(realm="example.test")";

std::string Offer(const std::string& header, const std::string& nonce, const std::string& more) {
  return header + ": Digest " + kRealm + R"(, nonce=")" + nonce + "\"" + more;
}

struct Case {
  const char* name;
  std::vector<std::string> offers;  // Each after "Digest realm=..., nonce=...", or a whole challenge of another scheme.
  std::string answered;             // The nonce of the challenge answered; empty when none can be.
  std::string algorithm;            // What the credentials say.
  std::string qop;
};

const Case kCases[] = {
    {"Sha256ThenMd5", {", algorithm=SHA-256, qop=\"auth\"", ", algorithm=MD5, qop=\"auth\""}, "n1", "MD5", "auth"},
    {"Sha512ThenMd5Sess", {", algorithm=SHA-512-256", ", algorithm=MD5-sess, qop=\"auth\""}, "n1", "MD5-sess", "auth"},
    {"AuthIntBesideAuth", {", qop=\"auth-int,auth\""}, "n0", "MD5", "auth"},
    {"AuthIntThenAuth", {", qop=\"auth-int\"", ", qop=\"auth\""}, "n1", "MD5", "auth"},
    {"NoQop", {""}, "n0", "MD5", ""},
    {"Sha256Alone", {", algorithm=SHA-256, qop=\"auth\""}, "", "", ""},
    {"AuthIntAlone", {", qop=\"auth-int\""}, "", "", ""},
    {"UnknownSchemes", {"Basic realm=\"example.test\"", "Negotiate abc"}, "", "", ""},
};

void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }

class Challenges : public CallFlow, public testing::WithParamInterface<Case> {
 protected:
  Challenges() {
    host.On<&SipCallFnS::pfnRegisterResult>(
        [this](uint32_t, uint32_t result, const char*) { results.push_back(result); });
  }

  // The challenges of the row, the n-th with nonce "n<n>".
  HeaderLines ChallengeLines(const std::string& header) const {
    HeaderLines lines;
    for (const std::string& offer : GetParam().offers) {
      const std::string nonce = "n" + std::to_string(lines.size());
      lines.push_back(offer.starts_with(',') || offer.empty() ? Offer(header, nonce, offer) : header + ": " + offer);
    }
    return lines;
  }

  void ExpectAnswered(const PeerMessage& request, const std::string& header) {
    ASSERT_TRUE(request);
    const std::string credentials = request.Header(header);
    EXPECT_EQ(DigestField(credentials, "nonce"), GetParam().answered) << credentials;
    EXPECT_EQ(DigestField(credentials, "algorithm"), GetParam().algorithm) << credentials;
    EXPECT_EQ(DigestField(credentials, "qop"), GetParam().qop) << credentials;
    if (GetParam().algorithm == "MD5") {
      EXPECT_TRUE(HasRightDigest(request)) << credentials;
    }
  }

  std::vector<uint32_t> results;
};

TEST_P(Challenges, RegisterAnswersTheTopmostAnswerableOrFailsAtOnce) {
  ASSERT_EQ(SIP_Register(0), SIP_E_OK);
  peer.Respond(peer.Receive("REGISTER"), "401 Unauthorized", ChallengeLines("WWW-Authenticate"));
  Settle();
  const PeerMessage second = peer.Receive("REGISTER", GetParam().answered.empty() ? 0ms : kPatience);
  if (GetParam().answered.empty()) {
    EXPECT_FALSE(second) << second.text;
    EXPECT_THAT(results, ElementsAre(401U));
    return;
  }
  ExpectAnswered(second, "Authorization");
  peer.Respond(second, "200 OK", {"Expires: 60"});
  Settle();
  EXPECT_THAT(results, ElementsAre(0U));
}

TEST_P(Challenges, ACallAnswersTheTopmostAnswerableOrFailsAtOnce) {
  ASSERT_TRUE(RegisterLine(*this));
  TestCall call = Dial(Number("2000"));
  PeerAnswers(call, "407 Proxy Authentication Required", ChallengeLines("Proxy-Authenticate"));
  if (GetParam().answered.empty()) {
    EXPECT_FALSE(Sent("INVITE"));
    EXPECT_THAT(events, ElementsAre(HasSubstr(" 407")));
    return;
  }
  call.invite = peer.Receive("INVITE");
  ExpectAnswered(call.invite, "Proxy-Authorization");
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  EXPECT_THAT(events, ElementsAre("connected 1"));
}

INSTANTIATE_TEST_SUITE_P(Offers, Challenges, testing::ValuesIn(kCases), [](const auto& row) { return row.param.name; });

// RFC 7616 section 3.4.2: the digest covers the realm without its quotes and escapes, and the credentials repeat it as
// it came.
TEST_F(CallFlow, AnEscapedRealmIsHashedUnescapedAndEchoedAsItCame) {
  const std::string quoted = R"("h5 \"quoted\" realm, with\\backslash")";
  std::vector<std::string> hashed;
  host.On<&SipCallFnS::pfnMd5Ha1>(
      [&hashed](const char*, const char*, const char* realm, const char*, const char* nonce, const char*, char* ha1) {
        hashed.push_back(std::string(realm) + " " + nonce);
        CopyText({ha1, SIP_D_MD5_HEX_SIZE}, std::string(32, 'a'));
      });
  ASSERT_EQ(SIP_Register(0), SIP_E_OK);
  peer.Respond(peer.Receive("REGISTER"), "401 Unauthorized",
               {"WWW-Authenticate: Digest realm=" + quoted + R"(, nonce="a\"b", qop="auth")"});
  const PeerMessage second = peer.Receive("REGISTER");
  ASSERT_TRUE(second);
  EXPECT_THAT(hashed, ElementsAre(R"(h5 "quoted" realm, with\backslash a"b)"));
  EXPECT_THAT(second.Header("Authorization"), HasSubstr("realm=" + quoted + ","));
  EXPECT_THAT(second.Header("Authorization"), HasSubstr(R"(nonce="a\"b")"));
}

}  // namespace
