// Taking and starting calls: what each aim puts on the wire, and what is refused.

#include <ucsip/ucsip.h>

#include "platform/util/text.h"
#include "support/call_rig.h"
#include "support/certificates.h"
#include "support/dns_server.h"
#include "support/registered_line.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

SipCallParam CallTo(std::string_view number, uint32_t aim) {
  SipCallParam param{};
  param.enAim = aim;
  CopyText(param.aszRemoteNum, number);
  return param;
}

class CallSetup : public CallTest {
 protected:
  CallSetup() { SetUpLine(*this); }

  void StartRegistered() {
    ASSERT_EQ(Start(), SIP_E_OK);
    ASSERT_TRUE(RegisterLine(*this));
  }
};

TEST_F(CallSetup, TakesCallsUntilThePoolIsFull) {
  ASSERT_EQ(Start(), SIP_E_OK);
  uint32_t id = 0;
  EXPECT_EQ(SIP_SetupCall(1, SIP_D_MAX_LINE, &id), SIP_E_ERR_PARAM);
  EXPECT_EQ(SIP_SetupCall(1, 0, nullptr), SIP_E_ERR_PARAM);
  for (uint32_t appId = 0; appId < 255; ++appId) ASSERT_EQ(SIP_SetupCall(appId, 0, &id), SIP_E_OK);
  uint32_t another = 0;
  EXPECT_EQ(SIP_SetupCall(255, 0, &another), SIP_E_FAILED);

  EXPECT_EQ(SIP_UnSetupCall(id), SIP_E_OK);
  EXPECT_EQ(SIP_SetupCall(255, 0, &another), SIP_E_OK);
  EXPECT_EQ(SIP_ConnectionIsExist(id), 0u);
}

TEST_F(CallSetup, RefusesEveryIdButThatOfALiveCall) {
  constexpr uint32_t kDead = SIP_E_ERR_NO_CONNECTION;
  constexpr uint32_t kParam = SIP_E_ERR_PARAM;
  SipConnectionInfo info;
  SipDstInfo transfer{.enTransferType = SIP_E_TRANSFER_BLIND, .stCallParam = CallTo("2000", 0)};
  const SipInfoContent content = {{"text", "plain"}, "hello"};
  const auto block = std::make_unique<SipCapBlock>();
  const struct {
    std::function<uint32_t(uint32_t)> call;
    uint32_t forGone, forNoSlot;
  } exports[] = {
      {[&](uint32_t id) { return SIP_StartCall(id, &transfer.stCallParam); }, kParam, kParam},
      {SIP_UnSetupCall, kDead, kDead},
      {[](uint32_t id) { return SIP_AlertConnection(id, 1, 0, nullptr); }, kDead, kDead},
      {[](uint32_t id) { return SIP_AccpetConnection(1, id); }, kDead, kDead},
      {[](uint32_t id) { return SIP_RejectConnection(id, 0, 0); }, kDead, kDead},
      {[](uint32_t id) { return SIP_DivertCall(id, "2000", 0); }, kDead, kDead},
      {SIP_AbandonConnection, kDead, kDead},
      {SIP_TearDownConnection, kDead, kDead},
      {[](uint32_t id) { return SIP_ModifyConnection(id, 0); }, kDead, kDead},
      {[](uint32_t id) { return SIP_SendINFODTMF(id, 160, "1"); }, kDead, kDead},
      {[&](uint32_t id) { return SIP_SendDialogInfo(id, &content); }, kDead, kDead},
      {[&](uint32_t id) { return SIP_GetConnectionInfo(id, &info); }, kDead, kDead},
      {[&](uint32_t id) { return SIP_TransferConnection(id, 0, &transfer); }, kDead, kDead},
      {SIP_AccpetTransfer, kDead, kDead},
      {[&](uint32_t id) { return SIP_SetLocalCap(id, caps.get(), 0); }, kDead, kParam},
      {SIP_OpenLogicChannel, kDead, kParam},
      {[](uint32_t id) { return SIP_SynAppId(id, 1); }, kDead, kParam},
      {[](uint32_t id) { return SIP_SetExtendBody(id, nullptr); }, kDead, kParam},
      {[](uint32_t id) { return SIP_SendMicMuteState(id, 1); }, kDead, kParam},
      {[&](uint32_t id) { return SIP_GetCommCap(id, block.get()); }, kDead, kParam},
      {SIP_RequsetAuxToken, kDead, kParam},
      {SIP_GetVideoOrientType, 0, 0},
  };
  for (const auto& row : exports) EXPECT_EQ(row.call(0x30000), row.forGone == 0 ? 0 : kParam) << "while stopped";

  StartRegistered();
  const uint32_t gone = SetUpCall().id;
  SIP_UnSetupCall(gone);
  uint32_t registration = 0x10000;
  while (SIP_ConnectionIsExist(registration) == 0 && registration < 0x20000) ++registration;
  ASSERT_LT(registration, 0x20000u);
  for (const auto& row : exports) {
    SCOPED_TRACE(&row - exports);
    EXPECT_EQ(row.call(gone), row.forGone);
    EXPECT_EQ(row.call(registration), row.forGone);
    EXPECT_EQ(row.call(0xFFFFFFFF), row.forNoSlot);
  }

  // A call whose end has been reported lingers while its BYE waits for an answer; to the host it is gone from inside
  // that report on, and nothing that it asks of the call is taken for done.
  const TestCall ended = PeerInvites();
  uint32_t existsInReport = 1;
  host.On<&SipCallFnS::pfnCallOver>(
      [&](uint32_t, uint32_t, uint32_t) { existsInReport = SIP_ConnectionIsExist(ended.id); });
  SIP_SetLocalCap(ended.id, caps.get(), 0);
  SIP_AccpetConnection(ended.appId, ended.id);
  clock.Advance(34s);
  const PeerMessage bye = peer.Receive("BYE");
  ASSERT_TRUE(bye);
  EXPECT_EQ(existsInReport, 0u);
  EXPECT_EQ(SIP_ConnectionIsExist(ended.id), 0u);
  peer.Forget();
  for (const auto& row : exports) EXPECT_EQ(row.call(ended.id), row.forGone) << &row - exports;
  Settle();
  EXPECT_THAT(peer.Received(), IsEmpty());
  PeerResponds(bye, "200 OK");
}

TEST_F(CallSetup, AllowsFourAimsWithoutARegistration) {
  ASSERT_EQ(Start(), SIP_E_OK);
  for (uint32_t aim = 0; aim <= SIP_E_CALLAIM_BUTT; ++aim) {
    uint32_t expected = SIP_E_ERR_NOT_REGISTERED;
    if (aim == 1 || aim == 2 || aim == 3 || aim == 8) expected = SIP_E_OK;
    if (aim == 4 || aim == 5) expected = SIP_E_ERR_NO_SUBSCRIPTION;
    if (aim == SIP_E_CALLAIM_BUTT) expected = SIP_E_ERR_PARAM;
    const SipCallParam param = CallTo(aim <= 2 ? "bob@" + peer.HostPort() : "112", aim);
    EXPECT_EQ(SIP_StartCall(SetUpCall().id, &param), expected) << aim;
  }
  Settle();
  const std::vector<PeerMessage> invites = peer.Received("INVITE");
  ASSERT_EQ(invites.size(), 4u);
  const std::string self = "127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(invites[0].RequestUri(), "sip:bob@" + peer.HostPort());
  EXPECT_EQ(UriOf(invites[0].Header("From")), "sip:1000@" + self);
  EXPECT_EQ(UriOf(invites[0].Header("Contact")), "sip:" + self);
  EXPECT_THAT(invites[0].Body(), HasSubstr("c=IN IP4 127.0.0.1"));
  EXPECT_EQ(invites[2].RequestUri(), "sip:112@127.0.0.1");
  EXPECT_EQ(UriOf(invites[2].Header("From")), "sip:emergency_call@127.0.0.1");
  EXPECT_EQ(invites[2].Header("Priority"), "emergency");
  EXPECT_EQ(UriOf(invites[3].Header("From")), "sip:anonymous@anonymous.invalid");
}

TEST_F(CallSetup, MarksTheInviteOfEachAim) {
  config->astSgnMnr[0].enUserType = SIP_E_USER_PHONE;
  StartRegistered();
  const struct {
    uint32_t aim;
    std::function<void(SipCallParam&)> prepare;
    const char* header;  // Null for the Request-URI.
    testing::Matcher<std::string> expected;
  } cases[] = {
      {SIP_E_CALLAIM_NORMAL, {}, nullptr, testing::AllOf(StartsWith("sip:2000@127.0.0.1;"), HasSubstr(";user=phone"))},
      {SIP_E_CALLAIM_NO_USER_PARAM, {}, nullptr, Not(HasSubstr("user="))},
      {SIP_E_CALLAIM_LINKAGE, {}, "To", HasSubstr("linkage")},
      {SIP_E_CALLAIM_INTERCOM, {}, nullptr, HasSubstr(";intercom=true")},
      {SIP_E_CALLAIM_INTERCOM, {}, "Alert-Info", "<http://X>;info=alert-autoanswer;delay=0"},
      {SIP_E_CALLAIM_COMPLETION_BUSY, {}, nullptr, HasSubstr(";m=BS")},
      {SIP_E_CALLAIM_COMPLETION_NO_REPLY, {}, "Call-Info", testing::EndsWith(">;purpose=call-completion;m=NR")},
      {SIP_E_CALLAIM_ANONYMOUS, [](auto& p) { CopyText(p.aszAnonymousId, "x"); }, "From", HasSubstr("sip:x@127.0.0.1")},
      {SIP_E_CALLAIM_NORMAL, [](auto& p) { p.ulPrivate = 1; }, nullptr,
       StartsWith("sip:2000;appearance-private=true@")},
      {SIP_E_CALLAIM_NORMAL, [](auto& p) { p.ulPrivate = 1; }, "To", HasSubstr("sip:2000@")},
      {SIP_E_CALLAIM_NORMAL, [](auto& p) { CopyText(p.aszAccount, "a b"); }, "Contact", HasSubstr(";account=a%20b")},
      {SIP_E_CALLAIM_NORMAL, [](auto& p) { p.ulIsSca = 1, p.ulAppearanceIndex = 3; }, "Call-Info",
       HasSubstr(";appearance-index=3")},
  };
  for (const auto& row : cases) {
    SipCallParam param = CallTo("2000", row.aim);
    if (row.prepare) row.prepare(param);
    const PeerMessage invite = Dial(param).invite;
    EXPECT_THAT(row.header != nullptr ? invite.Header(row.header) : invite.RequestUri(), row.expected) << &row - cases;
  }
}

TEST_F(CallSetup, CallsDirectlyFromARegisteredLineOverTheTargetsTransport) {
  StartRegistered();
  ScriptedPeer other([this] { host.Pump(); });
  const SipCallParam param = CallTo("bob@" + other.HostPort() + ";transport=tcp", SIP_E_CALLAIM_IP);
  ASSERT_EQ(SIP_StartCall(SetUpCall().id, &param), SIP_E_OK);

  const PeerMessage invite = other.Receive("INVITE");
  EXPECT_NE(invite.connection, -1);
  EXPECT_THAT(invite.Header("Contact"), HasSubstr(";transport=tcp"));
}

TEST_F(CallSetup, RefusesATargetThatDoesNotFitAndASecondStart) {
  StartRegistered();
  SipCallParam param = CallTo(std::string(250, '%'), SIP_E_CALLAIM_NORMAL);
  EXPECT_EQ(SIP_StartCall(SetUpCall().id, &param), SIP_E_ERR_UNSUPPORTED);

  const TestCall call = PlaceCall(CallTo("2000", SIP_E_CALLAIM_NORMAL));
  param = CallTo("3000", SIP_E_CALLAIM_NORMAL);
  EXPECT_EQ(SIP_StartCall(call.id, &param), SIP_E_ERR_WRONG_STATE);
  SipConnectionInfo info;
  ASSERT_EQ(SIP_GetConnectionInfo(call.id, &info), SIP_E_OK);
  EXPECT_THAT(info.aszRemoteNum, StartsWith("sip:2000@"));
  EXPECT_EQ(info.ulReplacedAppId, SIP_D_NO_APP_ID);
}

// A call that could take no media is refused before anything is sent: without capabilities its INVITE would draw an
// offer that the ACK could not answer (RFC 3264 section 5), and without a port for what it asks for it could receive
// nothing. The host may still give it what it lacks and start it.
TEST_F(CallSetup, RefusesToStartACallThatCouldReceiveNoMedia) {
  ASSERT_EQ(Start(), SIP_E_OK);
  const auto noPort = [](uint32_t, uint32_t, const SipcIpAddr*, uint16_t*, uint16_t*) {};
  const struct {
    const char* lacking;
    std::function<void(uint32_t id)> prepare;
  } cases[] = {
      {"capabilities", [](uint32_t) {}},
      {"the port slot",
       [this](uint32_t id) {
         host.Off<&SipCallFnS::pfnGetLocalRtpPort>();
         SIP_SetLocalCap(id, caps.get(), 0);
       }},
      {"a port",
       [&](uint32_t id) {
         host.On<&SipCallFnS::pfnGetLocalRtpPort>(noPort);
         SIP_SetLocalCap(id, caps.get(), 0);
       }},
  };
  const SipCallParam param = DirectCall();
  for (const auto& [lacking, prepare] : cases) {
    SCOPED_TRACE(lacking);
    uint32_t id = 0;
    ASSERT_EQ(SIP_SetupCall(1, 0, &id), SIP_E_OK);
    prepare(id);
    EXPECT_EQ(SIP_StartCall(id, &param), SIP_E_ERR_NO_LOCAL_CAP);
    AnswerMediaQuestions(host);
    EXPECT_EQ(SIP_SetLocalCap(id, caps.get(), 0), SIP_E_OK);
    EXPECT_EQ(SIP_StartCall(id, &param), SIP_E_OK);
    EXPECT_THAT(peer.Receive("INVITE").Body(), HasSubstr("m=audio 40000 RTP/AVP 8"));
    EXPECT_EQ(SIP_TearDownConnection(id), SIP_E_OK);
    Settle();
  }
  EXPECT_EQ(peer.Received("INVITE").size(), std::size(cases));
}

TEST_F(CallSetup, ResolvesTheNameOfADirectCallFirst) {
  const DnsServer dns({DnsServer::Host("phone.example.test", "127.0.0.1")});
  ASSERT_EQ(Start(), SIP_E_OK);
  const SipCallParam known = CallTo("bob@phone.example.test:" + std::to_string(peer.Port()), SIP_E_CALLAIM_IP);

  const TestCall abandoned = SetUpCall();
  ASSERT_EQ(SIP_StartCall(abandoned.id, &known), SIP_E_OK);
  ASSERT_TRUE(WaitUntil([this] { return host.QueuedCount() != 0; }));  // The answer comes before the release.
  SIP_AbandonConnection(abandoned.id);
  Settle();
  EXPECT_THAT(peer.Received("INVITE"), IsEmpty());

  const TestCall call = Dial(known);
  EXPECT_EQ(UriOf(call.invite.Header("From")), "sip:1000@127.0.0.1:" + std::to_string(port));

  const TestCall lost = SetUpCall();
  const SipCallParam unknown = CallTo("bob@nowhere.example.test", SIP_E_CALLAIM_IP);
  ASSERT_EQ(SIP_StartCall(lost.id, &unknown), SIP_E_OK);
  ASSERT_TRUE(host.PumpUntil([this] { return !events.empty(); }));
  EXPECT_THAT(events, ElementsAre("over 3 404 0"));
  EXPECT_EQ(SIP_ConnectionIsExist(lost.id), 0u);
}

// A direct call over TLS to a host name reaches only a peer whose certificate names that host: not one for another name
// that leads to the same address, nor over the connection that such a certificate opened (RFC 5922 section 7.1).
TEST_F(CallSetup, CallsAHostByNameOverTlsOnlyWhereTheCertificateNamesIt) {
  const DnsServer dns({DnsServer::Host("phone.test", "127.0.0.1"), DnsServer::Host("other.test", "127.0.0.1")});
  ASSERT_EQ(Start(), SIP_E_OK);
  test::CertificateAuthority authority;
  SIP_SetTlsRootCert(authority.RootPath().c_str());
  const auto callOverTls = [this](const std::string& name, const ScriptedPeer& callee) {
    const SipCallParam param =
        CallTo("bob@" + name + ":" + std::to_string(callee.Port()) + ";transport=tls", SIP_E_CALLAIM_IP);
    const TestCall call = SetUpCall();
    EXPECT_EQ(SIP_StartCall(call.id, &param), SIP_E_OK);
    return call;
  };
  ScriptedPeer other([this] { host.Pump(); });
  const test::Credentials otherCertificate = authority.Issue("other.test");
  other.SpeakTls(otherCertificate.certificatePath, otherCertificate.keyPath);
  callOverTls("other.test", other);
  EXPECT_TRUE(other.Receive("INVITE"));

  callOverTls("phone.test", other);
  ASSERT_TRUE(host.PumpUntil([&] {
    other.Poll();
    return !events.empty();
  }));
  EXPECT_THAT(events, ElementsAre("over 2 " + std::to_string(SIP_E_STATUS_TLS_UNTRUSTED) + " 0"));
  EXPECT_EQ(other.Received("INVITE").size(), 1U);

  ScriptedPeer phone([this] { host.Pump(); });
  const test::Credentials phoneCertificate = authority.Issue("phone.test");
  phone.SpeakTls(phoneCertificate.certificatePath, phoneCertificate.keyPath);
  callOverTls("phone.test", phone);
  EXPECT_TRUE(phone.Receive("INVITE"));
}

// RFC 3261 section 25.1: a host name may be one label. A target without a host that can be used is refused as such.
TEST_F(CallSetup, CallsAHostOfOneLabelAndRefusesATargetWithoutAUsableHost) {
  const DnsServer dns({DnsServer::Host("pbx", "127.0.0.1")});
  ASSERT_EQ(Start(), SIP_E_OK);
  const TestCall call = Dial(CallTo("bob@pbx:" + std::to_string(peer.Port()), SIP_E_CALLAIM_IP));
  EXPECT_EQ(call.invite.RequestUri(), "sip:bob@pbx:" + std::to_string(peer.Port()));

  for (const char* target : {"bob@no_such_host:5060", "bob@-pbx:5060"}) {
    const SipCallParam param = CallTo(target, SIP_E_CALLAIM_IP);
    EXPECT_EQ(SIP_StartCall(SetUpCall().id, &param), SIP_E_ERR_PARAM) << target;
  }
}

}  // namespace
