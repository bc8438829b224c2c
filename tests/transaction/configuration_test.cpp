/*
 * Checks that transaction timer settings take effect by when retransmissions reach the peer, that
 * bad settings are refused, and that a restart starts clean.
 */
#include "transaction/configuration.h"

#include "transaction_fixture.h"

namespace {

using testing::ElementsAre;
using Configuration = TransactionTest;

TEST_F(Configuration, TimesChangeOneByOne) {
  SipTxnCxtOptConfig(kContext, {1000, 0, kSipNullU32, 0});
  SipTxnCxtOptConfig(kContext, {kSipNullU32, 30000, 0, 0});
  Send("REGISTER");
  clock.Advance(63999ms);
  // kSipNullU32 in the second call kept the 1000 ms, so gaps double from there until 30000 caps
  // the sixth; the transaction ends at 64 * 1000 ms.
  EXPECT_THAT(peer.ArrivalTimesMs("REGISTER"), ElementsAre(0, 1000, 3000, 7000, 15000, 31000, 61000));
  EXPECT_EQ(InUse(), 1);
  clock.Advance(1ms);
  EXPECT_EQ(InUse(), 0);
}

TEST_F(Configuration, RefusesWhatIsOutOfRangeOrOutOfTurn) {
  EXPECT_EQ(SipTxnComMandConfig({256}), kTxnBadArgument);
  EXPECT_EQ(SipTxnCxtMandConfig(kContext, {0x1000000}), kTxnBadArgument);
  EXPECT_EQ(SipTxnCxtOptConfig(kContext + 1, {}), kTxnBadArgument);
  EXPECT_EQ(SipTxnGetNumOfFreeElementsInTxnTab(kContext + 1), -1);
  EXPECT_EQ(SipTxnRegTxnHiFn({}), kTxnBadArgument);
  // The refused empty registration must leave the earlier handlers working.
  Deliver(PeerRequest("INFO"));
  EXPECT_THAT(heard, ElementsAre("request INFO"));
}

TEST_F(Configuration, RestartForgetsRunningTransactionsAndTakesTheHostsT1) {
  Send("INVITE");
  Deliver(PeerRequest("INVITE"));
  Deliver(PeerRequest("CANCEL"));
  Stop();
  // Set between stop and start, since starting reads it.
  config->stStackCfg.ulT1 = 100;
  SetUp();
  peer.Forget();
  Send("INVITE");
  clock.Advance(6400ms);
  EXPECT_THAT(peer.ArrivalTimesMs(""), ElementsAre(0, 100, 300, 700, 1500, 3100, 6300));
  // 64 * 100 ms have passed; zero also shows that nothing from before the restart survived.
  EXPECT_EQ(InUse(), 0);
}

}  // namespace
