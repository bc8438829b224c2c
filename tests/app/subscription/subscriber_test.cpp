// The life of a subscription: its SUBSCRIBEs, their answers, and what the host is told of them.
#include "notifier.h"
#include "platform/util/text.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr uint32_t kSummary = SIP_E_EVENT_TYPE_MESSAGE_SUMMARY;

// Joins the values of all headers of one name, so that one header with a list and several headers
// compare alike: "a, b" and "c" give "a,b,c".
std::string WithoutBlanks(const std::vector<std::string>& values) {
  std::string joined;
  for (const std::string& value : values) joined += (joined.empty() ? "" : ",") + value;
  std::erase(joined, ' ');
  return joined;
}

// The digest must be computed for the URI that the request itself goes to, so tests look for this
// parameter in the credentials.
std::string DigestUri(const PeerMessage& request) { return "uri=\"" + request.RequestUri() + "\""; }

using Subscriber = SubscriptionTest;

TEST_F(Subscriber, AnswersAChallengeAndReportsWaitingMessages) {
  const PeerMessage first = Subscribe(kSummary);
  EXPECT_EQ(StateOf(kSummary), SIP_E_SUB_STATE_SUBSCRIBING);
  // A second subscription to the same package is refused while the first still waits for its
  // answer.
  EXPECT_EQ(SIP_Subscribe(0, kSummary, nullptr), SIP_E_FAILED);
  Answer(first, "401 Unauthorized", {Challenge()});

  const PeerMessage second = peer.Receive("SUBSCRIBE");
  EXPECT_TRUE(HasRightDigest(second));
  EXPECT_THAT(second.Header("Authorization"), HasSubstr(DigestUri(second)));
  // The repetition belongs to the same attempt: Call-ID and From stay, and only the CSeq moves on.
  EXPECT_EQ(second.Header("Call-ID"), first.Header("Call-ID"));
  EXPECT_EQ(second.Header("From"), first.Header("From"));
  EXPECT_EQ(second.Sequence(), first.Sequence() + 1);
  Grant(second);
  EXPECT_EQ(StateOf(kSummary), SIP_E_SUB_STATE_SUBSCRIBED);

  // The body's "2/8 (0/2)" means 2 new and 8 old messages, of which 0 and 2 are urgent. After the
  // count of 1 entry the event therefore ends in "2 8 0 2".
  Notify(second, "active", "application/simple-message-summary",
         "Messages-Waiting: yes\r\nVoice-Message: 2/8 (0/2)\r\n");
  EXPECT_THAT(events, ElementsAre("summary-result 0", "summary 1 2 8 0 2"));
}

TEST_F(Subscriber, EachPackageHasItsOwnRequestAndResult) {
  const uint32_t appearance = 2;
  const SipSubCallback callback = {SIP_E_SUBCALLBACK_BS, "2000"};
  const std::string own = "sip:1000@127.0.0.1";
  const struct {
    uint32_t type;
    // What it points to depends on the package: an appearance number for line-seize, a number as
    // text for dialog, a SipSubCallback for call-completion, and nothing for the others.
    const void* parameter;
    std::string target;
    const char* event;
    // Null leaves the Accept header unchecked; it does not claim that there is none.
    const char* accept;
    // Empty for the packages whose result the host does not hear.
    const char* result;
    // A text looked for anywhere in the request. A row that gives its own no longer checks the
    // expiry.
    const char* also = "Expires: 3600";
  } packages[] = {
      {SIP_E_EVENT_TYPE_PRESENCE, nullptr, "sip:rls_1000@127.0.0.1", "presence",
       "application/pkcs7-mime,multipart/signed,multipart/related,application/rlmi+xml,application/pidf+xml",
       "presence-result 0", "eventlist"},
      {kSummary, nullptr, "sip:mailbox@127.0.0.1", "message-summary", "application/simple-message-summary",
       "summary-result 0"},
      {SIP_E_EVENT_TYPE_REG, nullptr, own, "reg", "application/reginfo+xml", ""},
      {SIP_E_EVENT_TYPE_POC_SETTINGS, nullptr, own, "poc-settings", nullptr, ""},
      {SIP_E_EVENT_TYPE_AS_FEATURE, nullptr, own, "as-feature-event", nullptr, "as-feature-result 0",
       ";sync=advanced>"},
      {SIP_E_EVENT_TYPE_CALL_INFO, nullptr, own, "call-info", nullptr, "call-info-result 0"},
      {SIP_E_EVENT_TYPE_LINE_SEIZE, &appearance, own, "line-seize", nullptr, "line-seize-result 2 0",
       "<sip:127.0.0.1>;appearance-index=2"},
      {SIP_E_EVENT_TYPE_DIALOG, "2000", "sip:2000@127.0.0.1", "dialog", "application/dialog-info+xml",
       "dialog-result 2000 0"},
      {SIP_E_EVENT_TYPE_OWN_PRESENCE, nullptr, own, "presence", nullptr, "own-presence-result 0"},
      {SIP_E_EVENT_TYPE_NET_ADDRESS, nullptr, own, "NetAddress-YEB", nullptr, "net-address-result 0"},
      {SIP_E_EVENT_TYPE_AUTH_TYPE, nullptr, own, "Auth-Type", nullptr, ""},
      {SIP_E_EVENT_TYPE_UA_PROFILE, nullptr, own, "ua-profile", "application/simservs+xml", "ua-profile-result 0"},
      {SIP_E_EVENT_TYPE_CALL_COMPLETION, &callback, "sip:2000@127.0.0.1;m=BS", "call-completion", nullptr,
       "completion-result 2000 0", ";purpose=call-completion;m=BS"},
  };
  // Must be in the account before the first Subscribe registers the line; the message-summary row
  // expects it as its target.
  CopyText(account.aszMwiUri, "sip:mailbox@127.0.0.1");
  for (const auto& package : packages) {
    SCOPED_TRACE(package.type);
    const PeerMessage request = Subscribe(package.type, package.parameter);
    EXPECT_EQ(request.RequestUri(), package.target);
    EXPECT_EQ(request.Header("Event"), package.event);
    EXPECT_THAT(request.text, HasSubstr(package.also));
    if (package.accept != nullptr) {
      EXPECT_EQ(WithoutBlanks(request.Headers("Accept")), package.accept);
    }
    Grant(request);
    // Taking the events empties the list, so that a package without a report is not credited with
    // the one before it.
    EXPECT_EQ(events.empty() ? "" : TakeEvents().back(), package.result);
  }
}

// A plain name gets the line's own domain, while a name with a host keeps that host. In both cases
// "rls_" goes before the user part.
TEST_F(Subscriber, NamesTheResourceListAfterThePresenceServer) {
  for (const auto& [server, target] :
       {std::pair{"lists", "sip:rls_lists@127.0.0.1"}, std::pair{"lists@127.0.0.2", "sip:rls_lists@127.0.0.2"}}) {
    CopyText(account.aszPresenceServer, server);
    EXPECT_EQ(Subscribe(SIP_E_EVENT_TYPE_PRESENCE).RequestUri(), target);
    // Stopping makes the next Subscribe register again, and so take up the changed account.
    Stop();
  }
}

TEST_F(Subscriber, RefusesWhatItCannotSubscribeTo) {
  // Starts without registering, which is the only state in which the first check below can be
  // made.
  Start();
  EXPECT_EQ(SIP_Subscribe(0, kSummary, nullptr), SIP_E_ERR_NOT_REGISTERED);
  ASSERT_TRUE(RegisterLine(*this));
  // A type that is refused as such gives SIP_E_ERR_PARAM. The calls further down, whose type is
  // known but whose target cannot be used, give SIP_E_FAILED.
  for (const uint32_t type : {0, 3, 9, 10, 15, 16, 17}) EXPECT_EQ(SIP_Subscribe(0, type, nullptr), SIP_E_ERR_PARAM);
  EXPECT_EQ(SIP_Subscribe(SIP_D_MAX_LINE, kSummary, nullptr), SIP_E_ERR_PARAM);
  // The host part opens a bracket that it never closes, so no URI can be made of it.
  const SipSubCallback malformed = {SIP_E_SUBCALLBACK_NR, "a@[b"};
  EXPECT_EQ(SIP_Subscribe(0, SIP_E_EVENT_TYPE_CALL_COMPLETION, &malformed), SIP_E_FAILED);
  EXPECT_EQ(SIP_Subscribe(0, SIP_E_EVENT_TYPE_DIALOG, malformed.aszNumber), SIP_E_FAILED);
  // A refer subscription comes only from sending or taking a REFER, not from this call.
  EXPECT_EQ(SIP_Subscribe(0, SIP_E_EVENT_TYPE_REFER, nullptr), SIP_E_FAILED);
  EXPECT_EQ(SIP_UnSubscribe(0, kSummary, 0, nullptr), SIP_E_ERR_NO_SUBSCRIPTION);
  // None of the refusals may leave a half-made subscription behind.
  EXPECT_EQ(Held(), 0);
}

TEST_F(Subscriber, RefreshesInsideTheDialogAtHalfTime) {
  const PeerMessage first = Establish(kSummary, nullptr, 60);
  clock.Advance(30s);
  const PeerMessage refresh = peer.Receive("SUBSCRIBE");
  // Inside the dialog the request goes to the Contact of the 200, no longer to the address first
  // subscribed to.
  EXPECT_EQ(refresh.RequestUri(), "sip:notifier@" + peer.HostPort());
  EXPECT_EQ(refresh.Header("Call-ID"), first.Header("Call-ID"));
  EXPECT_EQ(ParameterOf(refresh.Header("To"), "tag"), "peer");
  EXPECT_EQ(refresh.Header("Expires"), "60");

  Answer(refresh, "407 Proxy Authentication Required", {Challenge("Proxy-Authenticate")});
  const PeerMessage again = peer.Receive("SUBSCRIBE");
  EXPECT_TRUE(HasRightDigest(again));
  EXPECT_THAT(again.Header("Proxy-Authorization"), HasSubstr(DigestUri(refresh)));
  Grant(again, 60);

  // Only a NOTIFY that tells the remaining time moves the refresh, to half that time, but never closer than 5 s.
  clock.Advance(10s);
  // Sent at 40 s: half of 45 s, in whole seconds, is 22 s, which puts the refresh at 62 s.
  Notify(first, "active;expires=45");
  clock.Advance(10s);
  // Sent at 50 s without a remaining time, so the refresh stays at 62 s.
  Notify(first, "active");
  clock.Advance(12s);
  Grant(peer.Received("SUBSCRIBE").back(), 60);
  // Half of 3 s would be too soon, so the refresh comes 5 s later, at 67 s, and not at the 92 s
  // that the grant just given would mean.
  Notify(first, "active;expires=3");
  clock.Advance(5s);
  // The two at 30000 are the refresh and its repetition with credentials.
  EXPECT_THAT(peer.ArrivalTimesMs("SUBSCRIBE"), ElementsAre(0, 30000, 30000, 62000, 67000));
}

TEST_F(Subscriber, StaysOnTheLinkOfItsRegistration) {
  // Set before Establish, because the registration it triggers opens the connection.
  config->astSrvMnr[0].enTransport = SIP_E_TRANSPORT_TCP;
  const PeerMessage first = Establish(kSummary, nullptr, 60);
  EXPECT_THAT(first.Header("Contact"), HasSubstr("transport="));
  clock.Advance(30s);
  // Keeps the comparison below from passing merely because neither message came over a connection.
  EXPECT_NE(first.connection, -1);
  EXPECT_EQ(peer.Receive("SUBSCRIBE").connection, first.connection);
}

// Message-summary doubles its wait from 5 s up to 80 s and reports each failure. Presence waits 5
// s, then 60 s each time, and reports only the first.
TEST_F(Subscriber, RetriesWithAGrowingWaitAndRepeatsOnlySomeResults) {
  const struct {
    uint32_t type;
    std::vector<int> waits;
    size_t reports;
  } cases[] = {{kSummary, {5, 10, 20, 40, 80, 80}, 6}, {SIP_E_EVENT_TYPE_PRESENCE, {5, 60, 60}, 1}};
  for (const auto& [type, waits, reports] : cases) {
    PeerMessage request = Subscribe(type);
    for (const int wait : waits) {
      Answer(request, "500 Server Internal Error");
      clock.Advance(std::chrono::seconds(wait));
      const PeerMessage retry = peer.Receive("SUBSCRIBE");
      EXPECT_EQ(retry.arrivalMs - request.arrivalMs, wait * 1000U);
      // Each retry is a new subscription rather than a repetition within the old one.
      EXPECT_NE(retry.Header("Call-ID"), request.Header("Call-ID"));
      request = retry;
    }
    // This also passes on an empty list, so the count below is needed as well.
    EXPECT_THAT(events, testing::Each(testing::EndsWith("-result 500")));
    EXPECT_EQ(TakeEvents().size(), reports);
    // The last retry is still unanswered; forcing drops it, so that the next case starts from
    // nothing.
    EXPECT_EQ(SIP_UnSubscribe(0, type, 1, nullptr), SIP_E_OK);
    Settle();
    EXPECT_EQ(Held(), 0);
  }
}

// Each Subscribe doubles as a check that the one before has ended, because a package still in
// progress refuses a second one.
TEST_F(Subscriber, EndsAFailedSubscriptionThatIsNotRetried) {
  constexpr uint32_t kType = SIP_E_EVENT_TYPE_UA_PROFILE;
  Answer(Subscribe(kType), "404 Not Found");
  Answer(Subscribe(kType), "489 Bad Event");  // Without the Allow-Events that it ought to have.
  Answer(Subscribe(kType), "302 Moved Temporarily", {"Contact: <sip:other@127.0.0.1>"});
  Answer(Subscribe(kType), "401 Unauthorized", {Challenge()});
  // With the answer above this makes five challenges in a row. The fifth is no longer met with new
  // credentials and is reported as 401.
  for (int i = 0; i < 4; ++i) Answer(peer.Receive("SUBSCRIBE"), "401 Unauthorized", {Challenge()});
  Subscribe(kType);
  // Goes past the 32 s (64 times 500 ms) after which a SIP request without an answer times out;
  // the host hears this as 408.
  clock.Advance(34s);
  EXPECT_THAT(events, ElementsAre("ua-profile-result 404", "ua-profile-result 489", "ua-profile-result 302",
                                  "ua-profile-result 401", "ua-profile-result 408"));
  EXPECT_EQ(Held(), 0);
}

// Two different reasons to send again follow each other, and the CSeq must rise by one for each.
// Counting the second time from the first request would repeat a number.
TEST_F(Subscriber, RaisesItsExpiryAndNeverRepeatsASequenceNumber) {
  Answer(Subscribe(kSummary), "401 Unauthorized", {Challenge()});
  const PeerMessage second = peer.Receive("SUBSCRIBE");
  Answer(second, "423 Interval Too Brief", {"Min-Expires: 7200"});
  const PeerMessage third = peer.Receive("SUBSCRIBE");
  EXPECT_EQ(third.Header("Expires"), "7200");
  EXPECT_EQ(third.Sequence(), second.Sequence() + 1);
}

TEST_F(Subscriber, SubscribesAgainOnlyAfterProbation) {
  const PeerMessage first = Establish(kSummary);
  // The notifier names the wait itself, and the new subscription comes exactly when it is over,
  // with a new Call-ID.
  Notify(first, "terminated;reason=probation;retry-after=7");
  clock.Advance(7s);
  const PeerMessage second = peer.Receive("SUBSCRIBE");
  EXPECT_NE(second.Header("Call-ID"), first.Header("Call-ID"));
  Grant(second);
  Notify(second, "terminated;reason=noresource");
  EXPECT_EQ(Held(), 0);
}

// RFC 6665 section 4.1.3: the host hears why the notifier ended a subscription, which is made again at once when it
// was deactivated or timed out, and else only on probation.
TEST_F(Subscriber, TellsWhyTheNotifierEndedItAndSubscribesAgainOnlyWhenItMay) {
  const struct {
    const char* state;
    uint32_t result;
    // Whether a new SUBSCRIBE comes at once. Probation is false because this NOTIFY gives no
    // retry-after, and then nothing is kept for later either.
    bool again;
  } cases[] = {
      {"terminated;reason=deactivated", SIP_E_SUB_ENDED_DEACTIVATED, true},
      {"terminated;reason=rejected", SIP_E_SUB_ENDED_REJECTED, false},
      {"terminated;reason=noresource", SIP_E_SUB_ENDED_NORESOURCE, false},
      {"terminated;reason=giveup", SIP_E_SUB_ENDED_GIVEUP, false},
      {"terminated;reason=invariant", SIP_E_SUB_ENDED_INVARIANT, false},
      {"terminated;reason=timeout", SIP_E_SUB_ENDED_TIMEOUT, true},
      {"terminated;reason=probation", SIP_E_SUB_ENDED_PROBATION, false},
      {"terminated;reason=whatever", SIP_E_SUB_ENDED, false},
  };
  for (const auto& [state, result, again] : cases) {
    SCOPED_TRACE(state);
    const PeerMessage first = Establish(kSummary);
    TakeEvents();
    // Drops the first SUBSCRIBE, so that whatever is found afterwards was sent because of the
    // NOTIFY.
    peer.Forget();
    Notify(first, state);
    EXPECT_THAT(TakeEvents(), ElementsAre("summary-result " + std::to_string(result)));
    if (!again) {
      EXPECT_THAT(peer.Received("SUBSCRIBE"), IsEmpty());
      EXPECT_EQ(Held(), 0);
      continue;
    }
    const PeerMessage second = peer.Receive("SUBSCRIBE");
    // The clock has not been moved, so the new subscription cannot have come from a timer of a
    // second or more.
    EXPECT_LT(second.arrivalMs - first.arrivalMs, 1000U);
    EXPECT_NE(second.Header("Call-ID"), first.Header("Call-ID"));
    Grant(second);
    Notify(second, "terminated;reason=noresource");
    // The new subscription reports like any other: 0 for its grant, then 706, the number of
    // SIP_E_SUB_ENDED_NORESOURCE, for the end that clears the way for the next case.
    EXPECT_THAT(TakeEvents(), ElementsAre("summary-result 0", "summary-result 706"));
    EXPECT_EQ(Held(), 0);
  }
}

// A notifier that times out each new subscription at once gets one new subscription at a time, the next only after a
// short wait, and none once the host unsubscribes.
TEST_F(Subscriber, SubscribesAgainAfterATimeoutWithoutLooping) {
  const PeerMessage first = Establish(kSummary);
  peer.Forget();
  Notify(first, "terminated;reason=timeout");
  const PeerMessage second = peer.Receive("SUBSCRIBE");
  EXPECT_LT(second.arrivalMs - first.arrivalMs, 1000U);
  Grant(second);
  peer.Forget();
  Notify(second, "terminated;reason=timeout");
  // The second subscription was granted but never became active, which is what marks it as timed
  // out at once and makes the third wait 5 s.
  EXPECT_THAT(peer.Received("SUBSCRIBE"), IsEmpty());
  clock.Advance(5s);
  const PeerMessage third = peer.Receive("SUBSCRIBE");
  Grant(third);
  Notify(third, "active");
  peer.Forget();
  Notify(third, "terminated;reason=timeout");  // Active in between: at once again.
  const PeerMessage fourth = peer.Receive("SUBSCRIBE");
  Grant(fourth);
  EXPECT_EQ(SIP_UnSubscribe(0, kSummary, 0, nullptr), SIP_E_OK);
  // This takes the SUBSCRIBE that unsubscribes. The NOTIFY below is then the last one of that
  // dialog, and its timeout must not start a fifth subscription.
  Grant(peer.Receive("SUBSCRIBE"), 0);
  peer.Forget();
  Notify(fourth, "terminated;reason=timeout");
  clock.Advance(5s);
  EXPECT_THAT(peer.Received("SUBSCRIBE"), IsEmpty());
  EXPECT_EQ(Held(), 0);
}

// A subscription can also end with no NOTIFY at all: its refresh finds that the notifier no longer knows it.
TEST_F(Subscriber, TellsTheHostOfARefreshThatFindsTheSubscriptionGone) {
  Establish(kSummary, nullptr, 60);
  TakeEvents();
  // Half of the granted 60 s, when the refresh is due.
  clock.Advance(30s);
  Answer(peer.Receive("SUBSCRIBE"), "481 Subscription Does Not Exist");
  EXPECT_THAT(TakeEvents(), ElementsAre("summary-result 481"));
}

// The end is reported when the last NOTIFY comes or, failing that, after a short wait.
TEST_F(Subscriber, UnsubscribesWithOrWithoutALastNotify) {
  const uint32_t appearance = 3;
  const PeerMessage seize = Establish(SIP_E_EVENT_TYPE_LINE_SEIZE, &appearance, 15);
  // Line-seize asks for the short time by itself, where the other packages ask for 3600 s.
  EXPECT_EQ(seize.Header("Expires"), "15");
  Notify(seize, "active");
  // A line can have a line-seize subscription for each appearance, so without the appearance none
  // is found.
  EXPECT_EQ(SIP_UnSubscribe(0, SIP_E_EVENT_TYPE_LINE_SEIZE, 0, nullptr), SIP_E_ERR_NO_SUBSCRIPTION);
  EXPECT_EQ(SIP_UnSubscribe(0, SIP_E_EVENT_TYPE_LINE_SEIZE, 0, &appearance), SIP_E_OK);
  const PeerMessage last = peer.Receive("SUBSCRIBE");
  EXPECT_EQ(last.Header("Expires"), "0");
  Grant(last, 0);
  uint32_t state = 0;
  // The state is asked by appearance too. It is already unsubscribed here, although the NOTIFY
  // that ends the dialog is still to come.
  EXPECT_EQ(SIP_GetLineSeizeSubState(0, SIP_E_EVENT_TYPE_LINE_SEIZE, appearance, &state), SIP_E_OK);
  EXPECT_EQ(state, SIP_E_SUB_STATE_UNSUBSCRIBED);
  Notify(seize, "terminated");
  EXPECT_THAT(TakeEvents(), ElementsAre("line-seize 3 0", "line-seize-ended 3 0"));

  Establish(SIP_E_EVENT_TYPE_CALL_INFO);
  SIP_UnSubscribe(0, SIP_E_EVENT_TYPE_CALL_INFO, 0, nullptr);
  Grant(peer.Receive("SUBSCRIBE"), 0);
  // No last NOTIFY is sent for this one; the library stops waiting within 3 s and reports a normal
  // end.
  clock.Advance(3s);
  EXPECT_THAT(events, ElementsAre("call-info-ended 0"));
  EXPECT_EQ(Held(), 0);
}

// A 403 leaves an unforced subscription alive, a forced one goes whatever the answer is, and a 481
// ends it in any case, since the notifier has nothing left to go on with.
TEST_F(Subscriber, GoesOnAfterARefusedUnsubscriptionUnlessForcedOrGone) {
  constexpr uint32_t kType = SIP_E_EVENT_TYPE_CALL_INFO;
  const auto refuse = [this](bool force, const char* status) {
    EXPECT_EQ(SIP_UnSubscribe(0, kType, force, nullptr), SIP_E_OK);
    Answer(peer.Receive("SUBSCRIBE"), status);
  };
  Establish(kType, nullptr, 60);
  refuse(false, "403 Forbidden");
  // The refusal has not moved the schedule: the refresh still comes at half of 60 s and asks for
  // the full time again.
  clock.Advance(30s);
  const PeerMessage refresh = peer.Receive("SUBSCRIBE");
  EXPECT_EQ(refresh.Header("Expires"), "60");
  Grant(refresh);
  refuse(true, "403 Forbidden");
  // The 403 comes from the unforced attempt and the 0 from the refresh that followed it. The
  // forced attempt reports nothing.
  EXPECT_THAT(TakeEvents(), ElementsAre("call-info-ended 403", "call-info-result 0"));

  Establish(kType);
  refuse(false, "481 Subscription Does Not Exist");
  EXPECT_THAT(events, ElementsAre("call-info-ended 481"));
  EXPECT_EQ(Held(), 0);
}

TEST_F(Subscriber, UnsubscribesAsSoonAsThereIsADialogUnlessForced) {
  // Forced before any answer: the subscription is forgotten, and the late 200 does not bring it
  // back.
  const PeerMessage dropped = Subscribe(kSummary);
  EXPECT_EQ(SIP_UnSubscribe(0, kSummary, 1, nullptr), SIP_E_OK);
  Grant(dropped);
  EXPECT_EQ(Held(), 0);

  const PeerMessage first = Subscribe(kSummary);
  // Not forced: with no dialog yet there is nowhere to send the end, so the wish is kept until the
  // grant has made one.
  EXPECT_EQ(SIP_UnSubscribe(0, kSummary, 0, nullptr), SIP_E_OK);
  Grant(first);
  const PeerMessage last = peer.Receive("SUBSCRIBE");
  EXPECT_EQ(last.Header("Call-ID"), first.Header("Call-ID"));
  EXPECT_EQ(last.Header("Expires"), "0");
  // The grant is not reported, as the host has already asked for the end.
  EXPECT_THAT(events, IsEmpty());
}

TEST_F(Subscriber, SubscribesAgainDuringAnUnsubscription) {
  Establish(kSummary);
  SIP_UnSubscribe(0, kSummary, 0, nullptr);
  // Left unanswered for now, so that the new wish arrives while the end is still under way.
  const PeerMessage overtaken = peer.Receive("SUBSCRIBE");
  const PeerMessage renewal = Subscribe(kSummary);
  EXPECT_EQ(renewal.Header("Expires"), "3600");
  // The expiry of 0 answers the overtaken request only; it must not end the subscription that the
  // renewal keeps.
  Grant(overtaken, 0);
  Grant(renewal, 60);
  clock.Advance(30s);
  // The first, the overtaken end, the renewal and, at half of the 60 s just granted, a refresh.
  EXPECT_EQ(peer.Received("SUBSCRIBE").size(), 4);
}

TEST_F(Subscriber, PausesUntilAskedAgain) {
  Establish(kSummary, nullptr, 60);
  EXPECT_EQ(SIP_PauseRefSubscribe(0, kSummary, nullptr), SIP_E_OK);
  // Well past the refresh due at 30 s but still within the granted 60 s, so the dialog can be
  // taken up again.
  clock.Advance(50s);
  EXPECT_EQ(peer.Received("SUBSCRIBE").size(), 1);
  EXPECT_EQ(SIP_ReSubscribe(0), SIP_E_OK);
  // The peer's tag shows that this is a refresh in the old dialog and not a new subscription.
  EXPECT_EQ(ParameterOf(peer.Receive("SUBSCRIBE").Header("To"), "tag"), "peer");
}

TEST_F(Subscriber, DropsALinesSubscriptionsAtOnce) {
  // Both functions must behave alike.
  for (const auto drop : {SIP_FreeAllSubManager, SIP_DelSubList}) {
    Establish(kSummary);
    Establish(SIP_E_EVENT_TYPE_DIALOG, "2000");
    drop(0);
    // Checked before the peer has answered anything: the library lets go at once and does not wait
    // for the notifier.
    EXPECT_EQ(Held(), 0);
    // One for each of the two dialogs, so the notifier learns of the end even though the host
    // hears nothing.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(peer.Receive("SUBSCRIBE").Header("Expires"), "0");
    EXPECT_THAT(events, IsEmpty());
  }
}

TEST_F(Subscriber, LetsTheHostSubscribeAndDropInsideItsReports) {
  constexpr uint32_t kType = SIP_E_EVENT_TYPE_UA_PROFILE;
  // Subscribes again from inside the report of the failure. The library must by then have let go
  // of the failed subscription, or the call would be refused.
  host.On<&SipCallFnS::pfnUaProfileSubResult>([](uint32_t, uint32_t result) {
    if (result != 0) SIP_Subscribe(0, kType, nullptr);
  });
  // Drops the very subscription whose NOTIFY is being reported. Notify still expects its one 200,
  // so the answer must not depend on what was dropped.
  host.On<&SipCallFnS::pfnUaProfile>([](uint32_t line, const char*) { SIP_FreeAllSubManager(line); });
  Answer(Subscribe(kType), "500 Server Internal Error");
  const PeerMessage second = peer.Receive("SUBSCRIBE");
  Grant(second);
  EXPECT_EQ(StateOf(kType), SIP_E_SUB_STATE_SUBSCRIBED);
  Notify(second, "active", "application/simservs+xml", "<simservs/>");
  EXPECT_EQ(Held(), 0);
}

// RFC 6665 section 4.1.2.4: the NOTIFY may come before the answer to its SUBSCRIBE, as it does when the notifier sends
// it on a connection of its own. The host hears once that the subscription stands, and it is refreshed as granted.
TEST_F(Subscriber, ReportsOnceWhenTheNotifyComesBeforeTheAnswer) {
  const struct {
    uint32_t type;
    std::string result;
  } packages[] = {{SIP_E_EVENT_TYPE_PRESENCE, "presence-result 0"},
                  {SIP_E_EVENT_TYPE_OWN_PRESENCE, "own-presence-result 0"}};
  for (const uint32_t transport : {SIP_E_TRANSPORT_UDP, SIP_E_TRANSPORT_TCP}) {
    // Takes effect because the line is stopped after each transport and registers again in the
    // next pass.
    config->astSrvMnr[0].enTransport = transport;
    for (const auto& [type, result] : packages) {
      SCOPED_TRACE(result + (transport == SIP_E_TRANSPORT_TCP ? " over TCP" : " over UDP"));
      // Also drops the SUBSCRIBE with which the pass before ended, so that the count of 2 below
      // holds for this package alone.
      peer.Forget();
      const PeerMessage request = Subscribe(type);
      // Promises 120 s while the answer grants 60 s. The refresh after 30 s shows that the answer,
      // though it comes second, decides.
      Notify(request, "active;expires=120");
      EXPECT_EQ(StateOf(type), SIP_E_SUB_STATE_SUBSCRIBED);
      Grant(request, 60);
      EXPECT_EQ(StateOf(type), SIP_E_SUB_STATE_SUBSCRIBED);
      // Counts both reports together, that of the NOTIFY and that of the answer; either one alone
      // may carry the result.
      EXPECT_EQ(std::ranges::count(TakeEvents(), result), 1);
      clock.Advance(30s);
      EXPECT_EQ(peer.Received("SUBSCRIBE").size(), 2U);
      EXPECT_EQ(SIP_UnSubscribe(0, type, 1, nullptr), SIP_E_OK);
      Settle();
    }
    Stop();
  }
}

// A notifier that ends a subscription while the host unsubscribes, for a reason after which it would be made again at
// once, gets no new SUBSCRIBE: the host's wish stands.
TEST_F(Subscriber, MakesNoNewSubscriptionWhileTheHostUnsubscribes) {
  for (const uint32_t force : {0U, 1U}) {
    for (const char* state : {"terminated;reason=deactivated", "terminated;reason=timeout"}) {
      SCOPED_TRACE(std::string(state) + (force != 0 ? ", forced" : ""));
      const PeerMessage first = Establish(kSummary);
      ASSERT_EQ(SIP_UnSubscribe(0, kSummary, force, nullptr), SIP_E_OK);
      const PeerMessage last = peer.Receive("SUBSCRIBE");
      EXPECT_EQ(last.Header("Expires"), "0");
      peer.Forget();
      // Comes before the answer to the unsubscribing request, while the subscription still exists
      // for the library.
      Notify(first, state);
      Grant(last, 0);
      // Longer than the 5 s that a repeated timeout would wait, so a delayed attempt would show up
      // too.
      clock.Advance(10s);
      EXPECT_THAT(peer.Received("SUBSCRIBE"), IsEmpty());
      EXPECT_EQ(Held(), 0);
    }
  }
}

TEST_F(Subscriber, AnswersEverythingInItsDialogOnce) {
  const PeerMessage request = Subscribe(kSummary);
  // Two NOTIFYs come before the answer; Notify checks that each gets a single 200.
  Notify(request, "pending");
  Notify(request, "active;expires=3600");
  Grant(request);
  EXPECT_EQ(StateOf(kSummary), SIP_E_SUB_STATE_SUBSCRIBED);
  // Leaves the 200 to the OPTIONS as the only one for the search below.
  peer.Forget();
  EXPECT_THAT(Send(request, "OPTIONS"), ElementsAre(200));
  const std::vector<PeerMessage> answers = peer.Received("200");
  // Stops here on a wrong count, since the next lines read the first answer.
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_EQ(answers[0].Header("Accept"), "application/sdp");
  EXPECT_THAT(answers[0].Header("Supported"), HasSubstr("replaces"));
}

}  // namespace
