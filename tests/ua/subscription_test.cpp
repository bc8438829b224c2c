/*
 * Drives the library's subscription calls from both ends: a test acts as the application through
 * the SipUa functions and as the remote side through `peer`. A request from one end causes an
 * indication or a message at the other, and the ids and transaction numbers of an indication are
 * handed on to the call that answers it. The helpers share the connection id of the latest
 * SUBSCRIBE and a running CSeq for the peer. A test has to see its subscriptions ended, by
 * release, reported failure or timeout, because blocks still in use at the end fail it.
 */
#include "ua/session_fixture.h"

using testing::HasSubstr;

namespace {

constexpr SipSuConId kSubId{20};
constexpr SipSuConId kOtherSubId{21};
const std::string kEvent = "Event: message-summary";
const std::string kActive = "Subscription-State: active";
const std::string kExpires = "Expires: 600";
const std::string kReferTo = "Refer-To: <sip:carol@127.0.0.1>";

class Subscription : public SessionTest {
 protected:
  // Leaves the request unanswered, so that a test can choose whether an answer or a NOTIFY arrives
  // first. A further call overwrites `spConId`.
  PeerMessage Subscribe() {
    EXPECT_EQ(SipUaSetupSubReq(kUa, kSubId, 1, Request({From(), To(), Contact(), kEvent, kExpires})), kOk);
    spConId = Await(Slot::AsdUpdateInd).spConId;
    return peer.Receive("SUBSCRIBE");
  }
  PeerMessage SubscribeAndBeAccepted() {
    const PeerMessage subscribe = Subscribe();
    peer.Respond(subscribe, "200 OK", {PeerContact(), kExpires});
    Await(Slot::SetupSubCfm);
    return subscribe;
  }
  // `last` must be a message from the library. The count goes up before use, so the NOTIFYs carry
  // CSeq 1, 2, 3 and none repeats an earlier one.
  void PeerNotifies(const PeerMessage& last, const std::string& event = kEvent) {
    PeerSendsInDialog(last, "NOTIFY", ++sequence, {PeerContact(), event, kActive});
  }
  // Returns the subscription that got it.
  SipSuConId AcceptNotify() {
    // The answer uses the ids of the indication and not `spConId`, which stays unset when the
    // subscription came from a REFER in a call.
    const Indication notify = Await(Slot::NotifySubInd);
    EXPECT_EQ(SipUaNotifySubRsp(kUa, notify.spConId, notify.suConId, notify.txnId, Response(200)), kOk);
    EXPECT_TRUE(peer.Receive("200 NOTIFY"));
    return notify.suConId;
  }
  // Passes no connection, so the application's id alone has to find the subscription. Where two
  // share an id, release one by its connection beforehand.
  static void Release(SipSuConId id) { EXPECT_EQ(SipUaRelComSubCb(kUa, SipSpConId::None, id), kOk); }

  SipSpConId spConId{};
  uint32_t sequence = 0;
};

TEST_F(Subscription, AnEarlyNotifyDoesNotMakeTheAnswerARefresh) {
  const PeerMessage subscribe = Subscribe();
  PeerNotifies(subscribe);
  EXPECT_EQ(AcceptNotify(), kSubId);
  peer.Respond(subscribe, "200 OK", {PeerContact(), kExpires});
  EXPECT_EQ(Await(Slot::SetupSubCfm).txnId, 1u);
  EXPECT_TRUE(Indications(Slot::RefreshSubCfm).empty());
  // Six times the 600 seconds of Expires, after which the release must still find the
  // subscription.
  clock.Advance(1h);
  Release(kSubId);
}

TEST_F(Subscription, EndsWhenTheInitialRequestFails) {
  peer.Respond(Subscribe(), "403 Forbidden");
  // Cause 23 belongs to a refusal with no NOTIFY before it; the second round accepts one first and
  // expects 24.
  EXPECT_EQ(Await(Slot::RelComSubInd).cause, 23u);

  const PeerMessage subscribe = Subscribe();
  PeerNotifies(subscribe);
  AcceptNotify();
  peer.Respond(subscribe, "403 Forbidden");
  const Indication ended = Await(Slot::RelComSubInd);
  EXPECT_EQ(ended.cause, 24u);
  EXPECT_EQ(ended.msg.Status(), 403);
}

TEST_F(Subscription, OutlivesAFailedRefreshButNotA481) {
  SubscribeAndBeAccepted();
  ASSERT_EQ(SipUaRefreshSubReq(kUa, spConId, kSubId, 2, Request({kExpires})), kOk);
  const PeerMessage refresh = peer.Receive("SUBSCRIBE");
  // Only Expires was passed in with the refresh, so the library has to add the subscription's
  // Event itself.
  EXPECT_EQ(refresh.Header("Event"), "message-summary");
  peer.Respond(refresh, "500 Server Internal Error");
  EXPECT_EQ(Await(Slot::RefreshSubCfm).msg.Status(), 500);

  ASSERT_EQ(SipUaRefreshSubReq(kUa, spConId, kSubId, 3, Request({kExpires})), kOk);
  peer.Respond(peer.Receive("SUBSCRIBE"), "481 Call Does Not Exist");
  EXPECT_EQ(Await(Slot::RelComSubInd).cause, 5u);
}

TEST_F(Subscription, MayBeReleasedInsideAnIndication) {
  // The handler takes the subscription away while its NOTIFY is still being delivered and
  // unanswered. The library must then send the 487 by itself.
  On(Slot::NotifySubInd, [](const Indication&) { Release(kSubId); });
  PeerNotifies(Subscribe());
  EXPECT_TRUE(peer.Receive("487 NOTIFY"));
}

TEST_F(Subscription, PassesOtherRequestsBothWays) {
  const PeerMessage subscribe = SubscribeAndBeAccepted();
  PeerSendsInDialog(subscribe, "OPTIONS", 1);
  const Indication options = Await(Slot::SubRequestInd);
  ASSERT_EQ(SipUaSubRequestRsp(kUa, spConId, kSubId, options.txnId, SipMethodType::Options, Response(200)), kOk);
  EXPECT_THAT(peer.Receive("200 OPTIONS").Header("Allow"), HasSubstr("NOTIFY"));

  ASSERT_EQ(SipUaSubRequestReq(kUa, spConId, kSubId, 2, SipMethodType::Info, Request()), kOk);
  peer.Respond(peer.Receive("INFO"), "403 Forbidden");
  EXPECT_EQ(Await(Slot::SubRequestCfm).txnId, 2u);
  Release(kSubId);
}

TEST_F(Subscription, AForkIsRefusedUnlessTheApplicationTakesClones) {
  const PeerMessage subscribe = SubscribeAndBeAccepted();
  // This From line replaces the one that PeerSendsInDialog derives. Call-ID and our tag stay the
  // same while the remote tag becomes "fork", as when a second device answers a forked SUBSCRIBE.
  const HeaderLines fork = {"From: <" + PeerUri() + ">;tag=fork", PeerContact(), kEvent, kActive};
  PeerSendsInDialog(subscribe, "NOTIFY", 1, fork);
  EXPECT_TRUE(peer.Receive("481 NOTIFY"));

  Record(Slot::CloneSubInd);
  PeerSendsInDialog(subscribe, "NOTIFY", 2, fork);
  const Indication clone = Await(Slot::CloneSubInd);
  EXPECT_EQ(clone.sourceSpConId, spConId);
  ASSERT_EQ(SipUaNotifySubRsp(kUa, clone.spConId, kSubId, clone.txnId, Response(200)), kOk);
  EXPECT_THAT(peer.Receive("200 NOTIFY").Header("From"), HasSubstr("tag=fork"));
  // The clone shares kSubId with its original, so it goes first, by connection. After that Release
  // has one candidate left.
  EXPECT_EQ(SipUaRelComSubCb(kUa, clone.spConId, kSubId), kOk);
  Release(kSubId);
}

TEST_F(Subscription, APeerCanSubscribeOnlyWhenTheApplicationListens) {
  const HeaderLines headers = {PeerContact(), kEvent, kExpires};
  PeerSends("SUBSCRIBE", headers);
  const PeerMessage unserved = peer.Receive("489 SUBSCRIBE");
  EXPECT_THAT(unserved, HasWarning("Unsupported event"));
  EXPECT_EQ(unserved.Header("Allow-Events"), "refer");  // All that we notify without a notifier above us.
  PeerSends("SUBSCRIBE", {PeerContact(), "Event: refer"});
  EXPECT_THAT(peer.Receive("403 SUBSCRIBE"), HasWarning("Refer event not allowed"));

  Record(Slot::SetupSubInd);
  Record(Slot::RefreshSubInd);
  Record(Slot::SubIntercheckInd);
  PeerSends("SUBSCRIBE", headers);
  const Indication asked = Await(Slot::SetupSubInd);
  ASSERT_EQ(SipUaSetupSubRsp(kUa, asked.spConId, kSubId, asked.txnId, Response(200, {Contact(), kExpires})), kOk);
  // The first SUBSCRIBE had CSeq 1 from PeerSends, so the refresh takes 2, which also tells the
  // two 200s apart.
  PeerSendsInDialog(peer.Receive("200 SUBSCRIBE"), "SUBSCRIBE", 2, headers);
  const Indication refresh = Await(Slot::RefreshSubInd);
  ASSERT_EQ(SipUaRefreshSubRsp(kUa, asked.spConId, kSubId, refresh.txnId, Response(200, {kExpires})), kOk);
  EXPECT_EQ(peer.Receive("200 SUBSCRIBE").Sequence(), 2u);
  // The setting is in milliseconds, and two whole periods must bring two indications.
  clock.Advance(1ms * 2 * SipUaFindObj(kUa)->stAdvCfg.ulSubInterCheckTimer);
  EXPECT_EQ(Indications(Slot::SubIntercheckInd).size(), 2u);
  Release(kSubId);
}

TEST_F(Subscription, AReferInACallIsNotifiedUnderItsSequenceNumber) {
  const Call call = AnswerPeer();
  PeerSendsInDialog(call.last, "REFER", 7, {PeerContact(), kReferTo});
  const Indication refer = Await(Slot::SetupRefInd);
  EXPECT_EQ(refer.related.ulSpConId, call.spConId);
  EXPECT_EQ(refer.related.ulSuConId, kOurId);
  ASSERT_EQ(SipUaSetupRefRsp(kUa, refer.spConId, kSubId, refer.txnId, Response(202)), kOk);
  EXPECT_TRUE(peer.Receive("202 REFER"));

  // Only the state is passed in; the Event line has to come from the library, its id being the
  // REFER's CSeq.
  ASSERT_EQ(SipUaNotifySubReq(kUa, refer.spConId, kSubId, 1, Request({kActive})), kOk);
  const PeerMessage notify = peer.Receive("NOTIFY");
  EXPECT_EQ(notify.Header("Event"), "refer;id=7");
  peer.Respond(notify, "200 OK");
  Await(Slot::NotifySubCfm);
  Release(kSubId);
  HangUp(call.spConId);
}

TEST_F(Subscription, EachOfTwoRefersGetsItsOwnNotifications) {
  const Call call = CallPeer();
  std::map<SipSuConId, std::string> eventOf;
  for (const SipSuConId id : {kSubId, kOtherSubId}) {
    ASSERT_EQ(SipUaSetupRefOnConReq(kUa, call.spConId, id, 1, Request({kReferTo})), kOk);
    const PeerMessage refer = peer.Receive("REFER");
    eventOf[id] = "Event: refer;id=" + std::to_string(refer.Sequence());
    peer.Respond(refer, "202 Accepted", {PeerContact()});
    EXPECT_EQ(Await(Slot::SetupRefCfm).suConId, id);
  }
  // Runs in the opposite order to the REFERs, so that matching by age instead of by id would fail.
  for (const SipSuConId id : {kOtherSubId, kSubId}) {
    PeerNotifies(call.last, eventOf[id]);
    EXPECT_EQ(AcceptNotify(), id);
  }
  PeerNotifies(call.last, "Event: refer");
  EXPECT_EQ(AcceptNotify(), kSubId);

  PeerNotifies(call.last, "Event: refer;id=999");
  EXPECT_EQ(peer.Receive("481 NOTIFY").StartLine(), "SIP/2.0 481 Subscription does not exist");
  // PeerNotifies would add the state line, so this NOTIFY is put together by hand, still counting
  // `sequence` on.
  PeerSendsInDialog(call.last, "NOTIFY", ++sequence, {PeerContact(), eventOf[kSubId]});
  EXPECT_THAT(peer.Receive("400 NOTIFY"), HasWarning("Mandatory header absent"));
  PeerSendsInDialog(call.last, "NOTIFY", ++sequence, {PeerContact(), eventOf[kSubId], "Subscription-State: ;x"});
  EXPECT_THAT(peer.Receive("400 NOTIFY"), HasWarning("Subscription-State header undecipherable"));
  // The call goes first: both subscriptions must outlive it, as their releases still expect kOk.
  HangUp(call.spConId);
  Release(kSubId);
  Release(kOtherSubId);
}

// RFC 6665 section 4.1.3: a call in which we sent no REFER has no subscription for the peer's notification.
TEST_F(Subscription, NotificationInACallWithoutOneIsRefused) {
  for (const bool weCalled : {true, false}) {
    const Call call = weCalled ? CallPeer() : AnswerPeer();
    // `sequence` runs on over both rounds: in the second the peer's INVITE had CSeq 1 and this
    // NOTIFY has 2.
    PeerNotifies(call.last, "Event: refer");
    EXPECT_THAT(peer.Receive("481 NOTIFY"), HasWarning("Subscription doesn't exist"));
    EXPECT_TRUE(Indications(Slot::NotifySubInd).empty());
    HangUp(call.spConId);
  }
}

TEST_F(Subscription, AnUnansweredReferEndsAfterTenMinutes) {
  PeerSends("REFER", {PeerContact(), kReferTo});
  Await(Slot::SetupRefInd);
  clock.Advance(599s);
  EXPECT_TRUE(Indications(Slot::RelComSubInd).empty());
  clock.Advance(1s);
  const Indication ended = Await(Slot::RelComSubInd);
  EXPECT_EQ(ended.cause, 25u);
  EXPECT_FALSE(ended.msg);
}

TEST_F(Subscription, ReferSubFalseLeavesNoSubscription) {
  SetSoftConfig(SIP_SOFT_CONFIG_NOREFERSUB, 1);
  ASSERT_EQ(SipUaSetupRefReq(kUa, kSubId, 1, Request({From(), To(), Contact(), kReferTo})), kOk);
  const PeerMessage refer = peer.Receive("REFER");
  EXPECT_THAT(refer.text, HasSubstr("norefersub"));
  // With this line the peer declines the subscription. The test releases nothing, so the count of
  // used blocks in TearDown proves that none stayed.
  peer.Respond(refer, "202 Accepted", {PeerContact(), "Refer-Sub: false"});
  Await(Slot::SetupRefCfm);
}

TEST_F(Subscription, ARefusedReferLeavesTheCallUp) {
  const Call call = AnswerPeer();
  PeerSendsInDialog(call.last, "REFER", 2, {PeerContact(), kReferTo});
  const Indication refer = Await(Slot::SetupRefInd);
  ASSERT_EQ(SipUaSetupRefRsp(kUa, refer.spConId, kSubId, refer.txnId, Response(603)), kOk);
  EXPECT_TRUE(peer.Receive("603 REFER"));
  // Even after a 603 the application has to release what the peer's REFER set up. For our own
  // refused REFER, below, RelComSubInd is the end.
  Release(kSubId);

  ASSERT_EQ(SipUaSetupRefOnConReq(kUa, call.spConId, kSubId, 1, Request({kReferTo})), kOk);
  peer.Respond(peer.Receive("REFER"), "403 Forbidden");
  EXPECT_EQ(Await(Slot::RelComSubInd).cause, 23u);
  HangUp(call.spConId);
}

TEST_F(Subscription, OurOwnComingBackIsRelatedToIt) {
  Record(Slot::SetupSubInd);
  const PeerMessage ours = Subscribe();
  // Each is a request of its own: the same CSeq again would make the second a copy of the first (RFC 3261 section
  // 8.2.2.2).
  const auto sendBack = [&](const std::string& event, uint32_t laterBy) {
    // From and To are copied unswapped, unlike in PeerSendsInDialog, so the library meets its own
    // request again. Via still gets a new branch.
    PeerSends("SUBSCRIBE",
              {"From: " + ours.Header("From"), "To: " + ours.Header("To"), "Call-ID: " + ours.Header("Call-ID"),
               "CSeq: " + std::to_string(ours.Sequence() + laterBy) + " SUBSCRIBE", PeerContact(), event});
  };
  sendBack(kEvent + ";id=other", 1);
  EXPECT_TRUE(peer.Receive("500 SUBSCRIBE"));
  sendBack(kEvent, 0);
  const Indication back = Await(Slot::SetupSubInd);
  EXPECT_EQ(back.related.ulSpConId, spConId);
  EXPECT_EQ(SipUaRelComSubCb(kUa, back.spConId, kOtherSubId), kOk);
  Release(kSubId);
}

TEST_F(Subscription, OneTooManyForItsDialogIsRefused) {
  const Call call = AnswerPeer();
  const uint32_t room = SipUaFindObj(kUa)->stDlmMandCfg.ulDlmNumOfUaSubPerDlg;
  // Gives CSeq 2, 3, 4 and so on, above the 1 of the peer's INVITE. If there were room for two, 2
  // and 3 would fill the dialog and 4 and 5 be refused.
  const auto refer = [&] { PeerSendsInDialog(call.last, "REFER", 2 + sequence++, {PeerContact(), kReferTo}); };
  for (uint32_t count = 0; count < room; ++count) {
    refer();
    Await(Slot::SetupRefInd);
  }
  SetSoftConfig(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED, 0);
  refer();
  EXPECT_TRUE(peer.Receive("500 REFER"));
  SetSoftConfig(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED, 1);
  refer();
  EXPECT_THAT(peer.Receive("503 REFER"), HasWarning("Not enough Dialog resources to handle request"));
  HangUp(call.spConId);
  // The accepted REFERs were never answered and hanging up does not end them, so their ten minutes
  // have to run out before TearDown counts blocks.
  clock.Advance(600s);
}

}  // namespace
