// Peers' requests against a transaction table that answered requests fill while they absorb their repeats.
#include <ucsip/ucsip.h>

#include "support/call_rig.h"
#include "support/registered_line.h"
#include "transaction/context.h"

namespace {

using testing::Each;
using testing::ElementsAre;

constexpr uint16_t kTransactionContext = 0;
constexpr int kStrangersByes = 60;
constexpr int kBatch = 10;
constexpr int kMostToFill = 2000;  // More than the table holds.

class FullTable : public RegisteredLineTest {
 protected:
  // Before the rig goes, since stopping may report to it.
  ~FullTable() override { Stop(); }

  void SetUp() override {
    Register();
    host.On<&SipCallFnS::pfnUnifiedMessage>([&](uint32_t, const char* sender, auto) { heard.emplace_back(sender); });
  }

  static uint32_t FreeBlocks() { return txn::FindContext(kTransactionContext)->stBlocks.FreeCount(); }

  std::string Request(const std::string& method, const std::string& callId, const std::string& toTag = {},
                      HeaderLines more = {}, std::string_view body = {}) const {
    more.insert(more.end(), {"Via: SIP/2.0/UDP " + peer.HostPort() + ";branch=z9hG4bK" + callId,
                             "From: <sip:desk@127.0.0.1>;tag=" + callId,
                             "To: <sip:1000@127.0.0.1>" + (toTag.empty() ? "" : ";tag=" + toTag), "Call-ID: " + callId,
                             "CSeq: 1 " + method, "Max-Forwards: 70", "Contact: <sip:desk@" + peer.HostPort() + ">"});
    return SipText(method + " sip:1000@127.0.0.1 SIP/2.0", more, body);
  }

  // Answered requests of the peer's, until no block is free.
  void FillTable() {
    for (int sent = 1; FreeBlocks() != 0; ++sent) {
      ASSERT_LT(sent, kMostToFill) << "the table never filled";
      peer.SendUdp(port, Request("OPTIONS", "fill" + std::to_string(sent)));
      if (sent % kBatch == 0) {
        Settle();
        peer.Forget();
      }
    }
    Settle();
    peer.Forget();
  }

  std::vector<std::string> heard;
  CallRig calls{*this};
};

// Anybody can make up a BYE with a To tag. One that names no dialog of ours gets its 481 without a transaction and ends
// none that lingers, so a repeat of a request that was answered still finds its transaction (RFC 3261 section 17.2.2):
// it gets its first answer again, and the host hears of it once.
TEST_F(FullTable, AFloodOfStrangersByesLeavesEveryAnsweredRequestItsTransaction) {
  const std::string message = Request("MESSAGE", "message", {}, {"Content-Type: message/CPIM"}, "MsgExt.msgSort: 1");
  peer.SendUdp(port, message);
  const PeerMessage first = peer.Receive("200");
  ASSERT_TRUE(first);
  ASSERT_THAT(heard, ElementsAre("sip:desk@127.0.0.1"));
  FillTable();

  for (int sent = 0; sent < kStrangersByes; ++sent) {
    const std::string serial = std::to_string(sent);
    peer.SendUdp(port, Request("BYE", "stranger" + serial, "made-up" + serial));
  }
  Settle();
  std::vector<int> refusals;
  for (const PeerMessage& answer : peer.TakeAll()) refusals.push_back(answer.Status());
  EXPECT_EQ(refusals.size(), static_cast<size_t>(kStrangersByes));
  EXPECT_THAT(refusals, Each(481));

  peer.SendUdp(port, message);
  const PeerMessage again = peer.Receive("200");
  ASSERT_TRUE(again);
  EXPECT_EQ(again.Header("To"), first.Header("To"));
  EXPECT_THAT(heard, ElementsAre("sip:desk@127.0.0.1"));
}

// The BYE of a call that the host holds ends a lingering transaction to take its place, as its caller has already hung
// up (RFC 3261 section 15.1.1), and its own transaction then absorbs its repeat, which gets the same 200 again (RFC
// 3261 section 17.2.2). The call's INVITE transaction, which never gives way, has ended before the table fills.
TEST_F(FullTable, TheByeOfACallItHoldsTakesALingeringTransactionsPlace) {
  constexpr auto kInviteLingers = std::chrono::seconds(33);  // Past the 32 s that an accepted INVITE absorbs repeats.
  TestCall call = calls.AcceptCall();
  clock.Advance(kInviteLingers);
  peer.Forget();
  FillTable();

  const PeerMessage bye = calls.PeerSends(call, "BYE");
  peer.SendUdp(port, bye.text);
  Settle();
  std::vector<int> answers;
  for (const PeerMessage& answer : peer.TakeAll()) answers.push_back(answer.Status());
  EXPECT_THAT(answers, ElementsAre(200, 200));
}

}  // namespace
