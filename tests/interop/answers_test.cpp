// Answers that the stack gives by itself, as a standard peer reads them: which transaction a request belongs to, the
// Via it gets back, and the requests it refuses before anybody sees them. Over a loopback socket.
#include "app/call/call_flow.h"

namespace {

class Answers : public CallFlow {
 protected:
  // A request outside any dialog to line 0 with `via` as its only Via; `callId`, `fromTag` and `sequence` tell a new
  // request from a repeat.
  void SendRequest(std::string_view method, std::string_view via, std::string_view callId, std::string_view fromTag,
                   uint32_t sequence) {
    const std::string target = "sip:" + std::string(kLineNumber) + "@127.0.0.1:" + std::to_string(port);
    peer.SendUdp(port, SipText(std::string(method) + " " + target + " SIP/2.0",
                               {"Via: " + std::string(via), "Max-Forwards: 70",
                                "From: <sip:bob@" + peer.HostPort() + ">;tag=" + std::string(fromTag),
                                "To: <" + target + ">", "Call-ID: " + std::string(callId),
                                "CSeq: " + std::to_string(sequence) + " " + std::string(method)}));
    Settle();
  }

  void SendOptions(std::string_view via, std::string_view callId, uint32_t sequence) {
    SendRequest("OPTIONS", via, callId, "peer", sequence);
  }

  // Our next final answer to a request of the peer's of that method; what comes before it is passed over.
  PeerMessage FinalAnswer(std::string_view method) {
    for (;;) {
      PeerMessage answer = Sent({});
      if (!answer || (answer.Status() >= 200 && answer.Method() == method)) return answer;
    }
  }

  std::string PeerVia(std::string_view sentBy, std::string_view branch) const {
    return "SIP/2.0/UDP " + std::string(sentBy) + ";rport;branch=" + std::string(branch);
  }
};

// RFC 3261 section 17.2.3: the same branch from another sent-by is another transaction, not a repeat.
TEST_F(Answers, TakeTheSameBranchFromAnotherSentByAsANewTransaction) {
  SendOptions(PeerVia(peer.HostPort(), "z9hG4bK-shared"), "first", 1);
  ASSERT_TRUE(Sent("200 OPTIONS"));
  SendOptions(PeerVia("127.0.0.1:" + std::to_string(peer.Port() + 1), "z9hG4bK-shared"), "second", 1);
  const PeerMessage answer = FinalAnswer("OPTIONS");
  EXPECT_TRUE(answer.Is("200")) << answer.StartLine();
  EXPECT_EQ(answer.Header("Call-ID"), "second");
}

// RFC 3261 section 8.2.6.2: the Via comes back as it was sent, with received and rport added.
TEST_F(Answers, CopyTheViaAsTheRequestHadIt) {
  for (const std::string sentBy : {"[2001:db8::9:1]:5060", "[::ffff:192.0.2.10]", "[2001:DB8:0:0:0:0:0:1]:5070",
                                   "Bob.Example.COM:5060", "127.0.0.1"}) {
    SendOptions(PeerVia(sentBy, "z9hG4bK-" + std::to_string(std::hash<std::string>{}(sentBy))), sentBy, 1);
    const PeerMessage answer = Sent("200 OPTIONS");
    ASSERT_TRUE(answer) << sentBy;
    EXPECT_THAT(answer.Header("Via"), testing::StartsWith("SIP/2.0/UDP " + sentBy + ";")) << sentBy;
    EXPECT_THAT(answer.Header("Via"), HasSubstr(";rport=" + std::to_string(peer.Port()))) << sentBy;
  }
}

// RFC 3581 section 4: a Via that asks for rport gets received beside it, even when that is the address it names.
TEST_F(Answers, PutReceivedBesideRport) {
  SendOptions(PeerVia(peer.HostPort(), "z9hG4bK-rport"), "rport", 1);
  const PeerMessage answer = Sent("200 OPTIONS");
  ASSERT_TRUE(answer);
  EXPECT_THAT(answer.Header("Via"), HasSubstr(";rport=" + std::to_string(peer.Port())));
  EXPECT_THAT(answer.Header("Via"), HasSubstr(";received=127.0.0.1"));
}

// RFC 3261 section 11.2: the answer to OPTIONS says what we take, as our own requests do.
TEST_F(Answers, SayWhatOptionsAskAbout) {
  SendOptions(PeerVia(peer.HostPort(), "z9hG4bK-options"), "options", 1);
  const PeerMessage answer = Sent("200 OPTIONS");
  ASSERT_TRUE(answer);
  EXPECT_THAT(answer.Header("Accept"), HasSubstr("application/sdp"));
  EXPECT_THAT(answer.Header("Allow"), HasSubstr("INVITE"));
  TestCall call = Dial();
  EXPECT_NE(call.invite.Header("Supported"), "");
  EXPECT_EQ(answer.Header("Supported"), call.invite.Header("Supported"));

  PeerAnswers(call, "200 OK", {}, PeerSdp());
  PeerSends(call, "OPTIONS");
  const PeerMessage inDialog = Sent("200 OPTIONS");
  ASSERT_TRUE(inDialog);
  EXPECT_EQ(inDialog.Header("Accept"), answer.Header("Accept"));
  EXPECT_EQ(inDialog.Header("Supported"), answer.Header("Supported"));
}

// RFC 3261 section 8.2.2.2: a copy of the call's INVITE that reached us by another way is refused as merged, while
// the INVITE's transaction lingers and after it has gone.
TEST_F(Answers, RefuseAMergedInviteWith482) {
  TestCall call = AcceptCall();
  for (const std::string way : {"z9hG4bK-second-way", "z9hG4bK-third-way"}) {
    const PeerMessage merged{SipText(
        "INVITE " + call.invite.RequestUri() + " SIP/2.0",
        {"Via: SIP/2.0/UDP " + peer.HostPort() + ";branch=" + way, "Max-Forwards: 69",
         "From: " + call.invite.Header("From"), "To: " + call.invite.Header("To"), "Call-ID: " + call.callId,
         "CSeq: " + std::to_string(call.invite.Sequence()) + " INVITE", PeerContact(), "Content-Type: application/sdp"},
        PeerSdp())};
    peer.SendUdp(port, merged.text);
    const PeerMessage refusal = FinalAnswer("INVITE");
    EXPECT_TRUE(refusal.Is("482")) << way << ": " << refusal.StartLine();
    if (refusal) PeerAcknowledgesFailure(merged, refusal);
    clock.Advance(32s);
  }
  EXPECT_THAT(events, IsEmpty());
  PeerSends(call, "BYE");
  EXPECT_TRUE(Sent("200 BYE"));
  ExpectNothingLeft();
}

// The same for a request outside any dialog, whose first copy's transaction still absorbs its repeats; the first copy
// keeps its answer. A new CSeq is a new request.
TEST_F(Answers, RefuseAMergedRequestOutsideDialogsWith482) {
  SendOptions(PeerVia(peer.HostPort(), "z9hG4bK-by-one-way"), "merged", 1);
  ASSERT_TRUE(FinalAnswer("OPTIONS").Is("200"));
  SendOptions(PeerVia(peer.HostPort(), "z9hG4bK-by-another-way"), "merged", 1);
  EXPECT_TRUE(FinalAnswer("OPTIONS").Is("482"));
  SendOptions(PeerVia(peer.HostPort(), "z9hG4bK-by-one-way"), "merged", 1);
  EXPECT_TRUE(FinalAnswer("OPTIONS").Is("200"));
  SendOptions(PeerVia(peer.HostPort(), "z9hG4bK-next"), "merged", 2);
  EXPECT_TRUE(FinalAnswer("OPTIONS").Is("200"));
}

// Copies of a request share its Call-ID, From tag and CSeq; a request that differs from an answered one in any of them,
// even by a prefix, or only where one of them ends, is a request of its own.
TEST_F(Answers, TakeARequestThatDiffersFromAnotherInAnyOfThoseAsNew) {
  SendOptions(PeerVia(peer.HostPort(), "z9hG4bK-key"), "key", 11);
  ASSERT_TRUE(FinalAnswer("OPTIONS").Is("200"));
  const struct {
    const char* method;
    const char* callId;
    const char* fromTag;
    uint32_t sequence;
  } cases[] = {
      {"OPTIONS", "key2", "peer", 11}, {"OPTIONS", "ke", "peer", 11},  {"OPTIONS", "key", "peer2", 11},
      {"OPTIONS", "key", "pee", 11},   {"OPTIONS", "key", "peer", 1},  {"INFO", "key", "peer", 11},
      {"OPTIONS", "ke", "ypeer", 11},  {"OPTIONS", "key", "peer1", 1},
  };
  int row = 0;
  for (const auto& one : cases) {
    const std::string via = PeerVia(peer.HostPort(), "z9hG4bK-key-" + std::to_string(++row));
    SendRequest(one.method, via, one.callId, one.fromTag, one.sequence);
    const PeerMessage answer = FinalAnswer(one.method);
    ASSERT_TRUE(answer) << row;
    EXPECT_FALSE(answer.Is("482")) << row << ": " << answer.StartLine();
  }
}

// RFC 4475 section 3.3.15: our answer would carry SDP, which the caller says it cannot take.
TEST_F(Answers, RefuseAnInviteThatAcceptsNoSdpWith406) {
  const struct {
    const char* accept;
    const char* status;
  } cases[] = {
      {"Accept: text/nobodyKnowsThis", "406"},
      {"Accept: text/plain, application/pidf+xml", "406"},
      {"Accept: application/sdp", "incoming"},
      {"Accept: application/*", "incoming"},
      {"Accept: */*", "incoming"},
      {"Accept: text/plain, multipart/mixed", "incoming"},
  };
  for (const auto& one : cases) {
    events.clear();
    TestCall call = PeerInvites({one.accept});
    if (std::string_view(one.status) == "incoming") {
      ASSERT_THAT(events, ElementsAre("incoming")) << one.accept;
      EXPECT_EQ(SIP_RejectConnection(call.id, SIP_E_REJECT_BUSY, SIP_E_REASON_USER_BUSY), SIP_E_OK);
      const PeerMessage refusal = Sent("486");
      EXPECT_TRUE(refusal) << one.accept;
      if (refusal) PeerAcknowledgesFailure(call.invite, refusal);
    } else {
      const PeerMessage refusal = FinalAnswer("INVITE");
      EXPECT_TRUE(refusal.Is(one.status)) << one.accept << ": " << refusal.StartLine();
      if (refusal) PeerAcknowledgesFailure(call.invite, refusal);
      EXPECT_THAT(events, IsEmpty()) << one.accept;
    }
    ExpectNothingLeft();
  }
}

// RFC 3261 section 8.2.3: an offer in a body that we cannot read is refused wherever it comes, and the 415 names what
// we read.
TEST_F(Answers, RefuseOffersTheyCannotReadWith415InsideTheCallToo) {
  const HeaderLines unreadable[] = {
      {"Content-Type: application/unknownformat"},
      {"Content-Type: application/sdp", "Content-Encoding: compress"},
      {"Content-Type: multipart/alternative;boundary=x"},
  };
  TestCall call = AcceptCall();
  for (const char* method : {"INVITE", "UPDATE"}) {
    for (const HeaderLines& headers : unreadable) {
      const PeerMessage request = PeerSends(call, method, headers, PeerSdp());
      const PeerMessage refusal = FinalAnswer(method);
      EXPECT_TRUE(refusal.Is("415")) << method << " " << testing::PrintToString(headers) << ": " << refusal.StartLine();
      EXPECT_EQ(refusal.Header("Accept"), "application/sdp,multipart/mixed") << method;
      EXPECT_EQ(refusal.Header("Accept-Encoding"), "identity") << method;
      if (std::string_view(method) == "INVITE" && refusal) PeerAcknowledgesFailure(request, refusal);
    }
  }
  EXPECT_THAT(events, IsEmpty());
  PeerSends(call, "BYE");
  EXPECT_TRUE(Sent("200 BYE"));
  ExpectNothingLeft();
}

}  // namespace
