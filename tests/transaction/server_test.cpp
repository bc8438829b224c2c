#include "base/porting.h"
#include "base/soft_config.h"
#include "transaction/context.h"
#include "transaction/statistics.h"
#include "transaction/timers.h"
#include "transaction/transport_glue.h"
#include "transaction/transport_interface.h"
#include "transaction_fixture.h"
#include "transport/layer/result.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Mode = SipTxnTerminateMode;

class Server : public TransactionTest {
 protected:
  static constexpr int kTableSize = 800;

  // The peer's requests `first` to `last`, each on a branch of its number, until the table holds `last` blocks.
  void FillTable(int first, int last, const std::string& method) {
    constexpr int kBatch = 10;
    for (int sent = first; sent <= last; ++sent) {
      peer.SendUdp(port, PeerRequest(method, {"z9hG4bK" + std::to_string(sent)}));
      if (sent % kBatch != 0 && sent != last) continue;
      ASSERT_TRUE(host.PumpUntil([&] { return InUse() == sent; }));
      Settle();
      peer.Forget();
    }
  }

  // All that the peer has got since the last call, as "status method".
  std::vector<std::string> Answers() {
    Settle();
    std::vector<std::string> answers;
    for (const PeerMessage& message : peer.Received())
      answers.push_back(std::to_string(message.Status()) + " " + message.Method());
    peer.Forget();
    return answers;
  }

  // The copy is processed before the report on anything that the first made us send.
  void DeliverTwiceAtOnce(const std::string& text, int connection = -1) {
    Settle();
    for (int copy = 0; copy < 2; ++copy) connection < 0 ? peer.SendUdp(port, text) : peer.SendTcp(connection, text);
    ASSERT_TRUE(WaitUntil([&] { return host.QueuedCount() >= 2; }));
    Settle();
  }
};

TEST_F(Server, InviteGetsTryingAndItsFailureIsRepeatedUntilTheAck) {
  const std::string invite = PeerRequest("INVITE", {.more = {"Timestamp: 54.05"}});
  DeliverTwiceAtOnce(invite);
  EXPECT_EQ(peer.Receive("100").Header("Timestamp"), "54.05");
  EXPECT_THAT(Answers(), ElementsAre("100 INVITE"));
  Deliver(invite);
  EXPECT_THAT(Answers(), ElementsAre("100 INVITE"));

  ASSERT_EQ(Answer(486), kSipOk);
  clock.Advance(12s);
  Deliver(PeerRequest("ACK", {.toTag = "us"}));
  Deliver(invite);
  clock.Advance(4999ms);
  EXPECT_THAT(peer.ArrivalTimesMs("486"), ElementsAre(0, 500, 1500, 3500, 7500, 11500));
  EXPECT_THAT(heard, ElementsAre("request INVITE"));
  EXPECT_EQ(InUse(), 1);
  clock.Advance(1ms);
  EXPECT_EQ(InUse(), 0);
}

// Both the 100 and the final response after it carry the request's headers as they came.
TEST_F(Server, TryingAndTheFinalResponseCarryTheRequestsHeadersAsTheyCame) {
  const HeaderLines more = {"Via: SIP/2.0/TCP 127.0.0.2:5070;received=127.0.0.3;branch=z9hG4bKb, SIP/2.0/UDP 127.0.0.4",
                            "Timestamp: 54.05 0.5", "Subject: s", "Via: SIP/2.0/UDP 127.0.0.5;rport;x=\"y\""};
  Deliver(PeerRequest("INVITE", {.more = more}));
  const std::string peerAt = peer.HostPort();
  const std::string vias = "Via: SIP/2.0/UDP " + peerAt +
                           ";branch=z9hG4bK1,SIP/2.0/TCP 127.0.0.2:5070;branch=z9hG4bKb;received=127.0.0.3,"
                           "SIP/2.0/UDP 127.0.0.4,SIP/2.0/UDP 127.0.0.5;rport;x=\"y\"\r\n"
                           "Call-ID: call-z9hG4bK1\r\nFrom: <sip:a@" +
                           peerAt + ">;tag=from\r\nTo: <sip:b@127.0.0.1:" + std::to_string(port) + ">";
  EXPECT_EQ(peer.Receive("100").text, "SIP/2.0 100 Trying\r\n" + vias +
                                          "\r\nCSeq: 5 INVITE\r\nTimestamp: 54.05 0.5\r\nContent-Length: 0\r\n\r\n");
  ASSERT_EQ(Answer(486), kSipOk);
  EXPECT_THAT(peer.Receive("486").text, HasSubstr(vias + ";tag=us\r\nCSeq: 5 INVITE\r\n"));
}

TEST_F(Server, UnacknowledgedFailureEndsAtTimerH) {
  Deliver(PeerRequest("INVITE"));
  Answer(486);
  clock.Advance(32s);
  EXPECT_EQ(InUse(), 0);
}

TEST_F(Server, WithoutTimerLTheInviteEndsWhenIts2xxHasLeft) {
  txn::FindContext(kContext)->ulTimerL = 0;
  Deliver(PeerRequest("INVITE"));
  ASSERT_EQ(Take(), kSipOk);
  EXPECT_EQ(Take(), kTxnBadArgument);
  ASSERT_EQ(Answer(200, kSipTxnReportEncodedRsp), kSipOk);
  EXPECT_EQ(Answer(180), kTxnNoHandler);  // Which must not make it forget the flag.
  Settle();
  EXPECT_EQ(peer.Receive("200").text, SipSmViewRefString(lastEncoded.get()));
  EXPECT_EQ(InUse(), 0);
  Deliver(PeerRequest("ACK", {"z9hG4bKack"}));
  EXPECT_THAT(heard, ElementsAre("request INVITE", "response sent", "stateless ACK"));
}

TEST_F(Server, TheInviteStaysAcceptedFor64T1) {
  Deliver(PeerRequest("INVITE"));
  Answer(200);
  Deliver(PeerRequest("INVITE"));
  Deliver(PeerRequest("ACK", {.toTag = "us"}));
  EXPECT_THAT(heard, ElementsAre("request INVITE", "stateless ACK"));
  clock.Advance(31s);
  EXPECT_EQ(InUse(), 1);
  clock.Advance(1s);
  EXPECT_EQ(InUse(), 0);
}

TEST_F(Server, CancelIsHeldUntilTheUserHasTakenTheInvite) {
  Deliver(PeerRequest("INVITE"));
  Deliver(PeerRequest("CANCEL"));
  EXPECT_THAT(Answers(), ElementsAre("100 INVITE", "200 CANCEL"));
  EXPECT_THAT(heard, ElementsAre("request INVITE"));
  Take();
  EXPECT_THAT(heard, ElementsAre("request INVITE", "matched CANCEL"));
  Answer(180);
  Answer(487);
  EXPECT_THAT(Answers(), ElementsAre("487 INVITE"));
}

TEST_F(Server, HeldCancelTakesThePlaceOfA2xx) {
  Deliver(PeerRequest("INVITE"));
  Deliver(PeerRequest("CANCEL"));
  EXPECT_EQ(Answer(200), kSipOk);
  EXPECT_THAT(heard, ElementsAre("request INVITE", "matched CANCEL"));
  EXPECT_THAT(Answers(), ElementsAre("100 INVITE", "200 CANCEL"));
}

TEST_F(Server, CancelOfWhatCannotBeCancelled) {
  Deliver(PeerRequest("INVITE"));
  Answer(486);
  Deliver(PeerRequest("CANCEL"));
  Deliver(PeerRequest("OPTIONS", {"z9hG4bK2"}));
  Deliver(PeerRequest("CANCEL", {"z9hG4bK2"}));
  Answer(200);
  Deliver(PeerRequest("CANCEL", {"z9hG4bK3"}));
  Answer(481);
  EXPECT_THAT(Answers(),
              ElementsAre("100 INVITE", "486 INVITE", "200 CANCEL", "200 CANCEL", "200 OPTIONS", "481 CANCEL"));
  EXPECT_THAT(heard, ElementsAre("request INVITE", "request OPTIONS", "unmatched CANCEL"));
}

TEST_F(Server, Rfc2543PeerIsMatchedWithoutACookie) {
  Deliver(PeerRequest("INVITE", {"z9hG4bk1"}));
  Answer(180, 0, "early");
  Deliver(PeerRequest("INVITE", {"other"}));
  Deliver(PeerRequest("CANCEL", {"old"}));
  Deliver(PeerRequest("CANCEL", {"old"}));
  EXPECT_THAT(Answers(), ElementsAre("100 INVITE", "180 INVITE", "180 INVITE", "200 CANCEL", "200 CANCEL"));

  Answer(487, 0, "");
  EXPECT_EQ(ParameterOf(peer.Receive("487").Header("To"), "tag"), "early");
  Deliver(PeerRequest("ACK", {.branch = "old", .toTag = "wrong"}));
  Deliver(PeerRequest("ACK", {.branch = "old", .toTag = "EARLY"}));
  clock.Advance(32s);
  EXPECT_THAT(Answers(), ElementsAre("487 INVITE"));
  EXPECT_THAT(heard, ElementsAre("request INVITE", "matched CANCEL", "stateless ACK"));
  EXPECT_EQ(InUse(), 0);
}

// Such a peer's ACK is matched by the To tag, so a tag that the layer made itself must be kept.
TEST_F(Server, Rfc2543AckMatchesTheTagOfAGeneratedAnswer) {
  const Ids ids = {.branch = "old"};
  Deliver(PeerRequest("INVITE", ids));
  Take();
  ASSERT_EQ(Terminate(serverTxn, Mode::Abandon), kSipOk);
  const std::string tag = ParameterOf(peer.Receive("487").Header("To"), "tag");
  ASSERT_NE(tag, "");
  Deliver(PeerRequest("ACK", {.branch = "old", .toTag = tag}));
  clock.Advance(5s);
  EXPECT_THAT(Answers(), ElementsAre("100 INVITE", "487 INVITE"));  // Not repeated after the ACK.
  EXPECT_THAT(heard, ElementsAre("request INVITE"));
  EXPECT_EQ(InUse(), 0);
}

TEST_F(Server, RepeatedRequestGetsTheSameAnswerUntilTimerJ) {
  onRequest = [&] { return Answer(200); };
  for (const char* branch : {"z9hG4bK1", "old"}) {  // The second is an RFC 2543 peer's.
    SCOPED_TRACE(branch);
    const std::string bye = PeerRequest("BYE", {branch});
    DeliverTwiceAtOnce(bye);
    clock.Advance(31999ms);
    Deliver(bye);
    EXPECT_EQ(peer.Receive("200").text, peer.Receive("200").text);
    EXPECT_THAT(Answers(), ElementsAre("200 BYE", "200 BYE"));
    EXPECT_THAT(std::exchange(heard, {}), ElementsAre("request BYE"));
    clock.Advance(1ms);
    EXPECT_EQ(InUse(), 0);
  }
}

// Traces and logs number a machine's states and events in the order of its own lists, whatever their names' order.
std::vector<std::string> tracedStates;

void RecordStateChange(SipComponent component, uint32_t, SipTraceKind kind, const void* record, uint32_t length) {
  if (component != SipComponent::Transaction || kind != SipTraceKind::StateChange ||
      length != sizeof(txn::StateChangeRecord))
    return;
  const auto& change = *static_cast<const txn::StateChangeRecord*>(record);
  tracedStates.push_back(std::to_string(change.ulMachineCode) + ":" + std::to_string(change.ulState));
}

TEST_F(Server, StatesAndEventsAreNumberedByTheirPlaceInTheMachinesLists) {
  tracedStates.clear();
  const SipLmIntfTraceFn earlier = gSipLmHooks.pfnIntfTrace;
  SipLmRegIntfTraceFn(RecordStateChange);
  Deliver(PeerRequest("INVITE"));
  Take();
  Answer(180);
  Answer(200);
  onRequest = [&] { return Answer(200); };
  Deliver(PeerRequest("BYE", {.branch = "z9hG4bK2", .toTag = "us"}));
  SipLmRegIntfTraceFn(earlier);
  // Idle, WaitForTxnAck, Proceeding, Accepted; then Idle, Trying, Completed.
  EXPECT_THAT(tracedStates, ElementsAre("7:0", "7:5", "7:1", "7:6", "8:0", "8:1", "8:3"));
  // A final response is the third event of a non-INVITE server, which has none for it once Completed.
  EXPECT_EQ(Answer(200), kTxnNoHandler);
  EXPECT_TRUE(host.log.Contains("Transaction Type 3, Event id 2, State 3"));
}

// An expiry's parameter names its timer; one that names no timer of the group that fired finds none.
TEST_F(Server, ExpiryOfNoTimerOfItsGroupIsDropped) {
  constexpr uint32_t kContextShift = 16;  // The parameter holds the context above the timer's number.
  constexpr uint32_t kNoTimer = 0;
  constexpr uint32_t kOfTheOtherGroup = Number(txn::Timer::B);
  constexpr uint32_t kPastTheLast = Number(txn::Timer::L) + 1;
  constexpr uint32_t kSoonMs = 1;
  Deliver(PeerRequest("INVITE"));
  peer.Forget();
  for (const uint32_t timer : {kNoTimer, kOfTheOtherGroup, kPastTheLast}) {
    SCOPED_TRACE(timer);
    const uint32_t parameter = uint32_t{kContext} << kContextShift | timer;
    ASSERT_EQ(SS_StartRelTimerOfGrp(SipComponent::Transaction, txn::FindContext(kContext)->hdlRetransmissionTimers,
                                    serverTxn, parameter, kSoonMs),
              kSipOk);
    clock.Advance(1ms);
    EXPECT_TRUE(host.log.Contains("Timer name = " + std::to_string(timer)));
  }
  EXPECT_EQ(InUse(), 1);
  EXPECT_THAT(Answers(), IsEmpty());
}

// RFC 3261 section 17.2.3: a transaction is its branch, its sent-by and its method.
TEST_F(Server, KnownBranchWithAnotherMethodOrSenderIsANewTransaction) {
  Deliver(PeerRequest("BYE"));
  Answer(200);
  heard.clear();
  Deliver(PeerRequest("INFO"));
  std::string elsewhere = PeerRequest("BYE");
  elsewhere.replace(elsewhere.find("UDP 127.0.0.1"), 13, "UDP 127.0.0.2");
  Deliver(elsewhere.replace(elsewhere.find("Call-ID: "), 9, "Call-ID: another-"));
  EXPECT_THAT(heard, ElementsAre("request INFO", "request BYE"));
  EXPECT_EQ(InUse(), 3);
  Deliver(PeerRequest("BYE"));  // The first one's repeat, which its transaction answers again.
  EXPECT_THAT(heard, ElementsAre("request INFO", "request BYE"));
  EXPECT_EQ(peer.Received("200 BYE").size(), 2U);
  EXPECT_EQ(InUse(), 3);
}

// RFC 3261 section 8.2.2.2: a copy of a request that came by another way (a branch of its own, the first copy's
// Call-ID, From tag and CSeq) is answered 482 by the transaction layer, and its user never hears of it. Inside a
// dialog, where a To tag tells them apart, no request is taken for a merged copy.
TEST_F(Server, AMergedCopyOfARequestGets482AndNeverReachesTheUser) {
  const struct {
    std::string method;
    std::string toTag;
    std::vector<std::string> heardOfCopy;
    std::string answerToCopy;
  } kCases[] = {
      {"INVITE", "", {}, "482 INVITE"},
      {"OPTIONS", "", {}, "482 OPTIONS"},
      {"INFO", "in-dialog", {"request INFO"}, "200 INFO"},
  };
  for (const auto& [method, toTag, heardOfCopy, answerToCopy] : kCases) {
    SCOPED_TRACE(method);
    const std::string first = PeerRequest(method, {.branch = "z9hG4bK-one-way", .toTag = toTag});
    std::string copy = first;
    copy.replace(copy.find("z9hG4bK-one-way"), std::string("z9hG4bK-one-way").size(), "z9hG4bK-another-way");
    const int32_t finalStatus = method == "INVITE" ? 486 : 200;
    Deliver(first);
    ASSERT_THAT(std::exchange(heard, {}), ElementsAre("request " + method));
    Answer(finalStatus);
    Answers();
    Deliver(copy);
    EXPECT_EQ(std::exchange(heard, {}), heardOfCopy);
    if (!heardOfCopy.empty()) Answer(finalStatus);
    EXPECT_THAT(Answers(), ElementsAre(answerToCopy));
    clock.Advance(100s);
    EXPECT_EQ(InUse(), 0);
  }
}

TEST_F(Server, ThirdRetransmissionOfAnUnansweredRequestGetsTrying) {
  const std::pair<const char*, std::vector<std::string>> kCases[] = {
      {"z9hG4bK1", {"100 INFO", "100 INFO"}}, {"old", {}},  // An RFC 2543 peer's gets nothing.
  };
  for (const auto& [branch, answers] : kCases) {
    SCOPED_TRACE(branch);
    for (int copy = 0; copy < 3; ++copy) Deliver(PeerRequest("INFO", {branch}));
    EXPECT_THAT(Answers(), IsEmpty());
    for (int copy = 0; copy < 2; ++copy) Deliver(PeerRequest("INFO", {branch}));
    EXPECT_EQ(Answers(), answers);
    EXPECT_EQ(InUse(), 1);
    Take();
    Terminate(serverTxn, Mode::Destroy);
  }
}

TEST_F(Server, OverTcpTheRequestEndsWithItsReport) {
  onRequest = [&] { return Answer(200); };
  const int connection = peer.Connect(port);
  DeliverTwiceAtOnce(PeerRequest("BYE", {.overTcp = true}), connection);
  EXPECT_EQ(peer.Receive("200").connection, connection);
  EXPECT_TRUE(host.PumpUntil([] { return InUse() == 0; }));
  EXPECT_THAT(Answers(), ElementsAre("200 BYE"));
  EXPECT_THAT(heard, ElementsAre("request BYE"));
}

TEST_F(Server, OverTcpAFailureLeavesOnceAndItsAckEndsTheInvite) {
  const int connection = peer.Connect(port);
  Deliver(PeerRequest("INVITE", {.overTcp = true}), connection);
  ASSERT_EQ(Answer(486), kSipOk);
  clock.Advance(4s);
  EXPECT_THAT(Answers(), ElementsAre("100 INVITE", "486 INVITE"));
  Deliver(PeerRequest("ACK", {.overTcp = true, .toTag = "us"}), connection);
  EXPECT_EQ(InUse(), 0);
}

// A quarter of the table is kept for our own requests, and for a CANCEL of a call that still rings (RFC 3261 section
// 9.2), from peers' requests that still wait for their answers.
TEST_F(Server, FullTableAnswers503AndKeepsRoomForOurOwnRequests) {
  constexpr int kOpenToPeers = 600;
  Deliver(PeerRequest("INVITE", {"z9hG4bKcall"}));
  ASSERT_EQ(Take(), kSipOk);
  const uint32_t inviteTxn = serverTxn;
  MsgRef inviteRequest = std::move(lastRequest);
  FillTable(2, kOpenToPeers, "BYE");
  Deliver(PeerRequest("BYE", {"z9hG4bKmore"}));
  const PeerMessage refusal = peer.Receive("503");
  EXPECT_THAT(refusal.Header("Warning"), HasSubstr("[00061]"));
  EXPECT_EQ(refusal.Header("Retry-After"), "32");
  EXPECT_NE(ParameterOf(refusal.Header("To"), "tag"), "");
  EXPECT_EQ(InUse(), kOpenToPeers);

  Deliver(PeerRequest("CANCEL", {"z9hG4bKcall"}));
  EXPECT_EQ(peer.Receive("200 CANCEL").Method(), "CANCEL");
  EXPECT_EQ(heard.back(), "matched CANCEL");
  serverTxn = inviteTxn;
  lastRequest = std::move(inviteRequest);
  ASSERT_EQ(Answer(487), kSipOk);
  EXPECT_EQ(peer.Receive("487 INVITE").Method(), "INVITE");

  for (int own = kOpenToPeers + 1; own < kTableSize; ++own) Send("OPTIONS", {"z9hG4bKown" + std::to_string(own)});
  EXPECT_EQ(InUse(), kTableSize);
  uint32_t txn = kSipNullU32;
  // Of all the blocks, only the answered CANCEL's lingers.
  EXPECT_EQ(StartRequest(OwnRequest("OPTIONS", {"z9hG4bKlast"}), PathToPeer(), txn), kSipOk);
  EXPECT_EQ(StartRequest(OwnRequest("OPTIONS", {"z9hG4bKnone"}), PathToPeer(), txn), kTxnCreateFailed);
  EXPECT_EQ(InUse(), kTableSize);
  clock.Advance(100h);  // The BYEs' wait for their answers.
  clock.Advance(32s);
  EXPECT_EQ(InUse(), 0);
}

// Answered requests that only absorb their repeats may fill the whole table (RFC 6026 section 7.1), yet neither our own
// request nor the CANCEL of a call that rings is refused for them: the one that has lingered longest ends first.
TEST_F(Server, LingeringTransactionsFillTheTableAndGiveWayToOurOwnRequests) {
  Deliver(PeerRequest("INVITE", {"z9hG4bKcall"}));
  ASSERT_EQ(Take(), kSipOk);
  const uint32_t inviteTxn = serverTxn;
  MsgRef inviteRequest = std::move(lastRequest);
  onRequest = [&] { return Answer(200); };
  FillTable(2, kTableSize, "BYE");
  onRequest = nullptr;
  Deliver(PeerRequest("BYE", {"z9hG4bKmore"}));
  EXPECT_EQ(peer.Receive("503").Header("Retry-After"), "32");

  Deliver(PeerRequest("CANCEL", {"z9hG4bKcall"}));
  EXPECT_EQ(peer.Receive("200 CANCEL").Method(), "CANCEL");
  EXPECT_EQ(heard.back(), "matched CANCEL");
  uint32_t txn = kSipNullU32;
  EXPECT_EQ(StartRequest(OwnRequest("OPTIONS", {"z9hG4bKown"}), PathToPeer(), txn), kSipOk);
  EXPECT_EQ(peer.Receive("OPTIONS").Method(), "OPTIONS");
  EXPECT_EQ(InUse(), kTableSize);

  // The first two BYEs have ended; the third still answers its repeat itself.
  peer.Forget();
  for (const char* branch : {"z9hG4bK3", "z9hG4bK4"}) Deliver(PeerRequest("BYE", {branch}));
  EXPECT_THAT(Answers(), ElementsAre("503 BYE", "200 BYE"));
  EXPECT_EQ(heard.back(), "matched CANCEL");

  serverTxn = inviteTxn;
  lastRequest = std::move(inviteRequest);
  ASSERT_EQ(Answer(487), kSipOk);
  clock.Advance(32s);
  EXPECT_EQ(InUse(), 0);
}

// A BYE inside a dialog ends a call that its caller has already ended (RFC 3261 section 15.1.1), so a table full of
// answered requests that only absorb their repeats gives way to it; one without a To tag is refused as before. A
// stranger's BYE, whose To tag names no dialog of the TU, ends no lingering transaction, whose repeats would then be
// taken for new requests (RFC 3261 section 17.2.2): it is served without a transaction, as a BYE that finds no room.
// Transactions that still work hold it to the peers' share like any other request: beyond it, it is served without one.
TEST_F(Server, ABYEInADialogFindsRoomWhereOnlyLingeringTransactionsAre) {
  onRequest = [&] { return Answer(200); };
  FillTable(1, kTableSize, "BYE");
  peer.Forget();
  heard.clear();
  onRequest = [&] { return Answer(481); };
  for (const char* tag : {"stranger1", "stranger2"}) Deliver(PeerRequest("BYE", {.branch = tag, .toTag = tag}));
  EXPECT_THAT(heard, ElementsAre("stateless BYE", "stateless BYE"));
  Deliver(PeerRequest("BYE", {"z9hG4bK1"}));  // The one that has lingered longest still takes its repeat.
  EXPECT_THAT(heard, ElementsAre("stateless BYE", "stateless BYE"));
  EXPECT_THAT(Answers(), ElementsAre("481 BYE", "481 BYE", "200 BYE"));
  onRequest = [&] { return Answer(200); };
  Deliver(PeerRequest("BYE", {"z9hG4bKnodialog"}));
  Deliver(PeerRequest("BYE", {.branch = "z9hG4bKdialog", .toTag = "us"}));
  EXPECT_THAT(Answers(), ElementsAre("503 BYE", "200 BYE"));
  onRequest = nullptr;
  EXPECT_EQ(InUse(), kTableSize);
  clock.Advance(32s);
  EXPECT_EQ(InUse(), 0);

  constexpr int kOpenToPeers = 600;
  FillTable(1, kOpenToPeers, "BYE");
  peer.Forget();
  onRequest = [&] { return Answer(200); };
  Deliver(PeerRequest("BYE", {.branch = "z9hG4bKdialog", .toTag = "us"}));
  Deliver(PeerRequest("BYE", {"z9hG4bKnodialog"}));
  EXPECT_THAT(Answers(), ElementsAre("200 BYE", "503 BYE"));
  onRequest = nullptr;
  EXPECT_EQ(InUse(), kOpenToPeers);
  clock.Advance(100h);
  clock.Advance(32s);
  EXPECT_EQ(InUse(), 0);
}

// Once the transactions that still work fill the table, a BYE inside a dialog is handed up without one, so that its
// call still ends: the TU's answer leaves statelessly while the call up lasts, and nothing of it is kept. A BYE that
// names no dialog is refused as before, and one that its TU leaves unanswered gets a 500 or nothing; one that its TU
// answers and then fails keeps that answer alone.
TEST_F(Server, ABYEInADialogIsServedWithoutATransactionWhenNoneCanBeHad) {
  for (int sent = 0; sent < kTableSize; ++sent) {
    uint32_t txn = kSipNullU32;
    ASSERT_EQ(StartRequest(OwnRequest("OPTIONS", {"z9hG4bKown" + std::to_string(sent)}), PathToPeer(), txn), kSipOk);
  }
  Settle();
  ASSERT_EQ(InUse(), kTableSize);
  peer.Forget();

  onRequest = [&] { return Answer(200); };
  Deliver(PeerRequest("BYE", {.branch = "z9hG4bKdialog", .toTag = "us"}));
  Deliver(PeerRequest("BYE", {"z9hG4bKnodialog"}));
  EXPECT_THAT(heard, ElementsAre("stateless BYE"));
  EXPECT_THAT(Answers(), ElementsAre("200 BYE", "503 BYE"));
  EXPECT_EQ(Answer(200), kTxnBadArgument);
  EXPECT_EQ(Terminate(kSipTxnUnheldObjId, Mode::Destroy), kSipOk);

  const int connection = peer.Connect(port);
  Deliver(PeerRequest("BYE", {.branch = "z9hG4bKstream", .overTcp = true, .toTag = "us"}), connection);
  EXPECT_EQ(peer.Receive("200").connection, connection);
  peer.Forget();

  onRequest = [] { return kTxnRefusedByUser; };
  Deliver(PeerRequest("BYE", {.branch = "z9hG4bKrefused", .toTag = "us"}));
  onRequest = [&] {
    return Answer(100) == kSipOk && Answer(481) == kSipOk && Answer(500) == kTxnBadArgument ? kSipOk : 1;
  };
  Deliver(PeerRequest("BYE", {.branch = "z9hG4bKgone", .toTag = "us"}));
  onRequest = [&] { return Answer(200) == kSipOk ? kTxnRefusedByUser : kSipOk; };  // Its answer stands alone.
  Deliver(PeerRequest("BYE", {.branch = "z9hG4bKfailedafter", .toTag = "us"}));
  onRequest = nullptr;
  Deliver(PeerRequest("BYE", {.branch = "z9hG4bKsilent", .toTag = "us"}));
  EXPECT_THAT(Answers(), ElementsAre("500 BYE", "481 BYE", "200 BYE"));
  EXPECT_EQ(InUse(), kTableSize);
}

// An INVITE's transaction that has sent its 2xx absorbs the INVITE's repeats, which it alone tells from a new call
// (RFC 6026 section 7.1), so it does not give way to a peer's BYE: that one is served without a transaction.
TEST_F(Server, AnAnsweredInviteThatLingersLongestDoesNotGiveWayToAPeersBye) {
  Deliver(PeerRequest("INVITE", {"z9hG4bK1"}));
  ASSERT_EQ(Answer(200), kSipOk);
  onRequest = [&] { return Answer(200); };
  FillTable(2, kTableSize, "BYE");
  peer.Forget();
  heard.clear();
  Deliver(PeerRequest("BYE", {.branch = "z9hG4bKdialog", .toTag = "us"}));
  EXPECT_THAT(Answers(), ElementsAre("200 BYE"));
  EXPECT_THAT(heard, ElementsAre("stateless BYE"));
  onRequest = nullptr;
  heard.clear();
  Deliver(PeerRequest("INVITE", {"z9hG4bK1"}));
  EXPECT_THAT(Answers(), IsEmpty());
  EXPECT_THAT(heard, IsEmpty());
  clock.Advance(32s);
  EXPECT_EQ(InUse(), 0);
}

// What gives way is the block that began to linger first, not the one that began first.
TEST_F(Server, TheBlockThatBeganToLingerFirstGivesWayFirst) {
  Deliver(PeerRequest("INVITE", {"z9hG4bK1"}));
  ASSERT_EQ(Take(), kSipOk);
  const uint32_t inviteTxn = serverTxn;
  MsgRef inviteRequest = std::move(lastRequest);
  Deliver(PeerRequest("BYE", {"z9hG4bK2"}));
  ASSERT_EQ(Answer(200), kSipOk);
  serverTxn = inviteTxn;
  lastRequest = std::move(inviteRequest);
  ASSERT_EQ(Answer(200), kSipOk);
  onRequest = [&] { return Answer(200); };
  FillTable(3, kTableSize, "BYE");
  onRequest = nullptr;
  peer.Forget();

  uint32_t txn = kSipNullU32;
  ASSERT_EQ(StartRequest(OwnRequest("OPTIONS", {"z9hG4bKown"}), PathToPeer(), txn), kSipOk);
  EXPECT_THAT(Answers(), ElementsAre("0 OPTIONS"));
  heard.clear();
  Deliver(PeerRequest("INVITE", {"z9hG4bK1"}));  // Its Accepted transaction takes the repeat.
  Deliver(PeerRequest("BYE", {"z9hG4bK2"}));     // Its transaction made room, so this is a new request.
  EXPECT_THAT(Answers(), ElementsAre("503 BYE"));
  EXPECT_THAT(heard, IsEmpty());
  clock.Advance(32s);
  EXPECT_EQ(InUse(), 0);
}

// Only a server transaction that has sent its final answer and stays to absorb repeats counts as lingering (RFC 3261
// section 17.2, RFC 6026 section 7.1); over TCP none stays for that. The count follows each block to its end.
TEST_F(Server, OnlyAnsweredServersThatAbsorbRepeatsLinger) {
  const struct {
    const char* method;
    bool overTcp;
    int32_t status;
    bool acknowledged;
    uint32_t lingeringWhenAnswered;
    uint32_t lingeringAfterAck;
  } kCases[] = {
      {"INVITE", false, 200, true, 1, 1},  // Accepted, whose ACK goes past it.
      {"INVITE", false, 486, true, 0, 1},  // Completed, repeating its failure until the ACK; then Confirmed.
      {"INVITE", true, 486, true, 0, 0},   // Its ACK ends it.
      {"INVITE", true, 200, false, 0, 0},  // Ended once its 2xx has left.
      {"BYE", false, 200, false, 1, 1},    // Completed until timer J.
      {"BYE", false, 180, false, 0, 0},    // Still waits for its final answer.
      {"BYE", true, 200, false, 0, 0},     // Waits for the transport's report alone.
  };
  const auto lingering = [] { return txn::FindContext(kContext)->ulLingering; };
  int row = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.method << (c.overTcp ? " over TCP " : " over UDP ") << c.status);
    const Ids ids = {.branch = "z9hG4bK" + std::to_string(++row), .overTcp = c.overTcp, .toTag = "us"};
    const int connection = c.overTcp ? peer.Connect(port) : -1;
    Deliver(PeerRequest(c.method, {ids.branch, c.overTcp}), connection);
    ASSERT_EQ(Answer(c.status), kSipOk);
    Settle();
    EXPECT_EQ(lingering(), c.lingeringWhenAnswered);
    if (c.acknowledged) Deliver(PeerRequest("ACK", ids), connection);
    EXPECT_EQ(lingering(), c.lingeringAfterAck);
    Terminate(serverTxn, Mode::Destroy);
    EXPECT_TRUE(host.PumpUntil([] { return InUse() == 0; }));
    EXPECT_EQ(lingering(), 0u);
    peer.Forget();
  }
}

TEST_F(Server, RequestThatTheUserRefusesGets500) {
  const struct {
    std::function<void()> beforeRefusing;
    uint32_t deleteAtOnce;
    std::vector<std::string> answers;
    int32_t inUse;
  } kCases[] = {
      {[] {}, 0, {"500 INFO"}, 1},
      {[] {}, 1, {"500 INFO"}, 0},
      {[&] { Answer(403); }, 0, {"403 INFO"}, 1},
      {[&] { Take(), Terminate(serverTxn, Mode::Destroy); }, 0, {}, 0},
      {[&] { refuseSends = true; }, 0, {}, 0},
  };
  for (const auto& row : kCases) {
    SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_DELETE_TXN_AFTER_ERROR, row.deleteAtOnce);
    onRequest = [&] {
      row.beforeRefusing();
      return kSipFailure;
    };
    Deliver(PeerRequest("INFO"));
    EXPECT_EQ(Answers(), row.answers);
    EXPECT_EQ(InUse(), row.inUse);
    clock.Advance(32s);
  }
}

TEST_F(Server, SilentUserIsAnsweredForAfterAHundredHours) {
  const struct {
    std::function<void()> onTimeout;
    std::vector<std::string> answers;
  } kCases[] = {
      {nullptr, {"504 INFO"}},
      {[&] { Answer(480); }, {"480 INFO"}},
      {[&] { Terminate(serverTxn, Mode::Destroy); }, {}},
  };
  for (const auto& row : kCases) {
    onTimeout = row.onTimeout;
    Deliver(PeerRequest("INFO"));
    Take();
    clock.Advance(100h);
    EXPECT_THAT(std::exchange(heard, {}), ElementsAre("request INFO", "timeout INFO"));
    EXPECT_EQ(Answers(), row.answers);
    EXPECT_EQ(InUse(), std::ssize(row.answers));
    clock.Advance(32s);
  }
}

TEST_F(Server, OnlyTheOwnerMayAbandonOrDetach) {
  Deliver(PeerRequest("INFO"));
  EXPECT_EQ(Terminate(serverTxn, Mode::Abandon), kTxnBadArgument);
  SipTxnHiSfRequestAck(kContext, kUser + 1, serverTxn, kObject);
  EXPECT_EQ(Answer(183), kTxnBadArgument);
  SipTxnHiTerminateTxnReq(kContext, kUser + 1, serverTxn, kObject, Mode::Detach);
  SipTxnHiSfRequestAck(kContext, kUser, serverTxn, kObject + 1);
  EXPECT_EQ(Answer(183), kSipOk);  // Another object of the same TU takes it over.

  EXPECT_EQ(Terminate(serverTxn, Mode::Abandon), kSipOk);
  const PeerMessage answer = peer.Receive("487");
  EXPECT_THAT(answer.Header("Warning"), HasSubstr("Transaction terminated by User"));
  EXPECT_EQ(ParameterOf(answer.Header("To"), "tag"), "us");
  EXPECT_EQ(Answer(200), kTxnNotInUse);
}

TEST_F(Server, LostResponseIsReportedWhenTheUserAsked) {
  const struct {
    const char* method;
    int32_t status;
    uint32_t failureCode;
    const char* report;
    int32_t inUse;
  } kCases[] = {
      {"INVITE", 180, kTptFailSend, "response failed 2", 1},
      {"INVITE", 180, kTptFailUnreachable, "response failed 1", 0},
      {"INVITE", 200, kTptFailSend, "response failed 2", 1},  // Accepted, until timer L.
      {"INVITE", 486, kTptFailLink, "response failed 2", 0},
      {"INFO", 200, kTptFailSend, "response failed 2", 0},
  };
  for (const auto& row : kCases) {
    Deliver(PeerRequest(row.method));
    Answer(row.status, kSipTxnReportRspFailure);
    SipTxnLiMsgSendFailInf(kContext, serverTxn, StampOf(serverTxn), row.failureCode, nullptr);
    EXPECT_EQ(heard.back(), row.report) << row.status;
    EXPECT_EQ(InUse(), row.inUse) << row.status;
    Terminate(serverTxn, Mode::Destroy);
  }
}

TEST_F(Server, StatelessGlueMakesNoTransactions) {
  SipTxnTptGlueCfgOptParam({kSipTxnTptGlueKeepCxtId, kSipTxnTptGlueKeepCxtId, 1});
  Deliver(PeerRequest("INVITE"));
  EXPECT_THAT(heard, ElementsAre("stateless INVITE"));
  EXPECT_EQ(InUse(), 0);
}

}  // namespace
