// The transfer exports, and what the events of a call mean for a transfer.

#include <ucsip/ucsip.h>

#include "app/core/manager_pool.h"
#include "platform/util/text.h"
#include "support/call_rig.h"
#include "support/registered_line.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// Every test starts with the line registered and one call accepted. The event texts give that call
// the handle 1, and the next call placed or accepted gets 2.
class CallTransfer : public CallTest {
 protected:
  CallTransfer() {
    SetUpLine(*this);
    EXPECT_EQ(Start(), SIP_E_OK);
    EXPECT_TRUE(RegisterLine(*this));
    call = AcceptCall();
  }

  // Acts on whichever call the member holds at the moment. The result code goes back unchecked, so
  // that refusals can be compared as well as successes. A consultationId of 0 stands for a
  // transfer without a consultation call.
  uint32_t Transfer(uint32_t type, std::string_view number, uint32_t consultationId = 0, uint32_t aim = 0) {
    SipDstInfo request{.enTransferType = type, .stCallParam = {.enAim = aim}, .ulConsultConnId = consultationId};
    CopyText(request.stCallParam.aszRemoteNum, number);
    return SIP_TransferConnection(call.id, 0, &request);
  }

  // The peer refers us, and the host accepts and calls the target.
  TestCall FollowRefer(const std::string& target, SipCallAim aim) {
    // The angle brackets keep a "?Replaces=" or a ";transport=" inside the URI. Without them a
    // parameter would belong to the Refer-To header instead.
    PeerSends(call, "REFER", {"Refer-To: <" + target + ">"});
    EXPECT_EQ(SIP_AccpetTransfer(call.id), SIP_E_OK);
    // No number is given here, so the Request-URI that the tests read from the INVITE can only
    // have come from the REFER.
    return Dial(SipCallParam{.enAim = aim});
  }

  // A test may put a newer call here. Transfer and FollowRefer then work on that one.
  TestCall call;
};

TEST_F(CallTransfer, RefusesWhatItCannotSend) {
  EXPECT_EQ(Transfer(SIP_E_TRANSFER_BLIND, "2000", 0, SIP_E_CALLAIM_IP), SIP_E_ERR_PARAM);
  EXPECT_EQ(Transfer(6, "2000"), SIP_E_ERR_PARAM);
  // Each target has a raw space, in the user part, after the host or within a tel number. It is
  // refused as it stands, not escaped or cut at the space.
  for (const char* target : {"20 00", "john doe", "2000@127.0.0.1 x", "tel:+49 30 1234"}) {
    EXPECT_EQ(Transfer(SIP_E_TRANSFER_BLIND, target), SIP_E_ERR_UNSUPPORTED) << target;
  }
  // Flipping one bit gives an id that surely differs from the live call's.
  EXPECT_EQ(Transfer(SIP_E_TRANSFER_ATTENDED, "2000", call.id ^ 0x100), SIP_E_ERR_NO_CONNECTION);
  // The peer has sent no REFER, so there is nothing to accept. Rejecting in the same state still
  // returns SIP_E_OK.
  EXPECT_EQ(SIP_AccpetTransfer(call.id), SIP_E_FAILED);
  EXPECT_EQ(SIP_RejectTransfer(call.id), SIP_E_OK);
  Settle();
  EXPECT_THAT(peer.Received("REFER"), IsEmpty());
}

// The second number of the result is the transfer type: 3 for this strict blind transfer, where
// the plain one further down gives 1. The attended attempt fails while the first REFER is still
// unanswered, and it must not replace the type kept for that one.
TEST_F(CallTransfer, ReportsUnderTheHostsTypeAlsoAfterAnAttemptThatFailed) {
  ASSERT_EQ(Transfer(SIP_E_TRANSFER_BLIND_STRICT, "2000"), SIP_E_OK);
  const PeerMessage refer = peer.Receive("REFER");
  EXPECT_EQ(UriOf(refer.Header("Refer-To")), "sip:2000@127.0.0.1");
  EXPECT_NE(Transfer(SIP_E_TRANSFER_ATTENDED, "2000", call.id ^ 0x100), SIP_E_OK);
  PeerResponds(refer, "603 Decline");
  EXPECT_THAT(events, ElementsAre("transfer-result 1 3 1"));
}

// A tel URI has no host of its own, so the REFER takes the server's. The consultation call goes
// along as a Replaces header inside the URI, after the question mark.
TEST_F(CallTransfer, GivesAnAttendedTelTargetTheServersHost) {
  const TestCall consultation = AcceptCall();
  ASSERT_EQ(Transfer(SIP_E_TRANSFER_ATTENDED, "tel:+49301234", consultation.id), SIP_E_OK);
  EXPECT_THAT(UriOf(peer.Receive("REFER").Header("Refer-To")), StartsWith("sip:+49301234@127.0.0.1?Replaces="));
}

TEST_F(CallTransfer, EndsAfterTheCallThatWasToBeTransferred) {
  ASSERT_EQ(Transfer(SIP_E_TRANSFER_BLIND, "2000"), SIP_E_OK);
  PeerResponds(peer.Receive("REFER"), "202 Accepted");
  // The accepted transfer is one that we asked for. A call with a transfer aim needs a REFER from
  // the peer to follow, so the start is refused.
  const SipCallParam followOurOwn{.enAim = SIP_E_CALLAIM_BLIND_TRANSFER};
  EXPECT_EQ(SIP_StartCall(SetUpCall().id, &followOurOwn), SIP_E_ERR_NO_SUBSCRIPTION);
  PeerSends(call, "BYE");
  // The peer never sends a NOTIFY. The transfer outlives its call, and once 90 s have passed its
  // result has been reported and its subscription freed.
  clock.Advance(90s);
  EXPECT_THAT(events, ElementsAre("refer-accepted 1", "over 1 0 0", "transfer-result 1 1 1"));
  EXPECT_EQ(SipMngIds(SipMngType::Subscription).size(), 0u);
}

TEST_F(CallTransfer, TellsTheTransferorHowAnAttendedCallFares) {
  // Unescaped, the Replaces value reads "other;to-tag=a;from-tag=b". It is a header carried in the
  // URI, and the Request-URI checked below must come without it.
  TestCall target =
      FollowRefer("sip:2000@127.0.0.1?Replaces=other%3Bto-tag%3Da%3Bfrom-tag%3Db", SIP_E_CALLAIM_ATTENDED_TRANSFER);
  EXPECT_EQ(target.invite.RequestUri(), "sip:2000@127.0.0.1");
  PeerAnswers(target, "180 Ringing");
  // The progress text is the subscription's state and the status told. A provisional 180 leaves
  // the subscription active, and the final 200 ends it.
  EXPECT_EQ(PeerTakesTransferProgress(), "active 180");
  PeerAnswers(target, "200 OK", {}, PeerSdp());
  EXPECT_EQ(PeerTakesTransferProgress(), "terminated 200");
  EXPECT_THAT(events, ElementsAre("transfer-request 1 2 2000", "ringing 2 180", "replaced 1 2", "connected 2"));
}

TEST_F(CallTransfer, GivesEachOfTwoTransfersItsOwnTarget) {
  EXPECT_EQ(FollowRefer("sip:2000@127.0.0.1", SIP_E_CALLAIM_BLIND_TRANSFER).invite.RequestUri(), "sip:2000@127.0.0.1");
  // The second REFER comes on a call of its own, so a target kept from the first would show up in
  // its INVITE. The "%20" must also arrive still escaped.
  call = AcceptCall();
  EXPECT_EQ(FollowRefer("sip:john%20doe@127.0.0.1", SIP_E_CALLAIM_BLIND_TRANSFER).invite.RequestUri(),
            "sip:john%20doe@127.0.0.1");
}

TEST_F(CallTransfer, TellsTheTransferorWhyABlindCallFailed) {
  // A final response is passed on with its own code, 404. A 183 is only provisional, but its
  // Reason "user busy" ends the transfer with 486. A call that we abandon ourselves is told as
  // 487.
  const struct {
    std::function<void(TestCall&)> end;
    const char* progress;
  } cases[] = {
      {[&](TestCall& c) { PeerAnswers(c, "404 Not Found"); }, "terminated 404"},
      {[&](TestCall& c) { PeerAnswers(c, "183 Progress", {"Reason: Q.850;text=\"user busy\""}); }, "terminated 486"},
      {[&](TestCall& c) { SIP_AbandonConnection(c.id); }, "terminated 487"},
  };
  // All rows refer on the same call, so each transfer must be over before the next REFER can be
  // followed.
  for (const auto& row : cases) {
    TestCall target = FollowRefer("sip:2000@127.0.0.1", SIP_E_CALLAIM_BLIND_TRANSFER);
    row.end(target);
    EXPECT_EQ(PeerTakesTransferProgress(), row.progress);
  }
}

// Without a registrar, the target is called as the REFER names it (RFC 3515 section 2.4.4); one without a host cannot
// be called.
class DirectTransfer : public CallTest {
 protected:
  DirectTransfer() { EXPECT_EQ(Start(), SIP_E_OK); }
};

TEST_F(DirectTransfer, CallsTheReferTargetAsGiven) {
  for (const std::string parameters : {"", ";transport=tcp"}) {
    TestCall call = PlaceCall();
    const std::string target = "sip:ub@" + peer.HostPort() + parameters;
    PeerSends(call, "REFER", {"Refer-To: <" + target + ">"});
    EXPECT_THAT(TakeEvents(), ElementsAre("transfer-request " + std::to_string(call.appId) + " 1 ub"));
    EXPECT_EQ(SIP_AccpetTransfer(call.id), SIP_E_OK);
    EXPECT_TRUE(peer.Receive("202 REFER"));

    SipCallParam param{.enAim = SIP_E_CALLAIM_BLIND_TRANSFER};
    // The host dials the bare "ub", yet the INVITE has to go to the full target with port and
    // parameter. Those can only come from the REFER.
    CopyText(param.aszRemoteNum, "ub");
    TestCall next = Dial(param);
    EXPECT_EQ(next.invite.RequestUri(), target);
    // A connection number of 0 or more means that the INVITE came over TCP, which must be so just
    // when the target asks for it.
    EXPECT_EQ(next.invite.connection >= 0, !parameters.empty());
    PeerAnswers(next, "200 OK", {}, PeerSdp());
    EXPECT_EQ(PeerTakesTransferProgress(), "terminated 200");
  }
}

// RFC 3515 section 2.4.5: the sipfrag starts with a SIP status line, and a failure of our own is told as RFC 3261
// section 8.1.3.1 has it: 503 when the target could not be reached, 408 when it never answered.
TEST_F(DirectTransfer, TellsTheTransferorOfATargetThatCannotBeReachedOrIsSilent) {
  ScriptedPeer silent({}, "127.0.0.1");
  const std::string closed = "127.0.0.1:" + std::to_string(FreePort());
  const struct {
    std::string target;
    bool waits;
    const char* fragment;
  } cases[] = {
      {"sip:ub@" + closed, false, "SIP/2.0 503 Service Unavailable\r\n"},
      {"sip:ub@" + closed + ";transport=tcp", false, "SIP/2.0 503 Service Unavailable\r\n"},
      {"sip:ub@" + silent.HostPort(), true, "SIP/2.0 408 Request Timeout\r\n"},
  };
  for (const auto& row : cases) {
    TestCall call = PlaceCall();
    PeerSends(call, "REFER", {"Refer-To: <" + row.target + ">"});
    EXPECT_EQ(SIP_AccpetTransfer(call.id), SIP_E_OK);
    EXPECT_TRUE(peer.Receive("202 REFER"));
    SipCallParam param{.enAim = SIP_E_CALLAIM_BLIND_TRANSFER};
    CopyText(param.aszRemoteNum, "ub");
    EXPECT_EQ(SIP_StartCall(SetUpCall().id, &param), SIP_E_OK);
    Settle();
    // RFC 3261 gives up on an unanswered INVITE after 64 times T1, which is 32 s with the default
    // of 500 ms. The 64 s here go well past that.
    if (row.waits) clock.Advance(64s);
    const PeerMessage notify = peer.Receive("NOTIFY");
    PeerResponds(notify, "200 OK");
    EXPECT_EQ(notify.Body(), row.fragment) << row.target;
  }
}

TEST_F(DirectTransfer, TellsTheTransferorThatATargetWithoutAHostCannotBeCalled) {
  TestCall call = PlaceCall();
  PeerSends(call, "REFER", {"Refer-To: <tel:2000>"});
  EXPECT_EQ(SIP_AccpetTransfer(call.id), SIP_E_OK);
  const SipCallParam param{.enAim = SIP_E_CALLAIM_BLIND_TRANSFER};
  // The host gets its refusal at once as a return code, and the transferor still has to hear of
  // the failure, as a 503.
  EXPECT_EQ(SIP_StartCall(SetUpCall().id, &param), SIP_E_ERR_NOT_REGISTERED);
  EXPECT_EQ(PeerTakesTransferProgress(), "terminated 503");
}

}  // namespace
