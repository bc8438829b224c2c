/*
 * Plays calls with session timers against a scripted peer, on a clock that the tests move by hand,
 * and checks who refreshes, when, and how a call ends without a refresh. A test agrees on an
 * interval during call setup, moves the clock to the moment a message is due, answers as the peer
 * and reads what the application was told. Where we refresh, that is due at half the interval and
 * the session expires at the full one; where the peer refreshes, we give up somewhat earlier.
 */
#include "platform/util/number.h"
#include "ua/session_fixture.h"

using testing::HasSubstr;

namespace {

const std::string kSupportsTimer = "Supported: timer";
const std::string kAllowsNoUpdate = "Allow: INVITE, ACK, BYE, CANCEL";

class SessionTimer : public SessionTest {
 protected:
  using Cause = ua::ssm::Cause;

  // The base goes first because the object is used here without a null check.
  void SetUp() override {
    SessionTest::SetUp();
    SipUaFindObj(kUa)->ulOptFlags &= ~Number(SipUaOption::EntityBasedSessionTimer);
  }

  // ulMinSE is in milliseconds, so 1800 is stored as 1800000. The product is computed in 32 bits
  // and holds up to 4294967 seconds.
  static void BeEntityBased(uint32_t minSeconds) {
    SipUaFindObj(kUa)->ulOptFlags |= Number(SipUaOption::EntityBasedSessionTimer);
    SipUaFindObj(kUa)->ulMinSE = minSeconds * 1000;
  }

  // Sets up our call so that refreshing falls to us, first after 900 s, half of the 1800. The
  // allow line is the peer's: with UPDATE in it we refresh by UPDATE, without it by a re-INVITE.
  Call CallAsRefresher(const std::string& allow) {
    return CallPeer({"Session-Expires: 1800"}, {"Session-Expires: 1800;refresher=uac", "Require: timer", allow});
  }

  // The request of that method that leaves exactly `time` from now.
  PeerMessage SentAfter(std::chrono::milliseconds time, std::string_view method) {
    Sync();
    // Earlier messages have to go, since a leftover would fail the check for silence below.
    peer.Forget();
    // Stopping 1 ms short proves that nothing leaves early: for 900 s, the peer must hear nothing
    // for 899.999 s and get the request in the last step.
    clock.Advance(time - 1ms);
    EXPECT_TRUE(peer.Received().empty()) << peer.Received().front().text;
    clock.Advance(1ms);
    return peer.Receive(method);
  }

  // Takes a BYE already received, as SentAfter returns it, and waits for the confirmation so that
  // a loop can go on to its next call.
  void ExpectOwnBye(const PeerMessage& bye, std::string_view reason) {
    EXPECT_THAT(bye, HasReason(reason));
    peer.Respond(bye, "200 OK");
    Await(Slot::ReleaseSsnCfm);
  }
};

TEST_F(SessionTimer, RefusesFaultyInvites) {
  // The minimum in force is 90 s, and a peer's Min-SE of 60 does not lower it. The 400 cases carry
  // values that are wrong in themselves: a Min-SE under 90, an interval of 100 under the request's
  // own 120, or a refresher=uac from a peer that does not list timer as supported.
  const struct {
    HeaderLines headers;
    const char* status;
    const char* warning;
    const char* minSe;
  } cases[] = {
      {{"Session-Expires: 60", kSupportsTimer}, "422", "Session interval smaller than entity support MinSE", "90"},
      {{"Session-Expires: 60", "Min-SE: 60", kSupportsTimer}, "422", "Session interval smaller", "90"},
      {{"Min-SE: 80"}, "400", "MinSE value too small", ""},
      {{"Session-Expires: 100", "Min-SE: 120"}, "400", "Session Expire value smaller than MinSE of request", ""},
      {{"Session-Expires: 100;refresher=uac"}, "400", "Invalid refresher parameter in Session Expires header", ""},
  };
  for (auto [headers, status, warning, minSe] : cases) {
    headers.push_back(PeerContact());
    PeerSends("INVITE", headers);
    const PeerMessage refusal = peer.Receive(status);
    EXPECT_THAT(refusal, HasWarning(warning));
    EXPECT_EQ(refusal.Header("Min-SE"), minSe);
  }
  EXPECT_TRUE(Indications(Slot::SetupSsnInd).empty());
}

TEST_F(SessionTimer, EntityKeepsItsMinimumEvenWhenLenient) {
  SetSoftConfig(SIP_SOFT_CONFIG_SSNTIMER_LENIENT, 1);
  BeEntityBased(1800);
  PeerSends("INVITE", {PeerContact(), "Session-Expires: 900", kSupportsTimer});
  EXPECT_EQ(peer.Receive("422").Header("Min-SE"), "1800");

  // From a peer that would not understand a 422, and from one whose fault is overlooked.
  for (const char* header : {"Session-Expires: 900", "Min-SE: 80"}) {
    // The 900 comes without Supported: timer, so instead of a 422 the answer raises it to 1800.
    // The Min-SE of 80, which otherwise earns a 400, is passed over, and the entity's own 1800
    // applies.
    const Call call = AnswerPeer({header});
    EXPECT_EQ(call.last.Header("Session-Expires"), "1800;refresher=uas") << header;
    HangUp(call.spConId);
  }
}

// RFC 4028 section 9: a requester that supports the timer is told in a Require that it is in force, also when we
// refresh; one that does not is not.
TEST_F(SessionTimer, RequiresTheTimerOfARequesterThatSupportsIt) {
  const struct {
    HeaderLines asked;
    const char* required;
  } cases[] = {
      {{"Session-Expires: 1800", kSupportsTimer}, "timer"},
      {{"Session-Expires: 1800"}, ""},
  };
  for (const auto& [asked, required] : cases) {
    const Call call = AnswerPeer(asked, {"Session-Expires: 1800"});
    EXPECT_EQ(call.last.Header("Session-Expires"), "1800;refresher=uas");
    EXPECT_EQ(call.last.Header("Require"), required) << asked.back();
    HangUp(call.spConId);
  }
}

TEST_F(SessionTimer, RefreshesByUpdateAndThenByInvite) {
  const Call call = CallAsRefresher(kAllowsUpdate);
  EXPECT_THAT(call.invite.text, HasSubstr("timer"));
  const PeerMessage first = SentAfter(900s, "UPDATE");
  EXPECT_EQ(first.Header("Session-Expires"), "1800;refresher=uac");
  const HeaderLines accepted = {PeerContact(), "Session-Expires: 1800;refresher=uac", "Require: timer"};
  // The 200 starts the interval anew, so that 900 s later, when the call would first have expired,
  // another refresh goes out and not a BYE.
  peer.Respond(first, "200 OK", accepted);
  Await(Slot::SsnRequestCfm);

  // The 405 turns this refresh into a re-INVITE at once, and the choice lasts: the next refresh
  // starts as an INVITE.
  peer.Respond(SentAfter(900s, "UPDATE"), "405 Method Not Allowed", {kAllowsNoUpdate});
  const PeerMessage fallback = peer.Receive("INVITE");
  EXPECT_EQ(fallback.Body(), "");
  peer.Respond(fallback, "200 OK", accepted);
  Await(Slot::ModifySsnCfm);
  // The one confirmation counted is that of the first UPDATE.
  EXPECT_EQ(Indications(Slot::SsnRequestCfm).size(), 1u) << "the application would hang up on the 405";
  ASSERT_EQ(SipUaModifySsnAckReq(kUa, call.spConId, kOurId, Request()), kOk);

  // A refresh that is refused does not put off the expiry.
  peer.Respond(SentAfter(900s, "INVITE"), "488 Not Acceptable Here");
  ExpectOwnBye(SentAfter(900s, "BYE"), "Session Timer Expires Timeout");
}

TEST_F(SessionTimer, EndsACallThatThePeerStopsRefreshing) {
  const HeaderLines asked = {"Session-Expires: 1800;refresher=uac", kSupportsTimer};
  const Call call = AnswerPeer(asked, {"Session-Expires: 1800"});
  EXPECT_EQ(call.last.Header("Session-Expires"), "1800;refresher=uac");
  EXPECT_EQ(call.last.Header("Require"), "timer");

  clock.Advance(900s);
  PeerSendsInDialog(call.last, "UPDATE", 2, {PeerContact(), asked[0], asked[1]});
  const Indication refresh = Await(Slot::SsnRequestInd);
  const auto answer = [&](const char* header) {
    return SipUaSsnRequestRsp(kUa, call.spConId, kOurId, refresh.txnId, SipMethodType::Update, Response(200, {header}));
  };
  // This answer restarts the timer, which ends 1800 - 32 = 1768 s later because the peer
  // refreshes. The 100 s that pass before the faulty answers leave the 1668 s awaited below.
  ASSERT_EQ(answer("Session-Expires: 1800"), kOk);
  clock.Advance(100s);
  // Our own faulty answers leave the timer as it runs.
  EXPECT_EQ(answer("Session-Expires: 3600"), 22u);
  EXPECT_EQ(answer("Session-Expires: 1800;refresher=uas"), 5624u);
  ExpectOwnBye(SentAfter(1668s, "BYE"), "Session Timer Expires Timeout");
}

// When the peer refreshes, we give up a third of the interval early, but never more than 32 s early.
TEST_F(SessionTimer, ExpiresALittleEarlyAndHugeIntervalsDoNotWrap) {
  // A third of 90 is 30, less than 32, so the BYE is due after 90 - 30 = 60 s. The other values
  // overflow 32 bits when turned into milliseconds: 4294968 s would wrap to 704 ms and 536870912 s
  // to exactly 0, and the timer would fire almost at once.
  const struct {
    const char* value;
    std::optional<std::chrono::seconds> expiry;
  } cases[] = {
      {"90;refresher=uac", 60s},
      {"4294968;refresher=uas", {}},
      {"536870912;refresher=uas", {}},
      {"4294967295;refresher=uac", {}},
  };
  for (const auto& [value, expiry] : cases) {
    const std::string header = std::string("Session-Expires: ") + value;
    const Call call = AnswerPeer({header, kSupportsTimer}, {header});
    EXPECT_EQ(call.last.Header("Session-Expires"), value);
    if (expiry) {
      ExpectOwnBye(SentAfter(*expiry, "BYE"), "Session Timer Expires Timeout");
      continue;
    }
    peer.Forget();
    clock.Advance(24h);
    EXPECT_TRUE(peer.Received().empty()) << value;
    HangUp(call.spConId);
  }
}

TEST_F(SessionTimer, EndsACallWhoseAnswerFailsTheCheck) {
  // We ask for 1800 s. The answers fail in turn because 3600 is longer than that, 60 is under the
  // minimum of 90, the refresher is missing, and refresher=uac comes without the Require: timer
  // that the peer sends in CallAsRefresher.
  const HeaderLines answers[] = {
      {"Session-Expires: 3600;refresher=uas"},
      {"Session-Expires: 60;refresher=uas"},
      {"Session-Expires: 1800"},
      {"Session-Expires: 1800;refresher=uac"},
  };
  for (HeaderLines headers : answers) {
    SCOPED_TRACE(headers.front());
    headers.push_back(PeerContact());
    ASSERT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request({From(), To(), Contact(), "Session-Expires: 1800"})), kOk);
    peer.Respond(peer.Receive("INVITE"), "200 OK", headers);
    // A 200 has to be acknowledged even when the call is given up, so the ACK comes before the
    // BYE.
    EXPECT_TRUE(peer.Receive("ACK"));
    ExpectOwnBye(peer.Receive("BYE"), "Session Timer Check Message Failed for INVITE 2xx");
  }
  EXPECT_TRUE(Indications(Slot::ConnectInd).empty());
}

TEST_F(SessionTimer, EndsTheCallAfterItsRetriesWhenSoConfigured) {
  SetSoftConfig(SIP_SOFT_CONFIG_SSNTIMER_REFRESH_RETRIES, 1);
  SetSoftConfig(SIP_SOFT_CONFIG_SSNTIMER_END_AFTER_RETRIES, 1);
  CallAsRefresher(kAllowsNoUpdate);
  // The 100 stops retransmissions of the INVITE, so the next one that the peer receives is the
  // retry. With one retry allowed, the second silence of 33 s ends the call.
  peer.Respond(SentAfter(900s, "INVITE"), "100 Trying");
  clock.Advance(33s);
  EXPECT_THAT(Await(Slot::ModifySsnCfm).msg, HasWarning("No response to refresh request from peer"));
  peer.Respond(peer.Receive("INVITE"), "100 Trying");
  clock.Advance(33s);
  ExpectOwnBye(peer.Receive("BYE"), "Session timer retry times exceeded");
}

// RFC 3261 section 14.1 and RFC 4028 section 7.3: a refresh that meets the peer's request goes again after the glare
// wait, one refused for its interval at once with the peer's Min-SE; the session then lasts past its first expiry.
TEST_F(SessionTimer, TriesARefreshAgainAfterAGlareOrARaisedMinimum) {
  const struct {
    const char* allow;
    const char* method;
    const char* refusal;
    std::chrono::milliseconds shortestWait;
    std::chrono::milliseconds longestWait;
    const char* retriedExpires;
  } cases[] = {
      {kAllowsUpdate.c_str(), "UPDATE", "491 Request Pending", 2100ms, 4000ms, "1800;refresher=uac"},
      {kAllowsNoUpdate.c_str(), "INVITE", "491 Request Pending", 2100ms, 4000ms, "1800;refresher=uac"},
      {kAllowsUpdate.c_str(), "UPDATE", "422 Session Interval Too Small", 0ms, 0ms, "3600;refresher=uac"},
      {kAllowsNoUpdate.c_str(), "INVITE", "422 Session Interval Too Small", 0ms, 0ms, "3600;refresher=uac"},
  };
  for (const auto& [allow, method, refusal, shortest, longest, expires] : cases) {
    SCOPED_TRACE(std::string(method) + " " + refusal);
    const bool byInvite = std::string_view(method) == "INVITE";
    const Call call = CallAsRefresher(allow);
    // The 491 carries the Min-SE too, where it must have no effect: that retry asks for 1800 again
    // and has no Min-SE, while the one after a 422 asks for 3600.
    peer.Respond(SentAfter(900s, method), refusal, {"Min-SE: 3600"});
    peer.Forget();
    if (shortest != 0ms) {
      // The two steps add up to the longest wait: 2099 ms of silence and then 1901 ms, 4000 in
      // all, by which time the retry must have gone.
      clock.Advance(shortest - 1ms);
      EXPECT_TRUE(peer.Received(method).empty());
      clock.Advance(longest - shortest + 1ms);
    }
    const PeerMessage again = peer.Receive(method);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.Header("Session-Expires"), expires);
    EXPECT_EQ(again.Header("Min-SE"), shortest != 0ms ? "" : "3600");
    peer.Respond(again, "200 OK", {PeerContact(), std::string("Session-Expires: ") + expires, "Require: timer"});
    const Slot answers = byInvite ? Slot::ModifySsnCfm : Slot::SsnRequestCfm;
    // The application hears of the refused attempt first and of the retry second. stoi reads only
    // the leading digits, so "491 Request Pending" gives 491.
    EXPECT_EQ(Await(answers).msg.Status(), std::stoi(refusal));
    EXPECT_EQ(Await(answers).msg.Status(), 200);
    if (byInvite) {
      ASSERT_EQ(SipUaModifySsnAckReq(kUa, call.spConId, kOurId, Request()), kOk);
    }
    peer.Forget();
    clock.Advance(899s);  // Past the expiry that the refused refresh would have left.
    EXPECT_TRUE(peer.Received("BYE").empty());
    EXPECT_EQ(StateOf(call.spConId), State::Connected);
    HangUp(call.spConId);
  }
}

// A 422 whose Min-SE is no more than the refresh asked for is not tried again, so that two sides cannot loop on it.
TEST_F(SessionTimer, DoesNotRetryARefreshRefusedForTheIntervalItAsked) {
  const Call call = CallAsRefresher(kAllowsUpdate);
  const PeerMessage refresh = SentAfter(900s, "UPDATE");
  peer.Forget();
  peer.Respond(refresh, "422 Session Interval Too Small", {"Min-SE: 1800"});
  EXPECT_EQ(Await(Slot::SsnRequestCfm).msg.Status(), 422);
  clock.Advance(1ms);
  EXPECT_TRUE(peer.Received("UPDATE").empty());
  EXPECT_EQ(StateOf(call.spConId), State::Connected);
  HangUp(call.spConId);
}

// RFC 4028 section 10: a refresh that times out or is answered 408 or 481 ends the session with BYE; the release
// says which, as it does for a session that expired.
TEST_F(SessionTimer, EndsWithByeWhenARefreshFindsThePeerGoneAndSaysWhy) {
  const struct {
    const char* allow;
    const char* method;
    const char* answer;  // None: the session expires.
    Cause cause;
  } cases[] = {
      {kAllowsUpdate.c_str(), "UPDATE", "408 Request Timeout", Cause::RefreshTimedOut},
      {kAllowsNoUpdate.c_str(), "INVITE", "408 Request Timeout", Cause::RefreshTimedOut},
      {kAllowsUpdate.c_str(), "UPDATE", "481 Call/Transaction Does Not Exist", Cause::Response481},
      {kAllowsNoUpdate.c_str(), "INVITE", "481 Call/Transaction Does Not Exist", Cause::Response481},
      {kAllowsUpdate.c_str(), "UPDATE", nullptr, Cause::SessionTimerExpired},
  };
  for (const auto& [allow, method, answer, cause] : cases) {
    SCOPED_TRACE(std::string(method) + " " + (answer ? answer : "no refresh"));
    CallAsRefresher(allow);
    const PeerMessage refresh = SentAfter(900s, method);
    if (answer != nullptr) {
      peer.Respond(refresh, answer);
    } else {
      // A 500 neither ends the session nor renews it, so the timer runs out 900 s later, at 1800 s
      // in all.
      peer.Respond(refresh, "500 Server Internal Error");
      clock.Advance(900s);
    }
    const PeerMessage bye = peer.Receive("BYE");
    ASSERT_TRUE(bye);
    peer.Respond(bye, "200 OK");
    EXPECT_EQ(Await(Slot::ReleaseSsnCfm).cause, Number(cause));
  }
}

TEST_F(SessionTimer, SurvivesDeletionInsideTheRefreshIndication) {
  CallAsRefresher(kAllowsUpdate);
  // The handler removes the connection in the middle of its own refresh. The UPDATE must still go
  // out, so the stack cannot count on the session once the indication returns.
  On(Slot::SsnRefreshUpdateInd, [](const Indication& sent) { SipUaDeleteConnection(kUa, sent.spConId, kOurId); });
  EXPECT_TRUE(SentAfter(900s, "UPDATE"));
}

TEST_F(SessionTimer, ARefusedRequestDoesNotDisturbTheRefresh) {
  const Call call = CallAsRefresher(kAllowsUpdate);
  PeerSendsInDialog(call.last, "INVITE", 1, {PeerContact(), "Session-Expires: 60", kSupportsTimer});
  EXPECT_EQ(peer.Receive("422 INVITE").Header("Min-SE"), "90");

  clock.Advance(900s);
  const PeerMessage ours = peer.Receive("UPDATE");
  PeerSendsInDialog(call.last, "UPDATE", 2, {PeerContact(), "Session-Expires: 600", kSupportsTimer});
  EXPECT_TRUE(peer.Receive("491 UPDATE"));
  peer.Respond(ours, "200 OK", {PeerContact(), "Session-Expires: 1800;refresher=uac", "Require: timer"});
  Await(Slot::SsnRequestCfm);
  HangUp(call.spConId);
}

TEST_F(SessionTimer, CanBeSwitchedOffWhollyOrOnlyForRefreshing) {
  const Call untimed = CallPeer({"Session-Expires: 1800"});
  ASSERT_EQ(SipUaDisableFeature(kUa, untimed.spConId, kOurId, SipUaFeature::SessionTimer), kOk);
  peer.Forget();
  // An hour is twice the interval, so both a refresh at 900 s and an expiry at 1800 s would show.
  clock.Advance(1h);
  EXPECT_TRUE(peer.Received().empty());
  HangUp(untimed.spConId);

  const Call call = CallAsRefresher(kAllowsUpdate);
  ASSERT_EQ(SipUaDisableFeature(kUa, call.spConId, kOurId, SipUaFeature::SessionRefresh), kOk);
  // We remain the refresher although no refresh is sent, so the session lasts the full 1800 s and
  // not 1768.
  ExpectOwnBye(SentAfter(1800s, "BYE"), "Session Timer Expires Timeout");
}

TEST_F(SessionTimer, AForkRefreshesWithWhatTheInviteAskedFor) {
  ASSERT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request({From(), To(), Contact(), "Session-Expires: 1800"})), kOk);
  const PeerMessage invite = peer.Receive("INVITE");
  peer.Respond(invite, "180 Ringing", {PeerContact()}, {}, "a");
  const SipSpConId first = Await(Slot::AlertingInd).spConId;
  // The other tag makes this a second dialog, indicated as a clone of the first. This 200 has no
  // Session-Expires, so the 1800 and the duty to refresh come from our INVITE, and they have to
  // outlast the deletion of the first connection.
  peer.Respond(invite, "200 OK", {PeerContact(), kAllowsUpdate}, {}, "b");
  const SipSpConId fork = Await(Slot::CloneSsnInd).spConId;
  ASSERT_EQ(SipUaConnectAckReq(kUa, fork, kOurId, Request()), kOk);
  ASSERT_EQ(SipUaDeleteConnection(kUa, first, kOurId), kOk);

  const PeerMessage refresh = SentAfter(900s, "UPDATE");
  EXPECT_EQ(ParameterOf(refresh.Header("To"), "tag"), "b");
  EXPECT_EQ(refresh.Header("Session-Expires"), "1800;refresher=uac");
  HangUp(fork);
}

TEST_F(SessionTimer, TheByeHookMayPutAnotherCallInItsPlace) {
  static std::function<void(SipSpConId)> inHook;
  CallPeer({"Session-Expires: 1800"}, {"Session-Expires: 1800;refresher=uas"});
  inHook = [&](SipSpConId expired) {
    EXPECT_EQ(SipUaDeleteConnection(kUa, expired, kOurId), kOk);
    EXPECT_EQ(SipUaSetupSsnReq(kUa, kOurId, 1, Request({From(), To(), Contact()})), kOk);
  };
  gSipUaHookFns.pfnSipUaSsnTmrIntrlGenMsg = [](uint16_t, SipSuConId, SipSpConId id, SipMsg&, bool*) { inHook(id); };
  // The peer should have refreshed, so the session expires at 1800 - 32 = 1768 s, and the hook
  // runs before any BYE is sent. It deletes the expired connection and dials anew, so an INVITE
  // leaves instead. The 486 must end that new call, with no BYE for either.
  peer.Respond(SentAfter(1768s, "INVITE"), "486 Busy Here");
  EXPECT_EQ(Await(Slot::RelComSsnInd).msg.Status(), 486);
  EXPECT_TRUE(peer.Received("BYE").empty());
}

}  // namespace
