// What the core does for every manager: finding its line, its timers, the stack's hook, and the host's console.

#include <ucsip/ucsip.h>

#include "app/call/call_flow.h"
#include "app/core/manager_pool.h"
#include "app/registration/contact.h"
#include "platform/os/clock.h"
#include "platform/os/timer.h"

namespace {

using testing::StartsWith;

class Managers : public CallFlow {
 protected:
  // The line that takes the peer's call to that user, or -1.
  int LineCalledAs(const std::string& user) {
    // Written by hand with a new Call-ID each time, so that an INVITE is never taken for part of
    // an earlier call.
    TestCall call = {.callId = "to-" + std::to_string(++calls_), .peerEnd = "<sip:bob@127.0.0.1>;tag=peer"};
    call.target = "sip:" + user + "@127.0.0.1:" + std::to_string(port);
    call.libraryEnd = "<" + call.target + ">";
    PeerSends(call, "INVITE", {}, PeerSdp());
    // lastIncoming keeps the line of an earlier call when this one is refused, so it is read only
    // if an event has come.
    return TakeEvents().empty() ? -1 : static_cast<int>(lastIncoming.ulLineId);
  }

  static std::string Display(uint32_t command, const std::string& argument, uint32_t size = 4096) {
    std::vector<char> text(size);
    const char* const arguments[] = {argument.c_str()};
    // The size goes in as the room in the buffer and comes back as the length of the text. An
    // empty argument is passed as a count of 0, not as an empty string.
    if (SIP_DisplayByCmd(command, !argument.empty(), arguments, text.data(), &size) != SIP_E_OK) return "refused";
    EXPECT_EQ(size, TextOf(text).size());
    return text.data();
  }

 private:
  int calls_ = 0;
};

TEST_F(Managers, AnEqualNumberComesBeforeOneThatOnlyBeginsAlike) {
  CopyText(config->astAccount[1].aszNumber, "1234");
  CopyText(config->astAccount[2].aszNumber, "123");
  CopyText(config->astAccount[3].aszNumber, "12@example.test");
  Restart();
  const std::pair<const char*, int> cases[] = {{"123", 2},   {"1234", 1}, {"12", 3},
                                               {"%3123", 2}, {"1", 0},    {"12345", -1}};
  for (const auto& [user, line] : cases) EXPECT_EQ(LineCalledAs(user), line) << user;
}

// Once the line is registered, a call from elsewhere is refused, even where a line whose number only begins alike
// would take it.
TEST_F(Managers, AGuardedLineTakesCallsOnlyFromItsServerOnceRegistered) {
  ScriptedPeer server([this] { host.Pump(); }, "127.0.0.2");
  SetServer(config->astAccount[0].astServer[0], server);
  CopyText(config->astAccount[1].aszNumber, std::string(kLineNumber) + "0");
  config->bPreventAttack = 1;
  Restart();
  EXPECT_EQ(LineCalledAs(kLineNumber), 0);
  SIP_Register(0);
  server.Respond(server.Receive("REGISTER"), "200 OK");
  Settle();
  EXPECT_EQ(LineCalledAs(kLineNumber), -1);
  // The guard can be lifted while the library runs. The same call is then taken again without a
  // restart.
  SIP_SetPreventAttackEnable(0);
  EXPECT_EQ(LineCalledAs(kLineNumber), 0);
}

// A call that a guarded line refuses still reaches a later line of the same number that takes it.
TEST_F(Managers, ACallRefusedByAGuardedLineGoesOnToAnotherLineOfItsNumber) {
  ScriptedPeer server([this] { host.Pump(); }, "127.0.0.2");
  SetServer(config->astAccount[0].astServer[0], server);
  CopyText(config->astAccount[1].aszNumber, kLineNumber);
  config->bPreventAttack = 1;
  Restart();
  SIP_Register(0);
  server.Respond(server.Receive("REGISTER"), "200 OK");
  Settle();
  EXPECT_EQ(LineCalledAs(kLineNumber), 1);
}

// A state jump's records name its event and states, which are looked up only for a host that logs.
TEST_F(Managers, RunTheSameWithAndWithoutAHostThatLogs) {
  const std::string began = "[SIP_E_SMEVENT_DIA_INVITE_IND]\n\tState = call_idle";
  const std::string invited = "[SIP_E_SMEVENT_DIA_INVITE_IND]\n\tState = FROM call_idle TO callee_req";
  for (const bool logs : {false, true}) {
    SCOPED_TRACE(logs);
    events.clear();
    host.log.Clear();
    // Only the first round runs without a log. Recording is resumed before the checks, so the
    // second round starts with it on.
    if (!logs) LogRecorder::Pause();
    TestCall call = PeerInvites();
    Accept(call);
    PeerSends(call, "BYE");
    LogRecorder::Resume();
    const std::string handle = std::to_string(call.appId);
    EXPECT_THAT(events, ElementsAre("incoming", "connected " + handle, "over " + handle + " 0 0"));
    EXPECT_EQ(host.log.Contains(began), logs);
    EXPECT_EQ(host.log.Contains(invited), logs);
  }
}

TEST_F(Managers, AnExpiryThatWasOvertakenIsDropped) {
  ASSERT_TRUE(RegisterLine(*this, {"Expires: 60"}));
  // Moves the clock 30 s into the 60 s registration without letting the host handle what falls
  // due. The expired refresh therefore stays queued and can be taken out.
  for (const uint64_t end = OsMonotonicMs() + 30000; OsAdvanceManualClock(end);) continue;
  const std::deque<TestHost::Item> refresh = host.TakeQueued();
  ASSERT_FALSE(refresh.empty());
  ASSERT_TRUE(RegisterLine(*this));
  // The registration has been renewed since these were queued. Handing them back late must not
  // send another REGISTER.
  for (const TestHost::Item& item : refresh) TestHost::HandBack(item);
  EXPECT_FALSE(Sent("REGISTER"));
}

TEST_F(Managers, ATryingKeepsACallWithItsServer) {
  ScriptedPeer backup([this] { host.Pump(); });
  SetServer(config->astAccount[0].astServer[1], backup);
  // The call would move to the backup after 2 s without an answer. The 10 s that follow the 100
  // Trying are well beyond that.
  config->astSrvMnr[0] = {.enMethod = SIP_E_REGFAILOVERMETHODY_MASTERORBACKUP, .ulFailoverMs = 2000};
  Restart();
  ASSERT_TRUE(RegisterLine(*this));
  // The backup is registered too, so it could be used for the call. Its silence below is due to
  // the 100 alone.
  backup.Respond(backup.Receive("REGISTER"), "200 OK");
  Settle();

  TestCall call = Dial(Number("2000"));
  peer.Respond(call.invite, "100 Trying", {}, {}, "");
  clock.Advance(10s);
  EXPECT_THAT(backup.Received("INVITE"), IsEmpty());
  PeerAnswers(call, "200 OK", {}, PeerSdp());
  EXPECT_THAT(events, ElementsAre("connected 1"));
}

TEST_F(Managers, AreDescribedOnTheConsole) {
  EXPECT_EQ(Display(SIP_E_DISPLAY_REGISTRATION, ""), "refused");
  EXPECT_EQ(Display(SIP_E_DISPLAY_CALL, ""), "Invaild Manager\r\n");
  EXPECT_EQ(Display(7, ""), "Unknown cmd 7\r\n");

  ASSERT_TRUE(RegisterLine(*this));
  const TestCall older = Dial();
  // Leaves a second call that was set up but not started. It is the one in call_idle, while the
  // dialled call is in caller_req and is found by its id.
  SetUpCall();
  EXPECT_THAT(Display(SIP_E_DISPLAY_REGISTRATION, "0"), StartsWith("Network:TptConId="));
  // Eight bytes hold seven characters and the terminating zero, so the text is cut to "Network".
  EXPECT_EQ(Display(SIP_E_DISPLAY_REGISTRATION, "0", 8), "Network");
  EXPECT_EQ(Display(SIP_E_DISPLAY_REGISTRATION, "99"), "refused");
  EXPECT_THAT(Display(SIP_E_DISPLAY_CALL, ""), HasSubstr("call_idle"));
  EXPECT_THAT(Display(SIP_E_DISPLAY_CALL, std::to_string(older.id)), HasSubstr("caller_req"));
}

TEST_F(Managers, OfOtherLinesOutliveAShutdown) {
  int reports = 0;
  host.On<&SipCallFnS::pfnUnregisterResult>([&](uint32_t, uint32_t) { ++reports; });
  ASSERT_TRUE(RegisterLine(*this));
  uint32_t other = 0;
  ASSERT_EQ(SIP_SetupCall(9, 1, &other), SIP_E_OK);

  EXPECT_EQ(SIP_Shutdown(0), SIP_E_OK);
  // The shutdown takes the registration back with an Expires of 0. The host is not told the
  // result, though the peer answers 200.
  const PeerMessage farewell = Sent("REGISTER");
  ASSERT_EQ(farewell.Header("Expires"), "0");
  PeerResponds(farewell, "200 OK");
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(SipMngLiveCount(), 1U);
  EXPECT_EQ(SIP_ConnectionIsExist(other), 1U);
}

TEST_F(Managers, AFullPoolListsItsLiveOnesNewestFirstAndReusesAFreedSlot) {
  std::vector<uint32_t> assigned;
  // Runs once more than there are slots. The last attempt must get a null pointer, which leaves
  // exactly kSipManagerCount ids.
  for (uint32_t attempt = 0; attempt <= kSipManagerCount; ++attempt) {
    if (SipManager* manager = SipMngAssignManager(0, SipMngType::OutOfDialog)) assigned.push_back(manager->ulId);
  }
  ASSERT_EQ(assigned.size(), kSipManagerCount);
  ASSERT_EQ(SipMngLiveCount(), kSipManagerCount);
  // Both positions are worked out from the full list before anything is erased. Freeing from the
  // middle checks that the neighbours on either side stay linked and in order.
  for (const size_t middle : {assigned.size() / 3, assigned.size() / 2}) {
    SipMngFreeManager(*SipMngFind(assigned[middle]));
    assigned.erase(assigned.begin() + static_cast<std::ptrdiff_t>(middle));
  }
  std::vector<uint32_t> newestFirst(assigned.rbegin(), assigned.rend());
  EXPECT_EQ(SipMngIds(SipMngType::OutOfDialog), newestFirst);
  EXPECT_TRUE(SipMngIds(SipMngType::Subscription).empty());

  const SipManager* again = SipMngAssignManager(0, SipMngType::OutOfDialog);
  ASSERT_NE(again, nullptr);
  // The new manager takes a freed slot but is listed as the newest, whatever the slot's place.
  EXPECT_EQ(SipMngIds(SipMngType::OutOfDialog).front(), again->ulId);
  EXPECT_EQ(SipMngLiveCount(), assigned.size() + 1);
  for (const uint32_t id : SipMngIds(SipMngType::OutOfDialog)) SipMngFreeManager(*SipMngFind(id));
  EXPECT_EQ(SipMngLiveCount(), 0U);
}

// A freed record is built again in place, not zero-filled: a field of any kind that the last manager of the slot
// wrote, in any type's member, reads as a new record's when the slot is taken again.
TEST_F(Managers, AReusedSlotReadsAsNew) {
  SipManager* first = SipMngAssignManager(0, SipMngType::OutOfDialog);
  ASSERT_NE(first, nullptr);
  first->ulAppId = 7;
  first->ulCseq = 9;
  CopyText(first->aszCallId, "old-call");
  CopyText(first->stRemoteEnd.aszURI, "sip:old@127.0.0.1");
  first->stRemoteEnd.strEscaped = "sip:%6Fld@127.0.0.1";
  CopyText(first->stRemoteProduct.aszVersion, "1.0");
  first->stAuthInfo.strNonce = "nonce";
  first->ucChallengeCount = 2;
  first->stDialogManager.stScaInfo.lAppearanceIndex = 3;
  first->stDialogManager.ulChanSession = 4;
  first->stRegisterManager.ulRegExpire = 60;
  first->stSubscribeManager.stNotifySrcAddr.iPort = 5060;
  first->stDimManager.pcBody = "body";
  SipMngFreeManager(*first);

  SipManager* again = nullptr;
  // A freed slot need not be the next one handed out. Other slots are given back until the first
  // one returns, which must happen within one pass over the pool.
  for (uint32_t step = 0; step < kSipManagerCount && again != first; ++step) {
    again = SipMngAssignManager(0, SipMngType::OutOfDialog);
    ASSERT_NE(again, nullptr);
    if (again != first) SipMngFreeManager(*again);
  }
  ASSERT_EQ(again, first);
  // A new record gives the values to compare with where the default is not spelled out in the
  // checks.
  const auto fresh = std::make_unique<SipManager>();
  EXPECT_EQ(again->ulAppId, fresh->ulAppId);
  EXPECT_EQ(again->ulCseq, fresh->ulCseq);
  EXPECT_STREQ(again->aszCallId, "");
  EXPECT_STREQ(again->stRemoteEnd.aszURI, "");
  EXPECT_EQ(again->stRemoteEnd.strEscaped, "");
  EXPECT_STREQ(again->stRemoteProduct.aszVersion, "");
  EXPECT_EQ(again->stAuthInfo.strNonce, "");
  EXPECT_EQ(again->ucChallengeCount, 0);
  EXPECT_EQ(again->stDialogManager.stScaInfo.lAppearanceIndex, 0);
  EXPECT_EQ(again->stDialogManager.ulChanSession, fresh->stDialogManager.ulChanSession);
  EXPECT_EQ(again->stRegisterManager.ulRegExpire, 0U);
  EXPECT_EQ(again->stSubscribeManager.stNotifySrcAddr.iPort, 0);
  EXPECT_EQ(again->stDimManager.pcBody, "");
  SipMngFreeManager(*again);
}

// The Contact of a manager without a registered line is written from its local address: an IPv6 one in brackets, the
// transport named unless it is UDP, and an "account" parameter that the Contact had kept.
TEST_F(Managers, WriteTheContactOfTheirLocalAddress) {
  constexpr SipcAddr kV4{SIP_E_ADDR_IPV4, {127, 0, 0, 1}, 5060};
  constexpr SipcAddr kV6{SIP_E_ADDR_IPV6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 7};
  // A contactPort of 0 takes the port of the local address, as in 5060 and 7, and any other value
  // goes before it. In the last row the old user and host are dropped, and only the account is
  // kept, still escaped as "a%20b".
  const struct {
    SipcAddr address;
    uint16_t contactPort;
    uint32_t transport;
    const char* present;
    const char* expected;
  } cases[] = {
      {kV4, 0, SIP_E_TRANSPORT_UDP, "", "sip:127.0.0.1:5060"},
      {kV4, 65535, SIP_E_TRANSPORT_TCP, "", "sip:127.0.0.1:65535;transport=TCP"},
      {kV6, 0, SIP_E_TRANSPORT_TLS, "", "sip:[::1]:7;transport=TLS"},
      {kV4, 40000, SIP_E_TRANSPORT_UDP, "sip:a@127.0.0.2;account=a%20b", "sip:127.0.0.1:40000;account=a%20b"},
  };
  for (const auto& row : cases) {
    SipManager* manager = SipMngAssignManager(0, SipMngType::OutOfDialog);
    ASSERT_NE(manager, nullptr);
    manager->stLocalAddr = row.address;
    manager->usContactPort = row.contactPort;
    manager->stSrvMnr.enTransport = row.transport;
    CopyText(manager->stContactEnd.aszURI, row.present);
    SipMngFillLocalContactByAddr(*manager);
    // The pointer difference is the index of the row, which names the failing case.
    EXPECT_STREQ(manager->stContactEnd.aszURI, row.expected) << &row - cases;
    SipMngFreeManager(*manager);
  }
}

}  // namespace
