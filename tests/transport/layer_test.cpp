// The transport layer over UDP: what goes up, what is answered, and how sends end.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include "host/post.h"
#include "message/model/message_factory.h"
#include "support/icmp_sender.h"
#include "transport/dispatcher/glue.h"
#include "transport/dispatcher/messages.h"
#include "transport/dispatcher/thread.h"
#include "transport/dispatcher/waiting_results.h"
#include "transport/layer/configuration.h"
#include "transport/layer/context.h"
#include "transport/layer/function_tables.h"
#include "transport/layer/refused_requests.h"
#include "transport/layer/send_result.h"
#include "transport_fixture.h"

namespace {

using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::EndsWith;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;
using testing::UnorderedElementsAreArray;

constexpr char kOptions[] = "OPTIONS sip:b@127.0.0.1 SIP/2.0";
// A header that no answer copies, long enough that a datagram's answer with its Warning is not larger than the request.
const std::string kPadding = "Subject: " + std::string(200, 'x');

class Layer : public TransportTest {
 protected:
  void SetUp() override { StartTransport(); }

  // Valid headers and the padding, with the line of each name in `changes` replaced; a bare name removes it.
  static HeaderLines Changed(const HeaderLines& changes, const std::string& method = "OPTIONS") {
    HeaderLines headers = Headers("SIP/2.0/UDP 127.0.0.1;rport", method);
    headers.push_back(kPadding);
    for (const std::string& change : changes) {
      const std::string name = change.substr(0, change.find(':'));
      std::erase_if(headers, [&](const std::string& line) { return line.starts_with(name + ":"); });
      if (change != name) headers.push_back(change);
    }
    return headers;
  }

  static std::string Raw(std::string text, const HeaderLines& headers, const std::string& end = "\r\n") {
    for (const std::string& line : headers) text += "\r\n" + line;
    return text + "\r\n" + end;
  }

  // Sends a request whose success result then waits for the host's next step: the peer has the request, and the
  // dispatcher has finished with it.
  void SendWithItsResultWaiting(uint32_t id) {
    ASSERT_EQ(SendText(Request(), To(peer, kUdp), id), kSipOk);
    peer.Receive();
    const auto done = tptd::LockDispatcher();
  }

  // The results of one request, in the order they came.
  static std::vector<uint32_t> CodesOf(uint32_t id) {
    std::vector<uint32_t> codes;
    for (const Result& result : results) {
      if (result.id == id) codes.push_back(result.code);
    }
    return codes;
  }

  std::vector<PeerMessage> AnswersTo(const std::string& text) {
    peer.Forget();
    peer.SendUdp(port, text);
    Settle();
    return peer.Received();
  }
};

TEST_F(Layer, AnswersAtTheSourceOfARequest) {
  peer.SendUdp(port, SipText(kOptions, Headers("SIP/2.0/UDP 127.0.0.5:5060;rport")));
  ASSERT_TRUE(AwaitArrivals(1));
  ASSERT_EQ(Answer(arrivals[0], 7), kSipOk);

  const PeerMessage response = peer.Receive("200");
  EXPECT_EQ(response.sourcePort, port);
  EXPECT_EQ(ParameterOf(response.Header("Via"), "received"), "127.0.0.1");
  EXPECT_EQ(ParameterOf(response.Header("Via"), "rport"), std::to_string(peer.Port()));
  ASSERT_TRUE(AwaitResults(1));
  EXPECT_EQ(results[0].id, 7U);
  EXPECT_EQ(results[0].code, kSent);
  EXPECT_EQ(SipTptGetNumOfUsedMsgCb(0), 0U);
}

// What the host's thread sends while it handles a received message, one answer or more answers than the dispatcher's
// queue holds, all leave and are each reported.
TEST_F(Layer, AnswersGivenWhileARequestIsHandledAllLeaveAndAreReported) {
  static uint32_t answers;
  onArrival = [](const Arrival& request) {
    for (uint32_t id = 0; id < answers; ++id) EXPECT_EQ(Answer(request, id), kSipOk);
  };
  for (const uint32_t count : {1U, 45U}) {
    answers = count;
    results.clear();
    peer.SendUdp(port, SipText(kOptions, Headers()));
    for (uint32_t answer = 0; answer < count; ++answer) ASSERT_TRUE(peer.Receive("200")) << answer << " of " << count;
    ASSERT_TRUE(AwaitResults(count));
    for (const Result& result : results) EXPECT_EQ(result.code, kSent);
    EXPECT_EQ(SipTptGetNumOfUsedMsgCb(0), 0U);
  }
}

// The layers above may take their time over a request, or wait in a callback of the host's or the application's, while
// the caller retransmits what goes unanswered (RFC 3261 section 17.2.1 wants a 100 out within 200 ms): an answer that
// they give leaves at once, while the handling still runs.
TEST_F(Layer, AnAnswerGivenWhileARequestIsHandledLeavesBeforeTheHandlingEnds) {
  ScriptedPeer caller;  // Pumps nothing: the host's thread is inside the handling while it waits.
  bool answered = false;
  onArrival = [&caller, &answered](const Arrival& request) {
    ASSERT_EQ(Answer(request), kSipOk);
    answered = static_cast<bool>(caller.Receive("200", std::chrono::seconds(1)));
  };
  caller.SendUdp(port, SipText(kOptions, Headers()));
  ASSERT_TRUE(AwaitArrivals(1));
  EXPECT_TRUE(answered);
  ASSERT_TRUE(AwaitResults(1));
  EXPECT_EQ(SipTptGetNumOfUsedMsgCb(0), 0U);
}

TEST_F(Layer, WithoutRportAnswersAtTheViaPortAndLeavesTheViaAlone) {
  ScriptedPeer other([this] { host.Pump(); });
  peer.SendUdp(port, SipText(kOptions, Headers("SIP/2.0/UDP " + other.HostPort() + ";received=127.0.0.9")));
  ASSERT_TRUE(AwaitArrivals(1));
  Answer(arrivals[0]);
  EXPECT_EQ(other.Receive("200").Header("Via"), "SIP/2.0/UDP " + other.HostPort() + ";branch=z9hG4bK1");
}

TEST_F(Layer, FindsTheDestinationOfAResponse) {
  struct Case {
    const char* via;
    SipTransportType protocol;
    uint32_t result;
    const char* ip;
    int port;
  };
  const Case cases[] = {
      {"127.0.0.5:5080;rport=5070", kUdp, kSipOk, "127.0.0.5", 5070},
      {"a.test:5080;rport;received=127.0.0.6", kUdp, kSipOk, "127.0.0.6", 5080},
      {"[::1]", kTls, kSipOk, "::1", 5061},
      {"127.0.0.5", kTcp, kSipOk, "127.0.0.5", 5060},
      {"a.test", kUdp, kTptNotAnIpAddress},
      {"127.0.0.5", SipTransportType::Other, kTptUnknownProtocol},
  };
  for (const Case& row : cases) {
    const MsgRef msg = Decoded(SipText(kOptions, Headers(std::string("SIP/2.0/UDP ") + row.via)));
    TptAddr found;
    ASSERT_EQ(SipTptGetRespDestAddr(*SipFirstItem(msg->pViaList), row.protocol, found), row.result) << row.via;
    EXPECT_TRUE(row.result != kSipOk || SipDsmIsTptAddrEqual(found, Address(row.ip, row.port, row.protocol)))
        << row.via;
  }
}

TEST_F(Layer, CutsADatagramsBodyToItsContentLength) {
  for (const char* length : {"Content-Length: 3", "Content-Length: 0", "Subject: no length"}) {
    AnswersTo(Raw(kOptions, Changed({length}), "\r\nhello"));
  }
  ASSERT_EQ(arrivals.size(), 3U);
  EXPECT_EQ(arrivals[0].body, "hel");
  EXPECT_EQ(arrivals[1].body, "");
  EXPECT_EQ(arrivals[2].body, "hello");
}

TEST_F(Layer, AnswersInvalidRequestsWithAWarningForEachProblem) {
  struct Case {
    std::string request;
    int status;
    const char* warning;
    const char* repaired = "";
  };
  const Case cases[] = {
      {SipText(kOptions, Changed({"From"})), 400, "F107L6537[00000] From header absent"},
      {SipText(kOptions, Changed({"From: <"})), 400, "] From header absent"},
      {SipText(kOptions, Changed({"Call-ID"})), 400, "L6611[00000] CallId header"},
      {SipText(kOptions, Changed({"CSeq"})), 400, "L6659[00000] CSeq header"},
      {SipText(kOptions, Changed({"CSeq: 4 BYE"})), 400, "L6763[00000] Method Mismatch", "CSeq: 4 OPTIONS"},
      {Raw(kOptions, Changed({"Content-Length: x"})), 400, "] Content Length header"},
      {Raw(kOptions, Changed({}), ""), 400, "L6799[00000] CRLF Missing"},
      {Raw(kOptions, Changed({"Content-Length: 10"}), "\r\nhello"), 400, "L6811[00000] Content-length not equal"},
      {SipText("OPTIONS sip:b@127.0.0.1 SIP/3.0", Changed({})), 505, "L6825[00000] Incompatible Sip Version"},
      {SipText(kOptions, Changed({"Via: X/2.0/UDP 127.0.0.1;rport"})), 400, "L6849[00000] Non-SIP Protocol"},
      {SipText(kOptions, Changed({"Record-Route: <"})), 400, "] Ordered Header Item"},
      {SipText(kOptions, Changed({"Via: SIP/2.0/TCP 127.0.0.1;rport"})), 400, "L6887[00000] Transport Protocol in Via"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.request);
    const std::vector<PeerMessage> answers = AnswersTo(row.request);
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0].Status(), row.status);
    EXPECT_THAT(answers[0].Header("Warning"), StartsWith("399 127.0.0.1 \"SS250200F"));
    EXPECT_THAT(answers[0].Header("Warning"), HasSubstr(row.warning));
    EXPECT_THAT(answers[0].text, HasSubstr(row.repaired));
    EXPECT_EQ(ParameterOf(answers[0].Header("To"), "tag").size(), 8U);
  }

  // A single-value header may come twice only with one value.
  HeaderLines repeated = Changed({});
  repeated.push_back(
      *std::ranges::find_if(repeated, [](const std::string& line) { return line.starts_with("CSeq:"); }));
  EXPECT_THAT(AnswersTo(SipText(kOptions, repeated)), IsEmpty());
  EXPECT_EQ(std::exchange(arrivals, {}).size(), 1U);
  repeated.push_back("CSeq: 2 OPTIONS");
  EXPECT_THAT(AnswersTo(SipText(kOptions, repeated)).at(0).Header("Warning"), HasSubstr("L6905[00000] Single-value"));

  // A datagram's answer names the first problem alone.
  const std::string two = AnswersTo(SipText(kOptions, Changed({"To", "Max-Forwards: 300"}))).at(0).text;
  EXPECT_THAT(two, HasSubstr("To header absent"));
  EXPECT_THAT(two, Not(HasSubstr("Max Forwards value is not correct")));

  // A datagram without a Via that decodes names no place for an answer, and its repairs would outweigh it many times.
  for (const std::string& unrouted : {SipText(kOptions, Changed({"Via"})), SipText(kOptions, Changed({"Via: ?"})),
                                      std::string(kOptions) + "\r\n\r\n"}) {
    EXPECT_THAT(AnswersTo(unrouted), IsEmpty()) << unrouted;
  }
  EXPECT_THAT(arrivals, IsEmpty());
}

// The names of a message's header lines, in order.
std::vector<std::string> HeaderNames(const std::string& text) {
  std::vector<std::string> names;
  const std::string headers = text.substr(0, text.find("\r\n\r\n"));
  for (size_t line = headers.find("\r\n"); line != std::string::npos; line = headers.find("\r\n", line + 2)) {
    names.push_back(headers.substr(line + 2, headers.find(':', line) - line - 2));
  }
  return names;
}

// RFC 3261 section 8.2.6.2: an answer to what could not be decoded copies only Via, From, To, Call-ID and CSeq, and
// nothing of the rest, so that no datagram can draw a larger one.
TEST_F(Layer, AnswersAnUndecodableRequestWithTheCopiedHeadersAlone) {
  constexpr size_t kTooManyLines = 2000;
  HeaderLines unreadable = Headers();
  unreadable.push_back(kPadding);
  unreadable.push_back("no colon");
  HeaderLines overlong = Headers();
  overlong.insert(overlong.end(), kTooManyLines, "Subject: s");
  struct Case {
    std::string request;
    const char* warningEnd;
  };
  const Case cases[] = {
      {SipText("OPTIONS <> SIP/2.0", Changed({})), "] Unrecognized RequestURI\""},
      {Raw(kOptions, unreadable, "\r\n" + std::string(1000, 'b')), "] SipMessage Parse Failed\""},
      {SipText(kOptions, overlong), "] SipMessage Parse Failed\""},
  };
  const std::vector<std::string> copied = {"Via", "From", "To", "Call-ID", "CSeq", "Warning", "Content-Length"};
  for (const auto& [request, warningEnd] : cases) {
    SCOPED_TRACE(request.substr(0, 100));
    const std::vector<PeerMessage> answers = AnswersTo(request);
    ASSERT_EQ(answers.size(), 1U);
    EXPECT_EQ(answers[0].StartLine(), "SIP/2.0 400 Bad Request");
    EXPECT_THAT(answers[0].Header("Warning"), StartsWith("399 127.0.0.1 \"SS250200F"));
    EXPECT_THAT(answers[0].Header("Warning"), EndsWith(warningEnd));
    EXPECT_THAT(HeaderNames(answers[0].text), UnorderedElementsAreArray(copied));
    EXPECT_EQ(ParameterOf(answers[0].Header("Via"), "rport"), std::to_string(peer.Port()));
    EXPECT_EQ(answers[0].Body(), "");
    EXPECT_LT(answers[0].text.size(), 600U);
  }

  // Without a Via nobody can tell where it came from; with one, the answer goes where it says.
  EXPECT_THAT(AnswersTo("x\r\n"), IsEmpty());
  EXPECT_THAT(AnswersTo(Raw(kOptions, {"From: <sip:a@127.0.0.1>;tag=1", "no colon"})), IsEmpty());
  ScriptedPeer other([this] { host.Pump(); });
  HeaderLines elsewhere = Changed({"Via: SIP/2.0/UDP " + other.HostPort()});
  elsewhere.push_back("no colon");
  peer.SendUdp(port, Raw(kOptions, elsewhere));
  EXPECT_TRUE(other.Receive("400"));
}

// RFC 3261 section 8.2.6.2: the answer to a datagram that lacks mandatory headers makes up none of them and names one
// problem. One to a datagram that could not be decoded is never larger than it, so that one from a forged source aims
// nothing larger at anybody: the Warning is left out first, and then the answer.
TEST_F(Layer, AnswersADatagramWithOnlyTheHeadersItHadAndNoMoreBytes) {
  const std::string via = "Via: SIP/2.0/UDP 127.0.0.1;rport";
  const auto padding = [](size_t length) { return "Subject: " + std::string(length, 'x'); };
  struct Case {
    std::string request;
    std::vector<std::string> answered;  // Empty: nothing comes back.
    const char* warning = "";
  };
  const Case cases[] = {
      {Raw(kOptions, {via, kPadding}), {"Via", "Warning", "Content-Length"}, "From header absent"},
      {Raw(kOptions, {via, "To: <sip:b@127.0.0.1>", kPadding}), {"Via", "To", "Warning", "Content-Length"}, "From"},
      {Raw(kOptions, {via, kPadding, "no colon"}), {"Via", "Warning", "Content-Length"}, "Parse Failed"},
      {Raw(kOptions, {via, padding(40), "no colon"}), {"Via", "Content-Length"}},
      {"a\r\nv:SIP/2.0/UDP a;rport\r\n\r\n", {}},
      {Raw(kOptions, {via, "no colon"}), {}},
  };
  for (const auto& [request, answered, warning] : cases) {
    SCOPED_TRACE(request);
    const std::vector<PeerMessage> answers = AnswersTo(request);
    ASSERT_EQ(answers.size(), answered.empty() ? 0U : 1U);
    if (answers.empty()) continue;
    EXPECT_EQ(answers[0].StartLine(), "SIP/2.0 400 Bad Request");
    EXPECT_THAT(HeaderNames(answers[0].text), ElementsAreArray(answered));
    EXPECT_THAT(answers[0].Header("Warning"), HasSubstr(warning));
    EXPECT_EQ(ParameterOf(answers[0].Header("Via"), "rport"), std::to_string(peer.Port()));
    EXPECT_LE(answers[0].text.size(), request.size());
  }
  EXPECT_THAT(arrivals, IsEmpty());
}

TEST_F(Layer, TakesInTheLargestDatagrams) {
  constexpr size_t kLargestOnIpv4 = 65507;  // RFC 3261 section 18.1.1 asks for datagrams of up to 65,535 bytes.
  const std::string body(kLargestOnIpv4 - Request("UDP", std::string(10000, 'x')).size() + 10000, 'x');
  peer.SendUdp(port, Request("UDP", body));
  ASSERT_TRUE(AwaitArrivals(1));
  EXPECT_EQ(arrivals[0].body, body);
}

TEST_F(Layer, DropsWhatMustNotBeAnswered) {
  HeaderLines brokenSecondVia = Headers();
  brokenSecondVia.push_back("Via: ?");
  const std::string cases[] = {
      SipText("ACK sip:b@127.0.0.1 SIP/2.0", Changed({"Max-Forwards: 300"}, "ACK")),
      SipText("ACK sip:b@127.0.0.1 SIP/2.0", Changed({}, "INVITE")),
      SipText("ACK <> SIP/2.0", Changed({}, "ACK")),
      SipText(kOptions, brokenSecondVia),
      SipText("SIP/2.0 700 Odd", Changed({})),
      SipText("SIP/2.0 200 OK", Changed({}, "ACK")),
      SipText("SIP/2.0 200 OK", Changed({"Via: SIP/2.0/UDP 127.0.0.1"})),
      SipText("SIP/2.0 200 OK", Changed({"To"})),
      SipText("SIP/x", Changed({})),
      "no line end",
      "\r\n",
      "\r\n\r\n",
      "\xF8" + Request(),
  };
  for (const std::string& text : cases) {
    EXPECT_THAT(AnswersTo(text), IsEmpty()) << text.substr(0, 300);
    EXPECT_THAT(arrivals, IsEmpty()) << text.substr(0, 300);
  }
  AnswersTo(SipText("SIP/2.0 200 OK", Changed({})));
  AnswersTo(SipText("ACK sip:b@127.0.0.1 SIP/2.0", Changed({}, "ACK")));
  EXPECT_EQ(arrivals.size(), 2U);
}

TEST_F(Layer, ARequestAsksForRportAndNamesItsPortInItsOwnContact) {
  for (const char* contact : {"127.0.0.1:1", "127.0.0.2:1"}) {
    const MsgRef msg = Decoded(
        SipText(kOptions, Changed({"Via: SIP/2.0/UDP 127.0.0.1", std::string("Contact: <sip:") + contact + ">"})));
    ASSERT_EQ(SipTptHiSendReqeustMsgReq(0, 0, 0, 0, SipDsmMakeSdu(msg.get()), To(peer, kUdp), 0, nullptr), kSipOk);
  }
  EXPECT_EQ(SipTptGetNumOfUsedMsgCb(0), 0U);
  const PeerMessage own = peer.Receive();
  EXPECT_THAT(own.Header("Via"), HasSubstr(";rport"));
  EXPECT_EQ(UriOf(own.Header("Contact")), "sip:127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(UriOf(peer.Receive().Header("Contact")), "sip:127.0.0.2:1");
}

TEST_F(Layer, ASendThatCannotLeaveIsReportedOnce) {
  TptNwInfo noServer = To(peer, kUdp);
  noServer.stSrcAddr.iPort = FreePort();
  TptNwInfo noDestination = To(peer, kTcp);
  noDestination.stDstAddr = {};
  const TptNwInfo cases[] = {noServer, noDestination, To(peer, SipTransportType::Sctp),
                             To(peer, SipTransportType::None)};
  for (const TptNwInfo& network : cases) {
    results.clear();
    ASSERT_EQ(SendText(Request(), network), kSipOk);
    clock.Advance(31s);
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results[0].code, kTptFailSend);
  }
  EXPECT_FALSE(host.log.Contains("Timer name:"));
}

// A request whose datagram comes back as an ICMP error fails at once, and only that one: a request that went to
// another port of the same host keeps its success, and a refusal that comes once the window has passed fails nothing.
TEST_F(Layer, ARequestWhoseDatagramIsRefusedFailsAloneAndAtOnce) {
  const auto send = [](const TptNwInfo& network, uint32_t id) {
    const MsgRef msg = Decoded(Request());
    return SipTptHiSendReqeustMsgReq(0, 0, id, 0, SipDsmMakeSdu(msg.get()), network, kSipTptReportResult, nullptr);
  };
  TptNwInfo closed = To(peer, kUdp);
  closed.stDstAddr.iPort = FreePort();
  ASSERT_EQ(send(To(peer, kUdp), 1), kSipOk);
  ASSERT_EQ(send(closed, 2), kSipOk);
  ASSERT_TRUE(host.PumpUntil([] { return !CodesOf(1).empty() && std::ranges::count(CodesOf(2), kTptFailSend) != 0; }));
  Settle();
  EXPECT_THAT(CodesOf(1), ElementsAre(kSent));
  // Its success comes first only when it reached the host's thread before the refusal did.
  EXPECT_THAT(CodesOf(2), testing::AnyOf(ElementsAre(kTptFailSend), ElementsAre(kSent, kTptFailSend)));

  results.clear();
  peer.Forget();
  ASSERT_EQ(send(To(peer, kUdp), 3), kSipOk);
  ASSERT_TRUE(AwaitResults(1));
  const std::string sent = peer.Receive().text;
  clock.Advance(5s);
  SipTptLiDestinationRefusedInf(To(peer, kUdp).stDstAddr, {reinterpret_cast<const uint8_t*>(sent.data()), sent.size()});
  EXPECT_THAT(results, ElementsAre(testing::FieldsAre(3U, kSent, testing::_, testing::_)));
}

// RFC 3261 section 18.4 and RFC 5927 section 4.1: an ICMP error fails only the request whose own bytes it quotes, as
// far as its branch at least, and only when it refuses it: an unreachable or a parameter problem. Nothing else sent to
// the same place fails, not even a request that was still on its way down when the error came.
TEST_F(Layer, AnIcmpErrorFailsOnlyTheRequestItQuotesAndOnlyWhenItRefusesIt) {
  const IcmpSender icmp;
  if (!icmp.Failure().empty()) GTEST_SKIP() << icmp.Failure();
  const auto send = [this](uint32_t id) {
    const MsgRef msg = Decoded(
        SipText(kOptions, Changed({"Via: SIP/2.0/UDP 127.0.0.1;rport;branch=z9hG4bKrow" + std::to_string(id)})));
    EXPECT_EQ(
        SipTptHiSendReqeustMsgReq(0, 0, id, 0, SipDsmMakeSdu(msg.get()), To(peer, kUdp), kSipTptReportResult, nullptr),
        kSipOk);
    return peer.Receive();
  };
  const auto refuse = [&](IcmpSender::Kind kind, const PeerMessage& request, const std::string& quote) {
    ASSERT_TRUE(icmp.Send(kind, request.sourcePort, peer.Port(), quote));
  };
  const PeerMessage kept = send(1);
  const PeerMessage quoted = send(2);
  ASSERT_TRUE(AwaitResults(2));
  std::string other = quoted.text;
  other.replace(other.find("row2"), 4, "row9");
  const size_t branchEnd = quoted.text.find("row2") + 4;

  refuse(IcmpSender::kTtlExceeded, kept, kept.text);
  refuse(IcmpSender::kFragmentationNeeded, kept, kept.text);
  refuse(IcmpSender::kParameterProblem, kept, kept.text.substr(0, kept.text.find("row1") + 3));
  refuse(IcmpSender::kPortUnreachable, kept, kept.text.substr(0, kept.text.find("row1") + 3));
  refuse(IcmpSender::kPortUnreachable, quoted, other);
  refuse(IcmpSender::kPortUnreachable, quoted, quoted.text.substr(0, branchEnd));
  const PeerMessage later = send(3);  // Its result may still be on its way.
  ASSERT_TRUE(host.PumpUntil([] { return !CodesOf(2).empty() && CodesOf(2).back() == kTptFailSend; }, 1s));
  ASSERT_TRUE(host.PumpUntil([] { return !CodesOf(3).empty(); }));
  Settle();
  EXPECT_THAT(CodesOf(1), ElementsAre(kSent));
  EXPECT_THAT(CodesOf(3), ElementsAre(kSent));
  EXPECT_TRUE(later);
}

// The refusal and the send's success reach the host's thread by two ways, in either order; the request fails once,
// and a success that comes after the refusal is not reported.
TEST_F(Layer, ARefusedRequestFailsWhicheverReportComesFirst) {
  const auto isRefusal = [](const TestHost::Item& item) {
    uint32_t type = 0;
    if (item.posted || item.bytes.size() < SIP_D_STACK_MSG_ENVELOPE_LEN + sizeof type) return false;
    std::memcpy(&type, item.bytes.data() + SIP_D_STACK_MSG_ENVELOPE_LEN, sizeof type);
    return type == TPTD_DESTREFUSED;
  };
  TptNwInfo closed = To(peer, kUdp);
  closed.stDstAddr.iPort = FreePort();
  for (const bool refusalFirst : {true, false}) {
    results.clear();
    const MsgRef msg = Decoded(Request());
    ASSERT_EQ(SipTptHiSendReqeustMsgReq(0, 0, 1, 0, SipDsmMakeSdu(msg.get()), closed, kSipTptReportResult, nullptr),
              kSipOk);
    ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() == 2; }));
    // The socket thread's order is its own, so the reports are put in the order under test.
    std::deque<TestHost::Item> reports = host.TakeQueued();
    ASSERT_EQ(std::ranges::count_if(reports, isRefusal), 1);
    if (isRefusal(reports.front()) != refusalFirst) std::swap(reports.front(), reports.back());
    for (TestHost::Item& report : reports) TestHost::HandBack(std::move(report));
    Settle();
    const std::vector<uint32_t> codes = refusalFirst ? std::vector{kTptFailSend} : std::vector{kSent, kTptFailSend};
    EXPECT_EQ(CodesOf(1), codes) << "refusal first: " << refusalFirst;
    EXPECT_EQ(SipTptGetNumOfUsedMsgCb(0), 0U);
  }
}

// A send that finds every block in use waits for one, and is refused only when the list of waiting sends is full too.
// One that needs no block (an ACK) is never refused for want of room: it goes down at once when the list is full.
TEST_F(Layer, WithoutItsReportASendTimesOutAndTheSendsBehindItWait) {
  constexpr uint32_t kBlocks = 240;
  constexpr uint32_t kWaiting = 4 * kBlocks;
  for (uint32_t id = 0; id < kBlocks; ++id) {
    ASSERT_EQ(SendText(Request(), To(peer, kUdp), id), kSipOk);
    ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() > id; }));
    peer.Poll();
  }
  const auto late = host.TakeQueued();
  for (uint32_t id = kBlocks; id < kBlocks + kWaiting; ++id) ASSERT_EQ(SendText(Request(), To(peer, kUdp), id), kSipOk);
  EXPECT_TRUE(host.log.Contains("Resource is Transport Control Block"));
  EXPECT_EQ(SendText(Request(), To(peer, kUdp)), kTptNoControlBlock);
  ASSERT_EQ(SendText(Request("UDP", "asks for no result"), To(peer, kUdp), 0, 0), kSipOk);
  ASSERT_TRUE(WaitUntil([&] {
    peer.Poll();
    return std::ranges::any_of(peer.Received(), [](const PeerMessage& m) { return m.Body() == "asks for no result"; });
  }));

  clock.Advance(29999ms);
  EXPECT_THAT(results, IsEmpty());
  clock.Advance(1ms);
  ASSERT_TRUE(AwaitResults(kBlocks + kWaiting));
  std::map<uint32_t, uint32_t> codes;
  for (const Result& result : results) codes.emplace(result.id, result.code);
  ASSERT_EQ(codes.size(), size_t{kBlocks + kWaiting});
  for (const auto& [id, code] : codes) EXPECT_EQ(code, id < kBlocks ? kTptFailSend : kSent) << id;

  // Their blocks were used again, under new stamps.
  results.clear();
  for (const TestHost::Item& item : late) TestHost::HandBack(item);
  EXPECT_THAT(results, IsEmpty());
  EXPECT_EQ(SipTptGetNumOfUsedMsgCb(0), 0U);
}

// Sends leave in the order they were handed down: those that wait for a block go in turn as blocks come free, and a
// send that asks for no result (an ACK, say) waits behind them rather than overtake them.
TEST_F(Layer, SendsThatWaitLeaveInTheirOrderAndNoneOvertakesThem) {
  constexpr uint32_t kBlocks = 240;
  for (uint32_t id = 0; id < kBlocks; ++id) {
    ASSERT_EQ(SendText(Request("UDP", "holds a block"), To(peer, kUdp), id), kSipOk);
    ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() > id; }));
    peer.Poll();  // Its socket takes the datagrams as they come, and drops none.
  }
  const auto late = host.TakeQueued();
  const std::vector<std::string> handedDown = {"waits 1", "waits 2", "asks for no result", "waits 3"};
  for (const std::string& body : handedDown) {
    const uint32_t flags = body == "asks for no result" ? 0 : kSipTptReportResult;
    ASSERT_EQ(SendText(Request("UDP", body), To(peer, kUdp), kBlocks, flags), kSipOk);
  }
  clock.Advance(30s);  // The blocks' sends time out, and free them.
  std::vector<std::string> bodies;
  ASSERT_TRUE(WaitUntil([&] {
    peer.Poll();
    bodies.clear();
    for (const PeerMessage& message : peer.Received()) {
      if (message.Body() != "holds a block") bodies.push_back(message.Body());
    }
    return bodies.size() == handedDown.size();
  }));
  EXPECT_EQ(bodies, handedDown);
}

TEST_F(Layer, NothingOfAnEarlierRunReachesTheNext) {
  constexpr uint32_t kEarlier = 1;
  constexpr uint32_t kLater = 2;
  peer.SendUdp(port, Request());
  SendText(Request(), To(peer, kUdp), kEarlier);
  ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() == 2; }));
  const auto late = host.TakeQueued();
  Stop();
  StartTransport();
  SendText(Request(), To(peer, kUdp), kLater);
  for (const TestHost::Item& item : late) TestHost::HandBack(item);
  EXPECT_THAT(arrivals, IsEmpty());
  // The later run's own result may come along with them, as it comes with any step of the host.
  EXPECT_THAT(results, Each(Field(&Result::id, kLater)));
}

// With nothing else for the host to do, the dispatcher calls it for the result once the patience has run out.
TEST_F(Layer, ALoneResultReachesTheTransportAfterThePatience) {
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(SendText(Request(), To(peer, kUdp), 1), kSipOk);
  ASSERT_TRUE(AwaitResults(1));
  EXPECT_GE(std::chrono::steady_clock::now() - sent, tptd::kResultsPatience);
  EXPECT_THAT(results, ElementsAre(testing::FieldsAre(1U, kSent, testing::_, testing::_)));
  EXPECT_EQ(SipTptGetNumOfUsedMsgCb(0), 0U);
}

TEST_F(Layer, AResultReachesTheTransportBeforeWhatArrivesAfterItsSend) {
  std::vector<size_t> resultsBeforeArrival;
  onArrival = [&](const Arrival&) { resultsBeforeArrival.push_back(results.size()); };
  SendWithItsResultWaiting(1);
  peer.SendUdp(port, Request());
  ASSERT_TRUE(AwaitArrivals(1));
  EXPECT_THAT(resultsBeforeArrival, ElementsAre(1U));
}

// However soon the dispatcher is done with a send, its result does not overtake a datagram that was queued before it.
TEST_F(Layer, AResultWaitsForTheStepAfterADatagramQueuedBeforeIt) {
  std::vector<size_t> resultsBeforeArrival;
  onArrival = [&](const Arrival&) { resultsBeforeArrival.push_back(results.size()); };
  peer.SendUdp(port, Request());
  ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() == 1; }));
  ASSERT_EQ(SendText(Request(), To(peer, kUdp), 1), kSipOk);
  tptd::AwaitQueuedWork();  // Done with the send, and the host called for its result.
  EXPECT_EQ(host.QueuedCount(), 3U) << "the datagram, the result and the call";
  ASSERT_TRUE(AwaitResults(1));
  EXPECT_THAT(resultsBeforeArrival, ElementsAre(0U));
}

// The host's step for a call takes the results that the call was for; one kept since gets a call of its own, as the
// dispatcher waits for no patience once it has called. When the host refuses that call, the dispatcher makes it
// after the patience.
TEST_F(Layer, AResultKeptAfterACallForResultsGetsAnotherCall) {
  for (const uint32_t refused : {0U, 1U}) {
    results.clear();
    SendWithItsResultWaiting(1);
    // The host is called for the result once. When the patience ran out first, the dispatcher made that call; it is
    // taken from the host's queue, and made here in its place.
    if (!tptd::CallingHostForResults()) {
      ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() == 1; }));
      host.TakeQueued();
    }
    const TptDResultsWaitMsg call = {TPTD_RESULTSWAIT, tptd::ResultsMark()};
    SendWithItsResultWaiting(2);
    host.RefuseStackMessages(refused);
    SipStackTptDToTptMsgProc(&call);
    EXPECT_THAT(results, ElementsAre(Field(&Result::id, 1U))) << "refused: " << refused;
    ASSERT_TRUE(AwaitResults(2)) << "refused: " << refused;
    EXPECT_EQ(results.back().id, 2U);
  }
}

// Timers, name answers and the like come to the host's thread as posted messages, after the sends before them.
TEST_F(Layer, AResultReachesTheTransportBeforeWorkPostedAfterItsSend) {
  SendWithItsResultWaiting(1);
  std::optional<size_t> resultsBefore;
  ASSERT_EQ(HostPostWork(HostMsgId::DeferredCall, 0, [&] { resultsBefore = results.size(); }), kSipOk);
  ASSERT_TRUE(host.PumpUntil([&] { return resultsBefore.has_value(); }));
  EXPECT_EQ(resultsBefore, 1U);
}

// A refusal fails what went to its destination before it, so the success of a later send must not overtake it.
TEST_F(Layer, ASuccessThatComesWhileARefusalWaitsFollowsIt) {
  TptNwInfo closed = To(peer, kUdp);
  closed.stDstAddr.iPort = FreePort();
  ASSERT_EQ(SendText(Request(), closed, 1), kSipOk);
  ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() == 2; }));
  ASSERT_EQ(SendText(Request(), To(peer, kUdp), 2), kSipOk);
  tptd::AwaitQueuedWork();
  ASSERT_TRUE(AwaitResults(2));
  Settle();
  EXPECT_EQ(results.back().id, 2U);
}

// A burst beyond the control blocks goes on as its results free them, not each time the patience runs out: so many
// results call the host at once. The sends are all queued before the dispatcher takes up the first, so that it finds
// no pause in which to call for the results on its own, however slowly it runs.
TEST_F(Layer, SoManyResultsCallTheHostAtOnce) {
  constexpr uint32_t kSends = tptd::kResultsAtOnce + 1;
  const uint64_t firstMark = tptd::ResultsMark();
  {
    const auto held = tptd::LockDispatcher();
    for (uint32_t id = 0; id < kSends; ++id) ASSERT_EQ(SendText(Request(), To(peer, kUdp), id), kSipOk);
  }
  tptd::AwaitQueuedWork();
  std::optional<uint64_t> firstCallMark;
  for (TestHost::Item& item : host.TakeQueued()) {
    uint32_t type = 0;
    std::memcpy(&type, item.bytes.data() + SIP_D_STACK_MSG_ENVELOPE_LEN, sizeof type);
    if (type == TPTD_RESULTSWAIT && !firstCallMark) {
      firstCallMark = tptd::ResultsMarkOf(type, item.bytes.data() + SIP_D_STACK_MSG_ENVELOPE_LEN);
    }
    TestHost::HandBack(std::move(item));
  }
  EXPECT_EQ(firstCallMark, firstMark + tptd::kResultsAtOnce) << "the call comes with the result that makes so many";
  ASSERT_TRUE(AwaitResults(kSends));
}

// Object ids and stamps begin again with each run: the next run's first request, not yet sent, would take the result
// as its own.
TEST_F(Layer, AResultThatWaitsWhenTheLibraryStopsIsDropped) {
  SendWithItsResultWaiting(1);
  Stop();
  StartTransport();
  {
    const auto held = tptd::LockDispatcher();
    ASSERT_EQ(SendText(Request(), To(peer, kUdp), 2), kSipOk);
    peer.SendUdp(port, Request());
    ASSERT_TRUE(AwaitArrivals(1));
    EXPECT_THAT(results, IsEmpty());
  }
  ASSERT_TRUE(AwaitResults(1));
  EXPECT_THAT(results, ElementsAre(testing::FieldsAre(2U, kSent, testing::_, testing::_)));
}

TEST_F(Layer, ConfigurationKeepsToItsLimits) {
  const SipTptCxt& context = *tpt::FindContext(0);
  for (const auto& [given, kept] : {std::pair(199U, 1500U), {200U, 200U}, {kSipNullU32, 1500U}}) {
    SipTptCxtOptConfig(0, {.ulPathMtu = given});
    EXPECT_EQ(context.ulPathMtu, kept);
  }
  EXPECT_FALSE(context.stDecodeSet.Has(SipHdrId::Join));
  const SipHdrSet none{};
  SipTptCxtOptConfig(0, {.pstDecodeSet = &none});
  EXPECT_EQ(context.stDecodeSet, SipHdrSetOf({SipHdrId::From, SipHdrId::To, SipHdrId::CallId, SipHdrId::CSeq,
                                              SipHdrId::Via, SipHdrId::Route, SipHdrId::RecordRoute}));
  EXPECT_EQ(SipTptComMandConfig({256}), kTptBadArgument);
  EXPECT_EQ(SipTptCxtAdvConfig(1, {}), kTptBadArgument);

  SipTptHookFns hooks;
  EXPECT_EQ(SipTptRegTptHookFn({}), kTptBadArgument);
  SipTptRegTptHookFnInit(hooks);
  hooks.fnGetUdpPort = [](uint16_t, SipRefString*, const TptNwInfo&) { return 0; };
  EXPECT_EQ(SipTptRegTptHookFn(hooks), kTptBadArgument);
}

class LargeRequests : public Layer {
 protected:
  // Sends a request that encodes to `size` bytes.
  void Send(size_t size, const TptNwInfo& network, uint32_t flags = 0) {
    SipTptCxtOptConfig(0, {.ulPathMtu = 1500, .ulOptFlags = kSipTptOptLargeRequestsOverTcp});
    const auto padded = [](size_t padding) {
      return Decoded(SipText(kOptions, Changed({"Subject: " + std::string(padding, 'x')})));
    };
    SipRefStringPtr smallest;
    SipEncSIPMsg(&gSipSystemMemCp, {}, *padded(1), smallest.out());
    const MsgRef msg = padded(size + 1 - SipSmGetLenFromRefString(smallest.get()));
    EXPECT_EQ(
        SipTptHiSendReqeustMsgReq(0, 0, 0, 0, SipDsmMakeSdu(msg.get()), network, flags | kSipTptReportResult, nullptr),
        kSipOk);
  }
};

TEST_F(LargeRequests, MoveToTcp) {
  struct Case {
    size_t size;
    uint32_t flags;
    const char* via;
  };
  for (const Case& row :
       {Case{1300, 0, "SIP/2.0/UDP"}, {1301, 0, "SIP/2.0/TCP"}, {1301, kSipTptKeepOnUdp, "SIP/2.0/UDP"}}) {
    Send(row.size, To(peer, kUdp), row.flags);
    const PeerMessage request = peer.Receive();
    const bool moved = std::string(row.via).ends_with("TCP");
    // A moved Via names where we listen for TCP.
    const std::string sentBy = moved ? " 127.0.0.1:" + std::to_string(port) + ";" : " 127.0.0.1;";
    EXPECT_EQ(request.text.size(), row.size + sentBy.size() - std::string(" 127.0.0.1;").size());
    EXPECT_THAT(request.Header("Via"), StartsWith(row.via + sentBy));
    EXPECT_EQ(request.connection >= 0, moved);
  }
}

TEST_F(LargeRequests, FallBackToUdpWhenTcpIsRefused) {
  // The library itself is the peer here: on every address, and for UDP only.
  // Its Via, which named the port of TCP, names that of UDP again.
  config->stLocalAddrCfg.bTcpEnabled = 0;
  config->stLocalAddrCfg.bAnyAddr = 1;
  config->stLocalAddrCfg.ausPort[SIP_E_TRANSPORT_TCP] = FreePort();
  SIP_SetLocalAddr(&config->stLocalAddrCfg, 0);
  TptNwInfo network = To(peer, kUdp);
  network.stDstAddr = Address("127.0.0.2", port, kUdp);
  Send(1400, network);
  ASSERT_TRUE(AwaitArrivals(1));
  ASSERT_TRUE(AwaitResults(1));
  EXPECT_EQ(arrivals[0].network.stSrcAddr.enProtocol, kUdp);
  const SipVia* via = SipFirstItem(arrivals[0].msg->pViaList);
  ASSERT_NE(via, nullptr);
  EXPECT_EQ(via->stSentBy.iPort, port);
  EXPECT_EQ(results[0].code, kSent);
}

TEST_F(LargeRequests, HooksChooseTheTransportAndTheViaPort) {
  static SipTransportType choice;
  static std::vector<uint32_t> released;
  released.clear();
  SipTptHookFns hooks;
  SipTptRegTptHookFnInit(hooks);
  hooks.fnGetSwitchedProtocolEx = [](uint16_t, const SipSdu&, const TptNwInfo&, SipRefString*, SipRefString*) {
    return choice;
  };
  hooks.fnMsgCbNotify = [](uint16_t, uint32_t, SipTptCbEvent event, uint32_t& data) {
    if (event == SipTptCbEvent::Released) released.push_back(data);
    data = 77;
  };
  hooks.fnGetUdpPort = [](uint16_t, SipRefString*, const TptNwInfo&) { return kSipTptKeepViaPort; };
  EXPECT_EQ(SipTptRegTptHookFn(hooks), kTptBadArgument);
  hooks.fnGetSwitchedPort = [](uint16_t, const SipSdu&, const TptNwInfo&, SipRefString*) -> int32_t {
    return FreePort();
  };
  ASSERT_EQ(SipTptRegTptHookFn(hooks), kSipOk);

  choice = kUdp;
  Send(1400, To(peer, kUdp));
  EXPECT_THAT(peer.Receive().Header("Via"), StartsWith("SIP/2.0/UDP 127.0.0.1;"));
  choice = kTcp;
  Send(1400, To(peer, kUdp));
  const PeerMessage moved = peer.Receive();
  EXPECT_THAT(moved.Header("Via"), StartsWith("SIP/2.0/TCP 127.0.0.1:" + std::to_string(moved.sourcePort)));
  ASSERT_TRUE(AwaitResults(2));
  EXPECT_THAT(released, ElementsAre(77, 77));
}

TEST_F(Layer, HooksNameTheWarningsHostAndSeeTheAnswer) {
  SipTptHookFns hooks;
  SipTptRegTptHookFnInit(hooks);
  hooks.fnGetLocalHost = [](uint16_t, SipMsg&, SipRefString*, const SipHostPort*& out) -> uint32_t {
    static SipString name = SipSmBorrow("phone.test");
    static const SipHostPort local = {{.iHostType = SipHostType::Name, .pstrHostName = &name}, kSipNoPort};
    out = &local;
    return kSipOk;
  };
  hooks.fnErrRspNotify = [](uint16_t, const SipMsg&, SipMsg& response, SipRefString*) {
    SipDsmSetStatusCodeToMsg(response, 483);
  };
  ASSERT_EQ(SipTptRegTptHookFn(hooks), kSipOk);
  peer.SendUdp(port, SipText(kOptions, Changed({"Max-Forwards: 300"})));
  EXPECT_THAT(peer.Receive("483").Header("Warning"), StartsWith("399 phone.test "));
}

}  // namespace
