// Offers that standard peers send, put to the example host over the wire, and the lines of its answers.

#include <gmock/gmock.h>

#include "platform/util/text.h"
#include "support/phone.h"
#include "support/scripted_peer.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The host lists Opus on 111, G.722, PCMU, PCMA, G.722.1 at 32 kbit/s and telephone events on 101.
constexpr std::string_view kSession = "v=0\r\no=peer 7 1 IN IP4 127.0.0.1\r\ns=-\r\n";
constexpr std::string_view kConnection = "c=IN IP4 127.0.0.1\r\n";
constexpr std::string_view kTime = "t=0 0\r\n";

// 30 bytes of key and salt.
constexpr std::string_view kKey = "inline:MDEyMzQ1Njc4OWFiY2RlZmdoaWpBQkNERUZHSElK";

// Gives one whole a=crypto line, CRLF included. The session parameters go straight after the key,
// so the caller brings the space before them: " KDR=20" makes the line end in the key, a space and
// KDR=20.
std::string Crypto(int tag, std::string_view suite, std::string_view sessionParameters = "") {
  std::string line = "a=crypto:" + std::to_string(tag) + " " + std::string(suite) + " " + std::string(kKey);
  return line.append(sessionParameters).append("\r\n");
}

// One offer and what its outcome must and must not hold. The strings are looked for in whatever
// Answer() gives, which is the SDP of a 200 or else a status line, so a row that wants a refusal
// lists "SIP/2.0 488" as present. Rows name their fields in initialisers, which C++20 wants in the
// order of declaration.
struct OfferRow {
  const char* name;
  std::string sessionLines;  // After c= and t=, before the first m=.
  std::string media;         // From m= on.
  // Each string is looked for by itself, anywhere in the answer. Where the order of lines matters,
  // one string has to span them, as "m=message 0 TCP/MSRP *\r\nm=audio 4" does.
  std::vector<std::string> present;
  // These also hold for a refusal or a missing answer, so a row needs something in `present` to
  // show that the host did answer as meant.
  std::vector<std::string> absent;
  // When false, the offer has no c= line at session level, and none at all unless `media` brings
  // one.
  bool withConnection = true;
};

// Repeats a line with a running number at its end, counted from 0: Lines(30, "a=ssrc:1 cname:")
// gives cname:0 to cname:29. The number goes directly after `line`, so a space between them must
// be part of it.
std::string Lines(int count, std::string_view line) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += std::string(line) + std::to_string(i) + "\r\n";
  return lines;
}

// Puts the parts in the order that SDP prescribes: v=, o=, s=, c=, t=, the session's attributes,
// then the media. Nothing is added between them, so each part has to end with its own CRLF.
std::string OfferOf(const OfferRow& row) {
  std::string offer(kSession);
  if (row.withConnection) offer += kConnection;
  return offer.append(kTime).append(row.sessionLines).append(row.media);
}

// An accepted stream shows as "m=audio 40" or "m=audio 4", from the host's port range, while a
// refused one has port 0. A payload type that must not occur is listed twice, as " 117 " and "
// 117\r", because it may stand within the format list of the m= line or end it.
const OfferRow kRows[] = {
    {.name = "TelephoneEventsAreAnsweredAtTheOfferedClock",
     .media = "m=audio 30000 RTP/AVP 0 101\r\na=rtpmap:0 PCMU/8000\r\na=rtpmap:101 telephone-event/48000\r\n",
     .present = {"m=audio 40", "a=rtpmap:101 telephone-event/48000"},
     .absent = {"telephone-event/8000"}},
    {.name = "OfTwoTelephoneEventFormatsTheNarrowbandOneIsTaken",
     .media = "m=audio 30000 RTP/AVP 0 100 101\r\na=rtpmap:100 telephone-event/48000\r\n"
              "a=rtpmap:101 telephone-event/8000\r\n",
     .present = {"a=rtpmap:101 telephone-event/8000"},
     .absent = {"a=rtpmap:100"}},
    {.name = "G7221IsAnsweredOnItsOfferedPayloadType",
     .media = "m=audio 30000 RTP/AVP 96 0\r\na=rtpmap:96 G7221/16000\r\na=fmtp:96 bitrate=32000\r\n",
     .present = {"a=rtpmap:96 G7221/16000", "a=fmtp:96 bitrate=32000"},
     .absent = {"a=rtpmap:117", "a=fmtp:117", " 117 ", " 117\r"}},
    {.name = "G719IsNeverAnsweredOnAnUnofferedPayloadType",
     .media = "m=audio 30000 RTP/AVP 96 0\r\na=rtpmap:96 G719/48000/1\r\na=fmtp:96 CBR=64000\r\n",
     .present = {"a=rtpmap:0 PCMU/8000"},
     .absent = {"a=rtpmap:121", "a=fmtp:121", " 121 ", " 121\r"}},
    {.name = "OpusIsAnsweredWithItsChannelCount",
     .media = "m=audio 30000 RTP/AVP 96 0\r\na=rtpmap:96 opus/48000/2\r\n",
     .present = {"m=audio 40", " RTP/AVP 96", "a=rtpmap:96 opus/48000/2"},
     .absent = {"a=rtpmap:111"}},
    {.name = "AStreamAtTheUnspecifiedAddressIsHeld",
     .media = "m=audio 30000 RTP/AVP 0\r\nc=IN IP4 0.0.0.0\r\n",
     .present = {"a=recvonly"},
     .absent = {"a=sendrecv"}},
    {.name = "AStreamWithoutAnAddressIsHeld",
     .media = "m=audio 30000 RTP/AVP 0\r\n",
     .present = {"a=recvonly"},
     .absent = {"a=sendrecv"},
     .withConnection = false},
    {.name = "ASessionLevelSendonlyHoldsEveryStream",
     .sessionLines = "a=sendonly\r\n",
     .media = "m=audio 30000 RTP/AVP 0\r\n",
     .present = {"a=recvonly"},
     .absent = {"a=sendrecv"}},
    {.name = "ASessionLevelInactiveYieldsToTheStreamsOwnDirection",
     .sessionLines = "a=inactive\r\n",
     .media = "m=audio 30000 RTP/AVP 0\r\na=sendrecv\r\n",
     .present = {"a=sendrecv"},
     .absent = {"a=inactive"}},
    {.name = "ASecureOfferIsRefusedByAHostWithoutSrtp",
     .media = "m=audio 30000 RTP/SAVPF 0\r\n" + Crypto(1, "AES_CM_128_HMAC_SHA1_80"),
     .present = {"SIP/2.0 488"}},
    {.name = "AWebRtcVideoLineIsRefusedInItsPlace",
     .media = "m=audio 30000 RTP/AVP 0\r\nm=video 30002 UDP/TLS/RTP/SAVPF 96 97\r\na=rtpmap:96 VP8/90000\r\n"
              "a=rtpmap:97 rtx/90000\r\na=fmtp:97 apt=96\r\n",
     .present = {"m=audio 4", "\r\nm=video 0 UDP/TLS/RTP/SAVPF 96 97\r\n"},
     .absent = {"m=video 4"}},
    {.name = "ADataChannelIsRefusedInItsPlace",
     .media = "m=audio 30000 RTP/AVP 0\r\nm=application 30002 UDP/DTLS/SCTP webrtc-datachannel\r\n"
              "a=sctp-port:5000\r\n",
     .present = {"m=audio 4", "\r\nm=application 0 UDP/DTLS/SCTP webrtc-datachannel\r\n"}},
    {.name = "AnMsrpLineBeforeTheAudioKeepsItsPlace",
     .media = "m=message 30002 TCP/MSRP *\r\na=path:msrp://127.0.0.1:30002/s1;tcp\r\nm=audio 30000 RTP/AVP 0\r\n",
     .present = {"m=message 0 TCP/MSRP *\r\nm=audio 4"}},
    {.name = "AStaticCodecIsAnsweredOnItsOfferedDynamicType",
     .media = "m=audio 30000 RTP/AVP 96\r\na=rtpmap:96 PCMU/8000\r\n",
     .present = {" RTP/AVP 96\r\n", "a=rtpmap:96 PCMU/8000"},
     .absent = {"a=rtpmap:0 ", " RTP/AVP 0"}},
    {.name = "TelephoneEventsBesideOpusRunAtItsClock",
     .media = "m=audio 30000 RTP/AVP 96 0 100 101\r\na=rtpmap:96 opus/48000/2\r\n"
              "a=rtpmap:100 telephone-event/48000\r\na=rtpmap:101 telephone-event/8000\r\n",
     .present = {"a=rtpmap:96 opus/48000/2", "a=rtpmap:100 telephone-event/48000"},
     .absent = {"a=rtpmap:101", "telephone-event/8000"}},
    {.name = "TelephoneEventsGoWithTheChosenCodecNotTheOfferedFirst",
     .media = "m=audio 30000 RTP/AVP 18 96 100 101\r\na=rtpmap:96 opus/48000/2\r\n"
              "a=rtpmap:100 telephone-event/48000\r\na=rtpmap:101 telephone-event/8000\r\n",
     .present = {"m=audio 40", " RTP/AVP 96 100\r\n", "a=rtpmap:100 telephone-event/48000"},
     .absent = {"a=rtpmap:101", "G729"}},
    {.name = "ManyCandidatesDoNotFailTheOffer",
     .media = "m=audio 30000 RTP/AVP 0\r\n" +
              Lines(120, "a=candidate:1 1 UDP 2130706431 127.0.0.1 30000 typ host generation ") +
              Lines(30, "a=ssrc:1 cname:") + "a=rtpmap:0 PCMU/8000\r\na=ptime:20\r\n",
     .present = {"m=audio 40", "a=rtpmap:0 PCMU/8000"}},
};

// Put to a host that takes SRTP where the peer offers it (RFC 3264 section 6, RFC 4568).
const OfferRow kSecureRows[] = {
    {.name = "BestEffortSrtpStaysOnRtpAvp",
     .media = "m=audio 30000 RTP/AVP 0\r\n" + Crypto(1, "AES_CM_128_HMAC_SHA1_80"),
     .present = {"m=audio 40", " RTP/AVP 0", "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:"},
     .absent = {"RTP/SAVP"}},
    {.name = "SrtpWithFeedbackStaysOnRtpSavpf",
     .media = "m=audio 30000 RTP/SAVPF 0\r\n" + Crypto(1, "AES_CM_128_HMAC_SHA1_80"),
     .present = {"m=audio 40", " RTP/SAVPF 0", "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:"}},
    {.name = "ACryptoLineWithSessionParametersIsDeclined",
     .media = "m=audio 30000 RTP/SAVP 0\r\n" + Crypto(1, "AES_CM_128_HMAC_SHA1_80", " UNENCRYPTED_SRTCP"),
     .present = {"SIP/2.0 488"}},
    {.name = "TheCryptoLineWithoutSessionParametersIsTaken",
     .media = "m=audio 30000 RTP/SAVP 0\r\n" + Crypto(1, "AES_CM_128_HMAC_SHA1_80", " KDR=20") +
              Crypto(2, "AES_CM_128_HMAC_SHA1_32"),
     .present = {" RTP/SAVP 0", "a=crypto:2 AES_CM_128_HMAC_SHA1_32 inline:"},
     .absent = {"a=crypto:1", " KDR=", " UNENCRYPTED_"}},
    {.name = "BestEffortSrtpWithSessionParametersGoesPlain",
     .media = "m=audio 30000 RTP/AVP 0\r\n" + Crypto(1, "AES_CM_128_HMAC_SHA1_80", " UNENCRYPTED_SRTCP"),
     .present = {" RTP/AVP 0"},
     .absent = {"a=crypto"}},
};

// A peer that calls the host, once for each row.
class OfferAnswer : public testing::Test {
 protected:
  // Quits first, so that a bad exit status counts as a failure too and brings the phone's output
  // with it. A phone that a test starts for itself is not covered here, and the test quits that
  // one.
  void TearDown() override {
    EXPECT_EQ(phone.Quit(), 0);
    if (HasFailure()) ADD_FAILURE() << phone.Output();
  }

  // Gives the body of the host's 200, or the status line of whatever else ended the INVITE.
  std::string Answer(const std::string& offer, uint16_t port) {
    // The number makes the Call-ID and the Via branches new for each call: offer-1, offer-2 and so
    // on. With a branch used before, the host could take the INVITE for a retransmission of the
    // earlier one.
    const std::string call = "offer-" + std::to_string(++calls_);
    const std::string callId = call + "@127.0.0.1";
    const HeaderLines headers = {"Via: SIP/2.0/UDP " + peer.HostPort() + ";branch=z9hG4bK-" + call,
                                 "Max-Forwards: 70",
                                 "From: <sip:peer@" + peer.HostPort() + ">;tag=peer",
                                 "To: <sip:service@127.0.0.1:" + std::to_string(port) + ">",
                                 "Call-ID: " + callId,
                                 "CSeq: 1 INVITE",
                                 "Contact: <sip:peer@" + peer.HostPort() + ">",
                                 "Content-Type: application/sdp"};
    peer.SendUdp(port, SipText("INVITE sip:service@127.0.0.1:" + std::to_string(port) + " SIP/2.0", headers, offer));
    PeerMessage final;
    // Passes over provisional responses, responses to other methods, and whatever still arrives
    // from an earlier call: while offer-3 waits, a message with the Call-ID of offer-2 is dropped.
    // An empty message means that nothing more came, and ends the loop as well.
    do {
      final = peer.Receive();
    } while (final && (final.Status() < 200 || final.Method() != "INVITE" || final.Header("Call-ID") != callId));
    if (!final) return "no answer";
    if (final.Status() != 200) return final.StartLine();
    // The ACK of a 200 is a transaction of its own, hence the new branch, but it keeps the
    // INVITE's CSeq number. It goes to the host's Contact, and To is copied from the 200 because
    // it carries the tag that the host added, without which the dialog would not match.
    peer.SendUdp(port, SipText("ACK " + UriOf(final.Header("Contact")) + " SIP/2.0",
                               {"Via: SIP/2.0/UDP " + peer.HostPort() + ";branch=z9hG4bK-ack-" + call,
                                "Max-Forwards: 70", "From: " + final.Header("From"), "To: " + final.Header("To"),
                                "Call-ID: " + callId, "CSeq: 1 ACK"}));
    // Ends the call at once, so that the next offer does not meet one that is still up. As a new
    // request in the dialog it takes the next CSeq number, 2.
    peer.SendUdp(port, SipText("BYE " + UriOf(final.Header("Contact")) + " SIP/2.0",
                               {"Via: SIP/2.0/UDP " + peer.HostPort() + ";branch=z9hG4bK-bye-" + call,
                                "Max-Forwards: 70", "From: " + final.Header("From"), "To: " + final.Header("To"),
                                "Call-ID: " + callId, "CSeq: 2 BYE"}));
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value. The body is
    // returned even if this fails, as `final` still holds the 200 of the INVITE.
    EXPECT_TRUE(peer.Receive("200 BYE")) << callId;
    return final.Body();
  }

  // Gives the o= line without its CRLF, or an empty string when the text has none, as with "no
  // answer".
  static std::string OriginOf(std::string_view answer) {
    const size_t start = answer.find("o=");
    return start == std::string_view::npos ? "" : std::string(answer.substr(start, answer.find('\r', start) - start));
  }

  // One peer makes all calls of a test, also those to a second phone, which is why Answer() tells
  // them apart by Call-ID.
  ScriptedPeer peer;
  // An accepted stream is answered on a port from 40000 on.
  Phone phone{{.user = "service", .more = {"--auto-answer", "--rtp-port", "40000"}}};

 private:
  // Starts anew with each test, as GoogleTest makes a new fixture for each.
  int calls_ = 0;
};

// All rows go to the same phone, one call after another. The checks do not stop the loop, so one
// run shows every row that fails, and the trace names it.
TEST_F(OfferAnswer, AnswersEachOfferAsAStandardPeerReadsIt) {
  for (const OfferRow& row : kRows) {
    SCOPED_TRACE(row.name);
    const std::string answer = Answer(OfferOf(row), phone.port);
    for (const std::string& line : row.present) EXPECT_THAT(answer, HasSubstr(line));
    for (const std::string& line : row.absent) EXPECT_THAT(answer, Not(HasSubstr(line)));
  }
  // A held stream gives the host nowhere to send to (RFC 3264 section 8.4).
  EXPECT_THAT(phone.Output(), Not(HasSubstr(" to 0.0.0.0:")));
}

// SRTP is a setting of the host, so these rows need a phone of their own; the fixture's phone gets
// no call here. In the first row the absent "RTP/SAVP" rules out RTP/SAVPF as well, being a part
// of it.
TEST_F(OfferAnswer, AnswersEachSecureOfferOnItsOwnProfile) {
  Phone secure{{.user = "service", .more = {"--auto-answer", "--rtp-port", "40000", "--srtp-policy", "optional"}}};
  for (const OfferRow& row : kSecureRows) {
    SCOPED_TRACE(row.name);
    const std::string answer = Answer(OfferOf(row), secure.port);
    for (const std::string& line : row.present) EXPECT_THAT(answer, HasSubstr(line));
    for (const std::string& line : row.absent) EXPECT_THAT(answer, Not(HasSubstr(line)));
  }
  // TearDown() quits only the fixture's phone, so this one is ended here, with its output given on
  // failure.
  EXPECT_EQ(secure.Quit(), 0) << secure.Output();
}

// RFC 4566 section 5.2: the session id tells one host's sessions apart from another's.
TEST_F(OfferAnswer, TwoHostsNameTheirFirstSessionsApart) {
  // Both hosts get the same offer as the first call of their lives, so equal origins would have to
  // come from how a host picks them.
  Phone other{{.user = "service", .more = {"--auto-answer"}}};
  const OfferRow plain = {.media = "m=audio 30000 RTP/AVP 0\r\n"};
  const std::string first = OriginOf(Answer(OfferOf(plain), phone.port));
  const std::string second = OriginOf(Answer(OfferOf(plain), other.port));
  // Without an SDP answer the origin is empty, and would differ from a real one in the comparison
  // below without saying anything about session ids.
  ASSERT_THAT(first, testing::StartsWith("o=")) << first;
  EXPECT_NE(first.substr(0, first.rfind(" IN ")), second.substr(0, second.rfind(" IN "))) << first << "\n" << second;
  EXPECT_EQ(other.Quit(), 0) << other.Output();
}

}  // namespace
