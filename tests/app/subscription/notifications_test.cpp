// What the NOTIFYs of each event package bring to the host.
#include "notifier.h"
#include "platform/crypto/base64.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

std::string Pidf(const std::string& user, const std::string& note) {
  return R"(<?xml version="1.0"?><presence xmlns="urn:ietf:params:xml:ns:pidf" entity="sip:)" + user +
         R"(@example.test"><tuple id="t"><status><basic>open</basic></status><note>)" + note +
         "</note></tuple></presence>";
}

// Pidf("cy", "online,") and Pidf("dan", "dnd,") one after the other, gzip and base64.
constexpr char kTwoDocuments[] =
    "H4sIAAAAAAACA62OQQrDMAwEvxJ8LnF7NbLTr7ixAoJENpZSkt/XTcm1p5xWo4VlYNiWuXtjFcrszaO/myFAqSjII3atZPFmrewIdXIl1riIa2"
    "/H4gqlyXTISrp7I1TcuD9xi0uZsVcUNQF0bdBR8uZLolFXCfCKQmPIBRns7wZ7dpwVQ+aZGG9gDwJ7zLQ8zQJcK54iX2SeOP3R/gCYgOCVcAEA"
    "AA==";
// Pidf("ann", "leave,"), gzip, in base64.
constexpr char kOneDocument[] =
    "H4sIAAAAAAACAzWOwQ6DMAxDf6XKeaLbtUrLfqWDIEWCUDUBwd+vY+JkP1uyjP2xzG6nqrxKhFf3hD5hqaQkA7lWikbYqgQmm0LJNS8aWhxEQ+"
    "FxAkdibGcE5RKyyJuOvJSZOiM1SGhbA8djhB+pZds04ScrD2ktJOj/Hv3dyWqUZso7PdBfgP5aaXo/S18E5wWnuQAAAA==";
// A hundred thousand zero bytes, gzip, in base64.
constexpr char kBomb[] =
    "H4sIAAAAAAACA+3BMQEAAADCoPVPbQ0PoAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAIBXA32VEdSghgEA";

std::string Part(const std::string& type, const std::string& text) {
  return "--cut\r\nContent-Type: " + type + "\r\n\r\n" + text + "\r\n";
}

class Notifications : public SubscriptionTest {
 protected:
  void NotifyContact(const PeerMessage& subscribe, const std::string& attributes) {
    Notify(subscribe, "active", "application/reginfo+xml",
           R"(<reginfo version="0"><registration aor="sip:1000@example.test"><contact )" + attributes +
               "/></registration></reginfo>");
  }
};

TEST_F(Notifications, BringPresenceInEachOfItsForms) {
  host.On<&SipCallFnS::pfnYebOnlineNotify>([this](uint32_t, const SipYebOnlineResult* result) {
    ASSERT_EQ(result->uContactCount, 1);
    events.push_back("online "s + result->pstContactInfo->aszAccount);
  });
  const PeerMessage list = Establish(SIP_E_EVENT_TYPE_PRESENCE);
  EXPECT_EQ(list.Header("Accept-Encoding"), "gzip");
  Notify(list, "active", R"(multipart/related;type="application/rlmi+xml";boundary="cut")",
         Part("application/rlmi+xml", "<list/>") + Part("application/pidf+xml", Pidf("ann", "online,")) +
             Part("application/pidf+xml", Pidf("bob", "dnd,")) + "--cut--\r\n",
         {"Require: eventlist"});
  Notify(list, "active", "application/pidf+xml", Pidf("ann", "busy,"));
  Notify(list, "active", "text/xml", Pidf("ann", "leave,"));
  Notify(list, "active", "application/tavrel-yeb-online-notify", JOV_BASE64Encode("\0\0\0\0\1\0\1\3\1\2eve"s));
  Notify(list, "active", "application/tavrel-yeb-online-notify", "\0\0\0\0\1\0\1\3\1\2fay"s);  // Not base64.
  EXPECT_THAT(events, ElementsAre("presence ann 1 bob 4", "presence ann 2", "online eve", "online fay"));
}

// What would grow past a hundred times its size is refused.
TEST_F(Notifications, BringPresenceThatCameCompressed) {
  const PeerMessage list = Establish(SIP_E_EVENT_TYPE_PRESENCE);
  const HeaderLines gzip = {"Content-Encoding: gzip"};
  Notify(list, "active", "application/x-gzip+base64", kTwoDocuments);
  Notify(list, "active", "application/pidf+xml", JOV_BASE64Decode(kOneDocument).value(), gzip);
  Notify(list, "active", "application/x-gzip+base64", kBomb);
  Notify(list, "active", "application/pidf+xml", JOV_BASE64Decode(kBomb).value(), gzip);
  Notify(list, "active", "application/x-gzip+base64", "H4sIAAAA");
  EXPECT_THAT(events, ElementsAre("presence cy 1 dan 4", "presence ann 3"));
}

TEST_F(Notifications, BringTheStateOfAMonitoredParty) {
  const PeerMessage watch = Establish(SIP_E_EVENT_TYPE_DIALOG, "2000");
  Notify(watch, "active;expires=3600", "application/dialog-info+xml",
         R"(<dialog-info version="0" entity="sip:2000@example.test"><dialog><state>confirmed</state></dialog>)"
         "</dialog-info>");
  Notify(watch, "terminated");
  EXPECT_THAT(events, ElementsAre("presence 2000 5", "presence 2000 0", "dialog-result 2000 700"));
}

TEST_F(Notifications, BringSharedAppearances) {
  std::vector<SipScaCallInfo> records;
  host.On<&SipCallFnS::pfnCallInfoNotify>(
      [&](uint32_t, const SipScaCallInfo* first, uint32_t count) { records.assign(first, first + count); });
  const PeerMessage line = Establish(SIP_E_EVENT_TYPE_CALL_INFO);
  for (const char* unreported : {"appearance-index", "appearance-index=1;appearance-state=asleep"}) {
    Notify(line, "active", {}, {}, {"Call-Info: <sip:127.0.0.1>;"s + unreported});
    EXPECT_THAT(records, IsEmpty());
  }

  const std::string name(300, 'n');
  Notify(line, "active", {}, {},
         {R"(Call-Info: <sip:127.0.0.1>;appearance-index=2;appearance-state=held-private;originate=to;)"
          R"(appearance-uri="\")" +
              name + R"(\" <sip:2000@127.0.0.1>")",
          "Call-Info: <sip:127.0.0.1>;appearance-index=*;appearance-state=idle,"
          "<sip:127.0.0.1>;appearance-index=4;bossline-index=7;bossnumber=3000"});
  ASSERT_EQ(records.size(), SIP_D_MAX_APPEARANCE);
  EXPECT_EQ(records[0].lAppearanceIndex, 2);
  EXPECT_EQ(records[0].enAppearanceState, SIP_E_APPEARANCE_HELD_PRIVATE);
  EXPECT_EQ(records[0].enOriginate, SIP_E_ORIGINATE_TO);
  EXPECT_STREQ(records[0].aszUser, "2000");
  EXPECT_EQ(records[0].aszDisplayName, name.substr(0, SIP_D_NAME_SIZE - 1));
  EXPECT_EQ(records[1].lAppearanceIndex, SIP_D_EVERY_APPEARANCE);
  EXPECT_EQ(records[2].ulBossLineIndex, 7);
  EXPECT_STREQ(records[2].aszBossNumber, "3000");

  Notify(line, "terminated");
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].enAppearanceState, SIP_E_APPEARANCE_UNSUBSCRIBED);
}

TEST_F(Notifications, BringTextsAndCallCompletion) {
  const SipSubCallback callback = {SIP_E_SUBCALLBACK_NR, "2000"};
  const PeerMessage features = Establish(SIP_E_EVENT_TYPE_AS_FEATURE);
  const PeerMessage profile = Establish(SIP_E_EVENT_TYPE_UA_PROFILE);
  const PeerMessage completion = Establish(SIP_E_EVENT_TYPE_CALL_COMPLETION, &callback);
  Notify(features, "active", "application/x-as-feature-event+xml", "<a/>");
  Notify(profile, "active", "application/simservs+xml", "<b/>");
  Notify(completion, "active", "application/call-completion", "cc-state: ready\r\n\r\ncc-service retention: true");
  Notify(completion, "terminated");
  EXPECT_THAT(events, ElementsAre("rights <a/>", "profile <b/>", "completion 2000 0 2 1", "completion 2000 1 0 0",
                                  "completion-result 2000 700"));
}

TEST_F(Notifications, BringTheDirectoryWithoutLoggingItsPassword) {
  host.On<&SipCallFnS::pfnNetAddrNotify>([this](uint32_t, uint32_t, const SipEUANetAddr* directory) {
    events.push_back(directory->acAddr + " "s + directory->acPassword);
  });
  const std::string body = JOV_BASE64Encode("12345678\0\x7f\0\0\x09\2me\6hidden\1/\0\1"s);
  const PeerMessage directory = Establish(SIP_E_EVENT_TYPE_NET_ADDRESS);
  Notify(directory, "active", "application/octet-stream", body);
  Notify(directory, "active");
  EXPECT_THAT(events, ElementsAre("127.0.0.9 hidden", "directory-end", "directory-end"));
  EXPECT_FALSE(host.log.Contains(body));
  EXPECT_FALSE(host.log.Contains("hidden"));
}

TEST_F(Notifications, EndAnAuthTypeSubscriptionWhateverTheyHold) {
  for (const std::string& bytes : {"\xff\xfe-yz"s, "\0"s, "\0\2me"s, "\0\2me\7"s}) {
    Notify(Establish(SIP_E_EVENT_TYPE_AUTH_TYPE), "active", "text/plain", JOV_BASE64Encode(bytes));
    EXPECT_EQ(events.size(), bytes.ends_with('\7') ? 1 : 0);
    EXPECT_EQ(Held(), 0);
  }
  EXPECT_THAT(events, ElementsAre("auth-type 7"));
}

TEST_F(Notifications, ShortenTheRegistration) {
  NotifyContact(Establish(SIP_E_EVENT_TYPE_REG), R"(event="shortened" state="active" expires="60")");
  EXPECT_EQ(peer.Receive("REGISTER").Header("Expires"), "60");
}

TEST_F(Notifications, PutTheRegistrationOnProbation) {
  NotifyContact(Establish(SIP_E_EVENT_TYPE_REG), R"(event="probation" state="terminated" retry-after="20")");
  uint32_t state = 0;
  SIP_GetLineRegState(0, &state, nullptr);
  EXPECT_NE(state, SIP_E_REG_STATE_REGISTERED);
}

TEST_F(Notifications, LogTheLineOutOnlyWhenTheRegistrarSaysSo) {
  ScriptedPeer stranger({}, "127.0.0.2");
  for (const uint32_t method : {SIP_E_REGFAILOVERMETHODY_SINGLE, SIP_E_REGFAILOVERMETHODY_MASTERORBACKUP}) {
    config->astSrvMnr[0].enMethod = method;
    const PeerMessage watch = Establish(SIP_E_EVENT_TYPE_REG);
    sender = &stranger;
    NotifyContact(watch, R"(event="deactivated" state="terminated")");
    sender = &peer;
    NotifyContact(watch, R"(event="deactivated" state="active")");
    EXPECT_THAT(events, IsEmpty());
    NotifyContact(watch, R"(event="deactivated" state="terminated")");
    EXPECT_THAT(events, ElementsAre("log-out"));
    Stop();
  }
}

}  // namespace
