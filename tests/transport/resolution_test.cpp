// Choosing a message's target, against a real name server.
#include <map>

#include "message/model/message_factory.h"
#include "platform/util/text.h"
#include "support/dns_server.h"
#include "transport/layer/configuration.h"
#include "transport/layer/context.h"
#include "transport/layer/send_result.h"
#include "transport/link_manager/account_hosts.h"
#include "transport/link_manager/dns_cache.h"
#include "transport/link_manager/dns_query.h"
#include "transport/link_manager/target_resolution.h"
#include "transport/trace/signal_trace.h"
#include "transport_fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::string Text(const TptAddr& address) {
  // Room for the longest plain IPv6 text, 39 characters, and the terminating zero.
  char ip[40];
  SipLmGetAddrStr(address, ip);
  return ip + (":" + std::to_string(address.iPort)) + (address.enProtocol == SipTransportType::Udp ? "" : "/stream");
}

// Asks for targets as a dialog would. The members network, queryIdx and sentBy go into a
// resolution and carry its result, so a later call goes on from where the earlier one ended. The
// callbacks given to the transport capture nothing and can reach only static members, which is why
// outcomes and contactPort are static.
class Resolution : public TransportTest {
 protected:
  struct Outcome {
    uint32_t result;
    uint32_t queryIdx;
    TptNwInfo network;
  };

  void SetUp() override {
    // The list is static and would otherwise still hold the outcomes of the test before.
    outcomes.clear();
    StartTransport();
    SipHllmRegUpdateContactPortFn([](uint32_t, uint16_t localPort) { contactPort = localPort; });
  }

  // With dialogFlag 0 the tests expect a request at the line's server, with 1 at the address in
  // its own URI. The 2 is the number under which they set the line's servers.
  void SetAsd(uint32_t dialogFlag, uint32_t addressIndex = kSipNullU32) {
    const SipAsdInfo info = {kSipNullU32, 2, 1, addressIndex, dialogFlag, Address("127.0.0.1", port, kUdp)};
    SipSmCreateRefString(&gSipSystemMemCp, sizeof info, &info, asd.out());
  }

  // Starts one resolution and returns what is known at once. On kSipHllmPending the outcome comes
  // later through the callback, while the host is pumped. The default objId of 7 is the one that
  // the cancelling test names.
  uint32_t Begin(const std::string& uri, bool next = false, uint32_t objId = 7) {
    const MsgRef request = Decoded(SipText("OPTIONS " + uri + " SIP/2.0", Headers()));
    const SipHllmTgmResultFn record = [](uint16_t, uint32_t, uint32_t stamp, uint32_t result, uint32_t index,
                                         const TptNwInfo& found, SipHllmAuxData&) {
      // The stamp passed with the caller below has to come back unchanged.
      EXPECT_EQ(stamp, 0x12345U);
      outcomes.push_back({result, index, found});
    };
    // The aux data is local to this call, but sentBy belongs to the fixture and can still be
    // checked after the query has ended.
    SipHllmAuxData aux = {.pstSentBy = &sentBy};
    // queryIdx is both the position to go on from and the place for the one that was chosen.
    return SipHllmResolveRemoteTarget({SipHllmCaller::Dialog, 0, objId, 0x12345, record, asd.get()},
                                      request->firstLine.requestLine.requestUri, queryIdx, next, queryIdx, network,
                                      aux);
  }

  // The destination, at once or after the query; empty for none.
  std::string Resolve(const std::string& uri, bool next = false) {
    // An outcome left from an earlier call would end the wait below at once.
    outcomes.clear();
    uint32_t result = Begin(uri, next);
    // If the wait runs out, the result stays pending and the text is empty, just as for a failure.
    if (result == kSipHllmPending && host.PumpUntil([] { return !outcomes.empty(); })) {
      result = outcomes[0].result;
      queryIdx = outcomes[0].queryIdx;
      network = outcomes[0].network;
    }
    return result == kSipHllmResolved ? Text(network.stDstAddr) : "";
  }

  // Drops the held destination first, as a request outside a dialog has none. queryIdx keeps its
  // value.
  std::string ResolveAfresh(const std::string& uri) {
    network = kTptEmptyNwInfo;
    return Resolve(uri);
  }

  // The SRV answer's record has a time to live of `ttl`, and its target's one of twice that.
  void ExpectAnswerToLast(uint32_t ttl, std::chrono::milliseconds life) {
    // The SRV record is the shorter lived of the two, so it should set the life of the whole
    // answer: with a ttl of 5 the address record would last 10 seconds, and the answer still ends
    // after 5.
    const DnsServer dns({DnsServer::Ttl(ttl), DnsServer::Srv("_sip._udp.sip.test", "a.test", 5010),
                         "--host-record=a.test,127.0.0.2," + std::to_string(ttl * 2)});
    // A hit calls back before SipHllmResolveHostAsyn returns, so the flag read right after tells a
    // hit from a miss. After a miss the callback may run when this frame is gone; the shared
    // pointer keeps the flag alive for it.
    const auto isHit = [](bool ageing) {
      const auto answered = std::make_shared<bool>();
      SipHllmResolveHostAsyn({"sip.test", 5060, kUdp, ageing}, [answered](uint32_t, const auto&) { *answered = true; });
      return *answered;
    };
    // The counts below start from zero in each round.
    host.log.Clear();
    ResolveAfresh("sip:sip.test");
    // One lookup of this name logs three answers. The clock moves only when they are all in.
    ASSERT_TRUE(host.PumpUntil([&] { return host.log.Count("answer querytype") == 3; }));
    clock.Advance(life);
    // At the very end of its life the answer still counts. One millisecond later it serves only an
    // ask without ageing; the ask with ageing misses and starts a second lookup, whose three
    // answers bring the count to six.
    EXPECT_TRUE(isHit(true));
    clock.Advance(1ms);
    EXPECT_TRUE(isHit(false));
    EXPECT_FALSE(isHit(true));
    EXPECT_TRUE(host.PumpUntil([&] { return host.log.Count("answer querytype") == 6; }));
    // The next round uses the same name with another time to live and must not find this answer.
    SipHllm3263CacheClear();
  }

  // Takes the first target afresh, then asks for the next one until an empty text says that none
  // is left.
  std::vector<std::string> AllTargets(const std::string& uri) {
    std::vector<std::string> targets;
    for (std::string target = ResolveAfresh(uri); !target.empty(); target = Resolve(uri, true))
      targets.push_back(target);
    return targets;
  }

  // Counts lookups, not DNS questions: a name that is asked for both SRV and address records logs
  // one start.
  size_t QueriesStarted() const { return host.log.Count("start querying"); }

  // Has the response that the transport sends now fail as unreachable, with its address from the request.
  void FailLatestSend() {
    // Waits without pumping, because a pump would hand the real result to the host. Taking it off
    // the queue lets the failure below stand in its place.
    ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() != 0; }));
    host.TakeQueued();
    // This fails whatever block is in use, so it means the latest send only while no other is
    // outstanding.
    tpt::FindContext(0)->stMsgCbs.ForEachUsed([](uint32_t id, const SipTptMsgCb& cb) {
      SipTptLiFailResultInf(0, id, cb.ulTimeStamp, kTptFailUnreachable, nullptr);
    });
  }

  static inline std::vector<Outcome> outcomes;
  static inline uint16_t contactPort;
  // Null until SetAsd is called; requests then go by their URI alone.
  SipRefStringPtr asd;
  TptNwInfo network = kTptEmptyNwInfo;
  uint32_t queryIdx = kSipNullU32;
  SipHostPort sentBy{};
};

// Literal addresses need no name server, so none is started. Without a port the target gets 5060,
// or 5061 for TLS, and a tel URI has no host to go to.
TEST_F(Resolution, ALiteralAddressIsItsOwnAndOnlyTarget) {
  EXPECT_THAT(AllTargets("sip:127.0.0.2"), ElementsAre("127.0.0.2:5060"));
  EXPECT_EQ(Text(network.stSrcAddr), "127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(sentBy.iPort, port);
  EXPECT_EQ(ResolveAfresh("sip:127.0.0.2;transport=tls"), "127.0.0.2:5061/stream");
  EXPECT_EQ(ResolveAfresh("tel:+123"), "");

  EXPECT_EQ(ResolveAfresh("sip:" + peer.HostPort() + ";transport=tcp"), peer.HostPort() + "/stream");
  SendText(Request("TCP"), network);
  // The link leaves from a port of its own, while the sent-by names the one where we listen.
  EXPECT_NE(peer.Receive().sourcePort, sentBy.iPort);
  EXPECT_EQ(sentBy.iPort, port);
}

TEST_F(Resolution, ARegisteredLineGoesToItsServerAndADirectCallFollowsItsPeer) {
  SipAccount account{};
  account.astServer[1] = {"127.0.0.3", 5070};
  SipSetHllmServerHost(2, account);
  SetAsd(0);
  EXPECT_EQ(ResolveAfresh("sip:127.0.0.2;transport=tcp"), "127.0.0.3:5070");
  EXPECT_EQ(contactPort, port);
  // Once set, the alternate takes the server's place for requests that hold no destination yet.
  account.astAlternate[1] = {"127.0.0.4", 5080};
  SipSetHllmServerHost(2, account);
  EXPECT_EQ(Resolve("sip:127.0.0.2"), "127.0.0.3:5070");  // A dialog stays where it is.
  EXPECT_EQ(ResolveAfresh("sip:127.0.0.2"), "127.0.0.4:5080");

  // With the flag at 1 the URI wins over both the line's servers and the destination still held
  // from the step before.
  SetAsd(1);
  EXPECT_EQ(Resolve("sip:127.0.0.5:5090"), "127.0.0.5:5090");
  EXPECT_EQ(Resolve("sip:127.0.0.6"), "127.0.0.6:5060");
}

TEST_F(Resolution, SrvTargetsComeInOrderOfPriorityAndAtMostFour) {
  // By priority gone.test comes first, but it has no address and is passed over without using up
  // one of the four places. That leaves 5010, 5020, 5030 and 5040, and cuts off 5050.
  std::vector<std::string> records = {DnsServer::Host("a.test", "127.0.0.2"), DnsServer::Host("b.test", "127.0.0.3"),
                                      DnsServer::Srv("_sip._udp.sip.test", "b.test", 5020, 20),
                                      DnsServer::Srv("_sip._udp.sip.test", "gone.test", 5005, 5),
                                      DnsServer::Srv("_sip._udp.sip.test", "a.test", 5010, 10)};
  for (uint16_t late : {30, 40, 50})
    records.push_back(DnsServer::Srv("_sip._udp.sip.test", "a.test", 5000 + late, late));
  const DnsServer dns(records);
  EXPECT_THAT(AllTargets("sip:sip.test"),
              ElementsAre("127.0.0.2:5010", "127.0.0.3:5020", "127.0.0.2:5030", "127.0.0.2:5040"));

  // The next request starts at the address that was last in use, unless its ASD names another.
  EXPECT_EQ(ResolveAfresh("sip:SIP.test"), "127.0.0.2:5040");
  // The index counts from zero, so 1 is the second target, port 5020, and the cached answer still
  // serves it.
  SetAsd(1, 1);
  EXPECT_EQ(ResolveAfresh("sip:sip.test"), "127.0.0.3:5020");
  EXPECT_EQ(QueriesStarted(), 1U);
  // Index 5 lies beyond the four targets: the name is looked up again and starts at its first one.
  SetAsd(1, 5);
  EXPECT_EQ(ResolveAfresh("sip:sip.test"), "127.0.0.2:5010");
  EXPECT_EQ(QueriesStarted(), 2U);

  SIP_Clear3263Cache();
  // Asking for the next target of a name that is no longer cached ends the walk; it does not start
  // a lookup.
  EXPECT_EQ(Resolve("sip:sip.test", true), "");
  EXPECT_EQ(QueriesStarted(), 2U);
}

// RFC 3263 section 4.2: a name's own A records count only when it has no SRV record; RFC 2782: the target "." says
// that the service is not offered there, under any of the transport's names.
TEST_F(Resolution, ANameWithSrvRecordsIsServedByTheirTargetsAlone) {
  const DnsServer dns({DnsServer::Host("a.test", "127.0.0.2"), DnsServer::Srv("_sip._udp.srv.test", "a.test", 5010),
                       DnsServer::Srv("_sip._udp.lost.test", "gone.test", 5010), "--srv-host=_sip._udp.none.test",
                       "--srv-host=_sips._tcp.none.test", DnsServer::Srv("_sip._tls.none.test", "a.test", 6002),
                       "--host-record=srv.test,lost.test,none.test,plain.test,127.0.0.9"});
  // Over TLS none.test has a usable target under _sip._tls, yet gets nothing, because the "."
  // under _sips._tcp speaks for both names.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"sip:srv.test", {"127.0.0.2:5010"}},
      {"sip:lost.test", {}},
      {"sip:none.test", {}},
      {"sip:none.test;transport=tls", {}},
      {"sip:plain.test", {"127.0.0.9:5060"}},
  };
  for (const auto& [uri, targets] : cases) EXPECT_EQ(AllTargets(uri), targets) << uri;
  EXPECT_EQ(host.log.Count("no records for _sip._udp.none.test: no service"), 1U);
}

TEST_F(Resolution, ACachedNameServesOnlyItsTransportAndTakesTheAskersPort) {
  const DnsServer dns({DnsServer::Host("a.test", "127.0.0.2")});
  // The cache supplies the address and the URI the port, so 5070 and 5080 share one lookup. TLS
  // needs a second.
  EXPECT_EQ(ResolveAfresh("sip:a.test:5070"), "127.0.0.2:5070");
  EXPECT_EQ(ResolveAfresh("sip:a.test:5080"), "127.0.0.2:5080");
  EXPECT_EQ(QueriesStarted(), 1U);
  EXPECT_EQ(ResolveAfresh("sip:a.test;transport=tls"), "127.0.0.2:5061/stream");
  EXPECT_EQ(QueriesStarted(), 2U);
}

TEST_F(Resolution, AnUnknownNameFailsUnlessADestinationIsHeld) {
  const DnsServer dns({});
  // A source address alone is not a held destination, so the first lookup below still fails.
  network.stSrcAddr = Address("127.0.0.1", port, kUdp);
  EXPECT_EQ(Resolve("sip:gone.test"), "");
  // The failure came through the callback, after a query, and not at once.
  ASSERT_EQ(outcomes.size(), 1U);
  network = To(peer, kUdp);
  EXPECT_EQ(Resolve("sip:gone.test"), peer.HostPort());
  // A DNS name has at most 255 octets, so one of 256 characters is refused before any query.
  EXPECT_EQ(SipHllmResolveHostAsyn({std::string(256, 'a'), 5060, kUdp}, [](uint32_t, const auto&) {}), kSipFailure);
}

TEST_F(Resolution, ACancelledQueryIsNotAnsweredEvenWhenItsResultIsPosted) {
  const DnsServer dns({DnsServer::Host("a.test", "127.0.0.2")});
  SetAsd(1);
  // The first waiter's result is handed back while the second's is still with the host.
  bool cancelled = false;
  // Two callers wait for one name. This one is served first and cancels the other, the resolution
  // that Begin starts for object 7.
  SipHllmResolveHostAsyn({"a.test", 5060, kUdp}, [&](uint32_t, const auto&) {
    SipHllmCancelResolve(SipHllmCaller::Dialog, 0, 7);
    cancelled = true;
  });
  ASSERT_EQ(Begin("sip:a.test"), kSipHllmPending);
  ASSERT_TRUE(host.PumpUntil([&] { return cancelled; }));
  // A result that was already posted would be delivered by this pump if the cancel had not reached
  // it.
  host.Pump();
  EXPECT_THAT(outcomes, IsEmpty());
  // Still zero from its initializer: the cancelled resolution did not write the sent-by either.
  EXPECT_EQ(sentBy.iPort, 0);
  EXPECT_EQ(QueriesStarted(), 1U);
}

// RFC 1035 section 3.2.1, RFC 2181 section 8: an answer lasts as long as the shortest time to live of its records,
// an hour at most, and is asked for again only by a query that says so.
TEST_F(Resolution, AnOldAnswerIsQueriedAgainOnlyOnRequest) {
  for (const auto& [ttl, life] : {std::pair(5U, 5s), {7200U, 3600s}}) {
    SCOPED_TRACE(ttl);
    ExpectAnswerToLast(ttl, life);
  }
}

// A line's server is looked up again when the line registers, and its requests meanwhile go where it registered.
TEST_F(Resolution, ARequestLooksAnExpiredNameUpAgainUnlessItIsALinesServer) {
  const DnsServer dns({DnsServer::Host("a.test", "127.0.0.2"), DnsServer::Ttl(5)});
  EXPECT_EQ(ResolveAfresh("sip:a.test"), "127.0.0.2:5060");
  SipAccount account{};
  account.astServer[1] = {"a.test", 5070};
  SipSetHllmServerHost(2, account);
  SetAsd(0);
  EXPECT_EQ(ResolveAfresh("sip:127.0.0.9"), "127.0.0.2:5070");
  // Six seconds outlast the record's five. The line's server is still served from the old answer,
  // with no second lookup.
  clock.Advance(6s);
  EXPECT_EQ(ResolveAfresh("sip:127.0.0.9"), "127.0.0.2:5070");
  EXPECT_EQ(QueriesStarted(), 1U);
  // Without the ASD the same name is an ordinary target, and its expired answer is looked up
  // again.
  asd.reset();
  EXPECT_EQ(ResolveAfresh("sip:a.test"), "127.0.0.2:5060");
  EXPECT_EQ(QueriesStarted(), 2U);
}

TEST_F(Resolution, ACacheFullOfQueriesRefusesANewNameAndFailsNoneOfThem) {
  // This peer takes the queries and never answers, so the fifty names below stay in progress and
  // fill the cache.
  const ScriptedPeer silent;
  setenv("SIP_DNS_SERVERS", silent.HostPort().c_str(), 1);
  size_t answered = 0;
  for (int name = 0; name < 50; ++name) {
    ASSERT_EQ(SipHllmResolveHostAsyn({"n" + std::to_string(name) + ".test", 5060, kUdp},
                                     [&](uint32_t, const SipHllmDnsResultMsg&) { ++answered; }),
              kSipOk);
  }
  // Refusal comes as the return value; the callback is not run, as the count of zero below
  // confirms.
  EXPECT_EQ(SipHllmResolveHostAsyn({"late.test", 5060, kUdp}, [&](uint32_t, const auto&) { ++answered; }), kSipFailure);
  // An answer for an earlier name of a block is not taken for its present one.
  EXPECT_EQ(SipHllmDNSAnswer({0, hllm::QueryType::A, 1}, {{"n0.test", {Address("127.0.0.2", 0, kUdp)}}}), kSipFailure);
  host.Pump();
  EXPECT_EQ(answered, 0U);
  // The address from the refused answer has not entered the cache.
  EXPECT_THAT(hllm::CachedNamesOf(Address("127.0.0.2", 0, kUdp)), IsEmpty());
}

TEST_F(Resolution, AFullCacheGivesUpItsLeastRecentlyUsedIdleName) {
  std::vector<std::string> records = {DnsServer::Host("reg.test", "127.0.0.3")};
  for (int name = 1; name <= 50; ++name)
    records.push_back(DnsServer::Host("n" + std::to_string(name) + ".test", "127.0.0.2"));
  const DnsServer dns(records);
  const SlowSrvAnswers slow(dns, {{"_sip._udp.reg.test", SlowSrvAnswers::kNever}});
  using Answered = std::pair<std::string, uint32_t>;
  std::vector<Answered> answered;
  const auto ask = [&](const std::string& name) {
    // The name is captured by value, since the callback can run after the caller's string is gone.
    EXPECT_EQ(SipHllmResolveHostAsyn(
                  {name, 5060, kUdp},
                  [&answered, name](uint32_t result, const auto&) { answered.emplace_back(name, result); }),
              kSipOk);
  };
  const auto isCached = [](const std::string& name) {
    std::vector<TptAddr> addresses;
    return SipHllmCacheCheckup(name, addresses) == kSipOk;
  };
  // With n1 to n49 this makes fifty names and a full cache. Asking for n1 again makes n2 the least
  // recently used idle name, so n50 takes the place of n2. Older than both is reg.test, but it is
  // still waiting and may not be dropped.
  ask("reg.test");  // It waits for its SRV answer, which never comes.
  for (int name = 1; name < 50; ++name) ask("n" + std::to_string(name) + ".test");
  ASSERT_TRUE(host.PumpUntil([&] { return answered.size() == 49; }));
  ask("n1.test");
  ask("n50.test");
  ASSERT_TRUE(host.PumpUntil([&] { return answered.size() == 51; }));
  EXPECT_TRUE(isCached("n1.test"));
  EXPECT_FALSE(isCached("n2.test"));
  EXPECT_TRUE(isCached("n50.test"));

  // The SRV query gives up in the end, and the name's own address record makes the result good.
  ASSERT_TRUE(host.PumpUntil([&] { return answered.size() == 52; }));
  EXPECT_EQ(answered.back(), Answered("reg.test", kSipOk));
  EXPECT_TRUE(isCached("reg.test"));
}

TEST_F(Resolution, KnowsALinesServers) {
  const DnsServer dns({DnsServer::Host("a.test", "127.0.0.2")});
  SipAccount account = {.astServer = {{"a.test", 5070}, {"?", 1}, {"::1", 1}},
                        .astAlternate = {{"127.0.0.3", 1}, {"127.0.0.4", 1}}};
  SipSetHllmServerHost(2, account);
  // Nothing ties this address to the line until a.test has been resolved.
  EXPECT_FALSE(SipHllmCheckHostIsValid(2, Address("127.0.0.2", 5070, kUdp)));
  ResolveAfresh("sip:a.test");
  const std::pair<TptAddr, bool> cases[] = {
      {Address("127.0.0.2", 5070, kUdp), true},  {Address("127.0.0.2", 5071, kUdp), false},
      {Address("127.0.0.2", 5070, kTcp), false}, {Address("127.0.0.3", 9, kTcp), true},
      {Address("127.0.0.4", 1, kUdp), false},    {Address("::1", 9, kUdp), true}};
  for (const auto& [address, isServer] : cases)
    EXPECT_EQ(SipHllmCheckHostIsValid(2, address), isServer) << Text(address);
  EXPECT_FALSE(SipHllmCheckHostIsValid(0, cases[0].first));
}

TEST_F(Resolution, AnUnreachableResponseIsSentToEachAddressOfItsViaOnce) {
  const DnsServer dns(
      {DnsServer::Host("a.test", "127.0.0.1"), DnsServer::Srv("_sip._udp.sip.test", "a.test", peer.Port())});
  SipTptCxtOptConfig(0, {.ulOptFlags = kSipTptOptResolveFailedResponses});
  const ScriptedPeer firstChoice;
  // The received and rport values send the response to firstChoice. Only when that fails is the
  // sent-by name resolved, and its SRV record leads to the peer.
  const std::string via = "SIP/2.0/UDP sip.test;received=127.0.0.1;rport=" + std::to_string(firstChoice.Port());
  const Arrival request = {Decoded(SipText("OPTIONS sip:b SIP/2.0", Headers(via))),
                           {{}, Address("127.0.0.1", port, kUdp)}};
  ASSERT_EQ(Answer(request), kSipOk);
  FailLatestSend();
  EXPECT_TRUE(peer.Receive("200"));
  ASSERT_TRUE(AwaitResults(1));
  EXPECT_EQ(Text(results[0].network.stDstAddr), peer.HostPort());

  // With the lookup complete, the second response below finds its name in the cache.
  ASSERT_TRUE(host.PumpUntil([&] { return host.log.Count("answer querytype") == 3; }));
  Answer(request);
  // The first failure moves the response on to the peer. The second leaves no address to try, so
  // the host is told that it is unreachable.
  FailLatestSend();
  FailLatestSend();
  ASSERT_EQ(results.size(), 2U);
  EXPECT_EQ(results[1].code, kTptFailUnreachable);
}

// A block that ends when its name cannot be found makes room for a send that waited for one.
TEST_F(Resolution, AResponseWhoseNameIsNotFoundLetsAWaitingSendGo) {
  const DnsServer dns({DnsServer::Host("a.test", "127.0.0.1")});
  SipTptCxtOptConfig(0, {.ulOptFlags = kSipTptOptResolveFailedResponses});
  const ScriptedPeer firstChoice;
  const std::string via = "SIP/2.0/UDP gone.test;received=127.0.0.1;rport=" + std::to_string(firstChoice.Port());
  const Arrival toName = {Decoded(SipText("OPTIONS sip:b SIP/2.0", Headers(via))),
                          {{}, Address("127.0.0.1", port, kUdp)}};
  constexpr uint32_t kBlocks = 240;
  for (uint32_t id = 0; id < kBlocks; ++id) {
    ASSERT_EQ(Answer(toName, id), kSipOk);
    // Waiting for each send in turn keeps 240 of them from overfilling the send queue.
    ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() > id; }));
  }
  // While the host does not handle these results, their blocks stay in use, and the answer to the
  // peer below has to wait for one.
  const auto late = host.TakeQueued();
  const std::string toPeer = "SIP/2.0/UDP " + peer.HostPort();
  ASSERT_EQ(Answer({Decoded(SipText("OPTIONS sip:b SIP/2.0", Headers(toPeer))), {{}, Address("127.0.0.1", port, kUdp)}},
                   kBlocks),
            kSipOk);
  // Each failure leads to a lookup of gone.test, which fails too and so ends the block.
  tpt::FindContext(0)->stMsgCbs.ForEachUsed([](uint32_t id, const SipTptMsgCb& cb) {
    SipTptLiFailResultInf(0, id, cb.ulTimeStamp, kTptFailUnreachable, nullptr);
  });
  EXPECT_TRUE(peer.Receive("200"));
  ASSERT_TRUE(AwaitResults(kBlocks + 1));
  EXPECT_EQ(SipTptGetNumOfUsedMsgCb(0), 0U);
}

TEST_F(Resolution, AnExplicitPortIsResolvedByAddressRecordsAlone) {
  const DnsServer dns({DnsServer::Srv("_sip._udp.sip.test", "a.test", 5010), DnsServer::Host("a.test", "127.0.0.2"),
                       DnsServer::Host("sip.test", "127.0.0.3")});
  // A name with a port and the same name without one are cached apart. The third case is served by
  // the lookup of the first, so two lookups cover the three.
  const std::pair<const char*, const char*> cases[] = {{"sip:sip.test:5070", "127.0.0.3:5070"},
                                                       {"sip:sip.test", "127.0.0.2:5010"},
                                                       {"sip:sip.test:5070", "127.0.0.3:5070"}};
  for (const auto& [uri, target] : cases) EXPECT_EQ(ResolveAfresh(uri), target) << uri;
  EXPECT_EQ(QueriesStarted(), 2U);
}

TEST_F(Resolution, AResponseGoesToThePortThatItsViaNames) {
  ScriptedPeer srvTarget;
  // The SRV record is a decoy: the Via names a port, so only the address of a.test may be used,
  // together with that port.
  const DnsServer dns(
      {DnsServer::Host("a.test", "127.0.0.1"), DnsServer::Srv("_sip._udp.a.test", "a.test", srvTarget.Port())});
  SipTptCxtOptConfig(0, {.ulOptFlags = kSipTptOptResolveFailedResponses});
  const ScriptedPeer firstChoice;
  const std::string via = "SIP/2.0/UDP a.test:" + std::to_string(peer.Port()) +
                          ";received=127.0.0.1;rport=" + std::to_string(firstChoice.Port());
  ASSERT_EQ(Answer({Decoded(SipText("OPTIONS sip:b SIP/2.0", Headers(via))), {{}, Address("127.0.0.1", port, kUdp)}}),
            kSipOk);
  FailLatestSend();
  EXPECT_TRUE(peer.Receive("200"));
  EXPECT_TRUE(srvTarget.Received().empty());
}

TEST_F(Resolution, TheFirstRequestWaitsForALateSrvAnswerOrItsFailure) {
  const DnsServer dns({DnsServer::Srv("_sip._udp.sip.test", "a.test", 5010), DnsServer::Host("a.test", "127.0.0.2"),
                       DnsServer::Host("sip.test", "127.0.0.3"), DnsServer::Host("quiet.test", "127.0.0.4")});
  const SlowSrvAnswers slow(dns, {{"_sip._udp.sip.test", 300ms}, {"_sip._udp.quiet.test", SlowSrvAnswers::kNever}});
  ASSERT_EQ(Begin("sip:sip.test"), kSipHllmPending);
  ASSERT_TRUE(host.PumpUntil([&] { return host.log.Count("answer querytype=0") == 1; }));
  // The name's own address is in by now, and the SRV answer most likely not yet.
  const bool secondWaits = Begin("sip:sip.test", false, 8) == kSipHllmPending;
  // If the SRV answer was already in, the second request was resolved at once, and it too must
  // have the SRV target.
  if (!secondWaits) {
    EXPECT_EQ(Text(network.stDstAddr), "127.0.0.2:5010");
  }
  ASSERT_TRUE(host.PumpUntil([&] { return outcomes.size() == (secondWaits ? 2U : 1U); }));
  for (const Outcome& outcome : outcomes) EXPECT_EQ(Text(outcome.network.stDstAddr), "127.0.0.2:5010");
  EXPECT_EQ(ResolveAfresh("sip:sip.test"), "127.0.0.2:5010");

  // No SRV answer ever comes for this name. The wait ends, and its own address is used with the
  // default port.
  EXPECT_EQ(ResolveAfresh("sip:quiet.test"), "127.0.0.4:5060");
}

TEST_F(Resolution, TlsAsksForSipsOverTcpFirstAndThenForTheOlderName) {
  const DnsServer dns({DnsServer::Host("a.test", "127.0.0.2"), DnsServer::Host("b.test", "127.0.0.3"),
                       DnsServer::Srv("_sips._tcp.both.test", "a.test", 6001),
                       DnsServer::Srv("_sip._tls.both.test", "b.test", 6002),
                       DnsServer::Srv("_sip._tls.old.test", "b.test", 6003)});
  // Both SRV names exist for both.test, and the port tells which one was used: 6001 is _sips._tcp,
  // 6002 is _sip._tls.
  EXPECT_EQ(ResolveAfresh("sip:both.test;transport=tls"), "127.0.0.2:6001/stream");
  EXPECT_EQ(ResolveAfresh("sip:old.test;transport=tls"), "127.0.0.3:6003/stream");
}

// Draws that spread evenly keep the shares of a run within a few picks of the weights.
TEST_F(Resolution, SrvTargetsOfOnePriorityAreChosenByWeight) {
  const DnsServer dns({DnsServer::Host("a.test", "127.0.0.2"),
                       DnsServer::Srv("_sip._udp.sip.test", "a.test", 5000, 10, 0),
                       DnsServer::Srv("_sip._udp.sip.test", "a.test", 5020, 10, 20),
                       DnsServer::Srv("_sip._udp.sip.test", "a.test", 5060, 10, 60),
                       DnsServer::Srv("_sip._udp.sip.test", "a.test", 5099, 20, 100)});
  constexpr int kPicks = 200;
  std::map<std::string, int> firstPicks;
  for (int pick = 0; pick < kPicks; ++pick) {
    // Without this the next request would start at the address last in use instead of drawing
    // again.
    SIP_Clear3263Cache();
    const std::vector<std::string> targets = AllTargets("sip:sip.test");
    ASSERT_EQ(targets.size(), 4U);
    // Weight counts only within one priority, so the target of weight 100 still comes last.
    EXPECT_EQ(targets[3], "127.0.0.2:5099");
    ++firstPicks[targets[0]];
  }
  // Of 81 equal draws, one goes to the weight of 0, 20 and 60 to the others (RFC 2782).
  EXPECT_LE(firstPicks["127.0.0.2:5000"], 7);
  // In whole numbers 200 * 20 / 81 is 49 and 200 * 60 / 81 is 148, so 41 to 57 and 140 to 156
  // picks pass. The weight of 0 can expect two or three.
  EXPECT_NEAR(firstPicks["127.0.0.2:5020"], kPicks * 20 / 81, 8);
  EXPECT_NEAR(firstPicks["127.0.0.2:5060"], kPicks * 60 / 81, 8);
}

}  // namespace
