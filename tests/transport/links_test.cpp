// TCP links: framing, reuse, timers, and their end.
#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "transport/dispatcher/event_handling.h"
#include "transport/dispatcher/link_lookup.h"
#include "transport/dispatcher/thread.h"
#include "transport/link_manager/links.h"
#include "transport_fixture.h"

namespace {

using testing::IsEmpty;

class Links : public TransportTest {
 protected:
  void SetUp() override { StartTransport(); }

  bool AwaitLinkCount(uint32_t count) {
    return host.PumpUntil([=] { return SipHllmGetNumOfAllocConCb() == count; });
  }
  bool AwaitClose(int connection) {
    return host.PumpUntil([&] { return !peer.IsOpen(connection); });
  }
};

TEST_F(Links, MessagesArriveOnceHoweverTheyAreSplitAndAreAnsweredOnTheirLink) {
  const std::string stream = Request("TCP", "one") + "\r\n\r\n" + Request("TCP", "two");
  const size_t first = Request("TCP", "one").size();
  const int connection = peer.Connect(port);
  for (const size_t split : {size_t{1}, first - 5, first - 1, first, first + 1, first + 10, stream.size() - 1}) {
    arrivals.clear();
    peer.SendTcp(connection, stream.substr(0, split));
    Settle();
    peer.SendTcp(connection, stream.substr(split));
    Settle();
    ASSERT_EQ(arrivals.size(), 2U) << "split at " << split;
    EXPECT_EQ(arrivals[0].body + arrivals[1].body, "onetwo");
  }
  ASSERT_EQ(Answer(arrivals[0]), kSipOk);
  EXPECT_EQ(peer.Receive("200").connection, connection);

  peer.SendTcp(connection, Request("UDP"));
  EXPECT_EQ(peer.Receive("400").connection, connection);
}

// RFC 4475 section 3.1.1.8 ("dblreq") over TCP, its addresses on loopback: a whole request, and in the same read a
// fragment of another whose header section ends but has no Content-Length.
const std::string kDoubleRequest =
    "REGISTER sip:example.com SIP/2.0\r\n"
    "To: sip:j.user@example.com\r\n"
    "From: sip:j.user@example.com;tag=43251j3j324\r\n"
    "Max-Forwards: 8\r\n"
    "I: dblreq.0ha0isndaksdj99sdfafnl3lk233412\r\n"
    "Contact: sip:j.user@127.0.0.1\r\n"
    "CSeq: 8 REGISTER\r\n"
    "Via: SIP/2.0/TCP 127.0.0.1;branch=z9hG4bKkdjuw23492\r\n"
    "Content-Length: 0\r\n"
    "\r\n"
    "INVITE sip:joe@example.com SIP/2.0\r\n"
    "t: sip:joe@example.com\r\n"
    "From: sip:caller@example.net;tag=141334\r\n"
    "Max-Forwards: 8\r\n"
    "Call-ID: dblreq.0ha0isnda977644900765@127.0.0.1\r\n"
    "CSeq: 8 INVITE\r\n"
    "Via: SIP/2.0/TCP 127.0.0.1;branch=z9hG4bKkdjuw380234\r\n"
    "Content-Type: application/sdp\r\n"
    "\r\n";

// The link closes behind the answers that were given while what it brought was handled.
TEST_F(Links, ARequestBeforeAFragmentIsAnsweredOnItsOwnLink) {
  onArrival = [](const Arrival& request) { EXPECT_EQ(Answer(request), kSipOk); };
  const int connection = peer.Connect(port);
  peer.SendTcp(connection, kDoubleRequest);
  ASSERT_TRUE(AwaitArrivals(1));
  EXPECT_EQ(arrivals[0].msg->firstLine.requestLine.method.iMethodType, SipMethodType::Register);
  EXPECT_EQ(peer.Receive("200 REGISTER").connection, connection);
  EXPECT_EQ(peer.Receive("400 INVITE").connection, connection);
  EXPECT_TRUE(AwaitClose(connection));
  EXPECT_TRUE(AwaitLinkCount(0));
}

// The same, with the INVITE whole as the RFC writes it: over a stream it is a request of its own, and both are answered
// on the link that brought them.
TEST_F(Links, TwoRequestsInOneReadAreBothAnsweredOnTheirLink) {
  const std::string body =
      "v=0\r\n"
      "o=mhandley 29739 7272939 IN IP4 127.0.0.1\r\n"
      "s=-\r\n"
      "c=IN IP4 127.0.0.1\r\n"
      "t=0 0\r\n"
      "m=audio 49217 RTP/AVP 0 12\r\n"
      "m=video 3227 RTP/AVP 31\r\n"
      "a=rtpmap:31 LPC\r\n";
  const std::string wholeInvite = kDoubleRequest.substr(0, kDoubleRequest.size() - 2) +
                                  "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  const int connection = peer.Connect(port);
  peer.SendTcp(connection, wholeInvite);
  ASSERT_TRUE(AwaitArrivals(2));
  EXPECT_EQ(arrivals[1].msg->firstLine.requestLine.method.iMethodType, SipMethodType::Invite);
  EXPECT_EQ(arrivals[1].body, body);
  for (const Arrival& arrival : arrivals) ASSERT_EQ(Answer(arrival), kSipOk);
  EXPECT_EQ(peer.Receive("200 REGISTER").connection, connection);
  EXPECT_EQ(peer.Receive("200 INVITE").connection, connection);
  EXPECT_EQ(SipHllmGetNumOfAllocConCb(), 1U);
}

// RFC 3261 section 8.2.6.2, over a link as over UDP: the answer copies only the Via, From, To, Call-ID and CSeq that
// came, and names one problem. It makes up none of them but the Via, which names the link's peer.
TEST_F(Links, AnAnswerOnALinkCarriesOnlyTheHeadersThatCame) {
  HeaderLines headers = Headers("SIP/2.0/TCP 127.0.0.1");
  std::erase_if(headers, [](const std::string& line) { return line.starts_with("Via:") || line.starts_with("To:"); });
  struct Case {
    std::string request;
    std::vector<std::string> absent;
    const char* warning;
  };
  const Case cases[] = {
      {SipText("OPTIONS sip:b@127.0.0.1 SIP/2.0", headers), {"To"}, "L6581[00000] To header absent"},
      {"OPTIONS sip:a SIP/2.0\r\nl:0\r\n\r\n", {"From", "To", "Call-ID", "CSeq"}, "L6537[00000] From header"},
      {"C\r\nl:0\r\n\r\n", {"From", "To", "Call-ID", "CSeq"}, "] Unrecognized RequestURI"},
  };
  for (const auto& [request, absent, warning] : cases) {
    SCOPED_TRACE(request);
    const int connection = peer.Connect(port);
    peer.SendTcp(connection, request);
    const PeerMessage answer = peer.Receive("400");
    EXPECT_EQ(answer.connection, connection);
    EXPECT_THAT(answer.Header("Via"), testing::StartsWith("SIP/2.0/TCP 127.0.0.1:"));
    EXPECT_THAT(answer.Header("Warning"), testing::HasSubstr(warning));
    EXPECT_THAT(answer.text, testing::Not(testing::HasSubstr("anonymous")));
    EXPECT_EQ(answer.text.find("Warning:"), answer.text.rfind("Warning:"));
    EXPECT_EQ(std::ranges::count(answer.Header("Warning"), '"'), 2);  // One value, with its one quoted text.
    for (const std::string& name : absent) EXPECT_EQ(answer.Header(name), "") << name;
  }
  EXPECT_THAT(arrivals, IsEmpty());
}

// RFC 3261 section 18.3: once a stream has lost its framing nothing after it can be read. The answers go out first,
// nothing that follows is taken for a message, and the link closes right after them, so that the peer opens a new one.
TEST_F(Links, AStreamThatCannotBeFramedIsAnsweredAndClosed) {
  const std::string noLength = SipText("OPTIONS sip:b@127.0.0.1 SIP/2.0", Headers("SIP/2.0/TCP 127.0.0.1"));
  const std::string withoutLength = noLength.substr(0, noLength.find("Content-Length")) + "\r\n";
  const std::string cases[] = {
      withoutLength + "hello" + Request("TCP"),
      noLength.substr(0, noLength.find("Content-Length")) + "Content-Length: x\r\n\r\n" + Request("TCP"),
      "hello world\r\n\r\n" + Request("TCP"),
      Request("TCP") + withoutLength,
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    arrivals.clear();
    const int connection = peer.Connect(port);
    peer.SendTcp(connection, text);
    EXPECT_EQ(peer.Receive("400").connection, connection);
    EXPECT_TRUE(AwaitClose(connection));
    EXPECT_LE(arrivals.size(), 1U);
    EXPECT_TRUE(AwaitLinkCount(0));
  }
  EXPECT_EQ(linksLost, 0);
}

TEST_F(Links, TheLargestMessageFitsAndALargerOneClosesOnlyItsLink) {
  const int good = peer.Connect(port);
  const size_t largestBody = 196606 - Request("TCP", std::string(100000, 'x')).size() + 100000;
  peer.SendTcp(good, Request("TCP", std::string(largestBody, 'x')));
  ASSERT_TRUE(AwaitArrivals(1));
  EXPECT_EQ(arrivals[0].body.size(), largestBody);

  for (const std::string& tail :
       {"A\r\nContent-Length: 4294967290\r\n\r\n" + Request("TCP"), std::string(196606, 'x')}) {
    arrivals.clear();
    const int bad = peer.Connect(port);
    peer.SendTcp(bad, Request("TCP") + tail);
    EXPECT_TRUE(AwaitClose(bad));
    Settle();
    EXPECT_EQ(arrivals.size(), 1U);
  }
  EXPECT_TRUE(peer.IsOpen(good));
  EXPECT_EQ(SipHllmGetNumOfAllocConCb(), 1U);
}

// RFC 3261 section 21.5.7: a request that outgrows what a link can hold, by its header section or by the body that it
// declares, is answered 513 with the headers of section 8.2.6.2 that came before the cut, and its link then closes. An
// ACK is answered by nobody. The host hears of none of them.
TEST_F(Links, ARequestLargerThanALinkHoldsIsAnswered513AndItsLinkCloses) {
  constexpr size_t kFillerLines = 2000;
  constexpr size_t kTooLarge = 200000;  // Bytes; more than a link holds.
  const std::string filler(100, 'f');
  HeaderLines longHeaders = Headers("SIP/2.0/TCP 127.0.0.1;rport");
  for (size_t line = 0; line < kFillerLines; ++line) {
    longHeaders.push_back("X-Filler" + std::to_string(line) + ": " + filler);
  }
  std::string longBody = "INVITE sip:b@127.0.0.1 SIP/2.0\r\n";
  for (const std::string& line : Headers("SIP/2.0/TCP 127.0.0.1;rport", "INVITE")) longBody += line + "\r\n";
  longBody += "Content-Length: 4294967290\r\n\r\n" + std::string(kTooLarge, 'x');
  HeaderLines longAck = longHeaders;
  longAck[4] = "CSeq: 1 ACK";
  struct Case {
    std::string text;
    std::string answered;  // Its CSeq; empty for none.
  };
  const Case cases[] = {
      {SipText("OPTIONS sip:b@127.0.0.1 SIP/2.0", longHeaders), "1 OPTIONS"},
      {longBody, "1 INVITE"},
      {SipText("ACK sip:b@127.0.0.1 SIP/2.0", longAck), ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text.substr(0, 10));
    ASSERT_GT(row.text.size(), kTooLarge);
    const int connection = peer.Connect(port);
    peer.SendTcp(connection, row.text);
    EXPECT_TRUE(AwaitClose(connection));
    const std::vector<PeerMessage> answers = peer.TakeAll();
    if (row.answered.empty()) {
      EXPECT_THAT(answers, IsEmpty());
      continue;
    }
    ASSERT_EQ(answers.size(), 1U);
    const PeerMessage& refusal = answers[0];
    EXPECT_EQ(refusal.Status(), 513);
    EXPECT_EQ(refusal.connection, connection);
    EXPECT_EQ(refusal.Header("Call-ID"), "c");
    EXPECT_EQ(refusal.Header("CSeq"), row.answered);
    EXPECT_THAT(refusal.Header("Via"), testing::HasSubstr("branch=z9hG4bK1"));
    EXPECT_THAT(refusal.Header("Warning"), testing::HasSubstr("Message Too Large"));
  }
  EXPECT_THAT(arrivals, IsEmpty());
  EXPECT_TRUE(AwaitLinkCount(0));
}

TEST_F(Links, SendsToNewPeersInOneTickEachReachTheirOwn) {
  ScriptedPeer other([this] { host.Pump(); });
  {
    const auto held = tptd::LockDispatcher();
    SendText(Request("TCP", "first"), To(peer, kTcp));
    SendText(Request("TCP", "second"), To(other, kTcp));
    SendText(Request("TCP", "third"), To(peer, kTcp));
  }
  ASSERT_TRUE(AwaitResults(3));
  EXPECT_EQ(other.Receive().Body(), "second");
  const PeerMessage first = peer.Receive();
  const PeerMessage third = peer.Receive();
  EXPECT_EQ(first.Body() + third.Body(), "firstthird");
  EXPECT_EQ(first.connection, third.connection);
  EXPECT_EQ(other.Received().size(), 1U);
}

TEST_F(Links, ABurstGetsOneResultForEachSendAndKeepsItsOrder) {
  constexpr uint32_t kBurst = 200;
  uint32_t accepted = 0;  // A starved dispatcher may make the queue refuse some.
  for (uint32_t id = 0; id < kBurst; ++id) {
    if (SendText(Request("TCP", std::to_string(accepted)), To(peer, kTcp), accepted) == kSipOk) ++accepted;
  }
  for (uint32_t id = 0; id < accepted; ++id) ASSERT_EQ(peer.Receive().Body(), std::to_string(id));
  Settle();
  ASSERT_EQ(results.size(), accepted);
  for (uint32_t id = 0; id < accepted; ++id) EXPECT_TRUE(results[id].id == id && results[id].code == kSent);
}

TEST_F(Links, AMessageThatTheSocketTakesInPartIsReportedWhenItHasLeft) {
  const std::string body(4000000, 'x');
  SendText(Request("TCP", body), To(peer, kTcp));
  ASSERT_TRUE(host.PumpUntil([&] { return host.log.Contains("send_not_complete"); }));
  host.Pump();
  EXPECT_THAT(results, IsEmpty());
  EXPECT_EQ(peer.Receive().Body().size(), body.size());
  Settle();
  ASSERT_EQ(results.size(), 1U);
  EXPECT_EQ(results[0].code, kSent);
}

TEST_F(Links, AFullQueueRefusesSendsButNotLinkEvents) {
  const int connection = peer.Connect(port);
  ASSERT_TRUE(AwaitLinkCount(1));
  Settle();
  {
    const auto held = tptd::LockDispatcher();
    uint32_t accepted = 0;
    while (SendText(Request(), To(peer, kUdp)) == kSipOk) ++accepted;
    EXPECT_THAT(accepted, testing::AnyOf(40U, 41U));  // The thread may hold one already.
    peer.Close(connection);
    ASSERT_TRUE(WaitUntil([&] { return host.log.Contains("SS_LINK_EVENT_UNESTABLISH"); }));
  }
  EXPECT_TRUE(AwaitLinkCount(0));
}

TEST_F(Links, ARefusedConnectFailsWhatWaitsForIt) {
  TptNwInfo nobody = To(peer, kTcp);
  nobody.stDstAddr.iPort = FreePort();
  SendText(Request("TCP"), nobody);
  SendText(Request("TCP"), nobody);
  ASSERT_TRUE(AwaitResults(2));
  for (const Result& result : results) {
    EXPECT_NE(result.code, kSent);
    EXPECT_EQ(result.reason, TptDFailClass::Link);
  }
  EXPECT_TRUE(AwaitLinkCount(0));
}

TEST_F(Links, ALinkOpenedAheadIsTheOneUsedAndItsLossIsReported) {
  TptNwInfo network = To(peer, kTcp);
  TptDLink link;
  ASSERT_EQ(SipTptDGetTCPLocalPort(network.stSrcAddr, network.stDstAddr, &link, {.bVerify = true}), kSipOk);
  SendText(Request("TCP"), network);
  const PeerMessage request = peer.Receive();
  EXPECT_EQ(request.sourcePort, network.stSrcAddr.iPort);
  ASSERT_TRUE(AwaitResults(1));
  EXPECT_EQ(results[0].network.ulAppConnectId, link.ulAppConnectId);

  TptDConnEvent stale = {{link.ulAppConnectId, link.ulLinkId, link.ulLinkTimeStamp + 1}};
  EXPECT_EQ(TptPConnectEventIndtoHllm(stale, SipHllmEvent::LinkDown), kSipFailure);
  TptPConnectEventIndtoHllm(stale, SipHllmEvent::EstablishFailed);
  EXPECT_EQ(SipHllmGetNumOfAllocConCb(), 1U);

  peer.Close(request.connection);
  Settle();
  EXPECT_TRUE(AwaitLinkCount(0));
  Settle();
  EXPECT_EQ(linksLost, 1);

  // The old link's words do no harm.
  SendText(Request("TCP"), results[0].network);
  EXPECT_TRUE(peer.Receive());
}

TEST_F(Links, AShortageDropsTheOldestAndFailsWhatWaitsForIt) {
  // A peer that never answers the handshake keeps the message waiting.
  SendText(Request("TLS"), To(peer, kTls));
  ASSERT_TRUE(AwaitLinkCount(1));
  const int newer = peer.Connect(port);
  ASSERT_TRUE(AwaitLinkCount(2));

  TptDLinkReportConnEvent({.ucEvent = zant::LinkEvent::NoResource});
  ASSERT_TRUE(AwaitResults(1));
  EXPECT_EQ(results[0].code, kTptFailLink);
  EXPECT_TRUE(AwaitLinkCount(1));

  SIP_DelUnEstablishedLink();
  EXPECT_EQ(SipHllmGetNumOfAllocConCb(), 1U);
  EXPECT_TRUE(peer.IsOpen(newer));
}

TEST_F(Links, OnlyAcceptedLinksAreDroppedWhenIdle) {
  ScriptedPeer server([this] { host.Pump(); });
  SendText(Request("TCP"), To(server, kTcp));
  const int opened = server.Receive().connection;
  const int accepted = peer.Connect(port);
  const int silent = peer.Connect(port);
  peer.SendTcp(accepted, Request("TCP"));
  Settle();

  // A keep-alive after `before`, and the link closes `after` that.
  const auto keepAliveThenClose = [&](int connection, std::chrono::seconds before, std::chrono::seconds after) {
    clock.Advance(before);
    peer.SendTcp(connection, "\r\n\r\n");
    clock.Advance(after - 1s);
    EXPECT_TRUE(peer.IsOpen(connection));
    clock.Advance(1s);
    EXPECT_TRUE(AwaitClose(connection));
  };
  // Keep-alives hold a link that has brought a message, but not one that never did.
  keepAliveThenClose(silent, 20s, 12s);
  keepAliveThenClose(accepted, 547s, 600s);
  EXPECT_TRUE(server.IsOpen(opened));
  EXPECT_EQ(linksLost, 0);
}

TEST_F(Links, KeepAlivesHoldAnIdleLinkOpen) {
  TptNwInfo ourselves = To(peer, kTcp);
  ourselves.stDstAddr.iPort = port;
  SendText(Request("TCP"), ourselves);
  ASSERT_TRUE(AwaitArrivals(1));
  clock.Advance(1800s);
  EXPECT_EQ(SipHllmGetNumOfAllocConCb(), 2U);
  EXPECT_EQ(arrivals.size(), 1U);
  EXPECT_EQ(results.size(), 1U);
}

TEST_F(Links, ADisconnectWaitsFiveSecondsForAnotherUse) {
  SendText(Request("TCP"), To(peer, kTcp));
  const int connection = peer.Receive().connection;
  ASSERT_TRUE(AwaitResults(1));
  const TptNwInfo link = results[0].network;
  EXPECT_EQ(SipHllmDisconnect(link.ulAppConnectId, link.ulLinkTimeStamp + 1), kSipFailure);

  SipHllmDisconnect(link.ulAppConnectId, link.ulLinkTimeStamp);
  SendText(Request("TCP"), To(peer, kTcp));
  clock.Advance(10s);
  EXPECT_TRUE(peer.IsOpen(connection));
  SipHllmDisconnect(link.ulAppConnectId, link.ulLinkTimeStamp);
  clock.Advance(5s);
  EXPECT_TRUE(AwaitClose(connection));
  EXPECT_EQ(linksLost, 0);
}

// Forty incoming links fill the table. Links that we opened, and those that a registration or dialog uses, stay.
TEST_F(Links, SilentPeersCannotShutOutANewOne) {
  static uint32_t inUse = kSipNullU32;
  SipHllmRegLinkInUseFn([](uint32_t appConnId, uint32_t) { return appConnId == inUse; });
  ScriptedPeer server([this] { host.Pump(); });
  SendText(Request("TCP"), To(server, kTcp));
  const int opened = server.Receive().connection;
  const int held = peer.Connect(port);
  peer.SendTcp(held, Request("TCP"));
  ASSERT_TRUE(AwaitArrivals(1));
  inUse = arrivals[0].network.ulAppConnectId;
  SipHllmUpdateLinkUse(inUse, arrivals[0].network.ulLinkTimeStamp);

  constexpr int kSilentPeers = 60;
  std::vector<int> silent;
  for (int count = 0; count < kSilentPeers; ++count) silent.push_back(peer.Connect(port));
  Settle();
  EXPECT_EQ(SipHllmGetNumOfAllocConCb(), 41U);
  EXPECT_FALSE(peer.IsOpen(silent.front()));
  EXPECT_TRUE(peer.IsOpen(silent.back()));

  ScriptedPeer newcomer([this] { host.Pump(); });
  const int connection = newcomer.Connect(port);
  newcomer.SendTcp(connection, Request("TCP"));
  ASSERT_TRUE(AwaitArrivals(2));
  Answer(arrivals[1]);
  EXPECT_EQ(newcomer.Receive("200").connection, connection);

  clock.Advance(32s);
  EXPECT_TRUE(std::ranges::none_of(silent, [&](int link) { return peer.IsOpen(link); }));
  EXPECT_TRUE(peer.IsOpen(held) && server.IsOpen(opened) && newcomer.IsOpen(connection));
  SipHllmRegLinkInUseFn(nullptr);
}

// While what a link brought still waits for the host's thread, the link does not give way to a new one: a request
// among it may become a call, whose answers need the link. The newcomer is refused instead.
TEST_F(Links, ALinkWhoseRequestWaitsForTheHostDoesNotGiveWay) {
  constexpr size_t kAcceptedLinks = 40;  // All that incoming links may take.
  std::vector<int> callers;
  for (size_t count = 0; count < kAcceptedLinks; ++count) {
    callers.push_back(peer.Connect(port));
    peer.SendTcp(callers.back(), Request("TCP", std::to_string(count)));
  }
  ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() >= kAcceptedLinks; }));
  const int newcomer = peer.Connect(port);
  EXPECT_TRUE(WaitUntil([&] { return !peer.IsOpen(newcomer); }));

  ASSERT_TRUE(AwaitArrivals(kAcceptedLinks));
  for (const Arrival& request : arrivals) ASSERT_EQ(Answer(request), kSipOk);
  Settle();
  std::set<int> answered;
  for (const PeerMessage& answer : peer.Received("200")) answered.insert(answer.connection);
  EXPECT_EQ(answered, std::set<int>(callers.begin(), callers.end()));
}

// RFC 3261 section 18.2.2: when the connection that a request came on is gone, its answer goes on a new one, to the
// port of the Via's sent-by, where the peer listens; the rport that the request asked for names the port of the
// connection that is gone.
TEST_F(Links, AnAnswerWhoseConnectionIsGoneGoesToTheSentByOnANewOne) {
  const int connection = peer.Connect(port);
  const HeaderLines headers = Headers("SIP/2.0/TCP " + peer.HostPort() + ";rport");
  peer.SendTcp(connection, SipText("OPTIONS sip:b@127.0.0.1 SIP/2.0", headers));
  ASSERT_TRUE(AwaitArrivals(1));
  peer.Close(connection);
  ASSERT_TRUE(AwaitLinkCount(0));

  ASSERT_EQ(Answer(arrivals[0]), kSipOk);
  const PeerMessage answer = peer.Receive("200");
  ASSERT_TRUE(answer) << "no answer";
  // The new connection may take the number of the one that is gone, but comes from a port of the stack's own choosing,
  // not from the one where the stack listens.
  EXPECT_NE(answer.sourcePort, port);
  EXPECT_EQ(answer.Header("Call-ID"), "c");
}

// A peer that reads nothing for a while fills the socket between whole messages.
TEST_F(Links, SendsToAFullSocketWaitUntilItTakesThem) {
  constexpr uint32_t kMessages = 120;
  const std::string body(20000, 'x');
  for (uint32_t id = 0; id < kMessages; ++id) {
    while (SendText(Request("TCP", std::to_string(id) + body), To(peer, kTcp), id) != kSipOk) {
      tptd::AwaitQueuedWork();
    }
  }
  for (uint32_t id = 0; id < kMessages; ++id) ASSERT_EQ(peer.Receive().Body(), std::to_string(id) + body);
  ASSERT_TRUE(AwaitResults(kMessages));
  EXPECT_TRUE(std::ranges::all_of(results, [](const Result& result) { return result.code == kSent; }));
}

// What the system still held for the peer when we closed the link reaches it.
TEST_F(Links, ALinkThatWeCloseDeliversWhatWasSentFirst) {
  const std::string body(150000, 'x');
  SendText(Request("TCP", body), To(peer, kTcp));
  ASSERT_TRUE(AwaitResults(1));
  ASSERT_EQ(results[0].code, kSent);
  SipHllmDelLinkAll();
  EXPECT_EQ(peer.Receive().Body().size(), body.size());
}

TEST_F(Links, StopsAndStartsCleanlyUnderTraffic) {
  std::atomic<bool> done = false;
  std::thread traffic([&] {
    ScriptedPeer sender;
    while (!done) {
      sender.SendUdp(port, Request());
      if (const int connection = sender.Connect(port); connection >= 0) {
        sender.SendTcp(connection, Request("TCP") + "INVITE sip:");
        std::this_thread::sleep_for(25ms);
        sender.Close(connection);
      }
    }
  });
  for (size_t run = 0; run < 20; ++run) {
    SendText(Request("TCP"), To(peer, kTcp));
    EXPECT_TRUE(AwaitArrivals(run % 3));
    for (const Arrival& request : arrivals) Answer(request);
    arrivals.clear();
    peer.Poll();
    Stop();
    StartTransport();
  }
  done = true;
  traffic.join();
  EXPECT_FALSE(host.log.Contains("bind port failed"));
}

}  // namespace
