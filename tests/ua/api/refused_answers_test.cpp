// The application's answers that the user agent refuses, and what the peer gets for them.
#include <functional>

#include "ua/out_of_dialog/block.h"
#include "ua/session_fixture.h"

namespace {

using Method = SipMethodType;
using RefusedAnswer = SessionTest;

// The application's id for the subscription, kept apart from kOurId, which the call in the same
// test uses.
constexpr SipSuConId kSubId{20};
const std::string kEvent = "Event: message-summary";
const std::string kValidationWarning = "Response validation failed";

// The peer's request, as indicated, and the answer that the application gives to it.
struct Row {
  // The requests are functions, not values, so that each one is sent only when its row is reached.
  const char* name;
  const char* answered;  // What the peer receives in place of the answer.
  std::function<Indication()> ask;
  std::function<uint32_t(const Indication&)> answer;
  uint32_t refusal;
};

TEST_F(RefusedAnswer, FinalDrawsA500AtOnceInAndOutOfDialogs) {
  // Filled in by the second row when it makes its call, and needed after the loop to hang up. It
  // is captured by reference for that reason.
  SipSpConId call{};
  const Row rows[] = {
      {"a 405 without Allow, outside dialogs", "500 MESSAGE",
       [this] {
         PeerSends("MESSAGE");
         return Await(Slot::DimInd);
       },
       [this](const Indication& asked) { return SipUaDimRsp(kUa, asked.spConId, Method::Message, Response(405)); },
       ua::kApiInvalidMsg},
      {"a 401 without WWW-Authenticate, in a call", "500 OPTIONS",
       [this, &call] {
         const Call made = CallPeer();
         call = made.spConId;
         PeerSendsInDialog(made.last, "OPTIONS", 1);
         return Await(Slot::SsnRequestInd);
       },
       [this](const Indication& asked) {
         return SipUaSsnRequestRsp(kUa, asked.spConId, kOurId, asked.txnId, Method::Options, Response(401));
       },
       ua::kApiInvalidMsg},
      {"a 200 to SUBSCRIBE without Expires", "500 SUBSCRIBE",
       [this] {
         // Recording starts before the SUBSCRIBE is sent, so that its indication is there to be
         // awaited.
         Record(Slot::SetupSubInd);
         PeerSends("SUBSCRIBE", {PeerContact(), kEvent, "Expires: 600"});
         return Await(Slot::SetupSubInd);
       },
       [this](const Indication& asked) {
         // Contact is present, so Expires is the one thing that the answer lacks.
         return SipUaSetupSubRsp(kUa, asked.spConId, kSubId, asked.txnId, Response(200, {Contact()}));
       },
       ua::kApiIncompleteResponse},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Indication asked = row.ask();
    // The application learns of the refusal from the return value, while the peer gets a 500 at
    // once and is not left waiting for a better answer.
    EXPECT_EQ(row.answer(asked), row.refusal);
    EXPECT_THAT(peer.Receive(row.answered), HasWarning(kValidationWarning));
  }
  HangUp(call);
  EXPECT_EQ(SipUaRelComSubCb(kUa, SipSpConId::None, kSubId), kOk);  // As after any final answer of ours.
}

TEST_F(RefusedAnswer, ProvisionalLeavesTheRequestWaitingForTheFinalOne) {
  PeerSends("MESSAGE");
  const SipSpConId id = Await(Slot::DimInd).spConId;
  // Three unsuitable answers in a row: a provisional status, a method other than that of the
  // request, and a function meant for sessions. Each has its own code and none uses up the
  // request.
  EXPECT_EQ(SipUaDimRsp(kUa, id, Method::Message, Response(183)), ua::kApiWrongStatus);
  EXPECT_EQ(SipUaDimRsp(kUa, id, Method::Update, Response(200)), ua::kUnexpectedMethod);
  EXPECT_EQ(SipUaReleaseSsnRsp(kUa, id, kOurId, 0, Response(403)), ua::dim::kWrongMethod);
  EXPECT_EQ(SipUaDimRsp(kUa, id, Method::Message, Response(202)), kOk);
  // The 202 is the first thing that the peer receives, so nothing was sent for the three refusals.
  EXPECT_EQ(peer.Receive().Status(), 202);
  // A final answer that is accepted ends the connection, so a second one has nowhere to go.
  EXPECT_EQ(SipUaDimRsp(kUa, id, Method::Message, Response(200)), ua::kApiBadConnection);
}

TEST_F(RefusedAnswer, EndsTheRequestSoALaterAnswerFindsNoConnection) {
  PeerSends("MESSAGE");
  const SipSpConId id = Await(Slot::DimInd).spConId;
  // In contrast to a refused provisional answer, a refused final one closes the request: the peer
  // has its 500, and even a valid 202 comes too late.
  EXPECT_EQ(SipUaDimRsp(kUa, id, Method::Message, Response(405)), ua::kApiInvalidMsg);
  EXPECT_EQ(peer.Receive().Status(), 500);
  EXPECT_EQ(SipUaDimRsp(kUa, id, Method::Message, Response(202)), ua::kApiBadConnection);
}

}  // namespace
