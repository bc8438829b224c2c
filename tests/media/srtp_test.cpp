/*
 * Checks when a call is encrypted and with which keys, by passing SDP bodies through a call and
 * comparing the lines it writes, its result code and the keys handed to the host. The policy is
 * set first, through functions that take no call id; then a body is offered or answered, and the
 * tests that look at the host's keys do so once the channel is open. The fixture's callback keeps
 * those keys as base64, so they compare directly with the text in a crypto line.
 */
#include <algorithm>
#include <map>
#include <set>

#include "media/app_services.h"
#include "media_test.h"
#include "platform/crypto/base64.h"
#include "platform/util/text.h"

namespace {

// Thirty bytes, the 16 of an AES-128 master key and the 14 of its salt, so that base64 gives 40
// characters without padding.
const std::string kPeerKey = "0123456789abcdefghijABCDEFGHIJ";
const std::string kInline = "inline:" + JOV_BASE64Encode(kPeerKey);
// A tag other than 1 shows whether an answer echoes the offered tag or writes a number of its own.
const std::string kCrypto = "a=crypto:5 AES_CM_128_HMAC_SHA1_32 " + kInline + "\n";
const std::string kSavpLine = "m=audio 5000 RTP/SAVP 8\n";

// The 40 characters are the base64 of 30 bytes, so a lifetime such as |2^31 behind them is cut
// off. The line must hold "inline:": without it npos + 7 wraps round to 6 and unrelated text comes
// back instead of an error.
std::string KeyTextOf(const std::string& line) { return line.substr(line.find("inline:") + 7, 40); }

// A host with PCMA to which a test adds what else it needs. The members live as long as the test,
// so one that runs several calls has to clear the keys between them.
class Srtp : public MediaTest {
 protected:
  Srtp() {
    caps.Pcma();
    // The callback encodes the whole key array, and a later key for the same direction replaces
    // the earlier one. The suite is kept once, not by direction.
    host.On<&SipCallFnS::pfnUpdateEncryption>([this](uint32_t, uint32_t, uint32_t dir, const SipChanCryptoKey* key) {
      keys[dir] = JOV_BASE64Encode({reinterpret_cast<const char*>(key->aucKey), sizeof key->aucKey});
      suite = key->enSuite;
    });
  }

  HostCaps caps;
  std::map<uint32_t, std::string> keys;  // By direction.
  uint32_t suite = 0;
};

// The offer holds two crypto lines for each of its two media lines. The peer answers with the
// suite of the second one, so that key must become our sending key and the peer's own the
// receiving key.
TEST_F(Srtp, GivesTheHostTheKeysOfBothBodiesAndLogsNeither) {
  SIP_SetSrtpEncryptType(SIP_E_ENCRYPT_MANDATORY);
  const std::string offer = call->Offer(caps.H264());
  const Lines crypto = LinesOf(offer, "a=crypto");
  EXPECT_THAT(LinesOf(offer, "m="), testing::Each(HasSubstr("RTP/SAVP")));
  ASSERT_EQ(crypto.size(), 4u);
  EXPECT_THAT(crypto[0],
              testing::MatchesRegex(R"(a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:[A-Za-z0-9+/]{40}\|2\^31)"));
  EXPECT_THAT(crypto[1], testing::StartsWith("a=crypto:2 AES_CM_128_HMAC_SHA1_32 "));
  EXPECT_NE(KeyTextOf(crypto[0]), KeyTextOf(crypto[1]));

  // A tag that is no number, a misspelt attribute and a missing colon: none of them may make the
  // answer fail, here on a video line refused with port 0.
  const std::string malformed = "a=crypto:x " + kInline + "\na=krypto:1 " + kInline + "\na=crypto 1 " + kInline + "\n";
  ASSERT_EQ(call->ReceiveAnswer(Sdp(kSavpLine + kCrypto + "m=video 0 RTP/SAVP 106\n" + malformed)), SIP_E_OK);
  ASSERT_EQ(SipChanOpenLogicChannel(call->id), SIP_E_OK);
  // The answer's tag 5 matches neither of the tags 1 and 2 on the offered audio line, so it is the
  // suite that leads to crypto[1].
  EXPECT_EQ(keys[SIP_E_CHAN_DIR_TX], KeyTextOf(crypto[1]));
  EXPECT_EQ(keys[SIP_E_CHAN_DIR_RX], KeyTextOf(kCrypto));
  EXPECT_EQ(suite, SIP_E_CRYPTO_AES_CM_128_HMAC_SHA1_32);
  EXPECT_TRUE(Opened(SIP_E_MEDIA_AUDIO, SIP_E_CHAN_DIR_RX).bEncrypted);
  // The log is searched for both forms of each key, the base64 text and the raw bytes.
  for (const auto& [dir, key] : keys) EXPECT_FALSE(host.log.Contains(key) || host.log.Contains(*JOV_BASE64Decode(key)));

  // A further offer on the same call repeats the keys instead of drawing new ones. The caps still
  // hold the H.264 added above, so both media lines are there again.
  EXPECT_EQ(LinesOf(call->Offer(caps), "a=crypto"), crypto);
}

// The answer keeps the offer's profile (RFC 3264 section 6), and a secure one is refused rather than answered plain.
// Encrypted answers carry the one key of kCrypto's suite and tag, with no session parameters.
TEST_F(Srtp, AnswersByThePoliciesOfBothSides) {
  const std::string unknownSuite = "a=crypto:1 F8_128_HMAC_SHA1_80 " + kInline + "\n";
  // Valid base64, but of six bytes instead of thirty, so the line is passed over and a good one
  // behind it can still be taken.
  const std::string shortKey = "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + JOV_BASE64Encode("short!") + "\n";
  const std::string savpf = "m=audio 5000 RTP/SAVPF 8\n";
  const std::string suite80 = "a=crypto:1 AES_CM_128_HMAC_SHA1_80 " + kInline;
  // A null transport marks a refusal: the loop then expects SIP_E_ERR_ENCRYPTION and skips the
  // checks of the answer.
  constexpr const char* kRefused = nullptr;
  constexpr bool kPlain = false;
  constexpr bool kEncrypted = true;
  // Profile and encryption are separate results. Under the mandatory policy, RTP/AVP with a usable
  // crypto line is answered as RTP/AVP yet encrypted, while RTP/SAVP without one is refused. With
  // secureOnly set, the optional policy answers the first of these plain and refuses RTP/SAVP even
  // with a key.
  const struct {
    uint32_t policy;
    bool secureOnly;  // The call is not on TLS.
    std::string offer;
    const char* transport;
    bool encrypted;
  } cases[] = {
      {SIP_E_ENCRYPT_NONE, false, kSavpLine + kCrypto, kRefused, kPlain},
      {SIP_E_ENCRYPT_NONE, false, savpf + kCrypto, kRefused, kPlain},
      {SIP_E_ENCRYPT_NONE, false, kPcmaLine + kCrypto, "RTP/AVP", kPlain},
      {SIP_E_ENCRYPT_MANDATORY, false, kPcmaLine, kRefused, kPlain},
      {SIP_E_ENCRYPT_MANDATORY, false, kSavpLine, kRefused, kPlain},
      {SIP_E_ENCRYPT_MANDATORY, false, kSavpLine + unknownSuite, kRefused, kPlain},
      {SIP_E_ENCRYPT_MANDATORY, false, kSavpLine + shortKey, kRefused, kPlain},
      {SIP_E_ENCRYPT_MANDATORY, false, kSavpLine + shortKey + kCrypto, "RTP/SAVP", kEncrypted},
      {SIP_E_ENCRYPT_MANDATORY, false, kPcmaLine + kCrypto, "RTP/AVP", kEncrypted},
      {SIP_E_ENCRYPT_MANDATORY, false, savpf + kCrypto, "RTP/SAVPF", kEncrypted},
      {SIP_E_ENCRYPT_OPTIONAL, false, kPcmaLine, "RTP/AVP", kPlain},
      {SIP_E_ENCRYPT_OPTIONAL, false, kPcmaLine + kCrypto, "RTP/AVP", kEncrypted},
      {SIP_E_ENCRYPT_OPTIONAL, false, savpf + kCrypto, "RTP/SAVPF", kEncrypted},
      {SIP_E_ENCRYPT_OPTIONAL, false, kPcmaLine + unknownSuite, "RTP/AVP", kPlain},
      {SIP_E_ENCRYPT_OPTIONAL, true, kPcmaLine + kCrypto, "RTP/AVP", kPlain},
      {SIP_E_ENCRYPT_OPTIONAL, true, kSavpLine + kCrypto, kRefused, kPlain},
      {SIP_E_ENCRYPT_OPTIONAL, true, savpf + kCrypto, kRefused, kPlain},
      // RFC 4568 section 6.3: the host runs SRTP only in full, so a line that asks for less is declined.
      {SIP_E_ENCRYPT_MANDATORY, false, kSavpLine + suite80 + " UNENCRYPTED_SRTCP\n", kRefused, kPlain},
      {SIP_E_ENCRYPT_MANDATORY, false, kSavpLine + suite80 + " KDR=20\n" + kCrypto, "RTP/SAVP", kEncrypted},
      {SIP_E_ENCRYPT_MANDATORY, false, kSavpLine + kCrypto + "a=crypto-param:UNAUTHENTICATED_SRTP\n", kRefused, kPlain},
      {SIP_E_ENCRYPT_OPTIONAL, false, kPcmaLine + suite80 + " UNENCRYPTED_SRTP UNAUTHENTICATED_SRTP\n", "RTP/AVP",
       kPlain},
      {SIP_E_ENCRYPT_OPTIONAL, false, kPcmaLine + suite80 + " WSH=128\n" + kCrypto, "RTP/AVP", kEncrypted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offer + std::to_string(c.policy));
    SIP_SetSrtpEncryptType(c.policy);
    SIP_EnableSecureSrtp(c.secureOnly);
    // A key left from an earlier row would fail the check that a plain row hands over none.
    keys.clear();
    // Each row gets a new call, so no key or codec agreed in the row before can affect it.
    const std::string answer = call.emplace(kUserId).Answer(Sdp(c.offer), caps);
    EXPECT_EQ(call->result, c.transport ? SIP_E_OK : SIP_E_ERR_ENCRYPTION);
    if (!c.transport) continue;
    EXPECT_THAT(LinesOf(answer, "m="), ElementsAre("m=audio 4000 " + std::string(c.transport) + " 8"));
    SipChanOpenLogicChannel(call->id);
    if (c.encrypted) {
      EXPECT_THAT(LinesOf(answer, "a=crypto"),
                  ElementsAre("a=crypto:5 AES_CM_128_HMAC_SHA1_32 inline:" + keys[SIP_E_CHAN_DIR_TX]));
    } else {
      EXPECT_THAT(LinesOf(answer, "a=crypto"), IsEmpty());
      EXPECT_THAT(keys, IsEmpty());
    }
  }
}

// RFC 4568 section 6.1: keys and salts are random bytes, not text; thirty letters and digits hold only 178 bits.
TEST_F(Srtp, DrawsFullBytesForEveryKey) {
  constexpr int kAnswers = 40;
  SIP_SetSrtpEncryptType(SIP_E_ENCRYPT_MANDATORY);
  std::set<std::string> seen;
  for (int i = 0; i < kAnswers; ++i) {
    // A new call for each answer, because one call would keep its keys.
    const Lines crypto = LinesOf(call.emplace(kUserId).Answer(Sdp(kSavpLine + kCrypto), caps), "a=crypto");
    ASSERT_EQ(crypto.size(), 1u);
    const std::optional<std::string> key = JOV_BASE64Decode(KeyTextOf(crypto[0]));
    ASSERT_TRUE(key);
    ASSERT_EQ(key->size(), size_t{SIP_D_SRTP_KEY_LEN});
    // Each key has a byte outside the letters and digits but by a chance of 2 in 10^19.
    EXPECT_FALSE(std::ranges::all_of(*key, [](char c) { return IsAsciiAlnum(c); })) << crypto[0];
    seen.insert(*key);
  }
  EXPECT_EQ(seen.size(), size_t{kAnswers});
}

// An optional offer goes out as RTP/AVP, so an answer whose only suite is unknown can still be
// accepted as plain; the channel opens and the host gets no key.
TEST_F(Srtp, GoesPlainWhenAnOptionalAnswerHasNoCommonSuite) {
  SIP_SetSrtpEncryptType(SIP_E_ENCRYPT_OPTIONAL);
  EXPECT_THAT(LinesOf(call->Offer(caps), "m="), ElementsAre(HasSubstr("RTP/AVP")));
  ASSERT_EQ(call->ReceiveAnswer(Sdp(kPcmaLine + "a=crypto:1 F8_128_HMAC_SHA1_80 " + kInline + "\n")), SIP_E_OK);
  ASSERT_EQ(SipChanOpenLogicChannel(call->id), SIP_E_OK);
  EXPECT_THAT(keys, IsEmpty());
}

TEST_F(Srtp, TakesOneOfTwoAlternativeLinesWithItsPortAndCodecs) {
  const std::string plain = "m=audio 5000 RTP/AVP 8\n";
  const std::string secure = "m=audio 5010 RTP/SAVP 0\n" + kCrypto;
  // Each answer keeps both lines in the offered order and puts port 0 on the one not taken. The
  // optional policy prefers the secure line even when it comes second, unless secureOnly rules it
  // out.
  const struct {
    uint32_t policy;
    bool secureOnly;  // The call is not on TLS.
    std::string offer;
    Lines answer;
    uint16_t port;
  } cases[] = {
      {SIP_E_ENCRYPT_NONE, false, plain + secure, {"m=audio 4000 RTP/AVP 8", "m=audio 0 RTP/SAVP 0"}, 5000},
      {SIP_E_ENCRYPT_NONE, false, secure + plain, {"m=audio 0 RTP/SAVP 0", "m=audio 4000 RTP/AVP 8"}, 5000},
      {SIP_E_ENCRYPT_MANDATORY, false, plain + secure, {"m=audio 0 RTP/AVP 8", "m=audio 4000 RTP/SAVP 0"}, 5010},
      {SIP_E_ENCRYPT_OPTIONAL, false, plain + secure, {"m=audio 0 RTP/AVP 8", "m=audio 4000 RTP/SAVP 0"}, 5010},
      {SIP_E_ENCRYPT_OPTIONAL, true, secure + plain, {"m=audio 0 RTP/SAVP 0", "m=audio 4000 RTP/AVP 8"}, 5000},
  };
  // The secure line offers only payload type 0, so without PCMU it would have no common codec.
  caps.Pcmu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offer + std::to_string(c.policy));
    SIP_SetSrtpEncryptType(c.policy);
    SIP_EnableSecureSrtp(c.secureOnly);
    call.emplace(kUserId);
    EXPECT_EQ(LinesOf(Accept(Sdp(c.offer), caps), "m="), c.answer);
    // The peer's port tells which line was taken: 5000 is the plain one, 5010 the secure one.
    EXPECT_EQ(Opened(SIP_E_MEDIA_AUDIO, SIP_E_CHAN_DIR_TX).u.stAudio.stRemoteAddr.usRtpPort, c.port);
  }
}

TEST_F(Srtp, IsAllowedOnACallOverTls) {
  // Only manager 3 reports TLS, so the call counts as insecure until SipChanSyncUserId ties it to
  // that manager. The same offer is refused before that step and accepted after it.
  SipMediaRegAppFns({.pfnGetTptType = [](uint32_t manager) -> uint32_t {
    return manager == 3 ? SIP_E_TRANSPORT_TLS : SIP_E_TRANSPORT_UDP;
  }});
  SIP_SetSrtpEncryptType(SIP_E_ENCRYPT_MANDATORY);
  SIP_EnableSecureSrtp(true);
  call->Answer(Sdp(kSavpLine + kCrypto), caps);
  EXPECT_EQ(call->result, SIP_E_ERR_ENCRYPTION);
  SipChanSyncUserId(call->id, kUserId, 3);
  EXPECT_THAT(LinesOf(Accept(Sdp(kSavpLine + kCrypto), caps), "m="), ElementsAre("m=audio 4000 RTP/SAVP 8"));
}

TEST_F(Srtp, KeepsFourOfAHundredKeysAndEchoesTagLifetimeAndMki) {
  SIP_SetSrtpEncryptType(SIP_E_ENCRYPT_MANDATORY);
  std::string crypto = "a=crypto:100000 AES_CM_128_HMAC_SHA1_80 ";
  // Key i ends in |2^20|i:4, with a semicolon before the next key and a line end after the
  // hundredth. The answer carries the identifier of the first, 1:4, but the lifetime 2^31.
  for (int i = 1; i <= 100; ++i) crypto += kInline + "|2^20|" + std::to_string(i) + ":4" + (i < 100 ? ";" : "\n");
  const std::string answer = Accept(Sdp(kSavpLine + crypto), caps);
  EXPECT_THAT(LinesOf(answer, "a=crypto"),
              ElementsAre("a=crypto:100000 AES_CM_128_HMAC_SHA1_80 inline:" + keys[SIP_E_CHAN_DIR_TX] + "|2^31|1:4"));
  EXPECT_EQ(call->Remote()->astSrtpInfo[SIP_E_CHAN_AUDIO].astSuite[0].ulKeyCount, 4u);
}

}  // namespace
