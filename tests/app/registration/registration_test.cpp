/*
 * Plays the registrar against one line and checks each REGISTER it sends, when it sends it, and
 * what the host is told. Most tests begin a registration, answer requests in turn, move the clock
 * to the next expected one and then compare the list of reports, which each TakeReports empties.
 * Some reach past the public calls to the line's manager, to feed its state machine an event or to
 * set a field. The count of live managers shows whether a finished registration has been given
 * back to the pool.
 */
#include <ucsip/ucsip.h>

#include "app/core/engine.h"
#include "app/core/manager_pool.h"
#include "app/registration/instances.h"
#include "app/registration/machine.h"
#include "fixture.h"
#include "platform/util/text.h"
#include "support/dns_server.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Registration : public RegistrationTest {
 protected:
  // Takes the "result 0" out of the list, so that a test which starts from here sees only the
  // reports that follow.
  void BeRegistered() {
    Begin();
    Answer(peer, "200 OK");
    ASSERT_THAT(TakeReports(), ElementsAre("result 0"));
  }
  // Looks the manager up at each call, since a line that registers anew may have another one. The
  // result is dereferenced unchecked, so the line must have a live registration instance.
  static SipManager& Manager() { return *SipMngFind(SipGetLineRegInstance(0, 0)); }
};

TEST_F(Registration, AnswersAChallengeAndUnregisters) {
  CopyText(account.aszAuthName, "alice");
  CopyText(account.aszDisplayName, "Alice A");
  host.On<&SipCallFnS::pfnRegSupportConvene>(
      [this](uint32_t, const uint32_t* unsupported) { reports.push_back("convene " + std::to_string(*unsupported)); });
  // Takes the place of the fixture's handler in order to show the server name too. "Server:
  // Registrar/1" reaches the host as "Registrar", without the version.
  host.On<&SipCallFnS::pfnRegisterResult>([this](uint32_t, uint32_t result, const char* server) {
    reports.push_back(std::to_string(result) + " from " + server);
  });
  Begin();
  EXPECT_EQ(State(), SIP_E_REG_STATE_REGISTERING);

  const PeerMessage first = Answer(peer, "401 Unauthorized", {Challenge()});
  EXPECT_EQ(first.RequestUri(), "sip:127.0.0.1");
  EXPECT_EQ(first.Sequence(), 1U);
  EXPECT_THAT(first.Header("From"), HasSubstr("\"Alice A\""));
  EXPECT_EQ(UriOf(first.Header("To")), "sip:1000@127.0.0.1");
  EXPECT_THAT(first.Header("Contact"), HasSubstr("sip:1000@127.0.0.1:" + std::to_string(port)));
  EXPECT_THAT(first.Header("Contact"), testing::EndsWith(">;expires=120"));
  EXPECT_EQ(first.Header("Expires"), "120");
  EXPECT_EQ(first.Header("P-Access-Network-Info"), "");
  // A challenge that the line can answer is no result, so the host hears nothing until the 200 OK.
  EXPECT_THAT(TakeReports(), IsEmpty());

  const PeerMessage second = Answer(peer, "200 OK", {"Server: Registrar/1", "Unsupported: ConveneConference"});
  EXPECT_EQ(second.Sequence(), 2U);
  // The retry with credentials belongs to the same registration: Call-ID and From, with its tag,
  // stay as they were, and only the sequence number goes up, from 1 to 2.
  EXPECT_EQ(second.Header("Call-ID"), first.Header("Call-ID"));
  EXPECT_EQ(second.Header("From"), first.Header("From"));
  EXPECT_THAT(second.Header("Authorization"), HasSubstr("username=\"alice\""));
  EXPECT_TRUE(HasRightDigest(second)) << second.text;
  EXPECT_THAT(TakeReports(), ElementsAre("convene 1", "0 from Registrar"));
  EXPECT_EQ(State(), SIP_E_REG_STATE_REGISTERED);

  ASSERT_EQ(SIP_Unregister(0, 0), SIP_E_OK);
  // While the withdrawal is under way a new registration is refused outright, unlike one asked for
  // during a registration, which is queued.
  EXPECT_EQ(SIP_Register(0), SIP_E_FAILED);
  EXPECT_EQ(State(), SIP_E_REG_STATE_UNREGISTERING);
  // Both go with the nonce of the first challenge, which the second repeats: the count goes on.
  EXPECT_THAT(Answer(peer, "401 Unauthorized", {Challenge()}).Header("Authorization"), HasSubstr("nc=00000002"));
  const PeerMessage last = Answer(peer, "200 OK");
  EXPECT_THAT(last.Header("Authorization"), HasSubstr("nc=00000003"));
  EXPECT_EQ(last.Header("Expires"), "0");
  EXPECT_EQ(ParameterOf(last.Header("Contact"), "expires"), "0");
  EXPECT_THAT(TakeReports(), ElementsAre("unregistered 0"));
  EXPECT_EQ(State(), SIP_E_REG_STATE_NONE);
  EXPECT_EQ(SipMngLiveCount(), 0U);
}

TEST_F(Registration, GivesUpOnTheFifthChallengeWithoutShowingThePassword) {
  // The line runs without TLS here, so this setting must not bring the password into any request
  // or into the log.
  config->astSrvMnr[0].bPasswordOverTls = 1;
  Begin();
  // The requests answered here have sequence numbers 1 to 5. Four challenges each bring another
  // attempt, and the fifth is reported as the result, with nothing more sent until the retry time
  // is over.
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(ContainsText(Answer(peer, "401 Unauthorized", {Challenge()}).text, kLinePassword));
  }
  EXPECT_FALSE(Arrived(peer));
  EXPECT_THAT(TakeReports(), ElementsAre("result 401"));
  EXPECT_FALSE(host.log.Contains(kLinePassword));

  const PeerMessage retry = ArrivesAfter(30s, peer);
  // The retry goes on counting from 5 but starts without credentials, so the server has to
  // challenge it afresh.
  EXPECT_EQ(retry.Sequence(), 6U);
  EXPECT_EQ(retry.Header("Authorization"), "");
}

// A host without what a digest takes hears the server's challenge at once, and no empty digest goes out.
struct LackingHost {
  const char* name;
  // A plain function pointer is enough, as the lambdas in the table capture nothing.
  void (*lack)(TestHost& host);

  // GoogleTest finds this function by argument lookup and prints the name instead of the raw bytes
  // of the struct.
  friend void PrintTo(const LackingHost& host, std::ostream* out) { *out << host.name; }
};

class HostWithoutDigest : public RegistrationTest, public testing::WithParamInterface<LackingHost> {};

TEST_P(HostWithoutDigest, HearsTheChallengeAtOnce) {
  // The callback is taken away before Begin, so the library starts with a host that never had it.
  GetParam().lack(host);
  Begin();
  Answer(peer, "401 Unauthorized", {Challenge()});
  EXPECT_FALSE(Arrived(peer));
  EXPECT_THAT(TakeReports(), ElementsAre("result 401"));
}

INSTANTIATE_TEST_SUITE_P(
    Slots, HostWithoutDigest,
    testing::Values(LackingHost{"NoPassword", [](TestHost& host) { host.Off<&SipCallFnS::pfnGetPassword>(); }},
                    LackingHost{"NoDigest", [](TestHost& host) { host.Off<&SipCallFnS::pfnMd5Response>(); }},
                    LackingHost{"NoFirstHash", [](TestHost& host) { host.Off<&SipCallFnS::pfnMd5Ha1>(); }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Registration, SendsNoDigestThatTheHostFailedToMake) {
  // Here the callback exists but fails, which is told apart from a missing one: the host hears
  // that the request was not sent, and not the server's 401.
  host.On<&SipCallFnS::pfnMd5Response>([](auto...) { return SIP_E_FAILED; });
  Begin();
  Answer(peer, "401 Unauthorized", {Challenge()});
  EXPECT_FALSE(Arrived(peer));
  EXPECT_THAT(TakeReports(), ElementsAre("result " + std::to_string(SIP_E_REG_RESULT_NOT_SENT)));
}

TEST_F(Registration, RaisesItsLifetimeWhenToldTo) {
  Begin();
  Answer(peer, "423 Interval Too Brief", {"Min-Expires: 600"});
  // The 600 s that the server demands replace the 120 s of the account. The 423 itself is not
  // reported, because the line recovers from it alone.
  EXPECT_EQ(Answer(peer, "200 OK").Header("Expires"), "600");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
}

TEST_F(Registration, RefreshesSilentlyAtHalfOfWhatWasGranted) {
  const std::string own = "<sip:1000@127.0.0.1:" + std::to_string(port) + ">";
  // Each row answers one request and gives the wait until the next. Without a grant the line's own
  // 120 s count, so 60 s. The 900 s belong to another contact and are passed over for the 80 s of
  // the line's own. In the last row the contact's 25 s win over Expires: 60, and half of them is
  // rounded down to 12 s.
  const std::pair<HeaderLines, std::chrono::seconds> grants[] = {
      {{"Expires: 10"}, 5s},
      {{}, 60s},
      {{"Contact: <sip:1000@127.0.0.9>;expires=900, " + own + ";expires=80"}, 40s},
      {{"Contact: <sip:1000@127.0.0.9>;expires=900, " + own + ";expires=25", "Expires: 60"}, 12s},
  };
  Begin();
  PeerMessage request = Await(peer);
  for (const auto& [headers, interval] : grants) {
    Respond(request, "200 OK", headers);
    request = ArrivesAfter(interval, peer);
    EXPECT_EQ(request.Header("Expires"), "120");
    EXPECT_EQ(State(), SIP_E_REG_STATE_REGISTERED);
  }
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
}

// The host hears of a binding that lapsed while its refresh went unanswered then, and not when the REGISTER times out.
TEST_F(Registration, SaysSoWhenTheBindingLapsesWhileItsRefreshIsUnanswered) {
  Begin();
  Answer(peer, "200 OK", {"Expires: 20"});
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
  // The refresh leaves at 10 s, half of the 20 s granted, and is left unanswered. The binding has
  // 10 s left, so the report must come at 20 s, well before the transaction of the refresh would
  // time out.
  ArrivesAfter(10s, peer);
  clock.Advance(10s - 1ms);
  EXPECT_THAT(TakeReports(), IsEmpty());
  clock.Advance(1ms);
  EXPECT_THAT(TakeReports(), ElementsAre("result 408"));
  EXPECT_EQ(State(), SIP_E_REG_STATE_UNREGISTERED);
}

TEST_F(Registration, RetriesAtAGrowingIntervalAndReportsOnlyTheFirstFailure) {
  struct Failure {
    const char* status;
    HeaderLines headers;
    std::chrono::seconds wait;
  };
  // The second wait doubles the first, 30 s to 60 s. Retry-After then sets 100 s, which is doubled
  // in its turn to 200 s, and the last wait is 300 s where doubling would give 400 s.
  const Failure failures[] = {{"491 Request Pending", {}, 30s},
                              {"500 Error", {}, 60s},
                              {"503 Unavailable", {"Retry-After: 100"}, 100s},
                              {"404 Not Found", {}, 200s},
                              {"480 Unavailable", {}, 300s}};
  Begin();
  PeerMessage request = Await(peer);
  for (const Failure& failure : failures) {
    // Answers the request that the row before waited for, so the waits build on one another and
    // the rows cannot be reordered.
    Respond(request, failure.status, failure.headers);
    EXPECT_EQ(State(), SIP_E_REG_STATE_UNREGISTERED);
    request = ArrivesAfter(failure.wait, peer);
  }
  Respond(request, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 491", "result 0"));
}

// A line whose registration failed has nothing to withdraw: unregistering it says so, sends nothing and ends the
// retries, and the line may register again.
TEST_F(Registration, UnregisteringAFailedLineSaysThatItWasNotRegistered) {
  Begin();
  Answer(peer, "403 Forbidden");
  ASSERT_THAT(TakeReports(), ElementsAre("result 403"));
  EXPECT_EQ(SIP_Unregister(0, 0), SIP_E_ERR_NOT_REGISTERED);
  // Twice the longest retry wait seen above, 300 s, so a retry timer left running would show.
  clock.Advance(600s);
  EXPECT_FALSE(Arrived(peer));
  EXPECT_THAT(TakeReports(), IsEmpty());
  EXPECT_EQ(State(), SIP_E_REG_STATE_NONE);

  ASSERT_EQ(SIP_Register(0), SIP_E_OK);
  Answer(peer, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
}

TEST_F(Registration, RetriesAlsoWithTheShortestRetryTime) {
  // Even with this smallest setting the next attempt is expected after 2 s, not at once.
  account.ulRegRetryTime = 1;
  Begin();
  Answer(peer, "500 Error");
  ArrivesAfter(2s, peer);
}

TEST_F(Registration, ALoneSilentServerGetsTheWholeTransaction) {
  Begin();
  // RFC 3261 gives a request without INVITE 64 times T1, which is 32 s with T1 at 500 ms. With no
  // backup to turn to, the line waits all of it: silence at 31 s, 408 at 32 s.
  clock.Advance(31s);
  EXPECT_THAT(TakeReports(), IsEmpty());
  clock.Advance(1s);
  EXPECT_THAT(TakeReports(), ElementsAre("result 408"));
}

TEST_F(Registration, FollowsARedirectUntilItHasCarriedCredentials) {
  const std::string target = "sip:" + peer.HostPort();
  Begin();
  // The redirect changes the Request-URI, and both the challenged request and the one with
  // credentials go to the new target. The digest has to be made over that same URI, or the server
  // could not verify it.
  Answer(peer, "302 Moved", {"Contact: <sip:registrar@" + peer.HostPort() + ">"});
  EXPECT_EQ(Answer(peer, "401 Unauthorized", {Challenge()}).RequestUri(), target);
  const PeerMessage authorised = Answer(peer, "200 OK");
  EXPECT_EQ(authorised.RequestUri(), target);
  EXPECT_THAT(authorised.Header("Authorization"), HasSubstr("uri=\"" + target + "\""));
  EXPECT_TRUE(HasRightDigest(authorised));
  // The redirect is used up once credentials have gone to its target: the refresh, 60 s into the
  // 120 s lifetime, is addressed to the configured server again.
  EXPECT_EQ(ArrivesAfter(60s, peer).RequestUri(), "sip:127.0.0.1");
}

TEST_F(Registration, StopsAtTheFifthRestartEvenWithChallengesBetween) {
  Start();
  for (const auto& [status, header] :
       {std::pair<std::string, std::string>{"302", "Contact: <sip:" + peer.HostPort() + ">"},
        {"423", "Min-Expires: 600"}}) {
    ASSERT_EQ(SIP_Register(0), SIP_E_OK);
    // Each round is a challenge and then a restart. The fifth 401 is still answered, so restarts
    // give challenges a new count, but challenges do not do so for restarts: the fifth 302 or 423
    // ends the attempt. The second pass shows that a new SIP_Register begins both counts afresh.
    for (int i = 0; i < 5; ++i) {
      Answer(peer, "401 Unauthorized", {Challenge()});
      Answer(peer, status + " Again", {header});
    }
    EXPECT_FALSE(Arrived(peer));
    EXPECT_THAT(TakeReports(), ElementsAre("result " + status));
  }
}

TEST_F(Registration, ASecondRequestWaitsForTheAnswerToTheFirst) {
  Begin();
  const PeerMessage first = Await(peer);
  // The call succeeds but sends nothing while the first REGISTER is open. The answer to that one
  // releases the second, and each gives a report of its own.
  EXPECT_EQ(SIP_Register(0), SIP_E_OK);
  EXPECT_FALSE(Arrived(peer));
  Respond(first, "200 OK");
  Answer(peer, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0", "result 0"));
}

TEST_F(Registration, ARefusedUnregistrationRegistersAgainUnlessForced) {
  BeRegistered();
  SIP_Unregister(0, 0);
  Answer(peer, "500 Error");
  // The 1 says that the withdrawal failed. The line counts as registered again and renews its
  // binding after 1 s, which adds no report.
  EXPECT_THAT(TakeReports(), ElementsAre("unregistered 1"));
  EXPECT_EQ(State(), SIP_E_REG_STATE_REGISTERED);
  Respond(ArrivesAfter(1s, peer), "200 OK");

  SIP_Unregister(0, 0);
  Answer(peer, "500 Error");
  // The host asks before that second has passed, so this REGISTER is its own and ends in the
  // "result 0" expected below.
  SIP_Register(0);
  EXPECT_EQ(Answer(peer, "200 OK").Header("Expires"), "120");

  // With the second argument at 1 the refusal no longer matters: the host hears "unregistered 0"
  // and the manager is released.
  SIP_Unregister(0, 1);
  Answer(peer, "500 Error");
  EXPECT_THAT(TakeReports(), ElementsAre("unregistered 1", "result 0", "unregistered 0"));
  EXPECT_EQ(SipMngLiveCount(), 0U);
}

TEST_F(Registration, AnUnregistrationIgnoresTheRequestThatItOvertook) {
  Begin();
  const PeerMessage overtaken = Await(peer);
  SIP_Unregister(0, 0);
  // The late 200 OK answers the registration that was given up, so it must neither report success
  // nor end the withdrawal. The host hears of the end after 3 s, to the millisecond.
  Respond(overtaken, "200 OK");
  clock.Advance(2999ms);
  EXPECT_THAT(TakeReports(), IsEmpty());
  clock.Advance(1ms);
  EXPECT_THAT(TakeReports(), ElementsAre("unregistered 0"));
  EXPECT_EQ(SipMngLiveCount(), 0U);
}

TEST_F(Registration, TheHostMayRegisterAnewFromTheReportOfALapse) {
  BeRegistered();
  host.On<&SipCallFnS::pfnRegisterResult>([this](uint32_t, uint32_t result, const char*) {
    reports.push_back(std::to_string(result));
    // Registers from inside the callback, while the state machine is still handling the event that
    // ended the old registration. The new registration must survive the clean-up that follows, and
    // the old one must not linger: hence one live manager at the end.
    if (result == SIP_E_REG_RESULT_LAPSED) SIP_Register(0);
  });
  // Feeds the event straight into the state machine, which reports a lapse to a registered line
  // without waiting for timers.
  EsmStateProc(Manager(), {.ulEvent = SipRegEvent::RetryAfter});
  Answer(peer, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("1", "0"));
  EXPECT_EQ(State(), SIP_E_REG_STATE_REGISTERED);
  EXPECT_EQ(SipMngLiveCount(), 1U);

  host.On<&SipCallFnS::pfnRegisterResult>([](uint32_t, uint32_t, const char*) {});
  // The same lapse with a host that does nothing about it leaves the line with no registration to
  // withdraw.
  EsmStateProc(Manager(), {.ulEvent = SipRegEvent::RetryAfter});
  Settle();
  EXPECT_EQ(SIP_Unregister(0, 0), SIP_E_ERR_NOT_REGISTERED);
}

TEST_F(Registration, SurvivesAHostThatClearsTheLineInsideAnyCallback) {
  AddBackup();
  int callsLeft = 0;
  // Serves every callback set below and counts them together: in turn 3 the third call clears the
  // line, whichever callback that is. This way the line vanishes once at each point where the
  // library calls out and then goes on using its state.
  const auto clearInTurn = [&](auto...) {
    if (--callsLeft == 0) SIP_SetAccount(0, &account, 1);
    return 1;
  };
  host.On<&SipCallFnS::pfnOffersCallCompletion>(clearInTurn);
  host.On<&SipCallFnS::pfnMaySwitchServer>(clearInTurn);
  host.On<&SipCallFnS::pfnIsPasswordHashed>(clearInTurn);
  host.On<&SipCallFnS::pfnRegSupportConvene>(clearInTurn);
  host.On<&SipCallFnS::pfnRegisterResult>(clearInTurn);
  Start();
  const auto answerIfAny = [this](ScriptedPeer& server, const char* status) {
    // Skips withdrawals, which have an Expires of 0, and answers the first real registration.
    // Clearing the line may leave either kind or none, so an empty queue is no failure.
    while (const PeerMessage request = Arrived(server)) {
      if (request.Header("Expires") != "0") return Respond(request, status, {Challenge()});
    }
  };
  for (int turn = 1; turn <= 8; ++turn) {
    callsLeft = turn;
    SIP_Register(0);
    answerIfAny(peer, "500 Error");
    answerIfAny(backup, "401 Unauthorized");
    answerIfAny(backup, "200 OK");
    clock.Advance(60s);
    // Proves that the turn reached its callback. If it stayed above 0 the line was never cleared
    // and the turn tested nothing.
    EXPECT_LE(callsLeft, 0) << turn;
    EXPECT_EQ(SipMngLiveCount(), 0U) << turn;
    EXPECT_EQ(State(), SIP_E_REG_STATE_NONE) << turn;
  }
}

TEST_F(Registration, ALogOutDuringARefreshIsCarriedOutAfterIt) {
  host.On<&SipCallFnS::pfnLogOut>([this](uint32_t) { reports.push_back("log out"); });
  BeRegistered();
  // The value 1 goes first because it leaves the line registered, so a second refresh comes 60 s
  // later. The value 0 then brings the one "log out" report.
  for (const uint8_t loggedOutBy : {1, 0}) {
    const PeerMessage refresh = ArrivesAfter(60s, peer);
    // Set between the refresh and its answer, since the field is acted upon when the answer comes.
    Manager().stRegisterManager.ucSrvIdxBeforeUpReg = loggedOutBy;
    Respond(refresh, "200 OK");
    EXPECT_EQ(TakeReports().size(), loggedOutBy == 0 ? 1U : 0U);
  }
}

TEST_F(Registration, RefreshingCanBePausedAndTakesANewAccount) {
  BeRegistered();
  EXPECT_EQ(SIP_StopRefreshRegister(0), SIP_E_OK);
  // Far beyond the refresh due at 60 s and even the end of the 120 s lifetime. Neither a REGISTER
  // nor a lapse may show while refreshing is paused.
  clock.Advance(200s);
  EXPECT_FALSE(Arrived(peer));
  EXPECT_EQ(SIP_StartRefreshRegister(0), SIP_E_OK);
  Answer(peer, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));

  account.ulRegExpires = 900;
  SIP_SetAccount(0, &account, 0);
  EXPECT_EQ(SIP_RegCfgUpdate(0), SIP_E_OK);
  // With the flag set, the next REGISTER counts as a refresh: it carries the new 900 s but its
  // success is not reported, whereas the one before gave "result 0".
  SIP_SetRegRefreshFlag(0);
  SIP_StartRefreshRegister(0);
  uint8_t refreshing = 0;
  SIP_GetRegRefreshFlag(0, &refreshing);
  EXPECT_EQ(refreshing, 1);
  EXPECT_EQ(Answer(peer, "200 OK").Header("Expires"), "900");
  EXPECT_THAT(TakeReports(), IsEmpty());
}

TEST_F(Registration, DescribesARegisteredLine) {
  BeRegistered();
  char text[512];
  EXPECT_EQ(SIP_GetAccountLocalIPStr(0, text, sizeof text), SIP_E_OK);
  EXPECT_STREQ(text, "127.0.0.1");
  SipcAddr address{};
  // Goes in as the number of entries that fit. The entry that comes back holds the server's
  // address, as its port shows, and not the line's.
  uint32_t count = 1;
  EXPECT_EQ(SIP_GetIpAddrsByLineId(0, &address, &count), SIP_E_OK);
  EXPECT_EQ(address.usPort, peer.Port());
  uint32_t length = sizeof text;
  SIP_DisplayByCmd(SIP_E_DISPLAY_REGISTRATION, 0, nullptr, text, &length);
  EXPECT_THAT(text, HasSubstr("EsmState        = reg_success\r\nRegServer       = " + peer.HostPort()));
}

TEST_F(Registration, RefusesWhatItCannotDo) {
  CopyText(config->astAccount[2].astServer[0].szDomain, "no_such_host");
  // Comes before Start on purpose: a good account is refused too while the library is not running.
  EXPECT_EQ(SIP_Register(0), SIP_E_ERR_PARAM);
  Start();
  SipServerEntry server;
  char text[64];
  EXPECT_EQ(SIP_Register(1), SIP_E_ERR_PARAM);
  EXPECT_EQ(SIP_Register(SIP_D_MAX_LINE), SIP_E_ERR_PARAM);
  EXPECT_EQ(SIP_Unregister(0, 0), SIP_E_ERR_NOT_REGISTERED);
  EXPECT_EQ(SIP_StartRefreshRegister(0), SIP_E_ERR_NOT_REGISTERED);
  EXPECT_EQ(SIP_GetLineRegState(0, nullptr, nullptr), SIP_E_FAILED);
  EXPECT_EQ(SIP_GetLineCurrentServer(0, &server), SIP_E_FAILED);
  EXPECT_EQ(SIP_GetAccountLocalIPStr(0, text, sizeof text), SIP_E_ERR_NOT_REGISTERED);
  EXPECT_EQ(SIP_GetConnLocalIPStr(0, text, sizeof text), SIP_E_ERR_NO_CONNECTION);
  EXPECT_EQ(SIP_SendRegisterForSipServerLinkState(SIP_D_MAX_SERVER), SIP_E_ERR_PARAM);
  // None of the refused calls above may leave a manager behind.
  EXPECT_EQ(SipMngLiveCount(), 0U);

  EXPECT_EQ(SIP_Register(2), SIP_E_OK);
  // Reads the list directly, because TakeReports would let the library run first. The call must
  // return before the failure is reported, and the 493 comes later through the callback.
  EXPECT_THAT(reports, IsEmpty());
  EXPECT_THAT(TakeReports(), ElementsAre("result 493"));
}

// RFC 3261 section 25.1: a host name may be one label.
TEST_F(Registration, RegistersWithAServerNamedByOneLabel) {
  // Has to exist before the line looks up the name and to live until the test ends. The
  // Request-URI keeps "pbx" and does not show the address found.
  const DnsServer dns({DnsServer::Host("pbx", peer.Address())});
  CopyText(account.astServer[0].szDomain, "pbx");
  Begin();
  EXPECT_EQ(Answer(peer, "200 OK").RequestUri(), "sip:pbx");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
}

TEST_F(Registration, GoesToTheAlternateButNamesTheMainServer) {
  SetServer(account.astAlternate[0], backup);
  host.On<&SipCallFnS::pfnOffersCallCompletion>([](uint32_t) { return 1; });
  Begin();
  const PeerMessage request = Await(backup);
  EXPECT_EQ(request.RequestUri(), "sip:127.0.0.1");
  EXPECT_EQ(UriOf(request.Header("From")), "sip:1000@127.0.0.1");
  EXPECT_THAT(request.Header("Contact"), HasSubstr(";call-completion"));
}

TEST_F(Registration, RegistersAgainWhenItsTcpLinkIsCut) {
  config->astSrvMnr[0].enTransport = SIP_E_TRANSPORT_TCP;
  Begin();
  const PeerMessage first = Answer(peer, "200 OK");
  // Makes sure that the REGISTER came over a stream, as otherwise there would be no link to cut
  // below.
  ASSERT_NE(first.connection, -1);
  EXPECT_THAT(first.Header("Contact"), HasSubstr(":" + std::to_string(port) + ";transport=tcp"));
  peer.Close(first.connection);
  // The clock is not moved after the cut, so the line must register again at once, and the host
  // hears of that success too.
  Answer(peer, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0", "result 0"));
}

TEST_F(Registration, WorksThroughFirewallTraversalAndBack) {
  Start();
  // The same line goes into traversal and back without a restart. Each round sets the address,
  // registers anew and expects the same source port.
  for (const SipFirewallMode mode : {SIP_E_FIREWALL_TRAVERSAL, SIP_E_FIREWALL_NONE}) {
    config->stLocalAddrCfg.enFirewallMode = mode;
    ASSERT_EQ(SIP_SetLocalAddr(&config->stLocalAddrCfg, 0), SIP_E_OK);
    ASSERT_EQ(SIP_Register(0), SIP_E_OK);
    EXPECT_EQ(Answer(peer, "200 OK").sourcePort, port);
    // Waits for the report to arrive before the list is compared, rather than rely on the settling
    // inside Answer.
    EXPECT_TRUE(host.PumpUntil([this] { return !reports.empty(); }));
    EXPECT_THAT(TakeReports(), ElementsAre("result 0")) << mode;
  }
}

TEST_F(Registration, KeepsThePasswordOutOfATlsLinesTraversalDatagrams) {
  // Assigns the whole entry, so members not named here go back to zero. The password setting is on
  // and the line is a TLS one, yet its requests travel as datagrams, and so it must use a digest.
  config->astSrvMnr[0] = {.enTransport = SIP_E_TRANSPORT_TLS, .bPasswordOverTls = 1};
  Start();
  config->stLocalAddrCfg.enFirewallMode = SIP_E_FIREWALL_TRAVERSAL;
  SIP_SetLocalAddr(&config->stLocalAddrCfg, 0);
  SIP_Register(0);
  PeerMessage first = Await(peer);
  // The answer is built from this text and has to carry the changed Via. The 1 taken off leaves
  // out the literal's final zero. If the Via did not name TLS, replace would throw and the test
  // would fail.
  first.text.replace(first.text.find("SIP/2.0/TLS"), sizeof "SIP/2.0/TLS" - 1, "SIP/2.0/UDP");  // As a gateway does.
  Respond(first, "401 Unauthorized", {Challenge()});
  const PeerMessage second = Await(peer);
  EXPECT_TRUE(HasRightDigest(second));
  EXPECT_FALSE(ContainsText(second.text, kLinePassword));
}

}  // namespace
