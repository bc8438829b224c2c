// Answers that the stack gives by itself, as a standard peer reads them: which transaction a request belongs to, the
// Via it gets back, and the requests it refuses before anybody sees them. Over a loopback socket.
#include "app/call/call_flow.h"

namespace {

class Answers : public CallFlow {
 protected:
  // Our next final answer to a request of the peer's of that method; what comes before it is passed over.
  PeerMessage FinalAnswer(std::string_view method) {
    for (;;) {
      PeerMessage answer = Sent({});
      if (!answer || (answer.Status() >= 200 && answer.Method() == method)) return answer;
    }
  }
};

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
