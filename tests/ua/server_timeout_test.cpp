// Requests that the application never answers, until their server transactions give up.
#include "platform/util/number.h"
#include "ua/session_fixture.h"

namespace {

// The tests let this much time pass for a server transaction to give up.
constexpr auto kTransactionWait = 100h;

// No other timer ends anything first.
class ServerTimeout : public SessionTest {
 protected:
  void SetUp() override {
    // The base class goes first, because the lookup below is dereferenced and needs the UA to
    // exist.
    SessionTest::SetUp();
    SipUaObj& ua = *SipUaFindObj(kUa);
    // Dividing by 1ms turns the duration into a plain count: 200 h are 720000000 ms. At twice the
    // wait, these timers are still running when the transaction times out.
    ua.stAdvCfg.ulStateTransitionTimer = ua.ulSsnProgressTimer = ua.ulSsnRelProgressTimer = 2 * kTransactionWait / 1ms;
    ua.ulOptFlags &= ~Number(SipUaOption::EntityBasedSessionTimer);
  }

  Indication AfterTheWait(Slot slot) {
    Settle();
    clock.Advance(kTransactionWait);
    return Await(slot);
  }
};

TEST_F(ServerTimeout, OfAnInviteOrByeEndsTheSession) {
  BeCalled();
  // The cause tells how far the session had come: 13 before any answer, 14 while ringing, 15 with
  // the peer's BYE unanswered.
  EXPECT_EQ(AfterTheWait(Slot::RelComSsnInd).cause, 13U);
  Ring();
  EXPECT_EQ(AfterTheWait(Slot::RelComSsnInd).cause, 14U);
  PeerSendsInDialog(CallPeer().last, "BYE", 1);
  Await(Slot::ReleaseSsnInd);
  EXPECT_EQ(AfterTheWait(Slot::RelComSsnInd).cause, 15U);
}

TEST_F(ServerTimeout, OfAnotherRequestLeavesTheSessionReadyForTheNext) {
  const Call call = CallPeer({}, {kAllowsUpdate});
  uint32_t sequence = 0;
  // INVITE and UPDATE come twice in a row, since a first one left pending would get in the way of
  // the second. All five run in one session with CSeq 1 to 5.
  for (const std::string method : {"INVITE", "INVITE", "UPDATE", "UPDATE", "INFO"}) {
    PeerSendsInDialog(call.last, method, ++sequence, {PeerContact()});
    const Indication asked = Await(method == "INVITE" ? Slot::ModifySsnInd : Slot::SsnRequestInd);
    const Indication timeout = AfterTheWait(Slot::SrvTxnTimeout);
    EXPECT_EQ(timeout.msg.Method(), method);
    EXPECT_EQ(timeout.txnId, asked.txnId);
  }
  HangUp(call.spConId);
}

TEST_F(ServerTimeout, OfAPrackFreesItsRecord) {
  const Call call = CallPeer();
  PeerSendsInDialog(call.last, "INVITE", 1, {PeerContact(), "Supported: 100rel"});
  const Indication asked = Await(Slot::ModifySsnInd);
  const AppMsg reliable = Response(183, {Contact(), "Require: 100rel"});
  ASSERT_EQ(SipUaModifySsnAlertingReq(kUa, call.spConId, kOurId, asked.txnId, reliable), kOk);
  PeerSendsInDialog(call.last, "PRACK", 2, {"RAck: 1 1 INVITE"});
  Await(Slot::SsnRequestInd);
  // The re-INVITE and its PRACK are both unanswered, so two timeouts are due.
  AfterTheWait(Slot::SrvTxnTimeout);
  Await(Slot::SrvTxnTimeout);

  // A record left behind would hold this answer back.
  PeerSendsInDialog(call.last, "INVITE", 3, {PeerContact()});
  const uint32_t next = Await(Slot::ModifySsnInd).txnId;
  EXPECT_EQ(SipUaModifySsnRsp(kUa, call.spConId, kOurId, next, Response(200, {Contact()})), kOk);
  HangUp(call.spConId);
}

TEST_F(ServerTimeout, EndsANewSubscriptionButNotAnActiveOne) {
  const HeaderLines headers = {PeerContact(), "Refer-To: <sip:carol@127.0.0.1>"};
  PeerSends("REFER", headers);
  Await(Slot::SetupRefInd);
  // An unanswered REFER takes its new subscription down with it.
  const Indication ended = AfterTheWait(Slot::RelComSubInd);
  EXPECT_EQ(ended.cause, 1U);
  EXPECT_EQ(ended.msg.Method(), "REFER");

  PeerSends("REFER", headers);
  const Indication refer = Await(Slot::SetupRefInd);
  ASSERT_EQ(SipUaSetupRefRsp(kUa, refer.spConId, kOurId, refer.txnId, Response(202, {Contact()})), kOk);
  PeerSendsInDialog(peer.Receive("202 REFER"), "INFO", 2);
  Await(Slot::SubRequestInd);
  // Here the 202 has made the subscription active. The unanswered INFO is reported by itself, and
  // the release below still finds the subscription.
  EXPECT_EQ(AfterTheWait(Slot::SrvTxnTimeout).spConId, refer.spConId);
  EXPECT_EQ(SipUaRelComSubCb(kUa, refer.spConId, kOurId), kOk);
}

TEST_F(ServerTimeout, FreesARequestOutsideDialogs) {
  PeerSends("MESSAGE");
  const SipSpConId id = Await(Slot::DimInd).spConId;
  // The report carries the id of the original indication, so the application can tell which
  // request is over.
  EXPECT_EQ(AfterTheWait(Slot::SrvTxnTimeout).spConId, id);
}

}  // namespace
