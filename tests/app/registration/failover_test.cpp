#include <ucsip/ucsip.h>

#include "app/core/manager_pool.h"
#include "app/registration/server_switch.h"
#include "fixture.h"
#include "platform/util/text.h"
#include "support/dns_server.h"
#include "support/icmp_sender.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Failover : public RegistrationTest {
 protected:
  Failover() { AddBackup(2); }
};

TEST_F(Failover, LeavesASilentServerAfterThreeSecondsAndComesBackToRefresh) {
  Begin();
  const PeerMessage unanswered = Await(peer);
  const PeerMessage second = ArrivesAfter(3s, backup);
  EXPECT_EQ(second.RequestUri(), "sip:127.0.0.2");
  Respond(unanswered, "403 Too Late");
  Respond(second, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
  EXPECT_EQ(ServerIndex(), 2U);

  Respond(ArrivesAfter(60s, peer), "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("moved"));
  EXPECT_EQ(ServerIndex(), 0U);
}

// The ICMP error that the first REGISTER meets fails it, long before the silence of a second would count: the test's
// clock stands still, so no timer can move the line to its backup.
TEST_F(Failover, LeavesAServerThatDoesNotListenAsItsRefusalComesBack) {
  {
    const ScriptedPeer closed;
    SetServer(account.astServer[0], closed);
  }
  Begin();
  const PeerMessage second = Await(backup);
  EXPECT_EQ(second.RequestUri(), "sip:127.0.0.2");
  Respond(second, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
  EXPECT_EQ(ServerIndex(), 2U);
}

// RFC 3261 section 18.4 and RFC 5927 section 4.1: a routing loop or a path-MTU signal says nothing of the server, and
// an error that quotes another request names nobody; the line registers with its answer. One that quotes the REGISTER
// itself and refuses it sends the line to the next server at once; the test's clock stands still
// meanwhile, so only the error can have moved it.
TEST_F(Failover, OnlyAnIcmpErrorThatQuotesTheRegisterAndRefusesItLeavesTheServer) {
  const IcmpSender icmp;
  if (!icmp.Failure().empty()) GTEST_SKIP() << icmp.Failure();
  Begin();
  const PeerMessage first = Await(peer);
  std::string another = first.text;
  char& branchStart = another[another.find("z9hG4bK") + std::string_view("z9hG4bK").size()];
  branchStart = branchStart == 'x' ? 'y' : 'x';  // Another branch, whatever ours begins with.
  for (const IcmpSender::Kind kind : {IcmpSender::kTtlExceeded, IcmpSender::kFragmentationNeeded}) {
    ASSERT_TRUE(icmp.Send(kind, first.sourcePort, peer.Port(), first.text));
  }
  ASSERT_TRUE(icmp.Send(IcmpSender::kPortUnreachable, first.sourcePort, peer.Port(), another));
  Settle();
  Respond(first, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
  EXPECT_FALSE(Arrived(backup));
  EXPECT_EQ(ServerIndex(), 0U);

  const PeerMessage refresh = ArrivesAfter(60s, peer);
  ASSERT_TRUE(icmp.Send(IcmpSender::kPortUnreachable, refresh.sourcePort, peer.Port(), refresh.text));
  Respond(Await(backup), "200 OK");
  EXPECT_EQ(ServerIndex(), 2U);
}

// RFC 3261 section 18.4 lists the parameter problem with the unreachables: one that quotes the REGISTER sends the line
// to the next server at once, while the test's clock stands still.
TEST_F(Failover, AParameterProblemThatQuotesTheRegisterLeavesTheServer) {
  const IcmpSender icmp;
  if (!icmp.Failure().empty()) GTEST_SKIP() << icmp.Failure();
  Begin();
  const PeerMessage first = Await(peer);
  ASSERT_TRUE(icmp.Send(IcmpSender::kParameterProblem, first.sourcePort, peer.Port(), first.text));
  Respond(Await(backup), "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
  EXPECT_EQ(ServerIndex(), 2U);
}

// Four silent servers ahead of the one in use: a refresh that walks back over them from the first, each costing three
// seconds, still reaches ours before the binding lapses; with no room for that walk, it goes straight to ours.
TEST_F(Failover, RefreshesEarlyEnoughThatTheWalkOverSilentServersEndsBeforeTheBindingLapses) {
  ScriptedPeer second({}, "127.0.0.3"), fourth({}, "127.0.0.4"), fifth({}, "127.0.0.5");
  SetServer(account.astServer[1], second);
  SetServer(account.astServer[3], fourth);
  SetServer(account.astServer[4], fifth);
  const std::pair<std::string, bool> grants[] = {{"20", true}, {"10", false}};
  Begin();
  clock.Advance(12s);
  PeerMessage request = Arrived(fifth);
  for (const auto& [granted, failsBack] : grants) {
    SCOPED_TRACE(granted);
    ASSERT_TRUE(request);
    fifth.Respond(request, "200 OK", {"Expires: " + granted});
    while (Arrived(peer)) {
    }
    const auto lifetime = std::chrono::seconds(std::stoi(granted));
    auto waited = 0s;
    for (; waited < lifetime && !(request = Arrived(fifth)); waited += 1s) clock.Advance(1s);
    EXPECT_LT(waited, lifetime);
    EXPECT_EQ(static_cast<bool>(Arrived(peer)), failsBack);
  }
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
}

TEST_F(Failover, StartsOverWhenEveryServerHasFailed) {
  Begin();
  Answer(peer, "503 Unavailable", {"Retry-After: 500"});
  Answer(backup, "404 Not Found");
  EXPECT_THAT(TakeReports(), ElementsAre("result 404"));
  Respond(ArrivesAfter(30s, peer), "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("moved", "result 0"));
}

TEST_F(Failover, GivesUpTheRequestToTheLastSilentServer) {
  Begin();
  Await(peer);
  const PeerMessage last = ArrivesAfter(3s, backup);
  clock.Advance(3s);
  EXPECT_THAT(TakeReports(), ElementsAre("result 408"));
  SIP_Register(0);
  Respond(last, "200 Too Late");
  EXPECT_EQ(State(), SIP_E_REG_STATE_REGISTERING);
}

// Its calls have lost a silent server too, and go on to the next one (RFC 3263 section 4.3); one that refuses the
// line may still carry them.
TEST_F(Failover, ABusyLineLeavesASilentServerButStaysWithOneThatRefusesIt) {
  maySwitch = false;
  Begin();
  Answer(peer, "200 OK");
  ArrivesAfter(60s, peer);
  backup.Respond(ArrivesAfter(3s, backup), "200 OK");
  Settle();
  EXPECT_THAT(TakeReports(), ElementsAre("result 0", "moved"));
  EXPECT_EQ(ServerIndex(), 2U);

  backup.Respond(ArrivesAfter(60s, backup), "500 Error");
  Settle();
  EXPECT_FALSE(Arrived(peer));
  EXPECT_THAT(TakeReports(), ElementsAre("result 500"));
}

TEST_F(Failover, TriesEachAddressOfANameBeforeTheNextServer) {
  ScriptedPeer other({}, "127.0.0.3");
  const DnsServer dns({DnsServer::Host("a.example.test", peer.Address()),
                       DnsServer::Host("b.example.test", other.Address()),
                       DnsServer::Srv("_sip._udp.example.test", "a.example.test", peer.Port(), 10),
                       DnsServer::Srv("_sip._udp.example.test", "b.example.test", other.Port(), 20)});
  CopyText(account.astServer[0].szDomain, "example.test");
  Begin();
  EXPECT_EQ(Await(peer).RequestUri(), "sip:example.test");
  ArrivesAfter(3s, other);
  ArrivesAfter(3s, peer);
  Respond(ArrivesAfter(3s, backup), "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));

  clock.Advance(60s);  // Every address of the name failed, so the failback looks it up again.
  Respond(Await(peer), "503 Unavailable");
  Answer(other, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("moved"));
}

TEST_F(Failover, ABusyLinesRefreshLeavesASilentAddressOfItsServerForTheNext) {
  ScriptedPeer second([this] { host.Pump(); }, "127.0.0.3", peer.Port());
  const DnsServer dns({DnsServer::Host("example.test", peer.Address()), DnsServer::Host("example.test", "127.0.0.3")});
  account.astServer[0] = {"example.test", peer.Port()};
  account.astServer[2] = {};
  maySwitch = false;
  Begin();
  ScriptedPeer* used = &peer;
  ScriptedPeer* other = &second;
  ASSERT_TRUE(host.PumpUntil([&] {
    if (Arrived(*used)) return true;
    std::swap(used, other);
    return false;
  }));
  Settle();
  used->Respond(used->Received("REGISTER").front(), "200 OK");
  Settle();
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));

  ArrivesAfter(60s, *used);
  other->Respond(ArrivesAfter(3s, *other), "200 OK");
  Settle();
  EXPECT_THAT(TakeReports(), IsEmpty());
  EXPECT_EQ(State(), SIP_E_REG_STATE_REGISTERED);
}

// RFC 3261 sections 17.1.4 and 8.1.3.1: a server that closes the connection on an unanswered REGISTER has failed
// it, and the line goes on to the next server at once; the test's clock stands still, so no timer can have moved it.
TEST_F(Failover, LeavesAServerThatClosesTheConnectionOnAnUnansweredRegister) {
  config->astSrvMnr[0].enTransport = SIP_E_TRANSPORT_TCP;
  Begin();
  const PeerMessage unanswered = Await(peer);
  ASSERT_NE(unanswered.connection, -1);
  peer.Close(unanswered.connection);
  const PeerMessage second = Await(backup);
  EXPECT_EQ(second.RequestUri(), "sip:127.0.0.2");
  backup.Respond(second, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
  EXPECT_EQ(ServerIndex(), 2U);
}

TEST_F(Failover, TwoServersMayDifferOnlyInTheirPort) {
  ScriptedPeer other([this] { host.Pump(); });
  const DnsServer dns({DnsServer::Host("example.test", peer.Address())});
  config->astSrvMnr[0].enTransport = SIP_E_TRANSPORT_TCP;
  account.astServer[0] = {"example.test", peer.Port()};
  account.astServer[1] = {"example.test", other.Port()};
  Begin();
  Answer(peer, "503 Unavailable");
  Answer(peer, "503 Unavailable");  // The first address of a name gets a second chance.
  Answer(other, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("result 0"));
  EXPECT_EQ(ServerIndex(), 1U);
}

TEST_F(Failover, ABusyLineThatCouldSendNowhereRetriesFromItsFirstServer) {
  maySwitch = false;
  config->stLocalAddrCfg.bIpv4Enabled = 0;
  Begin();
  EXPECT_THAT(TakeReports(), ElementsAre("result 493"));
  config->stLocalAddrCfg.bIpv4Enabled = 1;
  SIP_SetLocalAddr(&config->stLocalAddrCfg, 0);
  ArrivesAfter(30s, peer);
}

TEST_F(Failover, ReportsANameThatDoesNotResolve) {
  const DnsServer dns({});
  CopyText(account.astServer[0].szDomain, "nowhere.example.test");
  maySwitch = false;
  Begin();
  EXPECT_TRUE(host.PumpUntil([this] { return !reports.empty(); }));
  EXPECT_THAT(TakeReports(), ElementsAre("result 833"));
}

class ParallelLine : public Failover {
 protected:
  ParallelLine() { config->astSrvMnr[0].enMethod = SIP_E_REGFAILOVERMETHODY_MASTERORBACKUP; }

  void BeRegistered() {
    Begin();
    Answer(peer, "200 OK");
    Answer(backup, "200 OK");
    ASSERT_THAT(TakeReports(), ElementsAre("moved", "result 0"));
  }
};

TEST_F(ParallelLine, ReportsTheFirstSuccessAndThenOnlyMoves) {
  Begin();
  EXPECT_EQ(State(), SIP_E_REG_STATE_REGISTERING);
  Answer(backup, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("moved", "result 0"));
  EXPECT_EQ(ServerIndex(), 2U);
  Answer(peer, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("moved"));
  EXPECT_EQ(ServerIndex(), 0U);

  clock.Advance(60s);
  Answer(backup, "200 OK");
  EXPECT_THAT(TakeReports(), IsEmpty());
  Answer(peer, "500 Error");
  EXPECT_THAT(TakeReports(), ElementsAre("moved"));
  EXPECT_EQ(ServerIndex(), 2U);
}

TEST_F(ParallelLine, FailsOnlyWithItsLastServer) {
  Begin();
  Answer(peer, "500 Error");
  EXPECT_THAT(TakeReports(), IsEmpty());
  EXPECT_EQ(State(), SIP_E_REG_STATE_NONE);
  Answer(backup, "404 Not Found");
  EXPECT_THAT(TakeReports(), ElementsAre("result 404"));
  EXPECT_EQ(State(), SIP_E_REG_STATE_UNREGISTERED);

  // Nothing is withdrawn, and no server is tried again.
  EXPECT_EQ(SIP_Unregister(0, 0), SIP_E_ERR_NOT_REGISTERED);
  clock.Advance(600s);
  EXPECT_FALSE(Arrived(peer));
  EXPECT_FALSE(Arrived(backup));
  EXPECT_THAT(TakeReports(), IsEmpty());
  EXPECT_EQ(SipMngLiveCount(), 0U);
}

TEST_F(ParallelLine, ReportsTheFirstRefusalOrTheLastSuccessOfUnregistering) {
  BeRegistered();
  SIP_Unregister(0, 0);
  Answer(peer, "500 Error");
  Answer(backup, "500 Error");
  EXPECT_THAT(TakeReports(), ElementsAre("unregistered 1"));

  SIP_Unregister(0, 0);
  Answer(peer, "200 OK");
  EXPECT_THAT(TakeReports(), IsEmpty());
  EXPECT_EQ(State(), SIP_E_REG_STATE_UNREGISTERING);
  Answer(backup, "200 OK");
  EXPECT_THAT(TakeReports(), ElementsAre("unregistered 0"));
  EXPECT_EQ(SipMngLiveCount(), 0U);
}

TEST_F(ParallelLine, OnlyAnEmergencyCallSwitchesToAServerThatIsNotRegistered) {
  Begin();
  Answer(peer, "200 OK");
  const auto call = std::make_unique<SipManager>();
  call->ulId = SipMngMakeId(0, SipMngType::Call, 0, 0);
  call->stAccount = account;
  CopyText(call->stRemoteEnd.aszURI, "sip:112@127.0.0.1");
  EXPECT_EQ(SipMngServerSwitchUnderMaserAndBackup(*call), SIP_E_FAILED);

  call->stDialogManager.bEmergency = true;
  EXPECT_EQ(SipMngServerSwitchUnderMaserAndBackup(*call), SIP_E_OK);
  EXPECT_STREQ(call->stRemoteEnd.aszURI, "sip:112@127.0.0.2");
  EXPECT_EQ(SipMngServerSwitchUnderMaserAndBackup(*call), SIP_E_FAILED);
}

}  // namespace
