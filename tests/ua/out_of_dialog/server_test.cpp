// The peer's requests outside dialogs, and the application's answers.
#include "base/soft_config.h"
#include "ua/out_of_dialog/block.h"
#include "ua/ua_fixture.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using Method = SipMethodType;
using PeersRequest = UaTest;

// The application's Response(200) names no headers, so the stack takes From, Call-ID, CSeq and
// Record-Route over from the request.
TEST_F(PeersRequest, AnswerIsCompletedFromTheRequest) {
  On(Slot::DimInd, [&](const Indication& offered) {
    EXPECT_EQ(SipUaDimRsp(kUa, offered.spConId, Method::Options, Response(200)), kOk);
  });
  const PeerMessage request =
      PeerSends("OPTIONS", {"CSeq: 41 OPTIONS", "Record-Route: <sip:127.0.0.3;lr>", "Server: misplaced"});
  const PeerMessage answer = peer.Receive("200 OPTIONS");
  for (const char* name : {"From", "Call-ID", "CSeq", "Record-Route"}) {
    EXPECT_EQ(answer.Header(name), request.Header(name));
  }
  // To is left out of the comparison above because the answer's To must carry a tag.
  EXPECT_NE(ParameterOf(answer.Header("To"), "tag"), "");
  EXPECT_THAT(answer.Header("Allow"), HasSubstr("INVITE"));
  // Server describes the sender of a response, so the application gets the request without it.
  EXPECT_EQ(Await(Slot::DimInd).msg.Header("Server"), "");
}

TEST_F(PeersRequest, DeletingAnswers487UnlessSilent) {
  // The silent deletion sends nothing for the INFO, so the unfiltered Receive below finds the 487
  // to the MESSAGE.
  PeerSends("INFO");
  EXPECT_EQ(SipUaDeleteConnectionSilent(kUa, Await(Slot::DimInd).spConId, SipSuConId::None), kOk);
  PeerSends("MESSAGE");
  const SipSpConId id = Await(Slot::DimInd).spConId;
  // At least one id must be given. Once SipUaSetupAck has tied kOurId to the request, kOurId alone
  // finds it.
  EXPECT_EQ(SipUaDeleteConnection(kUa, SipSpConId::None, SipSuConId::None), ua::kApiBadArgument);
  EXPECT_EQ(SipUaSetupAck(kUa, id, kOurId), kOk);
  EXPECT_EQ(SipUaDeleteConnection(kUa, SipSpConId::None, kOurId), kOk);
  EXPECT_TRUE(peer.Receive().Is("487 MESSAGE"));
}

// RFC 3261 section 12.2.2: only a 481 tells the peer that the dialog it names is gone (RFC 5057).
TEST_F(PeersRequest, WithAToTagIsRefusedUnlessItsMethodIsRoutedHere) {
  const std::string to = "To: <" + OurUri() + ">;tag=gone";
  for (const char* method : {"MESSAGE", "INFO", "OPTIONS"}) {
    PeerSends(method, {to});
    const PeerMessage answer = peer.Receive();
    EXPECT_EQ(answer.Status(), 481) << method;
    EXPECT_THAT(answer.Header("Warning"), EndsWith("To tag present for DIM request\""));
  }

  // With this flag the BYE goes to DimInd in spite of its To tag. The answer keeps the tag "gone"
  // instead of getting a new one.
  const SipUaCxtAdvCfg routed{.bRoutePureDialogMsgToDim = 1};
  ASSERT_EQ(SipUaCxtAdvConfig(kUa, &routed), kOk);
  PeerSends("BYE", {to});
  EXPECT_EQ(SipUaReleaseSsnRsp(kUa, Await(Slot::DimInd).spConId, kOurId, 0, Response(200)), kOk);
  EXPECT_EQ(ParameterOf(peer.Receive("200 BYE").Header("To"), "tag"), "gone");
}

TEST_F(PeersRequest, FullPoolRefusesUntilTheStateTimerHasEmptiedIt) {
  constexpr size_t kBlocks = 80;
  // An unanswered request keeps its block, so after 80 of them the pool is empty.
  for (size_t count = 0; count < kBlocks; ++count) {
    PeerSends("MESSAGE");
    Await(Slot::DimInd);
  }
  ASSERT_EQ(SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED, 0), kOk);
  PeerSends("MESSAGE");
  EXPECT_THAT(peer.Receive("500 MESSAGE").Header("Warning"),
              EndsWith("Not enough Dialog independent resources to handle request\""));
  ASSERT_EQ(SipLmSetSoftConfigPara(SIP_SOFT_CONFIG_503_WHEN_EXHAUSTED, 1), kOk);  // As the application has it.
  PeerSends("MESSAGE");
  EXPECT_EQ(peer.Receive("503 MESSAGE").Header("Retry-After"), "10");
  // Our own requests draw on the same blocks as the peer's, so the REGISTER fails too.
  EXPECT_EQ(SipUaDimReq(kUa, kOurId, Method::Register, Request({From(), To()}).Uri(PeerUri())), ua::dim::kExhausted);

  // After 600 s each of the 80 requests is reported as timed out. Its block is free again, which
  // the REGISTER accepted below shows.
  clock.Advance(600s);
  ASSERT_EQ(Indications(Slot::SrvTxnTimeout).size(), kBlocks);
  const Indication timeout = Await(Slot::SrvTxnTimeout);
  EXPECT_NE(timeout.spConId, SipSpConId::None);
  EXPECT_TRUE(timeout.msg.Is("MESSAGE"));
  ASSERT_EQ(SipUaDimReq(kUa, kOurId, Method::Register, Request({From(), To()}).Uri(PeerUri())), kOk);
  peer.Respond(peer.Receive("REGISTER"), "200 OK");
  Await(Slot::DimCfm);
}

}  // namespace
