/*
 * Plays client transactions against a scripted peer and checks what goes over the wire, what the
 * user hears and when the block is freed. Protocol time moves only when a test advances the manual
 * clock, so the expected times are exact; where a real connection is involved, a test pumps the
 * host in real time instead. The usual flow is Send, Receive at the peer, Reply, then a look at
 * heard and InUse. The figures follow from the SIP timers T1 = 500 ms, T2 = 4 s and 64 * T1 = 32
 * s.
 */
#include "base/soft_config.h"
#include "platform/os/clock.h"
#include "platform/os/timer.h"
#include "support/stack_base.h"
#include "transaction/context.h"
#include "transaction/transport_interface.h"
#include "transaction_fixture.h"
#include "transport/layer/configuration.h"
#include "transport/layer/result.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using Mode = SipTxnTerminateMode;
using Client = TransactionTest;

// The gap doubles from 500 ms without a ceiling: 500, 1000, 2000 and so on up to 16000, which puts
// the seventh copy at 31500. The next would be due at 63500, long after timer B ends the
// transaction at 32000.
TEST_F(Client, InviteIsRepeatedUntilTimerB) {
  Send("INVITE");
  clock.Advance(31999ms);
  EXPECT_THAT(peer.ArrivalTimesMs("INVITE"), ElementsAre(0, 500, 1500, 3500, 7500, 15500, 31500));
  EXPECT_THAT(peer.Received(), Each(Field(&PeerMessage::text, peer.Receive().text)));
  EXPECT_THAT(heard, IsEmpty());
  clock.Advance(1ms);
  EXPECT_THAT(heard, ElementsAre("local 408 INVITE"));
  EXPECT_THAT(lastMessage, AllOf(HasSubstr("Warning: 399 127.0.0.1 \"SS250200F114L"),
                                 HasSubstr("[00000] No Response From Network\"")));
  EXPECT_EQ(InUse(), 0);
}

TEST_F(Client, OverTcpNothingIsRepeatedOrKept) {
  const uint32_t txn = Send("INVITE", {.overTcp = true});
  ASSERT_TRUE(peer.Receive("INVITE"));
  // The send completes outside the manual clock, so the test waits for the block to hold its
  // encoded text before it moves the time.
  ASSERT_TRUE(host.PumpUntil([&] { return txn::FindBlock(kContext, txn)->hdlLastEncMsg.get() != nullptr; }));
  clock.Advance(32s);
  EXPECT_EQ(peer.Received("INVITE").size(), 1U);

  Send("INVITE", {"z9hG4bK2", true});
  Reply(peer.Receive("INVITE"), "486 Busy Here");
  EXPECT_TRUE(peer.Receive("ACK"));
  Send("BYE", {"z9hG4bK3", true});
  Reply(peer.Receive("BYE"), "200 OK");
  EXPECT_THAT(heard, ElementsAre("local 408 INVITE", "response 486 INVITE", "response 200 BYE"));
  // The clock has not moved since the 486 and the 200: over a reliable transport no block lingers
  // to absorb repeats.
  EXPECT_EQ(InUse(), 0);
}

TEST_F(Client, RegisterBacksOffToT2) {
  Send("REGISTER");
  clock.Advance(32s);
  // The gaps double only up to T2: 500, 1000, 2000, then 4000 each time. That makes eleven copies
  // before the timeout at 32000.
  EXPECT_THAT(peer.ArrivalTimesMs("REGISTER"),
              ElementsAre(0, 500, 1500, 3500, 7500, 11500, 15500, 19500, 23500, 27500, 31500));
  EXPECT_THAT(heard, ElementsAre("local 408 REGISTER"));
}

TEST_F(Client, RegisterThatGotOnlyProvisionalResponsesEndsIn500) {
  Send("REGISTER");
  const PeerMessage request = peer.Receive();
  Reply(request, "100 Trying");
  Reply(request, "183 Session Progress");
  clock.Advance(32s);
  // The repeat already due at 500 still goes out, but from then on the gap is T2 at once. The next
  // after 28500 would fall at 32500, past the end.
  EXPECT_THAT(peer.ArrivalTimesMs("REGISTER"), ElementsAre(0, 500, 4500, 8500, 12500, 16500, 20500, 24500, 28500));
  // Having had some response turns the final 408 into a 500.
  EXPECT_THAT(heard, ElementsAre("hook 100 REGISTER", "local 500 REGISTER"));
}

// Timer K runs 5 s from the first 200. The repeat at 4999 ms is absorbed in silence; at 5000 ms
// the block is gone, so the third copy matches nothing and is heard as stray.
TEST_F(Client, FinalResponseIsReportedOnceUntilTimerK) {
  Send("BYE");
  const PeerMessage request = peer.Receive();
  Reply(request, "200 OK");
  clock.Advance(4999ms);
  Reply(request, "200 OK");
  clock.Advance(1ms);
  Reply(request, "200 OK");
  EXPECT_THAT(heard, ElementsAre("response 200 BYE", "stray 200 BYE"));
  EXPECT_EQ(peer.Received().size(), 1U);
}

TEST_F(Client, InviteEndsWithIts2xx) {
  Send("INVITE");
  const PeerMessage invite = peer.Receive();
  for (const char* status : {"100 Trying", "100 Trying", "180 Ringing"}) Reply(invite, status);
  // A provisional response stops both the repeats and timer B, so even an hour later the INVITE
  // has been sent once and is still waiting.
  clock.Advance(1h);
  for (const char* status : {"200 OK", "200 OK"}) Reply(invite, status);
  // The second 100 is not reported. The first 200 ends the transaction at once, which makes the
  // second one stray.
  EXPECT_THAT(heard, ElementsAre("hook 100 INVITE", "response 180 INVITE", "response 200 INVITE", "stray 200 INVITE"));
  EXPECT_EQ(peer.Received().size(), 1U);
  EXPECT_EQ(InUse(), 0);
}

// Each 180 starts the 60 s wait anew. The one at 59 s moves the end to 119 s, so the block is
// still there at 118 s and gone one second later.
TEST_F(Client, InviteGivesUpOnAPeerThatOnlyRings) {
  SipTxnCxtAdvConfig(kContext, {.ulSipTxnPeerRespVal = 60000});
  Send("INVITE");
  const PeerMessage invite = peer.Receive();
  Reply(invite, "180 Ringing");
  clock.Advance(59s);
  Reply(invite, "180 Ringing");
  clock.Advance(59s);
  EXPECT_EQ(InUse(), 1);
  clock.Advance(1s);
  EXPECT_EQ(heard.back(), "local 500 INVITE");
  EXPECT_THAT(lastMessage, HasSubstr("No Response From Peer"));
}

TEST_F(Client, FailureIsAcknowledgedEachTimeAndReportedOnce) {
  Send("INVITE", {.more = {"Route: <sip:127.0.0.1:9;lr>"}});
  const PeerMessage invite = peer.Receive();
  Reply(invite, "486 Busy Here");
  const PeerMessage ack = peer.Receive("ACK");
  EXPECT_EQ(ack.RequestUri(), invite.RequestUri());
  for (const char* name : {"Via", "Route", "From", "Call-ID"}) EXPECT_EQ(ack.Header(name), invite.Header(name));
  // To is checked apart from the copied headers, because its tag has to come from the response.
  EXPECT_EQ(ParameterOf(ack.Header("To"), "tag"), "peer");
  EXPECT_EQ(ack.Header("CSeq"), "5 ACK");
  EXPECT_EQ(ack.Header("Max-Forwards"), "70");

  // Timer D runs 32 s from the first 486. The repeat one millisecond before the end gets the same
  // ACK but does not extend the timer, as the block is gone at 32 s.
  clock.Advance(31999ms);
  Reply(invite, "486 Busy Here");
  EXPECT_EQ(peer.Receive("ACK").text, ack.text);
  EXPECT_THAT(heard, ElementsAre("response 486 INVITE"));
  clock.Advance(1ms);
  EXPECT_EQ(InUse(), 0);
}

// The first 486 leaves no ACK on the wire, since the send is refused. The repeated 486 must still
// bring one out, and must not set the INVITE going again.
TEST_F(Client, AckThatTheTransportRefusedIsBuiltAgain) {
  Send("INVITE");
  const PeerMessage invite = peer.Receive();
  refuseSends = true;
  Reply(invite, "486 Busy Here");
  refuseSends = false;
  Reply(invite, "486 Busy Here");
  EXPECT_TRUE(peer.Receive("ACK"));
  EXPECT_EQ(peer.Received("INVITE").size(), 1U);
}

TEST_F(Client, CancelWaitsForTheFirstProvisionalResponse) {
  Send("INVITE");
  uint32_t cancelTxn = 0;
  ASSERT_EQ(Cancel(kSipNullU32, cancelTxn), kSipOk);
  const PeerMessage invite = peer.Receive();
  EXPECT_THAT(peer.Received("CANCEL"), IsEmpty());

  Reply(invite, "180 Ringing");
  const PeerMessage cancel = peer.Receive("CANCEL");
  // The peer finds the INVITE to cancel by the branch in its Via, so the two must be the same.
  EXPECT_EQ(cancel.Header("Via"), invite.Header("Via"));
  Reply(invite, "183 Session Progress");
  Reply(cancel, "200 OK");
  Reply(invite, "487 Request Terminated");
  // Neither the 180 nor the 183 is passed on once the user has asked to cancel.
  EXPECT_THAT(heard, ElementsAre("response 200 CANCEL", "response 487 INVITE"));
  // The INVITE has its final response by now, so there is nothing left to cancel.
  EXPECT_EQ(Cancel(kSipNullU32, cancelTxn), kTxnNotCancellable);
}

// No CANCEL may reach the peer in any row. If the INVITE ends by itself first, the waiting CANCEL
// is answered locally with 200; if the user ends the CANCEL, the INVITE carries on and its 180 is
// reported again. The actions capture the two indices by reference, so they see those of the
// current round. The row that sets refuseSends has to stay last, because nothing in the loop
// resets it.
TEST_F(Client, WaitingCancelThatNeverLeaves) {
  uint32_t invite = 0;
  uint32_t cancel = 0;
  const struct {
    std::function<void()> act;
    std::vector<const char*> replies;
    std::vector<std::string> heard;
  } kCases[] = {
      {[] {}, {"486 Busy Here"}, {"local 200 CANCEL", "response 486 INVITE"}},
      {[] {}, {"200 OK"}, {"local 200 CANCEL", "response 200 INVITE"}},
      {[] {}, {}, {"local 408 INVITE", "local 200 CANCEL"}},
      {[&] { Terminate(invite, Mode::Destroy); }, {}, {"local 200 CANCEL"}},
      {[&] { Terminate(invite, Mode::DestroyWithCancel); }, {}, {}},
      {[&] { Terminate(invite, Mode::AbandonWithCancel); }, {}, {}},
      {[&] { Terminate(cancel, Mode::Destroy); },
       {"180 Ringing", "200 OK"},
       {"response 180 INVITE", "response 200 INVITE"}},
      {[&] { refuseSends = true; }, {"180 Ringing", "200 OK"}, {"local 499 CANCEL", "response 200 INVITE"}},
  };
  for (const auto& row : kCases) {
    invite = Send("INVITE");
    ASSERT_EQ(Cancel(invite, cancel), kSipOk);
    const PeerMessage request = peer.Receive();
    row.act();
    for (const char* status : row.replies) Reply(request, status);
    // Long enough for timer B of an unanswered INVITE as well as timer D after the 486, so the
    // block count below must be zero.
    clock.Advance(32s);
    EXPECT_EQ(std::exchange(heard, {}), row.heard);
    EXPECT_THAT(peer.Received("CANCEL"), IsEmpty());
    EXPECT_EQ(InUse(), 0);
    peer.Forget();
  }
}

// A peer that goes on ringing must not hold the block for ever. The CANCEL goes unanswered and
// times out after 32 s, so the one block left at 63 s is the INVITE's. The 180 sent at that moment
// does not prolong it: it is gone at 64 s.
TEST_F(Client, PeerCannotKeepAnInviteThatWasGivenUp) {
  uint32_t invite = 0;
  uint32_t cancel = 0;
  const auto abandon = [&] { Terminate(invite, Mode::AbandonWithCancel); };
  const auto sendCancel = [&] { Cancel(invite, cancel); };
  const struct {
    std::function<void()> giveUp;
    bool whileRinging;
    std::vector<std::string> heard;
  } kCases[] = {
      {abandon, false, {}},
      {abandon, true, {}},
      {sendCancel, false, {"local 408 CANCEL", "local 500 INVITE"}},
      {sendCancel, true, {"local 408 CANCEL", "local 500 INVITE"}},
  };
  for (const auto& row : kCases) {
    invite = Send("INVITE");
    const PeerMessage request = peer.Receive();
    if (!row.whileRinging) row.giveUp();
    Reply(request, "180 Ringing");
    if (row.whileRinging) row.giveUp();
    // Drops what was heard up to the giving up, such as a 180 reported before it, so that the rows
    // list only what follows.
    heard.clear();
    clock.Advance(63s);
    Reply(request, "180 Ringing");
    EXPECT_EQ(InUse(), 1);
    clock.Advance(1s);
    EXPECT_EQ(InUse(), 0);
    EXPECT_EQ(std::exchange(heard, {}), row.heard);
    peer.Forget();
  }
}

TEST_F(Client, UserMayEndAndReuseTheBlockInsideItsCallback) {
  // With every other block taken, the new transaction gets the very block of the old one.
  txn::Context& context = *txn::FindContext(kContext);
  // One block stays free, which forces the new transaction into the block that the callback has
  // just ended.
  std::vector<uint32_t> held(context.stBlocks.Count() - 1);
  for (uint32_t& index : held) context.stBlocks.Take(index);

  for (const auto& [method, status] :
       {std::pair{"INVITE", "486 Busy Here"}, {"INVITE", "200 OK"}, {"BYE", "200 OK"}, {"BYE", ""}}) {
    // Also tells the callback whether it has run: the OPTIONS reports its own 408 through the same
    // callback and must not start another request.
    uint32_t next = kSipNullU32;
    onResponse = [&](uint32_t txn) {
      if (next != kSipNullU32) return;
      EXPECT_EQ(Terminate(txn, Mode::DestroyWithCancel), kSipOk);
      StartRequest(OwnRequest("OPTIONS", {"z9hG4bKnext"}), PathToPeer(), next);
      EXPECT_EQ(next, txn);
    };
    Send(method);
    *status != '\0' ? Reply(peer.Receive(method), status) : clock.Advance(32s);
    // The OPTIONS must live its full 32 s and send its eleven copies. If the old transaction still
    // touched the block after the callback returned, the new one would be cut short or disturbed.
    clock.Advance(32s);
    EXPECT_EQ(heard.back(), "local 408 OPTIONS") << method << status;
    EXPECT_EQ(peer.Received("OPTIONS").size(), 11U);
    peer.Forget();
  }
  for (const uint32_t index : held) context.stBlocks.Free(index);
  EXPECT_EQ(InUse(), 0);
}

// The expiry of timer A is kept back until the 486 has put the block into its lingering state.
// Handing it back then, even twice, must neither repeat the INVITE nor stop timer D, without which
// the block would never be freed.
TEST_F(Client, ExpiryHandedBackLateDoesNotStopTheNextTimer) {
  Send("INVITE");
  OsAdvanceManualClock(OsMonotonicMs() + 500);  // Timer A, which the host does not hand back yet.
  const std::deque<TestHost::Item> late = host.TakeQueued();
  ASSERT_EQ(late.size(), 1U);
  Reply(peer.Receive(), "486 Busy Here");
  TestHost::HandBack(late.front());
  TestHost::HandBack(late.front());
  EXPECT_EQ(InUse(), 1);
  clock.Advance(32s);
  EXPECT_EQ(InUse(), 0);
  EXPECT_EQ(peer.Received("INVITE").size(), 1U);
}

TEST_F(Client, RefusedConnectionGives499) {
  TptNwInfo nowhere = PathToPeer(true);
  // Nobody listens on this port, so the connection attempt is refused.
  nowhere.stDstAddr.iPort = FreePort();
  uint32_t txn = 0;
  ASSERT_EQ(StartRequest(OwnRequest("INVITE", {.overTcp = true}), nowhere, txn), kSipOk);
  // The refusal comes from a real socket, so advancing the manual clock would not bring it.
  ASSERT_TRUE(host.PumpUntil([&] { return !heard.empty(); }));
  EXPECT_THAT(heard, ElementsAre("local 499 INVITE"));
  EXPECT_EQ(InUse(), 0);
}

TEST_F(Client, NeitherAStaleFailureNorAFailedRetransmissionCounts) {
  const uint32_t txn = Send("REGISTER");
  // The stamp is one behind, so this failure belongs to an earlier send and is ignored. The next
  // call has the right stamp but reports a repeated text, which the timers make good. Only the
  // third ends the transaction.
  SipTxnLiMsgSendFailInf(kContext, txn, StampOf(txn) - 1, kTptFailSend, nullptr);
  SipTxnLiStrSendFailInf(kContext, txn, StampOf(txn), kTptFailSend, nullptr);
  EXPECT_THAT(heard, IsEmpty());
  SipTxnLiMsgSendFailInf(kContext, txn, StampOf(txn), kTptFailUnreachable, nullptr);
  EXPECT_THAT(heard, ElementsAre("local 503 REGISTER"));
}

TEST_F(Client, RequestThatMovedToTcpIsNotRepeated) {
  const uint32_t txn = Send("INVITE");
  const SipRefStringPtr text = SipSmShareRefString(txn::FindBlock(kContext, txn)->hdlLastEncMsg.get());
  // Reports the INVITE as sent over a TCP path although it was started for UDP.
  SipTxnLiMsgSendSuccInf(kContext, txn, StampOf(txn), text.get(), PathToPeer(true), nullptr);
  const uint32_t stamp = StampOf(txn);
  // Stays short of the 32 s timeout, so the block still exists and its stamp can be compared. An
  // unchanged stamp shows that nothing was sent again.
  clock.Advance(31s);
  EXPECT_EQ(StampOf(txn), stamp);
}

// A request too large for UDP goes over TCP, whose listener here has a port of its own. Its Via names that port, not
// the link's, and its CANCEL and ACK carry the same Via, by which the peer's transaction knows them (RFC 3261 section
// 17.2.3).
class MovedToTcp : public TransactionTest {
 protected:
  void SetUp() override {
    // Has to be in the configuration before the base SetUp brings the stack up with it; the
    // context options below can be set only afterwards.
    config->stLocalAddrCfg.ausPort[SIP_E_TRANSPORT_TCP] = tcpPort;
    TransactionTest::SetUp();
    ASSERT_EQ(SipTptCxtOptConfig(kContext, {.ulPathMtu = kPathMtu, .ulOptFlags = kSipTptOptLargeRequestsOverTcp}),
              kSipOk);
  }

  static constexpr uint32_t kPathMtu = 1500;
  const uint16_t tcpPort = FreePort();
};

TEST_F(MovedToTcp, ItsCancelAndAckNameWhereWeListen) {
  // The subject alone is as long as the path MTU, so the request exceeds it whatever its other
  // headers take.
  const uint32_t invite = Send("INVITE", {.more = {"Subject: " + std::string(kPathMtu, 'x')}});
  const PeerMessage request = peer.Receive("INVITE");
  ASSERT_GE(request.connection, 0) << "the INVITE stayed on UDP";
  EXPECT_THAT(request.Header("Via"), StartsWith("SIP/2.0/TCP 127.0.0.1:" + std::to_string(tcpPort) + ";"));
  Reply(request, "180 Ringing");
  uint32_t cancelTxn = 0;
  ASSERT_EQ(Cancel(invite, cancelTxn), kSipOk);
  const PeerMessage cancel = peer.Receive("CANCEL");
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel.Header("Via"), request.Header("Via"));
  Reply(cancel, "200 OK");
  Reply(request, "487 Request Terminated");
  const PeerMessage ack = peer.Receive("ACK");
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack.Header("Via"), request.Header("Via"));
}

// ACK and CANCEL are refused for their method. INFO would be allowed, but OwnRequest gives it the
// same default branch as the BYE. The 200 at the end shows that the refusals left the BYE's
// transaction intact.
TEST_F(Client, RefusesWhatStartsNoTransaction) {
  Send("BYE");  // Its branch is now taken.
  const std::pair<const char*, uint32_t> kCases[] = {
      {"ACK", kTxnBadArgument}, {"CANCEL", kTxnBadArgument}, {"INFO", kTxnCreateFailed}};
  uint32_t txn = 0;
  for (const auto& [method, code] : kCases)
    EXPECT_EQ(StartRequest(OwnRequest(method), PathToPeer(), txn), code) << method;
  Reply(peer.Receive(), "200 OK");
  EXPECT_THAT(heard, ElementsAre("response 200 BYE"));
}

// The table's copy of the branch is the transaction's only one: memory that runs out for it is not told as a branch
// that is taken.
TEST_F(Client, BranchLeftUncopiedIsNotCountedAsTaken) {
  const MsgRef request = OwnRequest("OPTIONS");
  uint32_t txn = 0;
  {
    // Holds for this block only, so the second attempt with the same request has memory again.
    const AllocationLimit limit(0);
    EXPECT_EQ(StartRequest(request, PathToPeer(), txn), kTxnCreateFailed);
  }
  // Both failures return the same code to the user; only the logged value tells lack of memory,
  // 4021, from a branch in use, 4022.
  EXPECT_EQ(host.log.Count("Txn type 1, enRetVal = 4021"), 1U);
  EXPECT_EQ(InUse(), 0);
  // Succeeds only if the failed attempt left no entry for the branch behind.
  EXPECT_EQ(StartRequest(request, PathToPeer(), txn), kSipOk);
  EXPECT_EQ(StartRequest(OwnRequest("INFO"), PathToPeer(), txn), kTxnCreateFailed);
  EXPECT_EQ(host.log.Count("Txn type 1, enRetVal = 4022"), 1U);
}

TEST_F(Client, StrictCheckDropsAnotherUsersResponse) {
  SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_STRICT_USER_CHECK, 1);
  Send("BYE");
  const PeerMessage request = peer.Receive();
  std::string forged = request.Response("404 Not Found");
  // Only the first such URI is changed. The branch still matches, so without the check the 404
  // would end the BYE before the real 200 arrives.
  Deliver(forged.replace(forged.find("sip:b@"), 6, "sip:x@"));
  Reply(request, "200 OK");
  EXPECT_THAT(heard, ElementsAre("response 200 BYE"));
}

TEST_F(Client, StatelessSendsComeBackWithTheUsersValues) {
  const MsgRef ack = OwnRequest("ACK");
  ASSERT_EQ(
      SipTxnHiSlRequestMsgReq(kContext, 11, 12, SipDsmMakeSdu(ack.get()), PathToPeer(), kSipTxnReportResult, nullptr),
      kSipOk);
  Settle();
  // Sends the text that the first request was encoded to, so it must follow the Settle above.
  ASSERT_EQ(SipTxnHiSlRequestStrReq(kContext, 11, 13, lastEncoded.get(), PathToPeer(), kSipTxnReportResult, nullptr),
            kSipOk);
  Settle();
  // The numbers are the ones passed in by the user, which come back with each report.
  EXPECT_THAT(heard, ElementsAre("message sent (0, 11, 12)", "text sent 13"));
  EXPECT_EQ(peer.Receive().text, peer.Receive().text);
  EXPECT_EQ(InUse(), 0);
}

}  // namespace
