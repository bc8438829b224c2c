// Where the requests of a call go, and the address that we give for ourselves, over UDP and TCP. The peer's Contact
// names another port of its own, which it sends nothing from.
#include "app/call/call_flow.h"

namespace {

class Targets : public CallFlow, public testing::WithParamInterface<std::string> {
 protected:
  bool IsTcp() const { return GetParam() == "tcp"; }
  std::string Transport() const { return IsTcp() ? ";transport=tcp" : ""; }
  std::string ContactOf(const ScriptedPeer& at) const {
    return "Contact: <sip:bob@" + at.HostPort() + Transport() + ">";
  }
  std::string Ours() const { return "127.0.0.1:" + std::to_string(port); }

  // Over TCP the peer's connection goes, and its next request comes on a new one to the port we named.
  void PeerReconnects() {
    if (!IsTcp()) return;
    peer.Close(peerConnection);
    peerConnection = peer.Connect(port);
  }

  TestCall Answer() {
    if (IsTcp()) peerConnection = peer.Connect(port);
    TestCall call = PeerInvites({ContactOf(other)});
    Accept(call);
    EXPECT_THAT(call.answer.Header("Contact"), HasSubstr(Ours() + Transport()));
    return call;
  }

  TestCall Place() {
    SipCallParam param = DirectCall();
    CopyText(param.aszRemoteNum, "service@" + peer.HostPort() + Transport());
    TestCall call = Dial(param);
    EXPECT_THAT(call.invite.Header("Via"), HasSubstr(" " + Ours() + ";"));
    EXPECT_THAT(call.invite.Header("Contact"), HasSubstr(Ours() + Transport()));
    PeerAnswers(call, "200 OK", {ContactOf(other)}, PeerSdp());
    EXPECT_TRUE(other.Receive("ACK"));
    peerConnection = call.invite.connection;
    return call;
  }

  void HangUpAtThePeersContact(const TestCall& call) {
    PeerReconnects();
    ASSERT_EQ(SIP_TearDownConnection(call.id), SIP_E_OK);
    const PeerMessage bye = other.Receive("BYE");
    ASSERT_TRUE(bye) << "the BYE went elsewhere";
    EXPECT_THAT(bye.Header("Via"), HasSubstr(" " + Ours() + ";"));
    other.Respond(bye, "200 OK");
    EXPECT_FALSE(peer.Receive("BYE", 0ms));
    ExpectNothingLeft();
  }

  void HoldAndHangUpFromThePeer(TestCall& call) {
    PeerReconnects();
    events.clear();
    PeerSends(call, "INVITE", {ContactOf(other)}, PeerSdp("sendonly"));
    ASSERT_EQ(SIP_SetLocalCap(call.id, caps.get(), 0), SIP_E_OK);
    ASSERT_EQ(SIP_AccpetModification(call.id), SIP_E_OK);
    EXPECT_TRUE(peer.Receive("200 INVITE"));
    PeerSends(call, "ACK");
    PeerSends(call, "BYE");
    EXPECT_TRUE(peer.Receive("200 BYE"));
    EXPECT_THAT(events, ElementsAre("modify-request 1 6 0", "modified 1 0 1", "over 1 0 0"));
    ExpectNothingLeft();
  }

  ScriptedPeer other{[this] { host.Pump(); }};
};

TEST_P(Targets, AnsweredCallIsHungUpAtThePeersContact) { HangUpAtThePeersContact(Answer()); }

TEST_P(Targets, PlacedCallIsHungUpAtThePeersContact) { HangUpAtThePeersContact(Place()); }

TEST_P(Targets, HoldReachesThePeersContactAndNamesWhereWeListen) {
  for (TestCall call : {Answer(), Place()}) {
    PeerReconnects();
    OfferDirection(call, SIP_E_MEDIA_DIR_SENDONLY);
    ASSERT_EQ(SIP_ModifyConnection(call.id, SIP_E_MODIFY_HOLD), SIP_E_OK);
    const PeerMessage hold = other.Receive("INVITE");
    ASSERT_TRUE(hold) << "the re-INVITE went elsewhere";
    EXPECT_THAT(hold.Header("Via"), HasSubstr(" " + Ours() + ";"));
    EXPECT_THAT(hold.Header("Contact"), HasSubstr(Ours() + Transport()));
  }
}

TEST_P(Targets, AnsweredCallIsHeldAndHungUpByThePeer) {
  TestCall call = Answer();
  HoldAndHangUpFromThePeer(call);
}

TEST_P(Targets, PlacedCallIsHeldAndHungUpByThePeer) {
  TestCall call = Place();
  HoldAndHangUpFromThePeer(call);
}

// RFC 3261 section 15.1.2: the peer's BYE that crosses ours, on its own connection, is answered 200 whether the 200 to
// ours was handled before it or after.
TEST_P(Targets, AByeThatCrossesOursIsAnswered200WhicheverComesFirst) {
  for (const bool answerFirst : {true, false}) {
    TestCall call = Place();
    PeerReconnects();
    ASSERT_EQ(SIP_TearDownConnection(call.id), SIP_E_OK);
    const PeerMessage bye = other.Receive("BYE");
    ASSERT_TRUE(bye);
    if (answerFirst) other.Respond(bye, "200 OK");
    Settle();
    PeerSends(call, "BYE");
    const PeerMessage crossed = peer.Receive("200 BYE");
    EXPECT_TRUE(crossed) << "answer first: " << answerFirst;
    EXPECT_EQ(crossed.Header("Warning"), "");
    if (!answerFirst) other.Respond(bye, "200 OK");
    ExpectNothingLeft();
  }
}

// A request that cannot reach the peer's Contact is a failure that the host hears of.
using UnreachableContact = CallFlow;

TEST_F(UnreachableContact, FailsAHoldAndSaysSo) {
  peerConnection = peer.Connect(port);
  TestCall call = PeerInvites({"Contact: <sip:bob@127.0.0.1:" + std::to_string(FreePort()) + ";transport=tcp>"});
  Accept(call);
  events.clear();
  OfferDirection(call, SIP_E_MEDIA_DIR_SENDONLY);
  ASSERT_EQ(SIP_ModifyConnection(call.id, SIP_E_MODIFY_HOLD), SIP_E_OK);
  EXPECT_TRUE(host.PumpUntil([this] { return !events.empty(); })) << "the refused connection was never reported";
  EXPECT_THAT(events, ElementsAre("modified 1 " + std::to_string(SIP_E_STATUS_LINK_FAILED) + " 1"));
}

// A call that the server sends down the link we registered on still names the port where we listen: the link's own
// port is gone with it.
using LinkOfOurOwn = CallFlow;

TEST_F(LinkOfOurOwn, IsNotTheContactOfACallThatCameOnIt) {
  config->astSrvMnr[0].enTransport = SIP_E_TRANSPORT_TCP;
  Restart();
  ASSERT_EQ(SIP_Register(0), SIP_E_OK);
  const PeerMessage registration = peer.Receive("REGISTER");
  ASSERT_NE(registration.connection, -1);
  ASSERT_NE(registration.sourcePort, port) << "the link leaves from a port of its own";
  peer.Respond(registration, "200 OK");
  peerConnection = registration.connection;
  TestCall call = PeerInvites({"Contact: <sip:bob@" + peer.HostPort() + ";transport=tcp>"});
  Accept(call);
  EXPECT_THAT(call.answer.Header("Contact"), HasSubstr("127.0.0.1:" + std::to_string(port) + ";transport=tcp"));
}

INSTANTIATE_TEST_SUITE_P(Transports, Targets, testing::Values("udp", "tcp"), [](const auto& row) { return row.param; });

}  // namespace
