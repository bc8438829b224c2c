// What the host learns from a call's headers, and what its answers put into them.

#include <ucsip/ucsip.h>

#include <span>

#include "support/call_rig.h"
#include "support/registered_line.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class CallReports : public CallTest {
 protected:
  CallReports() {
    SetUpLine(*this);
    EXPECT_EQ(Start(), SIP_E_OK);
  }

  const SipConnectionInfo& Incoming(const HeaderLines& headers) {
    EXPECT_NE(PeerInvites(headers).id, 0u) << testing::PrintToString(headers);
    return lastIncoming;
  }

  template <auto Slot>
  void Record(const std::string& name) {
    host.On<Slot>([this, name](auto... numbers) { events.push_back((name + ... + (" " + std::to_string(numbers)))); });
  }
};

TEST_F(CallReports, DescribeAnIncomingCall) {
  const SipConnectionInfo& info = Incoming({"Priority: emergency", "P-Notification: caller-control",
                                            "User-Agent: Desk/7.1", "To: <sip:1000@127.0.0.1;intercom=true>"});
  EXPECT_STREQ(info.aszRemoteNum, "bob");
  EXPECT_STREQ(info.aszRemoteDisplayName, "\"Bob\"");
  EXPECT_EQ(info.aszRemoteUserHost, "bob@" + peer.HostPort());
  EXPECT_THAT(std::span(info.stRemoteAddr.aucAddr, 4), ElementsAre(127, 0, 0, 1));
  EXPECT_EQ(info.ulReplacedAppId, SIP_D_NO_APP_ID);
  EXPECT_EQ(info.ulToUriType, SIP_E_CALLED_INTERCOM);
  EXPECT_EQ(info.ulWithoutReg, 4096u);
  EXPECT_TRUE(info.bEmergency && info.ulRmtCtrl);
  EXPECT_FALSE(info.bForwarded || info.bRemoteIsDomainUri || info.bVideoCall);

  char text[4];
  EXPECT_EQ(SIP_GetRemoteProduct(info.ulConnectionId, text, sizeof text), SIP_E_OK);
  EXPECT_STREQ(text, "Des");
  EXPECT_EQ(SIP_GetRemoteProductVersion(info.ulConnectionId, text, sizeof text), SIP_E_OK);
  EXPECT_STREQ(text, "7.1");

  EXPECT_EQ(Incoming({"To: <sip:1000@127.0.0.1;x=1;intercom=true>"}).ulToUriType, SIP_E_CALLED_NORMAL);
  EXPECT_EQ(Incoming({"Contact: <sip:bob@" + peer.HostPort() + ">;ipcc=true"}).ulToUriType, SIP_E_CALLED_IPCC);
  EXPECT_EQ(Incoming({"Contact: <sip:bob@" + peer.HostPort() + ";ipcc=true>"}).ulToUriType, SIP_E_CALLED_NORMAL);
  EXPECT_STREQ(Incoming({"From: <tel:12-34;phone-context=+4930>;tag=1"}).aszRemoteNum, "+49301234");
  EXPECT_STREQ(Incoming({"From: <sip:127.0.0.1>;tag=1"}).aszRemoteNum, "bob");
  EXPECT_EQ(strlen(Incoming({"From: " + std::string(400, 'n') + " <sip:a@127.0.0.1>;tag=1"}).aszRemoteDisplayName),
            255u);
}

TEST_F(CallReports, SayHowToRingAndWhetherToAnswer) {
  const std::string alert = "Alert-Info: <http://127.0.0.1>;info";
  const struct {
    HeaderLines headers;
    uint32_t type, autoAnswer, delay;
    std::string name;
  } cases[] = {
      {{}, SIP_E_ALERT_NORMAL, 0, 0, ""},
      {{alert + "=pattern2"}, SIP_E_ALERT_EXTERNAL, 0, 0, ""},
      {{alert + "=alert-autoanswer;delay=5"}, SIP_E_ALERT_NORMAL, 1, 5, ""},
      {{alert + "=alert-autoanswer;delay"}, SIP_E_ALERT_NORMAL, 0, 0, ""},
      {{alert + "=" + std::string(80, 'r')}, SIP_E_ALERT_NAMED, 0, 0, std::string(63, 'r')},
      {{alert}, SIP_E_ALERT_NAMED, 0, 0, ""},
      {{"Alert-Info:Bellcore-dr3"}, SIP_E_ALERT_NAMED, 0, 0, "Bellcore-dr3"},
      {{"Alert-Info: Bellcore-dr3"}, SIP_E_ALERT_NAMED, 0, 0, "Bellcore-dr3"},
      {{alert + "=alert-silence;delay=9", "Call-Info: <sip:127.0.0.1>;answer-after=0"}, SIP_E_ALERT_SILENT, 1, 0, ""},
  };
  for (const auto& row : cases) {
    const SipConnectionInfo& info = Incoming(row.headers);
    EXPECT_EQ(std::tuple(info.ulAlertType, info.ulAutoAnswer, info.ulAutoAnswerDelay, std::string(info.aszRingName)),
              std::tuple(row.type, row.autoAnswer, row.delay, row.name))
        << &row - cases;
  }
}

TEST_F(CallReports, NameWhoForwardedTheCall) {
  const std::string diversion = "Diversion: Ann <sip:11@127.0.0.1>;reason=user-busy, <sip:12@127.0.0.1>";
  const std::string history = "History-Info: Hal <sip:21@127.0.0.1>;index=1";
  const struct {
    HeaderLines headers;
    std::string number, name;
    bool forbidden;
  } cases[] = {
      {{history, diversion}, "11", "Ann", false},
      {{history}, "21", "Hal", false},
      {{diversion, "History-Info: <sip:21@127.0.0.1?Reason=mpn%20service>;index=1"}, "", "", false},
      {{diversion, history + ";diversion-inhibited"}, "", "", true},
      {{"History-Info: <sip:21@127.0.0.1;diversion-inhibited>;index=1"}, "", "", true},
      {{"Diversion: <sip:11@127.0.0.1>;reason=diversion-inhibited"}, "", "", true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    const SipConnectionInfo& info = Incoming(row.headers);
    EXPECT_EQ(info.bForwarded, !row.number.empty());
    EXPECT_EQ(info.aszForwardNum, row.number);
    EXPECT_EQ(info.aszForwardDisplayName, row.name);
    EXPECT_EQ(info.bForWardForbiden, row.forbidden);
    EXPECT_EQ(SIP_DivertCall(info.ulConnectionId, "30", 0), row.forbidden ? SIP_E_ERR_WRONG_STATE : SIP_E_OK);
  }
}

TEST_F(CallReports, ListTheFirstFiveForwardersOfOurCall) {
  TestCall call = Dial();
  HeaderLines history;
  for (char digit = '1'; digit <= '7'; ++digit)
    history.push_back(std::string("History-Info: <sip:") + digit + "@127.0.0.1>;index=1");
  PeerAnswers(call, "181 Call Is Being Forwarded", history);
  PeerAnswers(call, "302 Moved Temporarily",
              {"Contact: <sip:40@" + peer.HostPort() + ">", "Diversion: <sip:9@127.0.0.1>"});
  EXPECT_THAT(events, ElementsAre("forwarded 1 1 2 3 4 5", "forwarded 1 9", "redirect 1 40"));
}

TEST_F(CallReports, FollowTheTextOfAReason) {
  Record<&SipCallFnS::pfnBusy183>("busy");
  Record<&SipCallFnS::pfnPinCodeRequest>("pin");
  Record<&SipCallFnS::pfnCancelReason>("elsewhere");
  const auto reason = [](const std::string& text) {
    return HeaderLines{"Reason: Q.850;cause=17;text=\"" + text + "\""};
  };

  TestCall call = Dial();
  PeerAnswers(call, "183 Session Progress");
  EXPECT_THAT(TakeEvents(), IsEmpty());
  PeerAnswers(call, "183 Session Progress", reason("Pin-Code"));
  EXPECT_THAT(TakeEvents(), testing::Contains("pin 1 1"));
  PeerAnswers(call, "183 Session Progress", reason("user busy"));
  EXPECT_THAT(TakeEvents(), ElementsAre("busy 1 0"));
  PeerAnswers(call, "200 OK", reason("Paging"), PeerSdp());
  EXPECT_TRUE(lastConnected.bPaging);

  TakeEvents();
  PeerCancels(PeerInvites(), reason("call COMPLETED elsewhere"));
  EXPECT_THAT(events, ElementsAre("incoming", "elsewhere 2", "over 2 487 0"));
}

TEST_F(CallReports, TellOfEarlyMediaOnce) {
  TestCall call = Dial();
  PeerAnswers(call, "180 Ringing", {"P-Early-Media: sendrecv"}, PeerSdp());
  EXPECT_TRUE(lastRing.bFlag180WithSDP && lastRing.bFlag180WithPEM);
  PeerAnswers(call, "182 Queued");
  EXPECT_FALSE(lastRing.bFlag180WithSDP || lastRing.bFlag180WithPEM);
  EXPECT_THAT(events, ElementsAre("ringing 1 180", "ringing 1 182"));
}

TEST_F(CallReports, StopWhenTheHostFreesTheCallInsideOne) {
  TestCall call = PlaceCall();
  host.On<&SipCallFnS::pfnCloseChannelRequest>([&](uint32_t) { SIP_UnSetupCall(call.id); });
  PeerSends(call, "BYE");
  EXPECT_TRUE(peer.Receive("200 BYE"));
  EXPECT_THAT(events, IsEmpty());
}

using CallAnswers = CallReports;

TEST_F(CallAnswers, RingWithTheHostsText) {
  const TestCall call = PeerInvites();
  ASSERT_EQ(SIP_AlertConnection(call.id, call.appId, SIP_E_ALERTING_QUEUED, ""), SIP_E_OK);
  EXPECT_THAT(peer.Receive("182").Headers("Alert-Info"), IsEmpty());
  ASSERT_EQ(SIP_AlertConnection(call.id, call.appId, SIP_E_ALERTING_RINGING, "One moment"), SIP_E_OK);
  EXPECT_EQ(peer.Receive("180").Header("Alert-Info"),
            R"(<http://www.example.com/ring>;msg="T25lIG1vbWVudA==";encoding="base64")");
}

TEST_F(CallAnswers, RejectWithTheStatusOfTheCause) {
  const int statuses[] = {403, 404, 486, 488, 480, 603, 504, 500};
  for (uint32_t cause = 0; cause < std::size(statuses); ++cause) {
    ASSERT_EQ(SIP_RejectConnection(PeerInvites().id, cause, SIP_E_REASON_BUTT), SIP_E_OK);
    EXPECT_TRUE(peer.Receive(std::to_string(statuses[cause]))) << cause;
  }
}

TEST_F(CallAnswers, DivertWithOurOwnEntryBehindThoseReceived) {
  ASSERT_TRUE(RegisterLine(*this));
  const TestCall call = PeerInvites({"Diversion: <sip:11@127.0.0.1>;reason=vacation;counter=2;privacy=off"});
  ASSERT_EQ(SIP_DivertCall(call.id, "3000", SIP_E_DIVERT_NO_ANSWER), SIP_E_OK);
  const PeerMessage redirect = peer.Receive("302");
  EXPECT_EQ(UriOf(redirect.Header("Contact")), "sip:3000@127.0.0.1");
  EXPECT_THAT(redirect.text,
              testing::ContainsRegex(
                  "<sip:11@127.0.0.1>;reason=vacation;counter=2;privacy=off.*<sip:1000@.*>;reason=no-answer"));
}

TEST_F(CallAnswers, LeaveAnEstablishedCallAloneWhenTheyDoNotFit) {
  TestCall call = AcceptCall();
  EXPECT_EQ(SIP_DivertCall(call.id, "3000", 0), SIP_E_ERR_WRONG_STATE);
  for (const uint32_t aim : {6, 7, 8, 12}) EXPECT_EQ(SIP_ModifyConnection(call.id, aim), SIP_E_ERR_PARAM);

  for (const auto& [cause, status] : {std::pair(SIP_E_REJECT_DECLINE, "603"), {SIP_E_REJECT_BUSY, "488"}}) {
    const PeerMessage offer = PeerSends(call, "INVITE", {}, PeerSdp("sendonly"));
    ASSERT_EQ(SIP_RejectModification(call.id, cause), SIP_E_OK);
    PeerAcknowledgesFailure(offer, peer.Receive(status));
  }
  SIP_SetLocalCap(call.id, caps.get(), 0);
  ASSERT_EQ(SIP_ModifyConnection(call.id, SIP_E_MODIFY_GENERAL), SIP_E_OK);
  EXPECT_EQ(peer.Receive("INVITE").Header("Contact"), call.answer.Header("Contact"));
}

TEST_F(CallAnswers, ReportAChannelThatTheHostCannotOpen) {
  const auto common = std::make_unique<SipCapBlock>();
  host.On<&SipCallFnS::pfnOpenChannelRequest>([](uint32_t) {});
  host.On<&SipCallFnS::pfnOpenChannel>([](uint32_t, const SipChanParam*) { return 1u; });
  const TestCall call = PlaceCall();
  EXPECT_EQ(SIP_GetCommCap(call.id, common.get()), SIP_E_OK);
  EXPECT_EQ(SIP_OpenLogicChannel(call.id), SIP_E_ERR_CHANNEL);
}

}  // namespace
