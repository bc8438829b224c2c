// A challenged registration and encrypted calls both ways, with the whole log recorded.

#include <ucsip/ucsip.h>

#include "platform/util/format.h"
#include "platform/util/text.h"
#include "support/call_rig.h"
#include "support/registered_line.h"

namespace {

constexpr char kPeerKey[] = "cGVlci1rZXktdGhhdC1pcy10aGlydHktYnl0ZXMh";

// Gives the text after the opening up to the first of the closing characters: response="ab12",
// with a quote as closing gives ab12. Without the opening the result is empty, and without a
// closing it is the whole rest.
std::string Between(const std::string& text, const std::string& opening, const char* closings) {
  const size_t start = text.find(opening);
  if (start == std::string::npos) return {};
  const std::string rest = text.substr(start + opening.size());
  return rest.substr(0, rest.find_first_of(closings));
}

class Secrets : public RegisteredLineTest, public CallRig, public testing::WithParamInterface<SipLogPrivacyMode> {
 protected:
  Secrets() : CallRig(static_cast<LibraryRig&>(*this)) {
    host.On<&SipCallFnS::pfnGetLogPrivacyMode>([](uint32_t* mode) { *mode = GetParam(); });
    host.On<&SipCallFnS::pfnUpdateEncryption>([this](uint32_t, uint32_t, uint32_t, const SipChanCryptoKey* key) {
      // The log might print a key in either case, so the first eight bytes are kept as 16 hex
      // digits in both. A byte of 10 becomes 0A in one and 0a in the other.
      for (const bool upper : {true, false}) {
        std::string hex;
        for (const uint8_t byte : std::span(key->aucKey).first(8)) hex += FormatText(upper ? "%02X" : "%02x", byte);
        secrets.push_back(hex);
      }
    });
  }
  // The callbacks write to this object's secrets, so the library is stopped while that member
  // still exists.
  ~Secrets() override { Stop(); }

  std::string EncryptedSdp() {
    std::string sdp = PeerSdp();
    // The size is reduced by one so that the terminating null is not counted among the replaced
    // characters.
    sdp.replace(sdp.find("RTP/AVP"), sizeof "RTP/AVP" - 1, "RTP/SAVP");
    return sdp + "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + kPeerKey + "\r\n";
  }

  void KeepSecretOf(const PeerMessage& message, const std::string& opening) {
    secrets.push_back(Between(message.text, opening, "\"|\r"));
    // An extract that came out empty or short would make the search of the log meaningless, so it
    // fails here with the message it came from.
    EXPECT_GE(secrets.back().size(), 32U) << opening << " in " << message.text;
  }

  std::vector<std::string> secrets = {kLinePassword, kPeerKey, "key-password"};
};

TEST_P(Secrets, StayOutOfTheLog) {
  ASSERT_EQ(Start(), SIP_E_OK);
  SIP_SetSrtpEncryptType(SIP_E_ENCRYPT_MANDATORY);
  SIP_SetTlsServerKeyPsw("key-password");
  ASSERT_EQ(SIP_Register(0), SIP_E_OK);
  // The challenge forces a second REGISTER, and only that one carries a digest response to be kept
  // secret. The INVITE below is challenged for the same reason.
  peer.Respond(peer.Receive("REGISTER"), "401 Unauthorized", {Challenge()});
  const PeerMessage authorised = peer.Receive("REGISTER");
  KeepSecretOf(authorised, "response=\"");
  PeerResponds(authorised, "200 OK");

  SipCallParam target{};
  CopyText(target.aszRemoteNum, "2000");
  TestCall outgoing = Dial(target);
  PeerResponds(outgoing.invite, "407 Proxy Authentication Required", {Challenge("Proxy-Authenticate")});
  outgoing.invite = peer.Receive("INVITE");
  KeepSecretOf(outgoing.invite, "response=\"");
  KeepSecretOf(outgoing.invite, "inline:");
  PeerAnswers(outgoing, "200 OK", {}, EncryptedSdp());

  TestCall incoming = PeerInvites({}, EncryptedSdp());
  Accept(incoming);
  KeepSecretOf(incoming.answer, "inline:");
  EXPECT_THAT(events, testing::IsSupersetOf({"connected 1", "connected 2"}));

  // What cannot be decoded is apt to be logged as it came.
  PeerInvites({}, EncryptedSdp() + "a=crypto:x y inline:" + kPeerKey + "|\r\nbroken\r\n");
  // The appended quote is never closed, which leaves the header malformed while it still carries
  // the real credentials.
  PeerInvites({"Authorization: " + authorised.Header("Authorization") + ", \""}, EncryptedSdp());
  // The leading byte 1 spoils the start line of messages that are otherwise full of secrets. They
  // are sent over UDP and TCP, since each has its own way in.
  for (const std::string& text : {authorised.text, incoming.invite.text}) {
    peer.SendUdp(port, "\x01" + text);
    peer.SendTcp(peer.Connect(port), "\x01" + text);
  }
  clock.Advance(1s);
  Stop();

  // Without this check the search below would also pass on a log that recorded no messages.
  EXPECT_TRUE(host.log.Contains("a=crypto")) << "the messages are not in the log at all";
  for (const LogRecord& record : host.log.Records()) {
    for (const std::string& secret : secrets) {
      EXPECT_FALSE(ContainsText(record.text, secret)) << record.function << " logs " << secret;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PrivacyModes, Secrets,
                         testing::Values(SIP_E_LOG_NUMBERS_CONVERTED, SIP_E_LOG_NUMBERS_MASKED,
                                         SIP_E_LOG_NUMBERS_PLAIN));

}  // namespace
